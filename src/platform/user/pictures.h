// Cursor and icon images as the compositor and the frame code draw them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gdi/surface.h"
#include "platform/win.h"

namespace user {

struct IconBitmap {
    std::array<std::uint32_t, 32 * 32> rgb{};  // 0x00RRGGBB
    std::array<bool, 32 * 32> opaque{};
};

const IconBitmap* FindIcon(HICON icon);
// Draws the icon with its top-left at (x, y), inside `clip` (surface coordinates).
void DrawIconOn(gdi::Surface& s, int x, int y, const IconBitmap& icon, const RECT& clip);
// Draws the cursor with its hot spot at `at`.
void DrawCursorOn(gdi::Surface& s, POINT at, HCURSOR cursor);

}  // namespace user
