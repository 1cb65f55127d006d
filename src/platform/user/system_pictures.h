// The pictures the window system brings along: the arrow, wait and I-beam
// cursors and the application, exclamation and asterisk icons.
#pragma once

#include "platform/win.h"

namespace user {

// Rows may be shorter than 32 characters; the rest is transparent.
const CursorPicture* SystemCursorPicture(int id);  // IDC_*; nullptr if unknown
const IconPicture* SystemIconPicture(int id);      // IDI_*; nullptr if unknown

}  // namespace user
