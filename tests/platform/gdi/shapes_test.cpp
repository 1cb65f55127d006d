// The pixel rules of rectangles, polygons, lines and pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "canvas.h"

namespace {

// COLORREF keeps red in its low byte, so kInk is 0x0000FF here while the surface stores the same
// red as 0xFF0000. Canvas::Art converts between the two orders, so its key takes these constants
// as they are.
constexpr COLORREF kInk = RGB(255, 0, 0);
constexpr COLORREF kFill = RGB(0, 0, 255);

using Pixel = std::pair<int, int>;

// Collects each pixel that is no longer the white a Canvas starts with, whatever its colour. Pen
// and brush are not told apart, and a pixel painted white would not show; tests that care about
// colours use Art instead.
std::set<Pixel> PaintedPixels(const Canvas& c) {
    std::set<Pixel> out;
    const gdi::Surface& s = c.Pixels();
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.Row(y)[x] != 0xFFFFFF) out.insert({x, y});
    return out;
}

// The expected set to hold against PaintedPixels. A block whose right is not beyond its left, or
// bottom not below its top, gives the empty set, so {0, 0, 0, 0} stands for "nothing painted".
std::set<Pixel> Block(int left, int top, int right, int bottom) {  // right and bottom exclusive
    std::set<Pixel> out;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) out.insert({x, y});
    return out;
}

// Selects a pen and brush for the scope of a test and deletes them after.
struct Tools {
    HDC dc;
    HGDIOBJ oldPen, oldBrush, pen, brush;
    // Takes over the pen and brush, which callers create in the argument list and keep no handle
    // to. Declare it after the Canvas: locals are destroyed in reverse order, so the context still
    // exists when the destructor puts the old objects back.
    Tools(HDC d, HGDIOBJ p, HGDIOBJ b) : dc(d), pen(p), brush(b) {
        oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, brush);
    }
    ~Tools() {
        // The old objects go back before the deletes, so neither the pen nor the brush is deleted
        // while the context still holds it.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
};

// One call and its result: args is passed as written, with pairs possibly reversed, while filled
// is already ordered and cut to the bitmap.
struct RectCase {
    RECT args;
    RECT filled;  // columns and rows painted, right and bottom exclusive
};

TEST(GdiRectangle, FillsColumnsLeftToRightMinusOneWithPairsOrdered) {
    const RectCase cases[] = {
        {{2, 3, 6, 5}, {2, 3, 6, 5}},
        {{6, 5, 2, 3}, {2, 3, 6, 5}},   // both pairs reversed
        {{6, 3, 2, 5}, {2, 3, 6, 5}},   // only the columns reversed
        {{2, 2, 3, 3}, {2, 2, 3, 3}},   // a single pixel
        {{2, 2, 2, 6}, {0, 0, 0, 0}},   // no columns: nothing
        {{2, 4, 7, 4}, {0, 0, 0, 0}},   // no rows: nothing
        {{-3, -3, 2, 2}, {0, 0, 2, 2}}, // cut at the bitmap's edge
    };
    for (const RectCase& c : cases) {
        Canvas canvas(10, 10);
        // Pen and brush share one colour, so outline and inside count as a single block. {2, 3, 6,
        // 5} must give columns 2 to 5 on rows 3 and 4, eight pixels.
        Tools t(canvas.dc, CreatePen(PS_INSIDEFRAME, 1, kInk), CreateSolidBrush(kInk));
        // The call reports success even for the boxes without columns or rows, where the picture
        // must stay untouched.
        EXPECT_TRUE(Rectangle(canvas.dc, c.args.left, c.args.top, c.args.right, c.args.bottom));
        EXPECT_EQ(PaintedPixels(canvas), Block(c.filled.left, c.filled.top, c.filled.right, c.filled.bottom))
            << "Rectangle(" << c.args.left << ", " << c.args.top << ", " << c.args.right << ", " << c.args.bottom << ")";
    }
}

TEST(GdiRectangle, OnePixelPenDrawsTheOutlineInsideForSolidAndInsideFrame) {
    const std::vector<std::string> expected = {
        "......",
        ".####.",
        ".#oo#.",
        ".####.",
        "......",
    };
    // At width 1 both styles must give the same picture. The box (1, 1, 5, 4) covers columns 1 to
    // 4 and rows 1 to 3, so a one-pixel outline leaves only (2, 2) and (3, 2) to the brush.
    for (int style : {PS_SOLID, PS_INSIDEFRAME}) {
        Canvas canvas(6, 5);
        Tools t(canvas.dc, CreatePen(style, 1, kInk), CreateSolidBrush(kFill));
        Rectangle(canvas.dc, 1, 1, 5, 4);
        EXPECT_EQ(canvas.Art({{kInk, '#'}, {kFill, 'o'}}), expected) << "pen style " << style;
    }
}

TEST(GdiRectangle, NullPenAndNullBrushLeaveOutTheirPart) {
    {
        Canvas canvas(5, 5);
        Tools t(canvas.dc, CreatePen(PS_NULL, 1, kInk), CreateSolidBrush(kFill));
        Rectangle(canvas.dc, 1, 1, 4, 4);
        EXPECT_EQ(PaintedPixels(canvas), Block(1, 1, 4, 4));  // the brush alone covers the whole box
    }
    {
        Canvas canvas(5, 5);
        // Stock objects are selected by hand here; nothing was created, so there is nothing to
        // delete, only the former selection to put back.
        HGDIOBJ pen = SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
        HGDIOBJ brush = SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
        Rectangle(canvas.dc, 0, 0, 5, 5);
        // The right and bottom edges land on column 4 and row 4, one short of the arguments, and
        // the inside keeps the white paper because the null brush paints nothing.
        EXPECT_EQ(canvas.Art({{RGB(0, 0, 0), '#'}}),
                  (std::vector<std::string>{"#####", "#...#", "#...#", "#...#", "#####"}));
        SelectObject(canvas.dc, pen);
        SelectObject(canvas.dc, brush);
    }
}

TEST(GdiLine, EndPointIsNotPainted) {
    struct Case {
        POINT from, to;
        // A set, so the order in which the pixels are written down, as in the right-to-left case,
        // does not matter.
        std::set<Pixel> painted;
    };
    // The two slanted cases run the same segment both ways. At x 1 the exact height is 1/3,
    // rounded to row 0, and at x 2 it is 2/3, rounded to row 1; the direction changes only which
    // end is left out.
    const Case cases[] = {
        {{1, 2}, {5, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {{5, 2}, {1, 2}, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
        {{3, 0}, {3, 3}, {{3, 0}, {3, 1}, {3, 2}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}}},
        {{3, 1}, {0, 0}, {{3, 1}, {2, 1}, {1, 0}}},
        {{2, 2}, {2, 2}, {}},  // zero length: nothing at all
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8);
        Tools t(canvas.dc, CreatePen(PS_SOLID, 1, kInk), CreateSolidBrush(kInk));
        MoveTo(canvas.dc, c.from.x, c.from.y);
        LineTo(canvas.dc, c.to.x, c.to.y);
        EXPECT_EQ(PaintedPixels(canvas), c.painted) << "to (" << c.to.x << ", " << c.to.y << ")";
    }
}

TEST(GdiLine, MoveToAndLineToKeepThePosition) {
    Canvas canvas(8, 8);
    // MoveTo returns the position it replaces, x in the low word and y in the high word; a new
    // context starts at (0, 0).
    EXPECT_EQ(MoveTo(canvas.dc, 3, 4), static_cast<DWORD>(MAKELONG(0, 0)));
    LineTo(canvas.dc, 6, 4);
    // The position after LineTo is the end point (6, 4), although that pixel itself was not
    // painted.
    EXPECT_EQ(MoveTo(canvas.dc, 0, 0), static_cast<DWORD>(MAKELONG(6, 4)));
    // A run of lines joins up: each one paints the point the last one left out.
    MoveTo(canvas.dc, 1, 1);
    LineTo(canvas.dc, 1, 3);
    LineTo(canvas.dc, 3, 3);
    // (1, 3) is the unpainted end of the first line and the painted start of the second. (3, 3)
    // ends the run, so it stays white. The black comes from the context's default pen, as no other
    // is selected.
    EXPECT_EQ(GetPixel(canvas.dc, 1, 3), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 3), RGB(255, 255, 255));
}

TEST(GdiPolygon, ClosedFilledAndOutlinedThroughEveryVertex) {
    Canvas canvas(12, 12);
    Tools t(canvas.dc, CreatePen(PS_SOLID, 1, kInk), CreateSolidBrush(kFill));
    const POINT triangle[] = {{1, 1}, {9, 1}, {1, 9}};
    Polygon(canvas.dc, triangle, 3);
    // The slanted edge follows x + y = 10: on row 2 it sits at column 8, leaving columns 2 to 7 to
    // the brush. The left edge from (1, 9) back to (1, 1) is not in the point list; the polygon
    // closes itself.
    EXPECT_EQ(canvas.Art({{kInk, '#'}, {kFill, 'o'}}), (std::vector<std::string>{
                                                            "............",
                                                            ".#########..",
                                                            ".#oooooo#...",
                                                            ".#ooooo#....",
                                                            ".#oooo#.....",
                                                            ".#ooo#......",
                                                            ".#oo#.......",
                                                            ".#o#........",
                                                            ".##.........",
                                                            ".#..........",
                                                            "............",
                                                            "............",
                                                        }));
}

TEST(GdiPolygon, TwoPointsPaintTheSegmentWithBothEnds) {
    Canvas canvas(16, 24);
    Tools t(canvas.dc, CreatePen(PS_INSIDEFRAME, 1, kInk), CreateSolidBrush(kInk));
    const POINT line[] = {{10, 21}, {10, 10}};
    Polygon(canvas.dc, line, 2);
    // Column 10, rows 10 to 21, twelve pixels. A single LineTo between the same points would leave
    // one end out.
    EXPECT_EQ(PaintedPixels(canvas), Block(10, 10, 11, 22));
}

// The outer wall of a bend, with its repeated point, closed by the corner.
TEST(GdiPolygon, BendArcWithRepeatedPointAndCorner) {
    // (18, 18) twice in a row makes an edge of no length, which must neither break the outline nor
    // leave a gap. The last point, (10, 10), is the corner.
    const POINT arc[] = {{10, 21}, {12, 21}, {13, 20}, {15, 20}, {16, 19}, {17, 19}, {18, 18}, {18, 18},
                         {19, 17}, {19, 16}, {20, 15}, {20, 13}, {21, 12}, {21, 10}, {10, 10}};
    Canvas canvas(32, 32);
    Tools t(canvas.dc, CreatePen(PS_INSIDEFRAME, 1, kInk), CreateSolidBrush(kInk));
    EXPECT_TRUE(Polygon(canvas.dc, arc, 15));
    const std::set<Pixel> painted = PaintedPixels(canvas);
    for (const POINT& p : arc) EXPECT_TRUE(painted.count({p.x, p.y})) << p.x << ", " << p.y;
    // The closing edges: row 10 from the corner to the arc's end, column 10 to its start.
    for (int i = 10; i <= 21; ++i) {
        // The loop includes both 10 and 21, so it also checks the corner and the far ends (21, 10)
        // and (10, 21).
        EXPECT_TRUE(painted.count({i, 10})) << "row 10, x " << i;
        EXPECT_TRUE(painted.count({10, i})) << "column 10, y " << i;
    }
    // Each row is one unbroken run from column 10 to the wall: the channel of the bend's picture.
    const int wall[] = {21, 21, 21, 20, 20, 20, 19, 19, 18, 17, 15, 12};  // rows 10..21
    for (int y = 10; y <= 21; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 10 && x <= wall[y - 10];
            // Comparing for equality catches both a hole inside the run and a stray pixel beside
            // it.
            EXPECT_EQ(painted.count({x, y}) == 1, inside) << "(" << x << ", " << y << ")";
        }
    }
    // The row widths, wall minus 9, add up to 12 + 12 + 12 + 11 + 11 + 11 + 10 + 10 + 9 + 8 + 6 +
    // 3 = 115. The loop has accounted for these, so an equal total leaves none for other rows.
    EXPECT_EQ(painted.size(), 115u);  // and nothing outside rows 10 to 21
}

// A shape filled where nothing cuts it is filled again, the next time,
// from what it filled the first time, moved to where it now lies; outlined
// in its own colour, from what fill and outline painted together. At every
// place it must paint what the full work paints: the full work is what a
// clip of two parts, split across the shape, gets.
TEST(GdiPolygon, AShapeFilledAgainElsewhereFillsWhatTheFullWorkFills) {
    // Points are relative to the place each shape is moved to. With the places below, the furthest
    // reach is column 111 and row 45, so the 128 x 48 surface never cuts a shape.
    const std::vector<std::vector<POINT>> shapes = {
        {{0, 11}, {2, 11}, {3, 10}, {5, 10}, {6, 9}, {7, 9}, {8, 8}, {9, 7}, {9, 6}, {10, 5}, {10, 3}, {11, 2}, {11, 0}, {0, 0}},  // a bend
        {{0, 0}, {12, 3}, {5, 5}, {13, 13}, {4, 9}, {1, 14}},  // concave, crossed four times on some rows
        {{0, 0}, {70, 4}, {2, 9}},                             // wider than the outlined spans are kept for
    };
    // The same shape is drawn at these places one after another, so later ones can draw on what
    // earlier ones left. (20, 10) comes twice, with other places in between.
    const POINT places[] = {{20, 10}, {3, 30}, {41, 2}, {20, 10}, {40, 31}};
    // No outline, an outline in the brush's colour, one in another colour, and one two pixels
    // wide.
    const HGDIOBJ pens[] = {GetStockObject(NULL_PEN), CreatePen(PS_INSIDEFRAME, 1, kFill), CreatePen(PS_SOLID, 1, kInk),
                            CreatePen(PS_SOLID, 2, kFill)};
    for (HGDIOBJ pen : pens) {
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            for (const POINT& at : places) {
                SCOPED_TRACE(testing::Message() << "pen " << (&pen - pens) << ", shape " << k << " at " << at.x << ", " << at.y);
                std::vector<POINT> placed;
                for (const POINT& p : shapes[k]) placed.push_back(POINT{p.x + at.x, p.y + at.y});
                gdi::Surface kept, full;
                kept.Resize(128, 48, 0xFFFFFF);
                full.Resize(128, 48, 0xFFFFFF);
                // The two parts meet at column at.x + 4 and together cover the whole surface, so
                // the split must change how the shape is painted but not one pixel of the result.
                // At x 20 they are columns 0 to 23 and 24 to 127.
                gdi::Region split(RECT{0, 0, at.x + 4, 48});
                split.Union(RECT{at.x + 4, 0, 128, 48});
                HDC a = gdi::CreateSurfaceDC(&kept, POINT{0, 0}, gdi::Region(RECT{0, 0, 128, 48}));
                HDC b = gdi::CreateSurfaceDC(&full, POINT{0, 0}, split);
                HBRUSH brush = CreateSolidBrush(kFill);
                for (HDC dc : {a, b}) {
                    SelectObject(dc, pen);
                    SelectObject(dc, brush);
                    Polygon(dc, placed.data(), static_cast<int>(placed.size()));
                    // Both contexts must let go of the brush before it is deleted below; the pen
                    // is used again in the next round.
                    SelectObject(dc, GetStockObject(BLACK_PEN));
                    SelectObject(dc, GetStockObject(WHITE_BRUSH));
                }
                EXPECT_EQ(kept.pixels, full.pixels);
                // The reported area must match too, not just the pixels. It is read from the
                // contexts, so this has to come before they are destroyed.
                const RECT keptArea = gdi::TakeDrawnArea(a), fullArea = gdi::TakeDrawnArea(b);
                EXPECT_EQ(std::vector<LONG>({keptArea.left, keptArea.top, keptArea.right, keptArea.bottom}),
                          std::vector<LONG>({fullArea.left, fullArea.top, fullArea.right, fullArea.bottom}));
                gdi::DestroySurfaceDC(a);
                gdi::DestroySurfaceDC(b);
                DeleteObject(brush);
            }
        }
    }
    // The first entry is a stock object, for which DeleteObject succeeds without deleting it; the
    // other three were created above.
    for (HGDIOBJ pen : pens) DeleteObject(pen);
}

TEST(GdiPolygon, RefusesTooFewPointsAndBadContexts) {
    Canvas canvas(4, 4);
    const POINT one[] = {{1, 1}};
    // Two points are the least a polygon takes, as the segment test above relies on.
    EXPECT_FALSE(Polygon(canvas.dc, one, 1));
    EXPECT_FALSE(Polygon(canvas.dc, nullptr, 3));
    EXPECT_FALSE(Polygon(nullptr, one, 1));
    EXPECT_EQ(canvas.Painted(), 0);
}

TEST(GdiPixels, SetAndGetPixelWithinTheClipOnly) {
    Canvas canvas(4, 4);
    // The returned colour is the plain RGB value, without the palette flag that PALETTERGB puts in
    // the top byte.
    EXPECT_EQ(SetPixel(canvas.dc, 1, 2, PALETTERGB(0, 255, 255)), RGB(0, 255, 255));
    EXPECT_EQ(canvas.Pixels().Row(2)[1], 0x00FFFFu);  // palette-relative shows as its exact RGB
    EXPECT_EQ(GetPixel(canvas.dc, 1, 2), RGB(0, 255, 255));
    // On a 4 x 4 bitmap column 4 is the first one outside. 0xFFFFFFFF marks failure and cannot be
    // mistaken for white, which is 0x00FFFFFF.
    EXPECT_EQ(GetPixel(canvas.dc, 4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetPixel(canvas.dc, -1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(SetPixel(canvas.dc, 0, 4, kInk), 0xFFFFFFFFu);
    EXPECT_EQ(GetPixel(nullptr, 0, 0), 0xFFFFFFFFu);
}

TEST(GdiFill, FillRectFrameRectAndPatBlt) {
    Canvas canvas(6, 5);
    HBRUSH fill = CreateSolidBrush(kFill);
    const RECT r{1, 1, 5, 4};
    EXPECT_EQ(FillRect(canvas.dc, &r, fill), 1);
    // A system colour index plus one can stand in for a brush handle; the added one keeps index 0
    // apart from a null handle. The frame is one pixel wide and lies inside the rectangle.
    EXPECT_EQ(FrameRect(canvas.dc, &r, reinterpret_cast<HBRUSH>(COLOR_BTNSHADOW + 1)), 1);  // a system colour
    // Inverting the blue 0x0000FF gives 0xFFFF00, the yellow shown as 'x' at (2, 2) and (3, 2).
    EXPECT_TRUE(PatBlt(canvas.dc, 2, 2, 2, 1, DSTINVERT));
    EXPECT_EQ(canvas.Art({{kFill, 'o'}, {RGB(128, 128, 128), '#'}, {RGB(255, 255, 0), 'x'}}),
              (std::vector<std::string>{"......", ".####.", ".#xx#.", ".####.", "......"}));
    EXPECT_EQ(FillRect(canvas.dc, &r, nullptr), 0);
    EXPECT_FALSE(PatBlt(canvas.dc, 0, 0, 1, 1, SRCCOPY));  // needs a source
    DeleteObject(fill);
}

TEST(GdiEllipse, StaysInItsBoxAndIsSymmetric) {
    Canvas canvas(12, 10);
    Tools t(canvas.dc, CreatePen(PS_SOLID, 1, kInk), CreateSolidBrush(kFill));
    Ellipse(canvas.dc, 1, 1, 11, 9);
    const std::set<Pixel> painted = PaintedPixels(canvas);
    for (const auto& [x, y] : painted) {
        EXPECT_TRUE(x >= 1 && x < 11 && y >= 1 && y < 9);
        // The box covers columns 1 to 10 and rows 1 to 8, so column x mirrors to 11 - x and row y
        // to 9 - y: 1 pairs with 10, and 1 with 8.
        EXPECT_TRUE(painted.count({11 - x, y}) && painted.count({x, 9 - y})) << x << ", " << y;
    }
    EXPECT_EQ(GetPixel(canvas.dc, 6, 5), kFill);   // the middle is brush
    EXPECT_EQ(GetPixel(canvas.dc, 1, 5), kInk);    // the widest row ends in the pen
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), Canvas::kPaper);  // the corners stay clear
}

}  // namespace

namespace {

// A shape drawn with one pen and brush, selected for the drawing and put back after.
struct ClipCase {
    const char* name;
    int penStyle, penWidth;
    COLORREF pen, brush;
    // A plain function pointer, so the lambdas in the table cannot capture; they get all they need
    // from the context passed in.
    void (*draw)(HDC);
};

void DrawCase(HDC dc, const ClipCase& c) {
    HGDIOBJ pen = CreatePen(c.penStyle, c.penWidth, c.pen), brush = CreateSolidBrush(c.brush);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    // Green shows where a broken line fills its gaps with the background colour. With a white
    // background those pixels would look like bare paper.
    SetBkColor(dc, RGB(0, 255, 0));
    c.draw(dc);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

}  // namespace

// Under a clip of two parts, every shape paints exactly the pixels it paints
// unclipped that lie in the clip, and marks the bounds of those as drawn:
// segments wholly inside one part and segments crossing the gap alike.
TEST(GdiClip, ShapesPaintTheirUnclippedPixelsInsideAClipOfTwoParts) {
    static const ClipCase cases[] = {
        {"solid line", PS_SOLID, 1, kInk, kFill, [](HDC dc) { MoveTo(dc, 2, 1); LineTo(dc, 22, 19); }},
        {"line inside one part", PS_SOLID, 1, kInk, kFill, [](HDC dc) { MoveTo(dc, 15, 20); LineTo(dc, 22, 7); }},
        {"dashed line, gaps filled", PS_DASH, 1, kInk, kFill, [](HDC dc) { MoveTo(dc, 1, 20); LineTo(dc, 23, 3); }},
        {"dotted line, gaps left", PS_DOT, 1, kInk, kFill, [](HDC dc) {
             // DrawCase does not put this mode back. It cannot reach another case, because each
             // case draws on two newly created contexts.
             SetBkMode(dc, TRANSPARENT);
             MoveTo(dc, 0, 12);
             LineTo(dc, 24, 12);
         }},
        {"polygon of one colour", PS_INSIDEFRAME, 1, kInk, kInk, [](HDC dc) {
             const POINT arc[] = {{1, 20}, {6, 19}, {10, 15}, {12, 9}, {12, 2}, {1, 2}};
             Polygon(dc, arc, 6);
         }},
        {"polygon outlined and filled", PS_SOLID, 1, kInk, kFill, [](HDC dc) {
             const POINT triangle[] = {{2, 2}, {22, 6}, {6, 22}};
             Polygon(dc, triangle, 3);
         }},
        {"polygon, wide pen", PS_SOLID, 3, kInk, kFill, [](HDC dc) {
             const POINT triangle[] = {{3, 3}, {20, 8}, {8, 20}};
             Polygon(dc, triangle, 3);
         }},
        {"rectangle of one colour", PS_INSIDEFRAME, 1, kInk, kInk, [](HDC dc) { Rectangle(dc, 4, 3, 20, 21); }},
        {"rectangle off the edges", PS_SOLID, 2, kInk, kInk, [](HDC dc) { Rectangle(dc, -5, 10, 30, 14); }},
        {"rectangle outlined and filled", PS_SOLID, 1, kInk, kFill, [](HDC dc) { Rectangle(dc, 5, 4, 17, 18); }},
    };
    // Columns 0 to 8 at full height, and columns 13 to 23 from row 5 down. Shapes are therefore
    // cut by the gap at columns 9 to 12 and, on the right, by the missing rows 0 to 4.
    gdi::Region clip(RECT{0, 0, 9, 24});
    clip.Union(RECT{13, 5, 24, 24});
    const gdi::Region everywhere(RECT{0, 0, 24, 24});
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        gdi::Surface whole, clipped;
        whole.Resize(24, 24, 0xFFFFFF);
        clipped.Resize(24, 24, 0xFFFFFF);
        HDC a = gdi::CreateSurfaceDC(&whole, POINT{0, 0}, everywhere);
        HDC b = gdi::CreateSurfaceDC(&clipped, POINT{0, 0}, clip);
        DrawCase(a, c);
        DrawCase(b, c);
        // Starts inside out, so the first painted pixel sets all four sides: (3, 7) alone would
        // give {3, 7, 4, 8}.
        RECT bounds{24, 24, 0, 0};
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                // The unclipped drawing is the reference: inside the clip its pixel must appear
                // unchanged, outside it the paper must stay white.
                const std::uint32_t expected = clip.Contains(x, y) ? whole.Row(y)[x] : 0xFFFFFFu;
                ASSERT_EQ(clipped.Row(y)[x], expected) << "(" << x << ", " << y << ")";
                if (expected != 0xFFFFFF) bounds = RECT{std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                                                        std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
            }
        // With nothing painted the bounds would still be 24 to 0; stopping here keeps a case from
        // passing without testing anything.
        ASSERT_LT(bounds.left, bounds.right) << "the case paints inside the clip";
        const RECT drawn = gdi::TakeDrawnArea(b);
        // The drawn area must fit the painted pixels tightly; the bounds of the clip or of the
        // unclipped shape would be too large.
        EXPECT_EQ(std::vector<LONG>({drawn.left, drawn.top, drawn.right, drawn.bottom}),
                  std::vector<LONG>({bounds.left, bounds.top, bounds.right, bounds.bottom}));
        gdi::DestroySurfaceDC(a);
        gdi::DestroySurfaceDC(b);
    }
}
