// The "static" class: text left, centred or right aligned and word-wrapped,
// a single line (SS_LEFTNOWORDWRAP), or an icon (SS_ICON, text "#201").
#include <cstdlib>

#include "platform/user/label_text.h"
#include "platform/user/controls/system_classes.h"
#include "platform/user/window_table.h"

namespace controls {

namespace {

struct StaticState : user::ClassData {
    int type = SS_LEFT;
    // Comes from LoadIcon or STM_SETICON; this class does not destroy it.
    HICON icon = nullptr;
};

void Paint(HWND w, const StaticState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT r{};
    GetClientRect(w, &r);
    FillSys(dc, r, COLOR_WINDOW);
    if (s.type == SS_ICON) {
        // Returns before any text work, so a name such as "#201" is not drawn as a label.
        if (s.icon) DrawIcon(dc, 0, 0, s.icon);
        EndPaint(w, &ps);
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    const std::string text = GetWindowTextString(w);
    const COLORREF colour = GetSysColor(IsWindowEnabled(w) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    const int lineHeight = FontHeight(dc);
    std::vector<std::string> lines;
    if (s.type == SS_LEFTNOWORDWRAP) {
        lines = WrapText(dc, text, 1 << 20);  // breaks at '\n' only
    } else {
        lines = WrapText(dc, text, r.right);
    }
    int y = 0;
    for (const std::string& line : lines) {
        int x = 0;
        if (s.type == SS_RIGHT) x = r.right - LabelWidth(dc, line);
        // In a client area 100 wide, a line of 40 starts at 30. Each line is aligned by its own
        // width.
        if (s.type == SS_CENTER) x = (r.right - LabelWidth(dc, line)) / 2;
        DrawLabel(dc, x, y, line, colour);
        y += lineHeight;
        // Lines that would start below the client area are skipped; one cut by the bottom edge is
        // still drawn.
        if (y >= r.bottom) break;
    }
    SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

// "#201" names icon resource 201.
int IconId(LPCSTR text) {
    // 0 stands for no icon, and atoi also gives 0 when no digits follow the '#'.
    if (!text || text[0] != '#') return 0;
    return std::atoi(text + 1);
}

}  // namespace

// Group boxes count as static although ButtonProc runs them, matching their DLGC_STATIC answer.
bool IsStatic(HWND w) { return user::ClassDataOf<StaticState>(w) != nullptr || ButtonType(w) == BS_GROUPBOX; }

LRESULT StaticProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        StaticState& s = user::MakeClassData<StaticState>(w);
        s.type = static_cast<int>(cs->style & SS_TYPEMASK);
        if (s.type == SS_ICON) {
            if (int id = IconId(cs->lpszName)) s.icon = LoadIcon(cs->hInstance, id);
            // An icon control takes the size 32 x 32 whatever it was created with, but only if the
            // icon was loaded.
            if (s.icon) MoveWindow(w, cs->x, cs->y, 32, 32, FALSE);
        }
        return 0;
    }
    StaticState* found = user::ClassDataOf<StaticState>(w);
    if (!found) return DefWindowProc(w, msg, wParam, lParam);
    StaticState& s = *found;
    switch (msg) {
    case WM_PAINT:
        Paint(w, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Lets mouse input pass through to the window beneath, so a label does not take clicks.
        return HTTRANSPARENT;
    case WM_SETFONT:
    case WM_GETFONT:
        return FontMessage(w, msg, wParam, lParam);
    case STM_SETICON: {
        HICON old = s.icon;
        s.icon = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(wParam));
        InvalidateRect(w, nullptr, FALSE);
        // The sender gets the previous icon back, or 0 if there was none.
        return static_cast<LRESULT>(reinterpret_cast<std::uintptr_t>(old));
    }
    case WM_SETTEXT:
    case WM_ENABLE: {
        // Runs first so that the repaint shows the new text or enabled state.
        LRESULT r = DefWindowProc(w, msg, wParam, lParam);
        InvalidateRect(w, nullptr, FALSE);
        return r;
    }
    default:
        break;
    }
    return DefWindowProc(w, msg, wParam, lParam);
}

}  // namespace controls
