// What code above the window system may read of its state beyond the
// facade's own calls: the dump, the desktop window's icon, the page's view
// and the tests.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/win.h"

namespace user {

// The timers of a window as (id, period in ms) pairs, in the order they were set.
std::vector<std::pair<UINT, UINT>> WindowTimers(HWND w);

// The outer rectangles of the visible top-level windows (a minimised one's
// icon), bottom of the z-order first: what the page shows of the screen.
std::vector<RECT> VisibleTopLevelRects();

// An icon's 32 x 32 pixels as 0xAARRGGBB, transparent ones 0; empty for no icon.
std::vector<std::uint32_t> IconPixels(HICON icon);

}  // namespace user

namespace gdi {

// The character a byte of the system's text (Windows-1252) stands for.
char32_t UnicodeOfWindows1252(unsigned char byte);

}  // namespace gdi

namespace help {

// The topic on show: -1 when no help window is open, 0 for the index,
// otherwise its context number.
int HelpTopicShown();

// The help window, nullptr when none is open.
HWND HelpWindow();

}  // namespace help
