// Pixel work shared by the drawing calls: everything in surface coordinates
// and confined to a context's clip and its surface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/gdi/object_table.h"

namespace gdi {

// The colour a brush paints; nothing for a hollow or unknown brush. A brush
// value of 1..COLOR_COUNT stands for system colour (value - 1).
std::optional<std::uint32_t> BrushPixel(HBRUSH brush);
// The colour the context's selected brush paints.
inline std::optional<std::uint32_t> BrushPixel(const DeviceContext& dc) {
    if (!dc.brushObject || dc.brushObject->hollow) return std::nullopt;
    return PixelOf(dc.brushObject->colour);
}

// Sets every pixel of [first, last) to `pixel` in blocks the compiler turns
// into wide stores, where a plain loop stays one pixel a store. A row that is
// not a whole number of blocks ends with a block laid over the last pixels
// already set: the same value twice costs less than a pixel at a time.
inline void FillRow(std::uint32_t* first, std::uint32_t* last, std::uint32_t pixel) {
    const std::ptrdiff_t n = last - first;
    if (n < 4) {
        for (; first < last; ++first) *first = pixel;
        return;
    }
    const std::uint32_t block[8] = {pixel, pixel, pixel, pixel, pixel, pixel, pixel, pixel};
    if (n < 8) {
        std::memcpy(first, block, 4 * sizeof *first);
        std::memcpy(last - 4, block, 4 * sizeof *first);
        return;
    }
    for (; last - first > 8; first += 8) std::memcpy(first, block, sizeof block);
    std::memcpy(last - 8, block, sizeof block);
}

// Sets `rows` rows of `n` pixels from `row` on, `stride` pixels apart. The
// row's shape is chosen once for the block: a short row is a fixed few
// blocks laid from either end, with no per-row loop or test of its length.
inline void FillRows(std::uint32_t* row, std::ptrdiff_t stride, std::ptrdiff_t n, int rows, std::uint32_t pixel) {
    const std::uint32_t block[8] = {pixel, pixel, pixel, pixel, pixel, pixel, pixel, pixel};
    auto put = [&block](std::uint32_t* at) { std::memcpy(at, block, sizeof block); };
    if (n < 4 || n > 32) {
        for (; rows > 0; --rows, row += stride) FillRow(row, row + n, pixel);
    } else if (n <= 8) {
        for (; rows > 0; --rows, row += stride) {
            std::memcpy(row, block, 4 * sizeof *row);
            std::memcpy(row + n - 4, block, 4 * sizeof *row);
        }
    } else if (n <= 16) {
        for (; rows > 0; --rows, row += stride) {
            put(row);
            put(row + n - 8);
        }
    } else {
        for (; rows > 0; --rows, row += stride) {
            put(row);
            put(row + 8);
            put(row + n - 16);
            put(row + n - 8);
        }
    }
}

// Calls op(first, n, rows) for each block of `r` inside one rectangle of the
// clip: `rows` rows of `n` pixels from `first` on, a surface row apart.
template <class Op>
void ForEachClippedBlock(const DeviceContext& dc, Surface& s, RECT r, Op&& op) {
    for (const RECT& c : dc.clip.Rects()) {
        const int left = std::max({r.left, c.left, 0});
        const int right = std::min({r.right, c.right, s.width});
        const int top = std::max({r.top, c.top, 0});
        const int bottom = std::min({r.bottom, c.bottom, s.height});
        if (left >= right || top >= bottom) continue;
        dc.MarkDrawn(left, top, right, bottom);
        op(s.Row(top) + left, right - left, bottom - top);
    }
}

// Applies `op` to every pixel of `r` that lies in the clip.
template <class Op>
void ForEachClippedSpan(const DeviceContext& dc, Surface& s, RECT r, Op&& op) {
    ForEachClippedBlock(dc, s, r, [&s, &op](std::uint32_t* row, int n, int rows) {
        for (; rows > 0; --rows, row += s.width) op(row, row + n);
    });
}

void FillSurfaceRect(const DeviceContext& dc, const RECT& r, std::uint32_t pixel);
bool InClip(const DeviceContext& dc, const Surface& s, int x, int y);
void PlotPixel(const DeviceContext& dc, int x, int y, std::uint32_t pixel);
// The same on a target already looked up: shapes look it up once, not per span or pixel.
void FillSurfaceRect(const DeviceContext& dc, Surface& s, const RECT& r, std::uint32_t pixel);
void PlotPixel(const DeviceContext& dc, Surface& s, int x, int y, std::uint32_t pixel);

// Draws lines with a pen, keeping the dash pattern running from one segment
// to the next.
class Stroke {
public:
    Stroke(const DeviceContext& dc, const PenObject& pen);
    bool Visible() const { return pen_.style != PS_NULL; }
    // Bresenham from (x0, y0) to (x1, y1), the end point painted only when asked.
    void Segment(int x0, int y0, int x1, int y1, bool includeEnd);
    // The closed outline through `count` points, every segment with its end.
    void Closed(const POINT* points, int count);

private:
    void Dot(int x, int y);

    const DeviceContext& dc_;
    Surface* target_;
    PenObject pen_;
    std::uint32_t ink_;
    std::uint32_t gap_;
    bool fillGaps_;
    int step_ = 0;
};

// Fills the inside of a closed polygon (points in surface coordinates) by the
// even-odd rule, sampling each pixel at its own integer position: a pixel
// exactly on an edge counts as inside. `outlined` says a solid one-pixel
// outline of the same pixel is to go round it: a shape met before may then
// be painted whole, inside and outline together, and true says it was.
bool FillPolygon(const DeviceContext& dc, const POINT* points, int count, std::uint32_t pixel, bool outlined);

}  // namespace gdi
