#include "platform/gdi/raster.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace gdi {

std::optional<std::uint32_t> BrushPixel(HBRUSH brush) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value >= 1 && value <= COLOR_COUNT) return PixelOf(GetSysColor(static_cast<int>(value) - 1));
    const auto* b = Find<BrushObject>(brush);
    if (!b || b->hollow) return std::nullopt;
    return PixelOf(b->colour);
}

void FillSurfaceRect(const DeviceContext& dc, Surface& s, const RECT& r, std::uint32_t pixel) {
    ForEachClippedSpan(dc, s, r, [pixel](std::uint32_t* first, std::uint32_t* last) { std::fill(first, last, pixel); });
}

void FillSurfaceRect(const DeviceContext& dc, const RECT& r, std::uint32_t pixel) {
    if (Surface* s = dc.Target()) FillSurfaceRect(dc, *s, r, pixel);
}

bool InClip(const DeviceContext& dc, const Surface& s, int x, int y) {
    return x >= 0 && y >= 0 && x < s.width && y < s.height && dc.clip.Contains(x, y);
}

void PlotPixel(const DeviceContext& dc, Surface& s, int x, int y, std::uint32_t pixel) {
    if (InClip(dc, s, x, y)) {
        s.Row(y)[x] = pixel;
        dc.MarkDrawn(x, y, x + 1, y + 1);
    }
}

void PlotPixel(const DeviceContext& dc, int x, int y, std::uint32_t pixel) {
    if (Surface* s = dc.Target()) PlotPixel(dc, *s, x, y, pixel);
}

Stroke::Stroke(const DeviceContext& dc, const PenObject& pen)
    : dc_(dc), target_(dc.Target()), pen_(pen), ink_(PixelOf(pen.colour)), gap_(PixelOf(dc.bkColour)), fillGaps_(dc.bkMode == OPAQUE) {
    // Styled pens are one pixel wide; a wider one draws solid.
    if (pen_.width > 1 && (pen_.style == PS_DASH || pen_.style == PS_DOT)) pen_.style = PS_SOLID;
}

void Stroke::Dot(int x, int y) {
    bool on = true;
    if (pen_.style == PS_DASH) on = step_ % 8 < 6;  // six on, two off
    if (pen_.style == PS_DOT) on = step_ % 2 == 0;  // every other pixel
    ++step_;
    if (!on && !fillGaps_) return;
    const std::uint32_t pixel = on ? ink_ : gap_;
    if (!target_) return;
    if (pen_.width == 1) {
        PlotPixel(dc_, *target_, x, y, pixel);
    } else {
        const int x0 = x - pen_.width / 2, y0 = y - pen_.width / 2;
        FillSurfaceRect(dc_, *target_, RECT{x0, y0, x0 + pen_.width, y0 + pen_.width}, pixel);
    }
}

void Stroke::Segment(int x0, int y0, int x1, int y1, bool includeEnd) {
    if (!Visible()) return;
    const Surface* s = target_;
    const int reach = pen_.width;  // how far a dot can spread from its line
    if (!s || std::max(x0, x1) < -reach || std::max(y0, y1) < -reach || std::min(x0, x1) >= s->width + reach ||
        std::min(y0, y1) >= s->height + reach) {
        return;  // wholly off the surface
    }
    const long long dx = std::llabs(static_cast<long long>(x1) - x0), dy = -std::llabs(static_cast<long long>(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long long err = dx + dy;
    for (;;) {
        if (x0 == x1 && y0 == y1) {
            if (includeEnd) Dot(x0, y0);
            return;
        }
        Dot(x0, y0);
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

namespace {

// An edge's crossing of a scan line at x = num / den, den > 0.
struct Crossing {
    long long num;
    long long den;
};

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

}  // namespace

void FillPolygon(const DeviceContext& dc, const POINT* points, int count, std::uint32_t pixel) {
    Surface* s = dc.Target();
    if (count < 3 || !s) return;
    int top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, s->height - 1);
    static std::vector<Crossing> crossings;  // kept between calls: no allocation per shape
    for (int y = top; y <= bottom; ++y) {
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            POINT a = points[i], b = points[(i + 1) % count];
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            // Half-open in y, so a vertex shared by two edges counts once.
            if (y < a.y || y >= b.y) continue;
            const long long den = b.y - a.y;
            crossings.push_back({static_cast<long long>(a.x) * den + static_cast<long long>(y - a.y) * (b.x - a.x), den});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& p, const Crossing& q) { return p.num * q.den < q.num * p.den; });
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const long long left = std::max(CeilDiv(crossings[i].num, crossings[i].den), -1LL);
            const long long right = std::min(FloorDiv(crossings[i + 1].num, crossings[i + 1].den), static_cast<long long>(s->width));
            if (left <= right) {
                FillSurfaceRect(dc, *s, RECT{static_cast<int>(left), y, static_cast<int>(right) + 1, y + 1}, pixel);
            }
        }
    }
}

}  // namespace gdi
