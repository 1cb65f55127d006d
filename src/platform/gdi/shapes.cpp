// Rectangles, polygons, lines, ellipses, fills and single pixels.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/raster.h"

using namespace gdi;

namespace {

constexpr COLORREF kInvalidColour = 0xFFFFFFFF;
constexpr int kMaxEllipseRows = 1 << 15;

// A pen or brush can only be deleted once no context holds it, so what a live
// context has selected is always there; the fallbacks are belt and braces.
PenObject PenOf(const DeviceContext& dc) {
    return dc.penObject ? *dc.penObject : PenObject{PS_NULL, 1, 0};
}

// A logical rectangle with its pairs ordered, in surface coordinates.
RECT SurfaceBox(const DeviceContext& dc, int left, int top, int right, int bottom) {
    return RECT{dc.SurfaceX(std::min(left, right)), dc.SurfaceY(std::min(top, bottom)), dc.SurfaceX(std::max(left, right)),
                dc.SurfaceY(std::max(top, bottom))};
}

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The outline of `box` drawn by the pen, inside the box.
void FrameBox(const DeviceContext& dc, const PenObject& pen, const RECT& box) {
    const bool styled = pen.style == PS_DASH || pen.style == PS_DOT;
    // Dashes need width 1 and a box of at least 2 by 2, where the four sides are real segments.
    // Anything else falls through to the solid bars below, so callers must keep a PS_NULL pen away
    // from here.
    if (styled && pen.width == 1 && box.right - box.left > 1 && box.bottom - box.top > 1) {
        Stroke stroke(dc, pen);
        const int r = box.right - 1, b = box.bottom - 1;
        // Each side omits its end, which the next side starts with, so every corner is drawn once.
        // One Stroke for all four carries the dash pattern round them. A box 4 wide and 3 high
        // takes 3 + 2 + 3 + 2 = 10 pixels.
        stroke.Segment(box.left, box.top, r, box.top, false);
        stroke.Segment(r, box.top, r, b, false);
        stroke.Segment(r, b, box.left, b, false);
        stroke.Segment(box.left, b, box.left, box.top, false);
        return;
    }
    // Solid and inside-frame pens alike keep their whole width inside the box.
    const std::uint32_t ink = PixelOf(pen.colour);
    const int w = pen.width;
    // The min and max stop a pen wider than the box from reaching past the opposite edge: width 5
    // in a box 3 high gives a bar of 3 rows.
    FillSurfaceRect(dc, RECT{box.left, box.top, box.right, std::min(box.top + w, box.bottom)}, ink);
    FillSurfaceRect(dc, RECT{box.left, std::max(box.bottom - w, box.top), box.right, box.bottom}, ink);
    FillSurfaceRect(dc, RECT{box.left, box.top, std::min(box.left + w, box.right), box.bottom}, ink);
    FillSurfaceRect(dc, RECT{std::max(box.right - w, box.left), box.top, box.right, box.bottom}, ink);
}

}  // namespace

BOOL Rectangle(HDC h, int left, int top, int right, int bottom) {
    const DeviceContext* dc = FindDC(h);
    if (!dc) return FALSE;
    const RECT box = SurfaceBox(*dc, left, top, right, bottom);
    if (IsEmpty(box)) return TRUE;
    const PenObject pen = PenOf(*dc);
    // Keeps the fill clear of the outline: a pen of width 2 on columns 0 to 9 leaves 2 to 7 for
    // the brush. With no pen the fill reaches the edges.
    const int inset = pen.style == PS_NULL ? 0 : pen.width;
    const auto fill = BrushPixel(*dc);
    const bool solidPen = pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME;
    if (fill && solidPen && *fill == PixelOf(pen.colour)) {
        // Outline and inside of one colour: the box in one fill.
        FillSurfaceRect(*dc, box, *fill);
        return TRUE;
    }
    if (fill) {
        FillSurfaceRect(*dc, RECT{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset}, *fill);
    }
    if (pen.style != PS_NULL) FrameBox(*dc, pen, box);
    return TRUE;
}

BOOL Polygon(HDC h, const POINT* points, int count) {
    const DeviceContext* dc = FindDC(h);
    if (!dc || !points || count < 2) return FALSE;
    static std::vector<POINT> placed;  // reused: no allocation per shape once grown
    placed.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) placed[i] = POINT{dc->SurfaceX(points[i].x), dc->SurfaceY(points[i].y)};
    const PenObject pen = PenOf(*dc);
    if (const auto fill = BrushPixel(*dc)) {
        // FillPolygon may paint the outline too, but only a solid one of one pixel in the fill's
        // own colour, so wider or dashed pens must not claim it.
        const bool oneColour = (pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME) && pen.width == 1 && PixelOf(pen.colour) == *fill;
        if (FillPolygon(*dc, placed.data(), count, *fill, oneColour)) return TRUE;
    }
    // Comes after the fill because pixels exactly on an edge count as inside and have taken the
    // brush colour; the pen has to cover them.
    Stroke(*dc, pen).Closed(placed.data(), count);
    return TRUE;
}

BOOL Polyline(HDC h, const POINT* points, int count) {
    const DeviceContext* dc = FindDC(h);
    if (!dc || !points || count < 2) return FALSE;
    Stroke stroke(*dc, PenOf(*dc));
    for (int i = 0; i + 1 < count; ++i) {
        // Leaving out each end avoids drawing a joint twice, and leaves the last point unpainted.
        // From (0,0) through (5,0) to (5,3), the pixels are columns 0 to 4 of row 0, then rows 0
        // to 2 of column 5.
        stroke.Segment(dc->SurfaceX(points[i].x), dc->SurfaceY(points[i].y), dc->SurfaceX(points[i + 1].x),
                       dc->SurfaceY(points[i + 1].y), false);
    }
    return TRUE;
}

BOOL Ellipse(HDC h, int left, int top, int right, int bottom) {
    const DeviceContext* dc = FindDC(h);
    if (!dc) return FALSE;
    const RECT box = SurfaceBox(*dc, left, top, right, bottom);
    if (IsEmpty(box)) return TRUE;
    // Bounds the span table below, which has an entry for each row.
    if (box.bottom - box.top > kMaxEllipseRows) return FALSE;
    // The pixels whose centres lie in the ellipse inscribed in the box, row by row.
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double a = (box.right - box.left) / 2.0, b = (box.bottom - box.top) / 2.0;
    const int rows = box.bottom - box.top;
    struct Span {
        int left, right;  // inclusive; left > right when the row is empty
    };
    // The extra entry at either end stands for an empty row outside the ellipse. Its left of 1 and
    // right of 0 force inLeft to at least 1 and inRight to at most 0, so the first and last rows
    // come out as all outline wherever the box lies.
    std::vector<Span> spans(static_cast<std::size_t>(rows) + 2, Span{1, 0});
    for (int i = 0; i < rows; ++i) {
        const double v = (box.top + i + 0.5 - cy) / b;
        const double half = a * std::sqrt(std::max(0.0, 1.0 - v * v));
        // The halves convert between pixel index and pixel centre. In a 4 by 4 box at the origin,
        // row 0 has half = 1.32 and spans 1 to 2; row 1 has half = 1.94 and spans 0 to 3.
        spans[i + 1] = Span{static_cast<int>(std::ceil(cx - half - 0.5)), static_cast<int>(std::floor(cx + half - 0.5))};
    }
    const auto fill = BrushPixel(*dc);
    const PenObject pen = PenOf(*dc);
    const std::uint32_t ink = PixelOf(pen.colour);
    for (int i = 1; i <= rows; ++i) {
        const Span s = spans[i];
        // A narrow box can have rows that hold no pixel centre: 2 wide and 20 high, its top row
        // gives left 1 and right 0.
        if (s.left > s.right) continue;
        const int y = box.top + i - 1;
        // Inside: the row's neighbours on all four sides are in the ellipse too.
        const int inLeft = std::max({s.left + 1, spans[i - 1].left, spans[i + 1].left});
        // In the 4 by 4 box, row 1 gets inLeft = 1 and inRight = 2, leaving columns 0 and 3 to the
        // pen.
        const int inRight = std::min({s.right - 1, spans[i - 1].right, spans[i + 1].right});
        if (pen.style == PS_NULL) {
            if (fill) FillSurfaceRect(*dc, RECT{s.left, y, s.right + 1, y + 1}, *fill);
            continue;
        }
        if (inLeft > inRight) {
            FillSurfaceRect(*dc, RECT{s.left, y, s.right + 1, y + 1}, ink);
            continue;
        }
        // The three runs split the row without overlap; the + 1 turns an inclusive end into an
        // exclusive one.
        if (fill) FillSurfaceRect(*dc, RECT{inLeft, y, inRight + 1, y + 1}, *fill);
        FillSurfaceRect(*dc, RECT{s.left, y, inLeft, y + 1}, ink);
        FillSurfaceRect(*dc, RECT{inRight + 1, y, s.right + 1, y + 1}, ink);
    }
    return TRUE;
}

DWORD MoveTo(HDC h, int x, int y) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return 0;
    const POINT old = dc->position;
    dc->position = POINT{x, y};
    // Packs the low 16 bits of each coordinate, x in the low word: (3, 5) returns 0x00050003. The
    // position itself is kept in logical coordinates and converted only when a line is drawn.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}

BOOL LineTo(HDC h, int x, int y) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return FALSE;
    Stroke stroke(*dc, PenOf(*dc));
    // The end stays unpainted, as the next LineTo starts on it. Each call makes its own Stroke, so
    // a dash pattern does not carry over between calls.
    stroke.Segment(dc->SurfaceX(dc->position.x), dc->SurfaceY(dc->position.y), dc->SurfaceX(x), dc->SurfaceY(y), false);
    dc->position = POINT{x, y};
    return TRUE;
}

int FillRect(HDC h, const RECT* r, HBRUSH brush) {
    const DeviceContext* dc = FindDC(h);
    if (!dc || !r) return 0;
    const auto fill = BrushPixel(brush);
    if (!fill) return 0;
    // Corners are taken as given, not put in order as SurfaceBox does.
    FillSurfaceRect(*dc, RECT{dc->SurfaceX(r->left), dc->SurfaceY(r->top), dc->SurfaceX(r->right), dc->SurfaceY(r->bottom)},
                    *fill);
    return 1;
}

int FrameRect(HDC h, const RECT* r, HBRUSH brush) {
    const DeviceContext* dc = FindDC(h);
    if (!dc || !r) return 0;
    const auto fill = BrushPixel(brush);
    if (!fill) return 0;
    const RECT box{dc->SurfaceX(r->left), dc->SurfaceY(r->top), dc->SurfaceX(r->right), dc->SurfaceY(r->bottom)};
    if (IsEmpty(box)) return 1;
    // FrameBox takes a pen, so the brush's pixel goes back to a colour first. The solid style of
    // width 1 selects its bars, not the dashed path.
    FrameBox(*dc, PenObject{PS_SOLID, 1, ColourOf(*fill)}, box);
    return 1;
}

BOOL PatBlt(HDC h, int x, int y, int width, int height, DWORD rop) {
    const DeviceContext* dc = FindDC(h);
    if (!dc) return FALSE;
    // A negative size extends the other way: x = 10 with width -4 covers logical columns 6 to 9.
    const RECT box = SurfaceBox(*dc, x, y, x + width, y + height);
    Surface* s = dc->Target();
    if (!s) return FALSE;
    switch (rop) {
        case PATCOPY:
            // A hollow brush paints nothing, yet the call still succeeds.
            if (auto fill = BrushPixel(*dc)) FillSurfaceRect(*dc, box, *fill);
            return TRUE;
        case BLACKNESS: FillSurfaceRect(*dc, box, 0x000000); return TRUE;
        case WHITENESS: FillSurfaceRect(*dc, box, 0xFFFFFF); return TRUE;
        case DSTINVERT:
            ForEachClippedSpan(*dc, *s, box, [](std::uint32_t* p, std::uint32_t* end) {
                // Flips the 24 colour bits and leaves the top byte alone, so 0x112233 becomes
                // 0xEEDDCC. It relies on clip rectangles not overlapping: a pixel visited twice
                // would be back at its old value.
                for (; p != end; ++p) *p ^= 0xFFFFFF;
            });
            return TRUE;
        default: return FALSE;
    }
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF colour) {
    const DeviceContext* dc = FindDC(h);
    if (!dc) return kInvalidColour;
    Surface* s = dc->Target();
    const int sx = dc->SurfaceX(x), sy = dc->SurfaceY(y);
    // Must come before the direct access to the row below, which has no bounds check of its own.
    if (!s || !InClip(*dc, *s, sx, sy)) return kInvalidColour;
    s->Row(sy)[sx] = PixelOf(colour);
    // Writing straight to the row bypasses ForEachClippedBlock, which otherwise records the drawn
    // area.
    dc->MarkDrawn(sx, sy, sx + 1, sy + 1);
    // With the top byte cleared, a successful result can never equal kInvalidColour.
    return colour & 0x00FFFFFF;
}

COLORREF GetPixel(HDC h, int x, int y) {
    const DeviceContext* dc = FindDC(h);
    if (!dc) return kInvalidColour;
    const Surface* s = dc->Target();
    const int sx = dc->SurfaceX(x), sy = dc->SurfaceY(y);
    if (!s || !InClip(*dc, *s, sx, sy)) return kInvalidColour;
    return ColourOf(s->Row(sy)[sx]);
}
