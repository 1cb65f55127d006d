// What the back ends and the scripted runner read of the window manager.
#pragma once

#include <utility>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/win.h"

namespace user {

// The whole virtual screen as a player sees it: the desktop, the windows in
// z-order, minimised icons, and the mouse cursor when asked.
void ComposeScreen(gdi::Surface& out, bool drawCursor);

// The client pixels of a window, whatever covers it on the screen; false if none.
bool CopyClientPixels(HWND w, gdi::Surface& out);

// The timers of a window as (id, period in ms) pairs, in the order they were set.
std::vector<std::pair<UINT, UINT>> WindowTimers(HWND w);

}  // namespace user
