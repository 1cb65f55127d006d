// Keyboard focus and the activation of top-level windows.
#include "platform/user/focus.h"

#include "platform/user/frame/frame.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

// Keeps one record of the focused and the active window and announces changes by messages, whose
// handlers may move the focus again or destroy a window. MoveFocus and Activate therefore store
// the new state before sending and check it again afterwards. SetFocus activates the top-level
// window first, then moves the focus to the window asked for. While another program has the focus,
// MoveFocus only notes the window it is given, and FocusReturnedToDesktop passes the focus back.
struct FocusState : SystemPart {
    HWND focus = nullptr;
    HWND active = nullptr;
    bool desktopHasFocus = true;
    HWND focusWhileAway = nullptr;  // what gets the focus back when the desktop does
};
FocusState& Focus() { return System().Part<FocusState>(); }

// Climbs from w to its top-level window; one disabled or dying window on the way rules w out. An
// unknown handle skips the loop and fails at the last line.
bool CanTakeFocus(HWND w) {
    for (Window* win = Find(w); win != nullptr; win = win->Child() ? Find(win->parent) : nullptr)
        if (!win->Enabled() || win->destroying) return false;
    return Find(w) != nullptr;
}

// Moves the focus with WM_KILLFOCUS and WM_SETFOCUS, each naming the other side.
void MoveFocus(HWND w) {
    if (!Focus().desktopHasFocus && w != nullptr) {
        Focus().focusWhileAway = w;
        return;
    }
    const HWND old = Focus().focus;
    if (old == w) return;
    // Stored before the messages, so GetFocus already gives the new window inside WM_KILLFOCUS.
    Focus().focus = w;
    if (Find(old) != nullptr) SendMessage(old, WM_KILLFOCUS, HandleWord(w), 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed w; WM_SETFOCUS would then
    // be stale.
    if (w != nullptr && Focus().focus == w && Find(w) != nullptr) SendMessage(w, WM_SETFOCUS, HandleWord(old), 0);
}

bool CanBeActivated(const Window& win) { return win.Visible() && win.Enabled() && !win.destroying; }

}  // namespace

bool DesktopHasFocus() { return Focus().desktopHasFocus; }

void Activate(HWND w, UINT how) {
    Window* win = Find(TopLevelOf(w));
    if (win == nullptr || !win->Enabled() || win->destroying) return;
    w = win->handle;
    BringToTop(w);
    // A window that is already active is still raised, but gets no messages.
    if (Focus().active == w) return;
    const HWND old = Focus().active;
    Focus().active = w;
    MarkFrameDirty(w);
    if (Window* oldWin = Find(old)) {
        MarkFrameDirty(old);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(HandleWord(w), oldWin->Minimised() ? 1 : 0));
    }
    // Handling WA_INACTIVE may have activated another window or destroyed w.
    if (Focus().active != w || Find(w) == nullptr) return;
    SendMessage(w, WM_ACTIVATE, how, MAKELPARAM(HandleWord(old), Get(w).Minimised() ? 1 : 0));
    // The focus follows the activation even when the window procedure does
    // not pass WM_ACTIVATE on; an icon takes none, and keys reach it as
    // system keys.
    if (Focus().active != w || Find(w) == nullptr || (Focus().focus != nullptr && TopLevelOf(Focus().focus) == w)) return;
    MoveFocus(Get(w).Minimised() ? nullptr : w);
}

void PassActivationOn(HWND w) {
    if (Focus().active != w) return;
    Window* win = Find(w);
    HWND next = nullptr;
    if (Window* owner = Find(win ? win->owner : nullptr); owner && CanBeActivated(*owner) && !owner->Minimised())
        next = owner->handle;
    // Otherwise the topmost window that can take it, a restored one before an icon.
    for (int pass = 0; pass < 2 && next == nullptr; ++pass) {
        // The order runs from bottom to top, so the reverse walk meets the topmost window first.
        const auto& order = TopLevelOrder();
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            Window& other = Get(*it);
            if (*it == w || !CanBeActivated(other) || (pass == 0 && other.Minimised())) continue;
            next = *it;
            break;
        }
    }
    if (next != nullptr) {
        // w is still recorded as active, so Activate sends it WA_INACTIVE.
        Activate(next, WA_ACTIVE);
        return;
    }
    Focus().active = nullptr;
    MarkFrameDirty(w);
    SendMessage(w, WM_ACTIVATE, WA_INACTIVE, 0);
    if (Focus().focus != nullptr && IsAncestor(w, Focus().focus)) MoveFocus(nullptr);
}

void TakeFocusFrom(HWND w) {
    if (Focus().focus != nullptr && IsAncestor(w, Focus().focus)) MoveFocus(nullptr);
    // Without this the focus would return to a window inside w when the desktop regains it.
    if (Focus().focusWhileAway != nullptr && IsAncestor(w, Focus().focusWhileAway)) Focus().focusWhileAway = nullptr;
}

// Clears the handles silently, unlike TakeFocusFrom, which sends messages.
void ForgetFocusOf(HWND w) {
    if (Focus().focus == w) Focus().focus = nullptr;
    if (Focus().active == w) Focus().active = nullptr;
    if (Focus().focusWhileAway == w) Focus().focusWhileAway = nullptr;
}

void FocusLeftDesktop() {
    if (!Focus().desktopHasFocus) return;
    menus::CloseForOtherProgram();
    // Read before MoveFocus clears it.
    const HWND had = Focus().focus;
    MoveFocus(nullptr);
    Focus().desktopHasFocus = false;
    Focus().focusWhileAway = had;
}

void FocusReturnedToDesktop(HWND given) {
    if (given != nullptr && given != Focus().active) {
        // Set before Activate, or MoveFocus would only note the window instead of giving it the
        // focus.
        Focus().desktopHasFocus = true;
        Focus().focusWhileAway = nullptr;
        Activate(given, WA_ACTIVE);
        return;
    }
    if (Focus().desktopHasFocus) return;
    Focus().desktopHasFocus = true;
    HWND target = Focus().focusWhileAway;
    Focus().focusWhileAway = nullptr;
    // The remembered window may have been disabled meanwhile; the active one then stands in.
    if (!CanTakeFocus(target)) target = Focus().active;
    if (target != nullptr) SetFocus(target);
}

}  // namespace user

using namespace user;

HWND GetFocus() { return Focus().focus; }
HWND GetActiveWindow() { return Focus().active; }

HWND SetFocus(HWND w) {
    const HWND old = Focus().focus;
    if (w == nullptr) {
        MoveFocus(nullptr);
        return old;
    }
    if (!CanTakeFocus(w)) return nullptr;
    if (TopLevelOf(w) != Focus().active) Activate(w, WA_ACTIVE);
    // Activate may already have put the focus on w, and its messages may have destroyed w.
    if (Find(w) != nullptr && Focus().focus != w) MoveFocus(w);
    return old;
}

HWND SetActiveWindow(HWND w) {
    const HWND old = Focus().active;
    if (Find(w) == nullptr) return nullptr;
    Activate(w, WA_ACTIVE);
    return old;
}
