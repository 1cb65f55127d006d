// Focus and activation as the rest of the window manager needs them.
#pragma once

#include "platform/win.h"

namespace user {

// Makes top-level window w the active one (WM_ACTIVATE to both sides, w and
// its owned windows to the top, the focus into w). `how` is WA_ACTIVE or
// WA_CLICKACTIVE.
void Activate(HWND w, UINT how);

// w is going away or out of sight: if it holds the activation, hand it on
// (its owner first, else the topmost other window that can take it).
void PassActivationOn(HWND w);

// If the focus is on w or inside it, take it away (WM_KILLFOCUS with 0).
void TakeFocusFrom(HWND w);

// Forget every reference to a window that is being freed.
void ForgetFocusOf(HWND w);
void ForgetCaptureOf(HWND w);

// The window the focus goes back to when the desktop regains the focus.
// `given`: the desktop gave the focus to this top-level window, which then
// becomes the active one if it is not.
void FocusLeftDesktop();
void FocusReturnedToDesktop(HWND given = nullptr);

}  // namespace user

namespace user {
bool DesktopHasFocus();
}  // namespace user
