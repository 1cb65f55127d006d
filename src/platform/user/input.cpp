// Mouse and keyboard input: routing, key state, the mouse position.
//
// Keys with Alt held, F10 and Alt itself come as WM_SYSKEYDOWN/WM_SYSKEYUP.
// The WM_SYSKEYUP of Alt carries lParam 1 when no other key was pressed
// while Alt was down: that is the press that enters the menu bar.
// A typed character from the back end (InputEvent::Char) goes to the focus
// window as WM_CHAR as it is; characters that follow from key presses are
// made by TranslateMessage instead.
#include "platform/user/input.h"

#include <array>
#include <cstdint>
#include <deque>

#include "platform/journal/journal.h"
#include "platform/user/focus.h"
#include "platform/user/frame/frame.h"
#include "platform/user/window_move.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

using backend::InputEvent;

struct InputState : SystemPart {
    std::deque<InputEvent> raw;
    std::array<bool, 256> keyDown{};
    bool altAlone = false;
    bool leftDown = false;
    bool doubleClicked = false;  // the latest left press was the second of a double click
    bool rightDown = false;
    POINT cursor{ScreenWidth() / 2, ScreenHeight() / 2};
};
InputState& In() { return System().Part<InputState>(); }

// The top-level window a back end names by its id (TopLevel::id); nullptr for none.
HWND TopLevelById(std::uint32_t id) {
    if (id == 0) return nullptr;
    for (HWND h : TopLevelOrder())
        if (static_cast<std::uint32_t>(Get(h).serial) == id) return h;
    return nullptr;
}

LPARAM PointParam(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

WPARAM MouseKeys() {
    WPARAM mk = 0;
    if (In().leftDown) mk |= MK_LBUTTON;
    if (In().rightDown) mk |= MK_RBUTTON;
    if (In().keyDown[VK_SHIFT]) mk |= MK_SHIFT;
    if (In().keyDown[VK_CONTROL]) mk |= MK_CONTROL;
    return mk;
}

MSG Make(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{w, message, wParam, lParam, backend::Current().NowMs(), In().cursor};
}

LPARAM ClientPoint(HWND w) {
    POINT p = In().cursor;
    ScreenToClient(w, &p);
    return PointParam(p);
}

// A click on a window disabled by a modal one brings the modal one forward.
void ActivateModalAbove(HWND disabledTop) {
    const auto& order = TopLevelOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Window& w = Get(*it);
        if (w.owner == disabledTop && w.Visible() && w.Enabled()) {
            Activate(*it, WA_CLICKACTIVE);
            return;
        }
    }
}

// clientMsg: the message for the client area; ncMsg: for the frame (0: none).
bool RouteMouse(UINT clientMsg, UINT ncMsg, bool press, MSG* out) {
    if (HWND cap = GetCapture()) {
        *out = Make(cap, clientMsg, MouseKeys(), ClientPoint(cap));
        return true;
    }
    HWND target = WindowAt(In().cursor);
    if (target == nullptr) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));  // the desktop's own cursor
        return false;
    }
    const HWND top = TopLevelOf(target);
    int hit = HTERROR;
    if (Get(top).Enabled()) {
        for (;;) {
            hit = static_cast<short>(SendMessage(target, WM_NCHITTEST, 0, PointParam(In().cursor)));
            if (hit != HTTRANSPARENT || Find(target) == nullptr || !Get(target).Child()) break;
            target = Get(target).parent;
        }
        if (Find(target) == nullptr) return false;
    }
    SendMessage(target, WM_SETCURSOR, HandleWord(target), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(clientMsg)));
    if (Find(target) == nullptr) return false;
    if (hit == HTERROR) {
        if (press) ActivateModalAbove(top);
        return false;
    }
    if (press && GetActiveWindow() != top) {
        Activate(top, WA_CLICKACTIVE);
        if (Find(target) == nullptr) return false;
    }
    if (hit == HTCLIENT) {
        *out = Make(target, clientMsg, MouseKeys(), ClientPoint(target));
        return true;
    }
    if (ncMsg == 0 || hit == HTNOWHERE) return false;
    *out = Make(target, ncMsg, static_cast<WPARAM>(hit), PointParam(In().cursor));
    return true;
}

HWND KeyTarget(bool* system) {
    if (HWND f = GetFocus()) return f;
    if (!DesktopHasFocus()) return nullptr;
    // With no focus (a minimised window is active, say) keys reach the
    // active window as system keys.
    *system = true;
    return GetActiveWindow();
}

UINT DoubleClickMessage(bool client) {
    if (!client) return WM_NCLBUTTONDBLCLK;
    HWND target = GetCapture() ? GetCapture() : WindowAt(In().cursor);
    const Window* w = Find(target);
    return w && (w->cls->style & CS_DBLCLKS) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
}

bool Translate(const InputEvent& e, MSG* out) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::MouseMove:
            In().cursor = {e.x, e.y};
            return RouteMouse(WM_MOUSEMOVE, 0, false, out);
        case K::ButtonDown:
        case K::DoubleClick:
            In().cursor = {e.x, e.y};
            if (e.button == 1) {
                In().rightDown = true;
                return RouteMouse(WM_RBUTTONDOWN, 0, true, out);
            }
            In().leftDown = true;
            In().doubleClicked = e.kind == K::DoubleClick;
            if (e.kind == K::DoubleClick) return RouteMouse(DoubleClickMessage(true), DoubleClickMessage(false), true, out);
            return RouteMouse(WM_LBUTTONDOWN, WM_NCLBUTTONDOWN, true, out);
        case K::ButtonUp:
            In().cursor = {e.x, e.y};
            if (e.button == 1) {
                In().rightDown = false;
                return RouteMouse(WM_RBUTTONUP, 0, false, out);
            }
            In().leftDown = false;
            return RouteMouse(WM_LBUTTONUP, 0, false, out);
        case K::KeyDown: {
            const int vk = e.virtualKey & 0xFF;
            In().keyDown[vk] = true;
            if (vk == VK_MENU) In().altAlone = true;
            else if (vk != VK_SHIFT && vk != VK_CONTROL) In().altAlone = false;
            bool system = In().keyDown[VK_MENU] || vk == VK_F10;
            HWND target = KeyTarget(&system);
            if (target == nullptr) return false;
            *out = Make(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
            return true;
        }
        case K::KeyUp: {
            const int vk = e.virtualKey & 0xFF;
            In().keyDown[vk] = false;
            bool system = In().keyDown[VK_MENU] || vk == VK_MENU || vk == VK_F10;
            const LPARAM alone = vk == VK_MENU && In().altAlone ? 1 : 0;
            if (vk == VK_MENU) In().altAlone = false;
            HWND target = KeyTarget(&system);
            if (target == nullptr) return false;
            *out = Make(target, system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), alone);
            return true;
        }
        case K::Char: {
            HWND target = GetFocus();
            if (target == nullptr) return false;
            *out = Make(target, WM_CHAR, e.character, 0);
            return true;
        }
        case K::FocusLost:
            // Keys let go of elsewhere are never seen here.
            In().keyDown.fill(false);
            In().altAlone = false;
            FocusLeftDesktop();
            return false;
        case K::FocusGained: {
            FocusReturnedToDesktop();
            // The desktop gave one of our windows the focus: it becomes the active one.
            HWND w = TopLevelById(e.window);
            if (w != nullptr && w != GetActiveWindow() && Get(w).Visible() && Get(w).Enabled() && !Get(w).Minimised())
                Activate(w, WA_ACTIVE);
            return false;
        }
        case K::CloseRequest: {
            // The first window made without an owner is the program's main window.
            HWND main = nullptr;
            for (HWND h : TopLevelOrder())
                if (Get(h).owner == nullptr && (main == nullptr || Get(h).serial < Get(main).serial)) main = h;
            HWND w = TopLevelById(e.window);
            if (w != nullptr && w != main) {
                // The desktop's close of another window is that window's own Close.
                PostMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
            } else if (main != nullptr) {
                PostMessage(main, WM_CLOSE, 0, 0);
            }
            return false;
        }
        case K::WindowMoved:
            if (HWND w = TopLevelById(e.window); w && !Get(w).Minimised()) {
                const RECT r = Get(w).rect;
                // A move keeps the window's size and pixels: WM_MOVE alone.
                if (r.left != e.x || r.top != e.y) PlaceWindow(w, e.x, e.y, r.right - r.left, r.bottom - r.top, false, false);
            }
            return false;
        case K::WindowMinimised:
            if (HWND w = TopLevelById(e.window); w && !Get(w).Minimised()) PostMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            return false;
        case K::WindowRestored:
            if (HWND w = TopLevelById(e.window); w && Get(w).Minimised()) PostMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0);
            return false;
    }
    return false;
}

}  // namespace

void QueueRawInput(const InputEvent& event) { In().raw.push_back(event); }

bool LastPressWasDoubleClick() { return In().doubleClicked; }

bool TakeInputMessage(MSG* msg) {
    for (;;) {
        InputEvent e{};
        if (journal::Replaying()) {
            if (!journal::TakeInput(&e)) return false;
        } else if (!In().raw.empty()) {
            e = In().raw.front();
            In().raw.pop_front();
        } else {
            backend::Backend& b = backend::Current();
            if (!b.WaitEvent(&e, b.NowMs())) return false;
        }
        journal::InputTaken(e, backend::Current().NowMs());
        if (Translate(e, msg)) return true;
    }
}

HWND WindowAt(POINT screen) {
    const auto& order = TopLevelOrder();
    HWND found = nullptr;
    for (auto it = order.rbegin(); it != order.rend() && found == nullptr; ++it) {
        const Window& w = Get(*it);
        const RECT r = OuterRectOnScreen(w);
        if (w.Visible() && screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) found = *it;
    }
    if (found == nullptr || Get(found).Minimised()) return found;
    for (;;) {
        const Window& w = Get(found);
        const RECT client = ClientInWindow(w);
        const POINT origin = ClientOriginOnScreen(w);
        const POINT local{screen.x - origin.x, screen.y - origin.y};
        if (local.x < 0 || local.y < 0 || local.x >= client.right - client.left || local.y >= client.bottom - client.top)
            return found;
        HWND next = nullptr;
        for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
            const Window& c = Get(*it);
            if (c.Visible() && local.x >= c.rect.left && local.x < c.rect.right && local.y >= c.rect.top && local.y < c.rect.bottom) {
                next = *it;
                break;
            }
        }
        if (next == nullptr || !Get(next).Enabled()) return found;
        found = next;
    }
}

}  // namespace user

short GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 0xFF) return 0;
    return user::In().keyDown[static_cast<std::size_t>(virtualKey)] ? static_cast<short>(0x8000) : 0;
}

BOOL GetCursorPos(POINT* p) {
    if (p == nullptr) return FALSE;
    *p = user::In().cursor;
    return TRUE;
}

HWND WindowFromPoint(POINT screenPoint) { return user::WindowAt(screenPoint); }
