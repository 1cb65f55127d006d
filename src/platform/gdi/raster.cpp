#include "platform/gdi/raster.h"

#include <algorithm>
#include <array>
#include <bit>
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
    ForEachClippedBlock(dc, s, r, [&s, pixel](std::uint32_t* first, int n, int rows) { FillRows(first, s.width, n, rows, pixel); });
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

// The dots WalkLine visits from (x0, y0) to (x1, y1), both ends painted, set
// to `ink` on a surface that holds every one of them: a pointer steps through
// the rows, no position is multiplied out per dot. A dot's place in the
// pixels is unique to it, so the walk is at its end when the pointer is.
void InkLine(std::uint32_t* pixels, int stride, int x0, int y0, int x1, int y1, std::uint32_t ink) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const std::ptrdiff_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? stride : -stride;
    std::uint32_t* p = pixels + static_cast<std::ptrdiff_t>(y0) * stride + x0;
    std::uint32_t* const end = pixels + static_cast<std::ptrdiff_t>(y1) * stride + x1;
    int e = dx + dy;
    for (;;) {
        *p = ink;
        if (p == end) return;
        const int e2 = 2 * e;
        if (e2 >= dy) {
            e += dy;
            p += sx;
        }
        if (e2 <= dx) {
            e += dx;
            p += sy;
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
        if (pen_.style != PS_DASH && pen_.style != PS_DOT) {
            // Every dot in ink. The dots run one way in x and one way in y,
            // so the first and the last bound them all.
            bool any = false;
            POINT last{x0, y0};
            WalkLine(x0, y0, x1, y1, includeEnd, [&](int x, int y) {
                s->Row(y)[x] = ink_;
                last = POINT{x, y};
                any = true;
            });
            if (any) dc_.MarkDrawn(std::min<int>(x0, last.x), std::min<int>(y0, last.y), std::max<int>(x0, last.x) + 1, std::max<int>(y0, last.y) + 1);
            return;
        }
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
        InkLine(pixels, stride, a.x, a.y, b.x, b.y, ink_);
    }
    dc_.MarkDrawn(box.left, box.top, box.right, box.bottom);
}

namespace {

// An edge from (x, top) down to (x + run, bottom), bottom > top.
struct Edge {
    int top;
    int bottom;
    int x;
    int run;
};

// An edge a scan line has reached: it crosses the line at x = at + rest / den
// exactly, with 0 <= rest < den, and steps a row at a time by run / den, as
// stepAt + stepRest / den with 0 <= stepRest < den, without dividing. Small,
// as it is stepped in place on every row.
struct Running {
    int at;
    int rest;
    int den;
    int stepAt;
    int stepRest;
    int bottom;
};

// Where an edge crosses a scan line: at + rest / den.
struct Crossing {
    int at;
    int rest;
    int den;
};

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool Before(const Crossing& p, const Crossing& q) {
    return p.at != q.at ? p.at < q.at : static_cast<long long>(p.rest) * q.den < static_cast<long long>(q.rest) * p.den;
}

// The crossing of `e` on scan line y (top <= y < bottom) and its step.
// Divisions are slow: the usual edge, met at its top and less than one pixel
// a row across, needs none. Every value lies between the edge's ends or below
// its height, so it fits an int.
Running Reach(const Edge& e, int y) {
    Running r;
    r.den = e.bottom - e.top;
    r.bottom = e.bottom;
    if (y == e.top) {
        r.at = e.x;
        r.rest = 0;
    } else {
        const long long num = static_cast<long long>(e.x) * r.den + static_cast<long long>(y - e.top) * e.run;
        const long long at = FloorDiv(num, r.den);
        r.at = static_cast<int>(at);
        r.rest = static_cast<int>(num - at * r.den);
    }
    if (e.run >= 0 && e.run < r.den) {
        r.stepAt = 0;
    } else if (e.run < 0 && -static_cast<long long>(e.run) < r.den) {
        r.stepAt = -1;
    } else {
        r.stepAt = static_cast<int>(FloorDiv(e.run, r.den));
    }
    r.stepRest = static_cast<int>(e.run - static_cast<long long>(r.stepAt) * r.den);
    return r;
}

// On to the next scan line. The sum of two remainders may pass an int's
// range on a very tall edge.
void Step(Running& e) {
    e.at += e.stepAt;
    const long long rest = static_cast<long long>(e.rest) + e.stepRest;
    if (rest >= e.den) {
        ++e.at;
        e.rest = static_cast<int>(rest - e.den);
    } else {
        e.rest = static_cast<int>(rest);
    }
}

// A shape filled again elsewhere (a liquid's arcs, square after square)
// fills the same spans, relative to its top left corner, wherever it lies,
// as long as the clip and the surface's edges cut nothing off: every step of
// the fill is in whole numbers relative to its points. Such shapes keep their
// spans, keyed by their points relative to that corner, for the next time.
// A shape outlined in its own colour keeps the spans of inside and outline
// together, and is kept apart from the same shape filled alone.
class ShapeSpans {
public:
    // A span: its row and its pixels, left to right inclusive.
    struct Span {
        int y, left, right;
    };
    struct Entry {
        std::vector<POINT> points;  // relative to the shape's top left
        std::vector<Span> spans;    // relative too, in the order they were filled
        RECT painted{};             // what the fill marked drawn, relative too
        bool outlined = false;
        bool complete = false;

        bool Holds(const POINT* shape, int count, POINT corner, bool withOutline) const {
            if (!complete || outlined != withOutline || points.size() != static_cast<std::size_t>(count)) return false;
            for (int i = 0; i < count; ++i)
                if (points[i].x != shape[i].x - corner.x || points[i].y != shape[i].y - corner.y) return false;
            return true;
        }
        void Start(const POINT* shape, int count, POINT corner, bool withOutline) {
            complete = false;
            outlined = withOutline;
            points.resize(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) points[i] = POINT{shape[i].x - corner.x, shape[i].y - corner.y};
            spans.clear();
        }
    };

    // The entry such a shape is kept in, or null for a shape too large to keep.
    Entry* Slot(const POINT* shape, int count, POINT corner, bool withOutline) {
        if (count > kMaxPoints) return nullptr;
        std::uint32_t h = static_cast<std::uint32_t>(count) * 2 + withOutline;
        for (int i = 0; i < count; ++i)
            h = (h * 0x9E3779B1u) ^ static_cast<std::uint32_t>((shape[i].x - corner.x) * 65599 + (shape[i].y - corner.y));
        return &entries_[(h ^ h >> 15) % entries_.size()];
    }

private:
    static constexpr int kMaxPoints = 64;
    std::array<Entry, 256> entries_;
};

// Makes a kept shape's spans those of its inside and its one-pixel outline
// together, as Stroke::Closed draws it after the fill: the shape's rows as
// bit masks, the spans read back off them. Shapes up to 64 pixels wide, as
// the liquids' are; false for a wider one, which is then not kept.
bool AddOutline(ShapeSpans::Entry& shape, int width, int height) {
    if (width > 64) return false;
    static std::vector<std::uint64_t> rows;
    rows.assign(static_cast<std::size_t>(height), 0);
    const auto bits = [](int left, int right) { return (~std::uint64_t{0} >> (63 - (right - left))) << left; };  // left..right
    for (const ShapeSpans::Span& sp : shape.spans) rows[static_cast<std::size_t>(sp.y)] |= bits(sp.left, sp.right);
    const std::size_t count = shape.points.size();
    for (std::size_t i = 0; i < count; ++i) {
        const POINT a = shape.points[i], b = shape.points[i + 1 == count ? 0 : i + 1];
        WalkLine(a.x, a.y, b.x, b.y, true, [&](int x, int y) { rows[static_cast<std::size_t>(y)] |= std::uint64_t{1} << x; });
    }
    shape.spans.clear();
    for (int y = 0; y < height; ++y) {
        std::uint64_t row = rows[static_cast<std::size_t>(y)];
        while (row) {
            const int left = std::countr_zero(row);
            const int right = left + std::countr_one(row >> left) - 1;
            shape.spans.push_back({y, left, right});
            row &= right == 63 ? 0 : ~std::uint64_t{0} << (right + 1);
        }
    }
    // The outline marks the points' bounds, which hold the inside.
    shape.painted = RECT{0, 0, width, height};
    return true;
}

}  // namespace

bool FillPolygon(const DeviceContext& dc, const POINT* points, int count, std::uint32_t pixel, bool outlined) {
    Surface* s = dc.Target();
    if (count < 3 || !s) return false;
    // The edges, each from its upper end, horizontal ones left out: those the
    // outline runs down along from the front, those it runs up along from the
    // back. The edges a scan line crosses, and their crossings, are never more
    // than there are points. Kept between calls: no allocation per shape.
    static std::vector<Edge> edges;
    static std::vector<Running> active;
    static std::vector<Crossing> crossings;
    if (edges.size() < static_cast<std::size_t>(count)) {
        edges.resize(static_cast<std::size_t>(count));
        active.resize(edges.size());
        crossings.resize(edges.size());
    }
    int top = points[0].y, bottom = points[0].y, leftmost = points[0].x, rightmost = points[0].x;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
        leftmost = std::min(leftmost, points[i].x);
        rightmost = std::max(rightmost, points[i].x);
    }
    // Inside one rectangle of the clip, spans go straight into the rows and
    // their bounds are marked once; such a shape's spans are kept as well.
    const bool unclipped = WithinOneClipRect(dc, *s, RECT{leftmost, top, rightmost + 1, bottom + 1});
    static ShapeSpans kept;
    const POINT corner{leftmost, top};
    ShapeSpans::Entry* record = unclipped ? kept.Slot(points, count, corner, outlined) : nullptr;
    if (record && record->Holds(points, count, corner, outlined)) {
        for (const ShapeSpans::Span& sp : record->spans) {
            std::uint32_t* row = s->Row(corner.y + sp.y) + corner.x;
            FillRow(row + sp.left, row + sp.right + 1, pixel);
        }
        dc.MarkDrawn(corner.x + record->painted.left, corner.y + record->painted.top, corner.x + record->painted.right,
                     corner.y + record->painted.bottom);
        return outlined;
    }
    if (record) record->Start(points, count, corner, outlined);

    const auto firstEdge = edges.begin();
    std::size_t downs = 0, ups = 0;
    int turns = 0, firstWay = 0, way = 0;  // turns between running down and up
    for (int i = 0; i < count; ++i) {
        POINT a = points[i], b = points[i + 1 == count ? 0 : i + 1];
        if (a.y == b.y) continue;
        const int thisWay = a.y < b.y ? 1 : -1;
        if (way == 0) firstWay = thisWay;
        turns += way != 0 && thisWay != way;
        way = thisWay;
        if (a.y > b.y) std::swap(a, b);
        const Edge e{a.y, b.y, a.x, b.x - a.x};
        if (thisWay > 0) {
            edges[downs++] = e;
        } else {
            edges[static_cast<std::size_t>(count) - ++ups] = e;
        }
    }
    turns += way != 0 && way != firstWay;
    int paintedLeft = rightmost + 1, paintedRight = leftmost, paintedTop = bottom + 1, paintedBottom = top;
    // The pixels from crossing a to crossing b, a before b.
    auto span = [&](int y, const Crossing& a, const Crossing& b) {
        const long long left = std::max(a.at + static_cast<long long>(a.rest != 0), -1LL);
        const long long right = std::min(static_cast<long long>(b.at), static_cast<long long>(s->width));
        if (left > right) return;
        if (unclipped) {
            std::uint32_t* row = s->Row(y);
            FillRow(row + left, row + right + 1, pixel);
            if (record) record->spans.push_back({y - corner.y, static_cast<int>(left) - corner.x, static_cast<int>(right) - corner.x});
            paintedLeft = std::min(paintedLeft, static_cast<int>(left));
            paintedRight = std::max(paintedRight, static_cast<int>(right) + 1);
            paintedTop = std::min(paintedTop, y);
            paintedBottom = y + 1;
        } else {
            FillSurfaceRect(dc, *s, RECT{static_cast<int>(left), y, static_cast<int>(right) + 1, y + 1}, pixel);
        }
    };
    const int polygonBottom = bottom;
    top = std::max(top, 0);
    bottom = std::min(bottom, s->height - 1);

    if (turns == 2) {
        // An outline that runs down once and up once: its down edges, one
        // after another, cover every scan line from its top to its bottom
        // once, and so do its up edges. Each scan line crosses it twice, once
        // on either side, and the sides are walked without a list of running
        // edges. Half-open in y, the bottom scan line crosses neither.
        // Taken in the outline's order, each side's edges already go down
        // one after another, save that the list may start partway round: a
        // side is walked round from its highest edge, with no sorting.
        struct Side {
            const Edge* first;
            const Edge* last;
            const Edge* next;
            Running edge;
            Side(const Edge* begin, const Edge* end, int top) : first(begin), last(end), next(begin), edge{0, 0, 1, 0, 0, top} {
                for (const Edge* e = begin; e != end; ++e)
                    if (e->top < next->top) next = e;
            }
            Crossing At(int y) {
                if (y >= edge.bottom) {
                    // Edges wholly above the surface are passed over.
                    while (next->bottom <= y) next = next + 1 == last ? first : next + 1;
                    edge = Reach(*next, y);
                    next = next + 1 == last ? first : next + 1;
                }
                const Crossing c{edge.at, edge.rest, edge.den};
                Step(edge);
                return c;
            }
        };
        const Edge* const all = &*firstEdge;
        Side down(all, all + downs, top);
        Side up(all + count - static_cast<std::ptrdiff_t>(ups), all + count, top);
        for (int y = top; y < polygonBottom && y <= bottom; ++y) {
            Crossing a = down.At(y), b = up.At(y);
            if (Before(b, a)) std::swap(a, b);
            span(y, a, b);
        }
    } else {
        // Any other outline: the edges by their top row, so that a scan line
        // only looks at the edges that span it.
        const std::size_t edgeCount = downs + ups;
        std::copy(firstEdge + static_cast<std::ptrdiff_t>(count) - static_cast<std::ptrdiff_t>(ups), firstEdge + count,
                  firstEdge + static_cast<std::ptrdiff_t>(downs));
        std::sort(firstEdge, firstEdge + static_cast<std::ptrdiff_t>(edgeCount), [](const Edge& p, const Edge& q) { return p.top < q.top; });
        std::size_t live = 0;
        std::size_t waiting = 0;  // edges before this one have started
        for (int y = top; y <= bottom; ++y) {
            for (; waiting < edgeCount && edges[waiting].top <= y; ++waiting) {
                // Half-open in y, so a vertex shared by two edges counts once.
                if (y < edges[waiting].bottom) active[live++] = Reach(edges[waiting], y);
            }
            std::size_t found = 0, kept = 0;
            for (std::size_t i = 0; i < live; ++i) {
                Running& e = active[i];
                const Crossing c{e.at, e.rest, e.den};
                // Few crossings a row: sorted as they come.
                std::size_t at = found++;
                while (at > 0 && Before(c, crossings[at - 1])) {
                    crossings[at] = crossings[at - 1];
                    --at;
                }
                crossings[at] = c;
                Step(e);
                if (y + 1 < e.bottom) {
                    if (kept != i) active[kept] = e;
                    ++kept;
                }
            }
            live = kept;
            for (std::size_t i = 0; i + 1 < found; i += 2) span(y, crossings[i], crossings[i + 1]);
        }
    }
    if (unclipped) dc.MarkDrawn(paintedLeft, paintedTop, paintedRight, paintedBottom);
    if (record) {
        record->painted = RECT{paintedLeft - corner.x, paintedTop - corner.y, paintedRight - corner.x, paintedBottom - corner.y};
        record->complete = !outlined || AddOutline(*record, rightmost - leftmost + 1, polygonBottom - corner.y + 1);
    }
    return false;  // the outline, if any, is still to be drawn
}

}  // namespace gdi
