// What the scripted runner and the tools read of the window manager.
#pragma once

#include "platform/backend/cursor_image.h"
#include "platform/gdi/surface.h"
#include "platform/win.h"

namespace user {

// The whole virtual screen as a player sees it: the desktop, the windows in
// z-order, minimised icons, and the mouse cursor when asked.
void ComposeScreen(gdi::Surface& out, bool drawCursor);

// The client pixels of a window, whatever covers it on the screen; false if none.
bool CopyClientPixels(HWND w, gdi::Surface& out);

using backend::CursorImage;
bool GetCursorImage(HCURSOR cursor, CursorImage* out);  // false for no cursor

}  // namespace user
