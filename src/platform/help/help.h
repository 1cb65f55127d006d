// The help engine's state as the scripted runner's dump reads it. WinHelp
// itself is declared with the rest of the facade.
#pragma once

#include "platform/win.h"

namespace help {

// The topic on show: -1 when no help window is open, 0 for the index,
// otherwise its context number.
int HelpTopicShown();

// The help window, nullptr when none is open.
HWND HelpWindow();

}  // namespace help
