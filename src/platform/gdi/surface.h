// What the window manager needs from the drawing layer: pixel surfaces,
// rectangle regions and device contexts that draw onto part of a surface.
// Every top-level window owns one surface covering its whole outer rectangle
// (frame and client); child windows draw into their top-level window's surface.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win.h"

namespace gdi {

// 32-bit pixels, 0x00RRGGBB, row by row.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    void Resize(int w, int h, std::uint32_t fill = 0);  // keeps nothing of the old contents
    std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

// Has the kernel map the pages of [start, start + bytes) for writing in one
// go, where it knows how: a large new surface would otherwise take a page
// fault for every 4 KB on its first fill, and on a virtual machine each one
// costs more than filling the page.
void PrefaultForWriting(void* start, std::size_t bytes);

// A set of non-overlapping rectangles (right and bottom exclusive).
class Region {
public:
    Region() = default;
    explicit Region(const RECT& r);

    bool Empty() const { return rects_.empty(); }
    RECT Bounds() const;  // (0,0,0,0) when empty
    const std::vector<RECT>& Rects() const { return rects_; }
    bool Contains(int x, int y) const;

    void Clear() { rects_.clear(); }
    // Just r, in the storage the region already has. Inline, as every bitmap
    // selected into a memory context sets its clip this way; resized rather
    // than cleared and pushed, as push_back would take r's address and read
    // it back in one wide load from the narrow stores just made, a stall.
    void Reset(const RECT& r) {
        if (r.left < r.right && r.top < r.bottom) {
            rects_.resize(1);
            rects_.front() = r;
        } else {
            rects_.clear();
        }
    }
    void Union(const RECT& r);
    void Union(const Region& other);
    void Intersect(const RECT& r);
    void Intersect(const Region& other);
    void Subtract(const RECT& r);
    void Offset(int dx, int dy);

private:
    std::vector<RECT> rects_;
};

// A device context onto a surface. `origin` is the surface pixel of logical
// (0, 0) before any viewport origin; `clip` is in surface coordinates. The
// context keeps a pointer to the surface: the surface must outlive it.
HDC CreateSurfaceDC(Surface* surface, POINT origin, const Region& clip);
void DestroySurfaceDC(HDC dc);

// Moves the pixels of `area` (surface coordinates) by (dx, dy), within `area`.
void ScrollSurface(Surface* surface, const RECT& area, int dx, int dy);

// The bitmap behind a handle, for the compositor and tests; nullptr if none.
Surface* BitmapSurface(HBITMAP b);

// The surface and origin a context draws on (a memory context: its bitmap).
Surface* DCSurface(HDC dc);
POINT DCOrigin(HDC dc);  // surface pixel of device (0, 0); (0, 0) for a bad handle

// The bounds of what a context has drawn since the last call (surface
// coordinates, clipped), and starts afresh; empty when it drew nothing.
RECT TakeDrawnArea(HDC dc);

}  // namespace gdi
