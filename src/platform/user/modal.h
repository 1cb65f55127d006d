// Modal windows as the scripted runner sees them. Implemented by the dialog
// and message-box code.
#pragma once

#include "platform/win.h"

namespace user {

// Ends every open dialog and message box, innermost first, as its OK button
// would (the runner's `quit`).
void EndModalsAsOk();

}  // namespace user
