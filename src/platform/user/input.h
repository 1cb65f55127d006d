// Input from the back end, turned into messages for the windows it is meant for.
#pragma once

#include "platform/backend/backend.h"
#include "platform/win.h"

namespace user {

void QueueRawInput(const backend::InputEvent& event);
// The next input message: routed by capture, then by the window under the
// mouse (through WM_NCHITTEST, with WM_SETCURSOR on the way); keys to the
// focus window. Looks at the back end without blocking. False when no
// input is waiting.
bool TakeInputMessage(MSG* msg);

// Whether the latest press of the left button was the second of a double click.
bool LastPressWasDoubleClick();

}  // namespace user
