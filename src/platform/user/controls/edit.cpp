// The "edit" class, single line: typing, Backspace, Delete, Home, End, Left
// and Right, a caret, and with ES_AUTOHSCROLL text longer than the field
// scrolls sideways; without it the field takes no more than it can show.
// There is no selection: a caret only.
#include <algorithm>

#include "platform/user/label_text.h"
#include "platform/user/controls/system_classes.h"
#include "platform/user/window_table.h"

namespace controls {

namespace {

constexpr int kMargin = 2;
// Also what EM_LIMITTEXT puts back when it is given 0.
constexpr std::size_t kDefaultLimit = 30000;

// Between messages first <= caret <= text.size() must hold. MoveCaret clamps the caret and
// ScrollToCaret brings first back into line; code that changes these fields directly has to do the
// same.
struct EditState : user::ClassData {
    std::string text;
    std::size_t caret = 0;
    std::size_t first = 0;  // first character shown
    std::size_t limit = kDefaultLimit;
    bool autoScroll = false;
};

int FieldWidth(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    // Never below 1, so a field narrower than its margins still gives a usable width.
    return std::max(1, r.right - 2 * kMargin);
}

int Width(HDC dc, const EditState& s, std::size_t from, std::size_t to) {
    return TextWidth(dc, std::string_view(s.text).substr(from, to - from));
}

// Keeps the caret inside the field: scrolled a third of the field at a time,
// as the period's fields jumped.
void ScrollToCaret(HWND w, EditState& s) {
    FontDC m(ControlFont(w));
    // When the caret runs off the right side, first advances until no more than two thirds of the
    // width lies before the caret: in a field 90 pixels wide, a caret at 90 drops back to 60 or
    // less.
    const int width = FieldWidth(w);
    if (s.caret < s.first) {
        while (s.first > 0 && Width(m.dc(), s, s.first - 1, s.caret) <= width / 3) --s.first;
        if (s.first > s.caret) s.first = s.caret;
    } else if (Width(m.dc(), s, s.first, s.caret) >= width) {
        while (s.first < s.caret && Width(m.dc(), s, s.first, s.caret) > width * 2 / 3) ++s.first;
    }
    // Paint measures from first to caret as an unsigned difference, so first must not pass the
    // caret.
    s.first = std::min(s.first, s.caret);
}

void Changed(HWND w, EditState& s) {
    // Hands the text to the default handler directly. Sending WM_SETTEXT to the window would reach
    // EditProc, which puts the caret back to 0.
    DefWindowProc(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str()));
    ScrollToCaret(w, s);
    InvalidateRect(w, nullptr, FALSE);
    // Sent last, once text and scroll position are settled. A WM_SETTEXT from outside does not
    // pass through here and so sends no EN_CHANGE.
    if (HWND parent = GetParent(w)) SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(w)), MAKELPARAM(HandleWord(w), EN_CHANGE));
}

void MoveCaret(HWND w, EditState& s, std::size_t to) {
    // The clamp lets VK_RIGHT ask for caret + 1 without checking for the end.
    s.caret = std::min(to, s.text.size());
    ScrollToCaret(w, s);
    InvalidateRect(w, nullptr, FALSE);
}

void Insert(HWND w, EditState& s, char c) {
    if (s.text.size() >= s.limit) return;
    // The character is tried on a copy, so a refusal leaves the text and caret as they were.
    std::string after = s.text;
    after.insert(s.caret, 1, c);
    if (!s.autoScroll) {
        FontDC m(ControlFont(w));
        if (TextWidth(m.dc(), after) >= FieldWidth(w)) return;  // the field is full
    }
    s.text = std::move(after);
    // Must precede Changed, which scrolls to the new caret position.
    ++s.caret;
    Changed(w, s);
}

void Paint(HWND w, const EditState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT r{};
    GetClientRect(w, &r);
    FillSys(dc, r, COLOR_WINDOW);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    const int th = FontHeight(dc);
    const int y = std::max(0, (r.bottom - th) / 2);
    // Cut on the left only; what is too long on the right runs out of the client area and is
    // clipped.
    const std::string shown = s.text.substr(s.first);
    COLORREF old = SetTextColor(dc, GetSysColor(IsWindowEnabled(w) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    if (!shown.empty()) TextOut(dc, kMargin, y, shown.data(), static_cast<int>(shown.size()));
    SetTextAlign(dc, oldAlign);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, old);
    // The caret is a bar one pixel wide drawn as part of the picture, which is why focus changes
    // invalidate the whole field.
    if (GetFocus() == w) {
        const int x = kMargin + Width(dc, s, s.first, s.caret);
        FillSys(dc, RECT{x, y, x + 1, y + th}, COLOR_WINDOWTEXT);
    }
    SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

// Finds the gap between characters nearest to x. With characters 8 wide and first = 0, gaps lie at
// 2, 10 and 18; x = 13 is 3 from the second and 5 from the third, so the result is 1. A click past
// the end gives text.size().
std::size_t CaretAt(HWND w, const EditState& s, int x) {
    FontDC m(ControlFont(w));
    std::size_t best = s.first;
    for (std::size_t i = s.first; i <= s.text.size(); ++i) {
        int cx = kMargin + Width(m.dc(), s, s.first, i);
        if (cx > x + 0) {
            int prev = kMargin + Width(m.dc(), s, s.first, best);
            return (x - prev < cx - x) ? best : i;
        }
        best = i;
    }
    return best;
}

}  // namespace

LRESULT EditProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        EditState& s = user::MakeClassData<EditState>(w);
        s.autoScroll = (cs->style & ES_AUTOHSCROLL) != 0;
        s.text = cs->lpszName ? cs->lpszName : "";
        return 0;
    }
    EditState* found = user::ClassDataOf<EditState>(w);
    if (!found) return DefWindowProc(w, msg, wParam, lParam);
    EditState& s = *found;
    switch (msg) {
    case WM_PAINT:
        Paint(w, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        // Claims characters and arrow keys, so that a dialog does not use the arrows to move
        // between controls.
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_SETFONT:
    case WM_GETFONT:
        return FontMessage(w, msg, wParam, lParam);
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(w, msg, wParam, lParam);
        // Keeps the own copy in step with the window text; null counts as empty. Neither the limit
        // nor the field width is applied here.
        s.text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        s.caret = 0;
        s.first = 0;
        InvalidateRect(w, nullptr, FALSE);
        return r;
    }
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case EM_LIMITTEXT:
        s.limit = wParam == 0 ? kDefaultLimit : static_cast<std::size_t>(wParam);
        return 0;
    case EM_GETSEL:
        // Start and end are both the caret, which tells the caller that nothing is selected.
        return MAKELONG(static_cast<WORD>(s.caret), static_cast<WORD>(s.caret));
    case EM_SETSEL: {
        // No selection: the caret goes to the end named.
        long end = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
        MoveCaret(w, s, end < 0 ? s.text.size() : static_cast<std::size_t>(end));
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (!IsWindowEnabled(w)) return 0;
        SetFocus(w);
        MoveCaret(w, s, CaretAt(w, s, static_cast<short>(LOWORD(static_cast<DWORD>(lParam)))));
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT: MoveCaret(w, s, s.caret > 0 ? s.caret - 1 : 0); return 0;
        case VK_RIGHT: MoveCaret(w, s, s.caret + 1); return 0;
        case VK_HOME: MoveCaret(w, s, 0); return 0;
        case VK_END: MoveCaret(w, s, s.text.size()); return 0;
        case VK_DELETE:
            if (s.caret < s.text.size()) {
                s.text.erase(s.caret, 1);
                Changed(w, s);
            }
            return 0;
        default: break;
        }
        break;
    case WM_CHAR: {
        const unsigned c = static_cast<unsigned>(wParam);
        if (c == '\b') {
            if (s.caret > 0) {
                // Steps back first, so the character before the caret is the one erased.
                s.text.erase(--s.caret, 1);
                Changed(w, s);
            }
        } else if (c >= 32 && c < 256 && c != 127) {
            Insert(w, s, static_cast<char>(c));
        }
        // Control characters such as Tab and Enter end here too, without changing the text.
        return 0;
    }
    default:
        break;
    }
    return DefWindowProc(w, msg, wParam, lParam);
}

}  // namespace controls
