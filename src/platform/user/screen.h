// What the back ends and the scripted runner read of the window manager.
#pragma once

#include <cstdint>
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

// A cursor's picture for a back end that draws it itself. Bit 31 of a mask
// row is the leftmost pixel. Screen = (screen AND andMask) XOR xorMask, per
// pixel: and 1 / xor 0 transparent, 0 / 0 black, 0 / 1 white, 1 / 1 inverted.
struct CursorImage {
    int hotX = 0;
    int hotY = 0;
    std::uint32_t andMask[32] = {};
    std::uint32_t xorMask[32] = {};
};
bool GetCursorImage(HCURSOR cursor, CursorImage* out);  // false for no cursor

}  // namespace user
