// The program's resources, registered with the window system at start-up.
#pragma once

#include <array>
#include <string_view>

void RegisterPictures();          // bitmaps 1..29
void RegisterCursorsAndIcon();    // cursors 2..8, 210, 211 and icon 201
void RegisterShellResources();    // menu 200, accelerators 202, dialogs 203..208, strings

// The 5 x 7 capital of a liquid's colour (B, R, G, Y), as the Start, Finish and
// Pass pictures show it: seven rows of '#' (ink) and '.'.
const std::array<std::string_view, 7>& ColourLetterRows(int colour);
