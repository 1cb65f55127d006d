// Keyboard focus and the activation of top-level windows.
#include "platform/user/focus.h"

#include "platform/user/frame/frame.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

HWND focus = nullptr;
HWND active = nullptr;
bool desktopHasFocus = true;
HWND focusWhileAway = nullptr;  // what gets the focus back when the desktop does

bool CanTakeFocus(HWND w) {
    for (Window* win = Find(w); win != nullptr; win = win->Child() ? Find(win->parent) : nullptr)
        if (!win->Enabled() || win->destroying) return false;
    return Find(w) != nullptr;
}

// Moves the focus with WM_KILLFOCUS and WM_SETFOCUS, each naming the other side.
void MoveFocus(HWND w) {
    if (!desktopHasFocus && w != nullptr) {
        focusWhileAway = w;
        return;
    }
    const HWND old = focus;
    if (old == w) return;
    focus = w;
    if (Find(old) != nullptr) SendMessage(old, WM_KILLFOCUS, HandleWord(w), 0);
    if (w != nullptr && focus == w && Find(w) != nullptr) SendMessage(w, WM_SETFOCUS, HandleWord(old), 0);
}

bool CanBeActivated(const Window& win) { return win.Visible() && win.Enabled() && !win.destroying; }

}  // namespace

bool DesktopHasFocus() { return desktopHasFocus; }

void Activate(HWND w, UINT how) {
    Window* win = Find(TopLevelOf(w));
    if (win == nullptr || !win->Enabled() || win->destroying) return;
    w = win->handle;
    BringToTop(w);
    if (active == w) return;
    const HWND old = active;
    active = w;
    MarkFrameDirty(w);
    if (Window* oldWin = Find(old)) {
        MarkFrameDirty(old);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(HandleWord(w), oldWin->Minimised() ? 1 : 0));
    }
    if (active != w || Find(w) == nullptr) return;
    SendMessage(w, WM_ACTIVATE, how, MAKELPARAM(HandleWord(old), Get(w).Minimised() ? 1 : 0));
    // The focus follows the activation even when the window procedure does
    // not pass WM_ACTIVATE on; an icon takes none, and keys reach it as
    // system keys.
    if (active != w || Find(w) == nullptr || (focus != nullptr && TopLevelOf(focus) == w)) return;
    MoveFocus(Get(w).Minimised() ? nullptr : w);
}

void PassActivationOn(HWND w) {
    if (active != w) return;
    Window* win = Find(w);
    HWND next = nullptr;
    if (Window* owner = Find(win ? win->owner : nullptr); owner && CanBeActivated(*owner) && !owner->Minimised())
        next = owner->handle;
    // Otherwise the topmost window that can take it, a restored one before an icon.
    for (int pass = 0; pass < 2 && next == nullptr; ++pass) {
        const auto& order = TopLevelOrder();
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            Window& other = Get(*it);
            if (*it == w || !CanBeActivated(other) || (pass == 0 && other.Minimised())) continue;
            next = *it;
            break;
        }
    }
    if (next != nullptr) {
        Activate(next, WA_ACTIVE);
        return;
    }
    active = nullptr;
    MarkFrameDirty(w);
    SendMessage(w, WM_ACTIVATE, WA_INACTIVE, 0);
    if (focus != nullptr && IsAncestor(w, focus)) MoveFocus(nullptr);
}

void TakeFocusFrom(HWND w) {
    if (focus != nullptr && IsAncestor(w, focus)) MoveFocus(nullptr);
    if (focusWhileAway != nullptr && IsAncestor(w, focusWhileAway)) focusWhileAway = nullptr;
}

void ForgetFocusOf(HWND w) {
    if (focus == w) focus = nullptr;
    if (active == w) active = nullptr;
    if (focusWhileAway == w) focusWhileAway = nullptr;
}

void FocusLeftDesktop() {
    if (!desktopHasFocus) return;
    const HWND had = focus;
    MoveFocus(nullptr);
    desktopHasFocus = false;
    focusWhileAway = had;
}

void FocusReturnedToDesktop() {
    if (desktopHasFocus) return;
    desktopHasFocus = true;
    HWND target = focusWhileAway;
    focusWhileAway = nullptr;
    if (!CanTakeFocus(target)) target = active;
    if (target != nullptr) SetFocus(target);
}

}  // namespace user

using namespace user;

HWND GetFocus() { return focus; }
HWND GetActiveWindow() { return active; }

HWND SetFocus(HWND w) {
    const HWND old = focus;
    if (w == nullptr) {
        MoveFocus(nullptr);
        return old;
    }
    if (!CanTakeFocus(w)) return nullptr;
    if (TopLevelOf(w) != active) Activate(w, WA_ACTIVE);
    if (Find(w) != nullptr && focus != w) MoveFocus(w);
    return old;
}

HWND SetActiveWindow(HWND w) {
    const HWND old = active;
    if (Find(w) == nullptr) return nullptr;
    Activate(w, WA_ACTIVE);
    return old;
}
