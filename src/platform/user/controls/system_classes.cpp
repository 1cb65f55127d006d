/*
 * Registers the button, static and edit window classes and holds the helpers their procedures
 * share. The font lives in the window record: FontMessage stores and reports it, and ControlFont
 * falls back to the system font, so painting and measuring agree. StartWindowSystem must run
 * before windows of these classes are created.
 */
#include "platform/user/controls/system_classes.h"

#include "platform/user/window_table.h"

#include "platform/start.h"

namespace controls {

HFONT ControlFont(HWND w) {
    const user::Window* win = user::Find(w);
    return win && win->controlFont ? win->controlFont : GetStockObject(SYSTEM_FONT);
}

void SetControlFont(HWND w, HFONT font) {
    if (user::Window* win = user::Find(w)) win->controlFont = font;
}

LRESULT FontMessage(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETFONT) return static_cast<LRESULT>(reinterpret_cast<std::uintptr_t>(ControlFont(w)));
    SetControlFont(w, reinterpret_cast<HFONT>(static_cast<std::uintptr_t>(wParam)));
    if (lParam) InvalidateRect(w, nullptr, FALSE);
    return 0;
}

// old_ is initialised from dc_, so the class must declare dc_ first.
FontDC::FontDC(HFONT font) : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, font)) {}
FontDC::~FontDC() {
    // The font has to be out of the DC before the DC is deleted.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
}

void FillSys(HDC dc, const RECT& r, int colourIndex) {
    HBRUSH b = CreateSolidBrush(GetSysColor(colourIndex));
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void DrawFocusDots(HDC dc, const RECT& r) {
    const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
    for (int x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, black);
        SetPixel(dc, x, r.bottom - 1, black);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, black);
        SetPixel(dc, r.right - 1, y, black);
    }
}

void RegisterSystemClasses() {
    // Makes a second call harmless; the button class stands for all three.
    if (user::FindClass(WC_BUTTON)) return;
    struct Entry {
        LPCSTR name;
        WNDPROC proc;
        int cursor;
    };
    for (const Entry& e : {Entry{WC_BUTTON, ButtonProc, IDC_ARROW}, Entry{WC_STATIC, StaticProc, IDC_ARROW}, Entry{WC_EDIT, EditProc, IDC_IBEAM}}) {
        WNDCLASS wc{};
        wc.lpfnWndProc = e.proc;
        wc.hCursor = LoadCursor(nullptr, e.cursor);
        wc.lpszClassName = e.name;
        RegisterClass(&wc);
    }
}

}  // namespace controls

void StartWindowSystem() { controls::RegisterSystemClasses(); }
