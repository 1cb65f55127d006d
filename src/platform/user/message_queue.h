// The posted-message queue as the rest of the window manager needs it.
#pragma once

#include "platform/win.h"

namespace user {

void PurgePosted(HWND w);  // a destroyed window's messages go with it

}  // namespace user
