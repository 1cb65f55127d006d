// Update regions and visible regions as the rest of the window manager needs them.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/user/window_table.h"

namespace user {

// Where a window may draw, in its top-level surface's coordinates: its
// client area (or, with `withFrame`, its outer rectangle) cut to its
// ancestors' client areas, less the siblings above it when it clips them and
// its children when it clips those. Empty while it or an ancestor is hidden.
gdi::Region VisibleRegion(const Window& w, bool withFrame);

// Adds `area` (client coordinates) to the update region; the children it
// covers get their share too unless the window clips its children.
void InvalidateArea(HWND w, const gdi::Region& area, bool erase);
void InvalidateWhole(HWND w, bool erase);
// The window and everything inside it must be drawn again (shown, moved, resized).
void InvalidateTree(HWND w, bool erase);
// A child's outer rectangle moved or disappeared: its parent repaints there.
void InvalidateParentUnder(const Window& child, const RECT& outerInParent);

// Contexts still out on a top-level window that goes away are closed.
void ForgetDCsOf(HWND topLevel);

// What contexts not yet given back have drawn is marked on the screen.
void MarkDrawnByHandedOutDCs();

// The next window that has something to paint, nullptr if none.
HWND WindowNeedingPaint();

}  // namespace user
