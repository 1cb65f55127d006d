// What a window does with a message its procedure passes on.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/user/frame/frame.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/window_move.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

// Supplies the standard behaviour for messages a window procedure hands on. Text, painting and
// activation are answered on the spot, while clicks on the frame and system keys are mostly turned
// into WM_SYSCOMMAND. That message is sent to the window again, so its own procedure can step in
// before SystemCommand carries it out. Child windows pass system keys to their parent and let it
// answer first about the cursor.
POINT PointOf(LPARAM lParam) {
    // The casts to short keep the sign, so a word of 0xFFFF reads as -1 and points left of or
    // above the screen survive.
    return POINT{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
}

void EraseBackground(const Window& w, HDC dc) {
    const RECT client{0, 0, ClientWidth(w), ClientHeight(w)};
    // The class background holds either a real brush or a small number. COLOR_WINDOW + 1, for
    // example, is taken back to COLOR_WINDOW, and the brush made for it is deleted after use.
    const auto value = reinterpret_cast<std::uintptr_t>(w.cls->background);
    if (value >= 1 && value <= COLOR_COUNT) {
        // A brush value of a system colour index + 1 means that colour.
        HBRUSH brush = CreateSolidBrush(GetSysColor(static_cast<int>(value) - 1));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    } else {
        FillRect(dc, &client, w.cls->background);
    }
}

LRESULT SetCursorDefault(const Window& w, WPARAM wParam, LPARAM lParam) {
    if (w.Child()) {
        // The parent's procedure can destroy this window, which would leave w dangling. The handle
        // is copied beforehand so that Find can tell whether w may still be read.
        const HWND self = w.handle;
        if (SendMessage(w.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (Find(self) == nullptr) return TRUE;
    }
    const int hit = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
    if (hit == HTCLIENT) {
        // FALSE says that no cursor was chosen. When a parent answers so, the child goes on to its
        // own class cursor.
        if (w.cls->cursor == nullptr) return FALSE;
        SetCursor(w.cls->cursor);
        return TRUE;
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

// Acts on a press in the frame of a top-level window. An icon is dealt with before the layout is
// asked for, and its click ends there even without a system menu.
void NonClientClick(HWND w, int hit, POINT screen) {
    Window& win = Get(w);
    if (win.Child()) return;
    if (win.Minimised()) {
        // A click on an icon opens its system menu; a double click restores it.
        if (win.style & WS_SYSMENU) menus::TrackIconMenu(w);
        return;
    }
    const RECT outer = OuterRectOnScreen(win);
    const FrameLayout f = LayoutFrame(win);
    switch (hit) {
        case HTCAPTION:
            TrackMove(w, screen, false);
            break;
        case HTSYSMENU:
            // The frame layout is relative to the window's corner, so the outer position is added.
            // With outer.top = 50 and sysBox.bottom = 20 the menu opens at y = 71, one pixel below
            // that edge.
            menus::TrackSystemMenu(w, POINT{outer.left + f.sysBox.left, outer.top + f.sysBox.bottom + 1});
            break;
        case HTMINBUTTON:
            SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            break;
        case HTMENU: {
            const RECT bar{outer.left + f.menuBar.left, outer.top + f.menuBar.top, outer.left + f.menuBar.right, outer.top + f.menuBar.bottom};
            const int item = menus::BarItemAt(win.menu, bar, screen);
            // A negative item means the press hit the bar but no entry, and then no menu opens.
            if (item >= 0) menus::TrackBar(w, item, 0);
            break;
        }
        default:
            break;
    }
}

LRESULT SystemCommand(HWND w, UINT command, LPARAM lParam) {
    Window& win = Get(w);
    // The low four bits are not part of the command: 0xF012 is handled as 0xF010.
    switch (command & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(w, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(w, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(w, SW_RESTORE);
            break;
        case SC_MOVE:
            // An icon is not moved from here. Otherwise the move starts at the present mouse
            // position, as no click supplied one.
            if (!win.Minimised()) {
                POINT p;
                GetCursorPos(&p);
                TrackMove(w, p, true);
            }
            break;
        case SC_KEYMENU: {
            // The low byte of lParam is the character typed with Alt. F10 and a lone Alt send 0,
            // which enters the bar without choosing an entry by letter.
            const unsigned mnemonic = static_cast<unsigned>(lParam) & 0xFF;
            if (win.Minimised()) {
                // An icon has no menu bar: Alt+Space opens its system menu above it.
                if (mnemonic == ' ' && (win.style & WS_SYSMENU)) menus::TrackIconMenu(w);
            } else if (mnemonic == ' ') {
                const RECT outer = OuterRectOnScreen(win);
                const FrameLayout f = LayoutFrame(win);
                if (win.style & WS_SYSMENU)
                    menus::TrackSystemMenu(w, POINT{outer.left + f.sysBox.left, outer.top + f.sysBox.bottom + 1});
            } else if (win.menu != nullptr) {
                menus::TrackBar(w, -1, mnemonic);
            }
            break;
        }
        default:
            break;
    }
    return 0;
}

}  // namespace
}  // namespace user

using namespace user;

LRESULT DefWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* win = Find(w);
    // A handle without a window gets 0 for every message, so the cases below can use win freely.
    if (win == nullptr) return 0;
    switch (msg) {
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lParam);
            win->text = text ? text : "";
            MarkFrameDirty(w);
            return TRUE;
        }
        case WM_GETTEXT: {
            char* buffer = reinterpret_cast<char*>(lParam);
            if (buffer == nullptr || wParam == 0) return 0;
            // One byte is kept for the terminator: "Hello" with wParam 4 copies "Hel" and returns
            // 3. A size of 0 was turned away above, since wParam - 1 would wrap to a huge number.
            const std::size_t n = std::min<std::size_t>(win->text.size(), wParam - 1);
            std::memcpy(buffer, win->text.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(win->text.size());
        case WM_CLOSE:
            // The window may be gone after this call, so win must not be touched again.
            DestroyWindow(w);
            return 0;
        case WM_PAINT: {
            // Erases with the class background and validates.
            PAINTSTRUCT ps;
            BeginPaint(w, &ps);
            EndPaint(w, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Zero reports that nothing was erased, leaving the background to the window's own
            // painting.
            if (win->cls->background == nullptr) return 0;
            EraseBackground(*win, reinterpret_cast<HDC>(static_cast<std::uintptr_t>(wParam)));
            return 1;
        case WM_ACTIVATE:
            // An icon is active without the focus.
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(static_cast<DWORD>(lParam)) == 0) SetFocus(w);
            return 0;
        case WM_SETCURSOR:
            return SetCursorDefault(*win, wParam, lParam);
        case WM_NCHITTEST:
            return HitTestFrame(*win, PointOf(lParam));
        case WM_NCLBUTTONDOWN:
            NonClientClick(w, static_cast<int>(wParam), PointOf(lParam));
            return 0;
        case WM_NCLBUTTONDBLCLK:
            // Restoring an icon comes before the system box test, so a double click on an icon
            // never closes it.
            if (!win->Child() && win->Minimised()) return SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0);
            if (static_cast<int>(wParam) == HTSYSMENU) return SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SYSKEYDOWN:
            // Sending to the parent's procedure, not straight to this function, gives each window
            // on the way up a chance to take the key.
            if (win->Child()) return SendMessage(win->parent, msg, wParam, lParam);
            // GetKeyState is negative while a key is down, so F4 closes the window just when Alt
            // is held.
            if (wParam == VK_F4 && GetKeyState(VK_MENU) < 0) return SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
            if (wParam == VK_F10) return SendMessage(w, WM_SYSCOMMAND, SC_KEYMENU, 0);
            return 0;
        case WM_SYSKEYUP:
            if (win->Child()) return SendMessage(win->parent, msg, wParam, lParam);
            // Alt pressed and let go with nothing between enters the menu bar.
            if (wParam == VK_MENU && lParam == 1) return SendMessage(w, WM_SYSCOMMAND, SC_KEYMENU, 0);
            return 0;
        case WM_SYSCHAR:
            if (win->Child()) return SendMessage(win->parent, msg, wParam, lParam);
            // The character travels in lParam, where SystemCommand reads it as the mnemonic; a
            // space there asks for the system menu.
            return SendMessage(w, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        case WM_SYSCOMMAND:
            return SystemCommand(w, wParam, lParam);
        case WM_CANCELMODE:
            // Another window's capture is left alone.
            if (GetCapture() == w) ReleaseCapture();
            return 0;
        default:
            return 0;
    }
}
