// Moving a window with the mouse or the keyboard: a modal loop that shows
// an outline until the move is accepted or abandoned.
#pragma once

#include <optional>

#include "platform/win.h"

namespace user {

// grab: the screen point held (the mouse on the caption); keyboard: started
// from the system menu's Move, driven by the arrow keys.
void TrackMove(HWND w, POINT grab, bool keyboard);

// Puts a window at (x, y) with the given outer size, in its parent's client
// or screen coordinates, with WM_MOVE. WM_SIZE follows when the size changed,
// or always with `alwaysSize`, as MoveWindow sends it.
bool PlaceWindow(HWND w, int x, int y, int width, int height, bool repaint, bool alwaysSize);

// The outline on show while a move is tracked (screen coordinates), and the
// window it belongs to (nullptr when no move is tracked). A back end that shows
// each window on its own shows the window itself there instead.
std::optional<RECT> MoveOutline();
HWND MovingWindow();

}  // namespace user
