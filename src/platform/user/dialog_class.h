// The class of dialog windows (dialog boxes and message boxes). The window
// core knows its name so that a control can tell it sits in a dialog without
// asking the dialog manager, which lives above the controls.
#pragma once

#include "platform/user/window_table.h"
#include "platform/win.h"

namespace user {

inline constexpr LPCSTR kDialogClass = "#dialog";

inline bool IsDialogWindow(HWND w) {
    const Window* win = Find(w);
    return win != nullptr && win->cls != nullptr && win->cls->name == kDialogClass;
}

}  // namespace user
