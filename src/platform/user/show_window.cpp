// Showing, hiding, minimising and restoring windows.
#include <vector>

#include "platform/user/focus.h"
#include "platform/user/frame/frame.h"
#include "platform/user/painting.h"
#include "platform/user/screen_update.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

// Carries out ShowWindow by changing a window's style bits and rectangle, marking the screen where
// it was and where it now is, and then telling it with messages. Top-level windows mark the screen
// and pass activation on, while a child has its parent repaint beneath it. The style changes
// before the repainting, because invalidation skips hidden children. Handlers may destroy the
// window, so after a message it is looked up again before further use.
void Hide(HWND w) {
    Window& win = Get(w);
    if (!win.Visible()) return;
    win.style &= ~WS_VISIBLE;
    if (win.Child()) {
        InvalidateParentUnder(win, win.rect);
    } else {
        MarkScreenDirty(OuterRectOnScreen(win));
        PassActivationOn(w);
    }
    TakeFocusFrom(w);
    if (Find(w)) SendMessage(w, WM_SHOWWINDOW, FALSE, 0);
}

void Show(HWND w, bool activate) {
    Window& win = Get(w);
    if (!win.Visible()) {
        win.style |= WS_VISIBLE;
        if (win.Child()) {
            InvalidateTree(w, true);
        } else {
            win.frameDirty = true;
            MarkScreenDirty(OuterRectOnScreen(win));
        }
        SendMessage(w, WM_SHOWWINDOW, TRUE, 0);
    }
    if (activate && Find(w) && !Get(w).Child()) Activate(w, WA_ACTIVE);
}

// Slots are judged by position, not by a stored number: one is taken when another minimised window
// has its corner there. With icons in slots 0 and 2 the result is 1.
int FreeIconSlot(HWND self) {
    for (int slot = 0;; ++slot) {
        const RECT r = IconSlotRect(slot);
        bool taken = false;
        for (HWND h : TopLevelOrder()) {
            const Window& other = Get(h);
            if (h != self && other.Minimised() && other.rect.left == r.left && other.rect.top == r.top) taken = true;
        }
        if (!taken) return slot;
    }
}

void Minimise(HWND w, bool activate) {
    Window& win = Get(w);
    // Children are not turned into icons, and an icon must not be minimised twice: normalRect
    // would be overwritten with the icon's rectangle and the real one lost.
    if (win.Child() || win.Minimised()) {
        Show(w, activate);
        return;
    }
    MarkScreenDirty(OuterRectOnScreen(win));
    win.normalRect = win.rect;
    win.style |= WS_MINIMIZE;
    // The window already carries WS_MINIMIZE here, so FreeIconSlot has to leave it out of its own
    // search.
    win.rect = IconSlotRect(FreeIconSlot(w));
    const bool wasVisible = win.Visible();
    win.style |= WS_VISIBLE;
    MarkScreenDirty(win.rect);
    if (!activate) PassActivationOn(w);
    if (!wasVisible && Find(w)) SendMessage(w, WM_SHOWWINDOW, TRUE, 0);
    if (Find(w)) SendMessage(w, WM_SIZE, SIZE_MINIMIZED, 0);
    if (Find(w)) SendMessage(w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(Get(w).rect.left), static_cast<WORD>(Get(w).rect.top)));
    if (activate && Find(w)) Activate(w, WA_ACTIVE);
}

// Expects a minimised window, as normalRect is set by Minimise. Visibility and activation are left
// to the Show call that follows in ShowWindow.
void Restore(HWND w) {
    Window& win = Get(w);
    MarkScreenDirty(win.rect);
    win.style &= ~WS_MINIMIZE;
    win.rect = win.normalRect;
    const int width = win.rect.right - win.rect.left;
    const int height = win.rect.bottom - win.rect.top;
    // A surface of the right size is kept as it is.
    if (win.surface.width != width || win.surface.height != height) win.surface.Resize(width, height, 0xFFFFFF);
    InvalidateTree(w, true);
    MarkScreenDirty(win.rect);
    SendMessage(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(ClientWidth(win)), static_cast<WORD>(ClientHeight(win))));
    if (Window* again = Find(w)) {
        const RECT client = ClientInWindow(*again);
        // WM_MOVE reports the corner of the client area, not of the frame: a window at x 100 with
        // a client 4 pixels in sends 104.
        SendMessage(w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(again->rect.left + client.left), static_cast<WORD>(again->rect.top + client.top)));
    }
}

}  // namespace
}  // namespace user

using namespace user;

BOOL ShowWindow(HWND w, int command) {
    Window* win = Find(w);
    if (win == nullptr) return FALSE;
    // Read before the switch, since the result is the visibility before the command, not whether
    // it worked.
    const BOOL wasVisible = win->Visible() ? TRUE : FALSE;
    switch (command) {
        case SW_HIDE:
            Hide(w);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            Minimise(w, false);
            break;
        case SW_SHOWMINIMIZED:
            Minimise(w, true);
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWNOACTIVATE: {
            // Remembered now because Restore clears the minimised style, and the focus step below
            // still depends on it.
            const bool wasIcon = win->Minimised();
            if (wasIcon) Restore(w);
            if (Find(w)) Show(w, command != SW_SHOWNOACTIVATE);
            // An icon that was already active had no focus: restored, it takes it.
            if (wasIcon && Find(w) && GetActiveWindow() == w && (GetFocus() == nullptr || TopLevelOf(GetFocus()) != w)) SetFocus(w);
            break;
        }
        case SW_SHOWNA:
            Show(w, false);
            break;
        default:  // SW_SHOW, SW_SHOWMAXIMIZED (nothing here is ever maximised)
            Show(w, true);
            break;
    }
    return wasVisible;
}
