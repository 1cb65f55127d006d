// Moving a window with the mouse or the keyboard: a modal loop that shows
// an outline until the move is accepted or abandoned.
#pragma once

#include <optional>

#include "platform/win.h"

namespace user {

// grab: the screen point held (the mouse on the caption); keyboard: started
// from the system menu's Move, driven by the arrow keys.
void TrackMove(HWND w, POINT grab, bool keyboard);

// The outline on show while a move is tracked (screen coordinates).
std::optional<RECT> MoveOutline();

}  // namespace user
