// The program's resources, registered with the window system at start-up.
#pragma once

void RegisterPictures();          // bitmaps 1..29
void RegisterCursorsAndIcon();    // cursors 2..8, 210, 211 and icon 201
void RegisterShellResources();    // menu 200, accelerators 202, dialogs 203..208, strings
