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
    ForEachClippedSpan(dc, s, r, [pixel](std::uint32_t* first, std::uint32_t* last) { FillRow(first, last, pixel); });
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

namespace {

// Whether `r` lies wholly on the surface and inside one rectangle of the clip.
bool WithinOneClipRect(const DeviceContext& dc, const Surface& s, const RECT& r) {
    if (r.left < 0 || r.top < 0 || r.right > s.width || r.bottom > s.height) return false;
    for (const RECT& c : dc.clip.Rects())
        if (r.left >= c.left && r.top >= c.top && r.right <= c.right && r.bottom <= c.bottom) return true;
    return false;
}

// Bresenham from (x0, y0) to (x1, y1), coordinates on a surface, calling
// plot(x, y) for each dot; the end point only when asked.
template <class Plot>
void WalkLine(int x0, int y0, int x1, int y1, bool includeEnd, Plot&& plot) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int e = dx + dy;
    for (;;) {
        if (x0 == x1 && y0 == y1) {
            if (includeEnd) plot(x0, y0);
            return;
        }
        plot(x0, y0);
        const int e2 = 2 * e;
        if (e2 >= dy) {
            e += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            e += dx;
            y0 += sy;
        }
    }
}

}  // namespace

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
    Surface* s = target_;
    const int reach = pen_.width;  // how far a dot can spread from its line
    if (!s || std::max(x0, x1) < -reach || std::max(y0, y1) < -reach || std::min(x0, x1) >= s->width + reach ||
        std::min(y0, y1) >= s->height + reach) {
        return;  // wholly off the surface
    }
    if (pen_.width == 1 && WithinOneClipRect(dc_, *s, RECT{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1})) {
        // Every dot lands inside the clip: plot straight into the rows and
        // mark the bounds of what was painted once.
        RECT painted{0, 0, 0, 0};
        WalkLine(x0, y0, x1, y1, includeEnd, [&](int x, int y) {
            bool on = true;
            if (pen_.style == PS_DASH) on = step_ % 8 < 6;
            if (pen_.style == PS_DOT) on = step_ % 2 == 0;
            ++step_;
            if (!on && !fillGaps_) return;
            s->Row(y)[x] = on ? ink_ : gap_;
            if (painted.left >= painted.right) painted = RECT{x, y, x + 1, y + 1};
            painted = RECT{std::min<LONG>(painted.left, x), std::min<LONG>(painted.top, y), std::max<LONG>(painted.right, x + 1),
                           std::max<LONG>(painted.bottom, y + 1)};
        });
        dc_.MarkDrawn(painted.left, painted.top, painted.right, painted.bottom);
        return;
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

void Stroke::Closed(const POINT* points, int count) {
    if (!Visible() || count < 1) return;
    RECT box{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
    for (int i = 1; i < count; ++i) {
        box.left = std::min<LONG>(box.left, points[i].x);
        box.right = std::max<LONG>(box.right, points[i].x + 1);
        box.top = std::min<LONG>(box.top, points[i].y);
        box.bottom = std::max<LONG>(box.bottom, points[i].y + 1);
    }
    const bool solid = pen_.style == PS_SOLID || pen_.style == PS_INSIDEFRAME;
    if (!solid || pen_.width != 1 || !target_ || !WithinOneClipRect(dc_, *target_, box)) {
        for (int i = 0; i < count; ++i) {
            const POINT a = points[i], b = points[i + 1 == count ? 0 : i + 1];
            Segment(a.x, a.y, b.x, b.y, true);
        }
        return;
    }
    // All inside one clip rectangle: every vertex is painted, so the points'
    // bounds are the painted bounds.
    std::uint32_t* const pixels = target_->pixels.data();
    const int stride = target_->width;
    for (int i = 0; i < count; ++i) {
        const POINT a = points[i], b = points[i + 1 == count ? 0 : i + 1];
        WalkLine(a.x, a.y, b.x, b.y, true, [&](int x, int y) { pixels[static_cast<std::size_t>(y) * stride + x] = ink_; });
    }
    dc_.MarkDrawn(box.left, box.top, box.right, box.bottom);
}

namespace {

// An edge from (x, top) down to (x + run, bottom), bottom > top. Once a scan
// line reaches it, it carries its crossing x = at + rest / den exactly, with
// 0 <= rest < den, and steps it a row at a time without dividing.
struct Edge {
    int top;
    int bottom;
    int x;
    int run;
    long long at = 0;
    long long rest = 0;
    long long stepAt = 0;  // run / den as stepAt + stepRest / den, 0 <= stepRest < den
    long long stepRest = 0;
};

// Where an edge crosses a scan line: at + rest / den.
struct Crossing {
    long long at;
    long long rest;
    long long den;
};

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool Before(const Crossing& p, const Crossing& q) { return p.at != q.at ? p.at < q.at : p.rest * q.den < q.rest * p.den; }

}  // namespace

void FillPolygon(const DeviceContext& dc, const POINT* points, int count, std::uint32_t pixel) {
    Surface* s = dc.Target();
    if (count < 3 || !s) return;
    // The edges, each from its upper end, horizontal ones left out, by their
    // top row: a scan line only looks at the edges that span it. Kept between
    // calls: no allocation per shape.
    static std::vector<Edge> edges;
    static std::vector<Crossing> crossings;
    edges.clear();
    int top = points[0].y, bottom = points[0].y, leftmost = points[0].x, rightmost = points[0].x;
    for (int i = 0; i < count; ++i) {
        POINT a = points[i], b = points[i + 1 == count ? 0 : i + 1];
        top = std::min(top, a.y);
        bottom = std::max(bottom, a.y);
        leftmost = std::min(leftmost, a.x);
        rightmost = std::max(rightmost, a.x);
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        edges.push_back({a.y, b.y, a.x, b.x - a.x});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.top < q.top; });
    // Inside one rectangle of the clip, spans go straight into the rows and
    // their bounds are marked once.
    const bool unclipped = WithinOneClipRect(dc, *s, RECT{leftmost, top, rightmost + 1, bottom + 1});
    RECT painted{rightmost + 1, bottom + 1, leftmost, top};
    top = std::max(top, 0);
    bottom = std::min(bottom, s->height - 1);
    // The edges a scan line crosses, those ended dropped as it goes, and
    // their crossings: never more than there are edges, so sized once here.
    static std::vector<Edge> active;
    if (active.size() < edges.size()) {
        active.resize(edges.size());
        crossings.resize(edges.size());
    }
    std::size_t live = 0;
    std::size_t waiting = 0;  // edges before this one have started
    for (int y = top; y <= bottom; ++y) {
        for (; waiting < edges.size() && edges[waiting].top <= y; ++waiting) {
            // The crossing on the first scan line the edge meets and its step.
            // Divisions are slow: the usual edge, met at its top and less
            // than one pixel a row across, needs none.
            Edge e = edges[waiting];
            const long long den = e.bottom - e.top;
            if (y == e.top) {
                e.at = e.x;
                e.rest = 0;
            } else {
                const long long num = static_cast<long long>(e.x) * den + static_cast<long long>(y - e.top) * e.run;
                e.at = FloorDiv(num, den);
                e.rest = num - e.at * den;
            }
            if (e.run >= 0 && e.run < den) {
                e.stepAt = 0;
            } else if (e.run < 0 && -static_cast<long long>(e.run) < den) {
                e.stepAt = -1;
            } else {
                e.stepAt = FloorDiv(e.run, den);
            }
            e.stepRest = e.run - e.stepAt * den;
            // Half-open in y, so a vertex shared by two edges counts once.
            if (y < e.bottom) active[live++] = e;
        }
        std::size_t found = 0, kept = 0;
        for (std::size_t i = 0; i < live; ++i) {
            Edge e = active[i];
            const long long den = e.bottom - e.top;
            const Crossing c{e.at, e.rest, den};
            // Few crossings a row: sorted as they come.
            std::size_t at = found++;
            while (at > 0 && Before(c, crossings[at - 1])) {
                crossings[at] = crossings[at - 1];
                --at;
            }
            crossings[at] = c;
            // On to the next scan line: x grows by run / den.
            e.at += e.stepAt;
            e.rest += e.stepRest;
            if (e.rest >= den) {
                ++e.at;
                e.rest -= den;
            }
            if (y + 1 < e.bottom) active[kept++] = e;
        }
        live = kept;
        for (std::size_t i = 0; i + 1 < found; i += 2) {
            const long long left = std::max(crossings[i].at + (crossings[i].rest != 0), -1LL);
            const long long right = std::min(crossings[i + 1].at, static_cast<long long>(s->width));
            if (left > right) continue;
            if (unclipped) {
                FillRow(s->Row(y) + left, s->Row(y) + right + 1, pixel);
                painted = RECT{std::min<LONG>(painted.left, static_cast<LONG>(left)), std::min<LONG>(painted.top, y),
                               std::max<LONG>(painted.right, static_cast<LONG>(right) + 1), std::max<LONG>(painted.bottom, y + 1)};
            } else {
                FillSurfaceRect(dc, *s, RECT{static_cast<int>(left), y, static_cast<int>(right) + 1, y + 1}, pixel);
            }
        }
    }
    if (unclipped) dc.MarkDrawn(painted.left, painted.top, painted.right, painted.bottom);
}

}  // namespace gdi
