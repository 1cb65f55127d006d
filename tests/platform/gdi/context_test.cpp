// Device contexts: defaults, selecting and deleting objects, bad handles,
// clipping, viewport origins and contexts onto window surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas.h"
#include "platform/gdi/surface.h"

namespace {

TEST(GdiSelectObject, ReturnsTheDisplacedObject) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HFONT font = CreateDialogFont("Helv", 8);
    // A new context holds the stock pen, brush and font.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), font);
    for (HGDIOBJ o : {pen, brush, font}) EXPECT_TRUE(DeleteObject(o));
    DeleteDC(dc);
}

TEST(GdiSelectObject, ABitmapSitsInOneMemoryContextAtATime) {
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(first);
    HBITMAP b = CreateCompatibleBitmap(first, 4, 4);
    HGDIOBJ original = SelectObject(first, b);
    ASSERT_NE(original, nullptr);  // the 1 x 1 bitmap every new memory context holds
    EXPECT_EQ(SelectObject(second, b), nullptr);
    EXPECT_FALSE(DeleteObject(b));  // still in use
    EXPECT_EQ(SelectObject(first, original), b);
    EXPECT_EQ(SelectObject(second, b), original);
    // Deleting the context lets the bitmap go into another.
    DeleteDC(second);
    EXPECT_NE(SelectObject(first, b), nullptr);
    SelectObject(first, original);
    EXPECT_TRUE(DeleteObject(b));
    DeleteDC(first);
}

// A context keeps what its selected objects are to draw without looking them
// up; every selection must change what it draws with, and an object put aside
// and deleted must leave nothing behind that a later drawing could reach.
TEST(GdiSelectObject, DrawingUsesWhatIsSelectedNow) {
    HDC dc = CreateCompatibleDC(nullptr);
    HDC src = CreateCompatibleDC(nullptr);
    HBITMAP a = CreateCompatibleBitmap(dc, 2, 1);
    HBITMAP b = CreateCompatibleBitmap(dc, 2, 1);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    auto pixels = [](HBITMAP bitmap) {
        const gdi::Surface& s = *gdi::BitmapSurface(bitmap);
        return std::vector<std::uint32_t>(s.pixels.begin(), s.pixels.end());
    };
    const HGDIOBJ original = SelectObject(dc, a);
    const HGDIOBJ stockBrush = SelectObject(dc, red);
    PatBlt(dc, 0, 0, 2, 1, PATCOPY);
    SelectObject(dc, b);
    SelectObject(dc, blue);
    PatBlt(dc, 0, 0, 1, 1, PATCOPY);
    EXPECT_EQ(pixels(a), (std::vector<std::uint32_t>{0xFF0000, 0xFF0000}));
    EXPECT_EQ(pixels(b), (std::vector<std::uint32_t>{0x0000FF, 0}));

    // Put aside and deleted, then a new bitmap and brush in their place.
    SelectObject(dc, original);
    SelectObject(dc, stockBrush);
    ASSERT_TRUE(DeleteObject(b));
    ASSERT_TRUE(DeleteObject(blue));
    PatBlt(dc, 0, 0, 2, 1, PATCOPY);  // onto the 1 x 1 bitmap, harmlessly
    HBITMAP c = CreateCompatibleBitmap(dc, 2, 1);
    SelectObject(dc, c);
    Rectangle(dc, 0, 0, 2, 1);  // the stock black pen over the stock white brush
    EXPECT_EQ(pixels(c), (std::vector<std::uint32_t>{0, 0}));

    // A source context reads from the bitmap it holds now.
    SelectObject(src, a);
    BitBlt(dc, 1, 0, 1, 1, src, 0, 0, SRCCOPY);
    EXPECT_EQ(pixels(c), (std::vector<std::uint32_t>{0, 0xFF0000}));
    SelectObject(src, original);
    SelectObject(dc, original);
    DeleteDC(src);
    DeleteDC(dc);
    for (HGDIOBJ o : {a, c, static_cast<HGDIOBJ>(red)}) EXPECT_TRUE(DeleteObject(o));
}

TEST(GdiHandles, BadHandlesFailWithoutHarm) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    ASSERT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));            // deleted twice
    EXPECT_EQ(SelectObject(dc, pen), nullptr);  // deleted
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(WHITE_PEN)), nullptr);
    HRGN rgn = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(SelectObject(dc, rgn), nullptr);  // regions go through SelectClipRgn
    EXPECT_EQ(SelectClipRgn(dc, pen), ERROR_REGION);
    DeleteObject(rgn);
    EXPECT_EQ(CreatePen(99, 1, 0), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 0, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 1 << 20, 1 << 20), nullptr);
    EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(0x7777777)), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_PEN)));  // stock objects are never really deleted
    EXPECT_NE(SelectObject(dc, GetStockObject(WHITE_PEN)), nullptr);
    EXPECT_FALSE(Rectangle(nullptr, 0, 0, 1, 1));
    EXPECT_FALSE(LineTo(reinterpret_cast<HDC>(0x7777777), 1, 1));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(Rectangle(dc, 0, 0, 1, 1));
}

// Contexts come and go with every paint. Their handles must still fit the
// 32-bit message parameters that carry them (WM_ERASEBKGND), and a handle once
// deleted must not come to name a later context or object.
TEST(GdiHandles, ManyComingAndGoingKeepHandlesSmallAndDistinct) {
    HDC first = CreateCompatibleDC(nullptr);
    HPEN firstPen = CreatePen(PS_SOLID, 1, 0);
    ASSERT_TRUE(DeleteDC(first));
    ASSERT_TRUE(DeleteObject(firstPen));
    for (int i = 0; i < 20000; ++i) {
        HDC dc = CreateCompatibleDC(nullptr);
        HPEN pen = CreatePen(PS_SOLID, 1, 0);
        ASSERT_LT(reinterpret_cast<std::uintptr_t>(dc), std::uintptr_t{1} << 31);
        ASSERT_LT(reinterpret_cast<std::uintptr_t>(pen), std::uintptr_t{1} << 31);
        ASSERT_NE(dc, first);
        ASSERT_NE(pen, firstPen);
        ASSERT_TRUE(DeleteDC(dc));
        ASSERT_TRUE(DeleteObject(pen));
    }
    HDC dc = CreateCompatibleDC(nullptr);
    const auto viaMessage = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(dc))));
    EXPECT_TRUE(Rectangle(viaMessage, 0, 0, 1, 1));
    EXPECT_FALSE(Rectangle(first, 0, 0, 1, 1));
    DeleteDC(dc);
}

// Slots of deleted contexts are reused: a new context must start with none of
// the clip, origin or objects the last one in its slot had.
TEST(GdiHandles, AContextInAReusedSlotStartsAfresh) {
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 1);
    gdi::Surface surface;
    surface.Resize(4, 1, 0xFFFFFF);
    HRGN middle = CreateRectRgn(1, 0, 3, 1);
    for (int i = 0; i < 200; ++i) {  // enough to come round every resting slot
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
        SelectClipRgn(dc, middle);
        SetViewportOrg(dc, 1, 0);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        SelectObject(dc, GetStockObject(NULL_PEN));
        DeleteDC(dc);
    }
    for (int i = 0; i < 200; ++i) {
        HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ original = SelectObject(dc, bitmap);
        ASSERT_NE(original, nullptr);
        PatBlt(dc, 0, 0, 4, 1, WHITENESS);
        Rectangle(dc, 0, 0, 4, 1);  // the default black pen and white brush, at (0, 0)
        SelectObject(dc, original);
        DeleteDC(dc);
        const gdi::Surface& s = *gdi::BitmapSurface(bitmap);
        ASSERT_EQ(std::vector<std::uint32_t>(s.pixels.begin(), s.pixels.end()), (std::vector<std::uint32_t>(4, 0)));

        gdi::Region left(RECT{0, 0, 2, 1});
        HDC window = gdi::CreateSurfaceDC(&surface, POINT{0, 0}, left);
        PatBlt(window, 0, 0, 4, 1, BLACKNESS);
        gdi::DestroySurfaceDC(window);
        ASSERT_EQ(surface.pixels, (std::vector<std::uint32_t>{0, 0, 0xFFFFFF, 0xFFFFFF}));
    }
    DeleteObject(middle);
    DeleteObject(bitmap);
}

TEST(GdiBitmaps, ResourcesLoadAsFreshCopies) {
    const std::uint32_t pixels[] = {0x112233, 0x445566};
    RegisterBitmapResource(4711, 2, 1, pixels);
    HBITMAP a = LoadBitmap(nullptr, 4711), b = LoadBitmap(nullptr, 4711);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a, b);
    int w = 0, h = 0;
    EXPECT_TRUE(GetBitmapSize(a, &w, &h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    gdi::BitmapSurface(a)->pixels[0] = 0;  // changing one copy leaves the other
    EXPECT_EQ(gdi::BitmapSurface(b)->pixels[0], 0x112233u);
    EXPECT_EQ(LoadBitmap(nullptr, 4712), nullptr);
    EXPECT_FALSE(GetBitmapSize(nullptr, &w, &h));
    DeleteObject(a);
    DeleteObject(b);
}

TEST(GdiClip, SelectClipRgnConfinesDrawingAndNullRestores) {
    Canvas c(6, 1);
    HRGN rgn = CreateRectRgn(4, 1, 1, 0);  // pairs ordered: columns 1 to 3
    EXPECT_EQ(SelectClipRgn(c.dc, rgn), SIMPLEREGION);
    PatBlt(c.dc, 0, 0, 6, 1, BLACKNESS);
    EXPECT_EQ(c.Art({{0, '#'}})[0], ".###..");
    EXPECT_EQ(SelectClipRgn(c.dc, nullptr), SIMPLEREGION);
    PatBlt(c.dc, 0, 0, 6, 1, BLACKNESS);
    EXPECT_EQ(c.Art({{0, '#'}})[0], "######");
    HRGN outside = CreateRectRgn(10, 0, 12, 1);
    EXPECT_EQ(SelectClipRgn(c.dc, outside), NULLREGION);
    for (HRGN r : {rgn, outside}) DeleteObject(r);
}

TEST(GdiViewport, LogicalOriginMovesToTheGivenPoint) {
    Canvas c(6, 4);
    EXPECT_EQ(SetViewportOrg(c.dc, 2, 1), static_cast<DWORD>(MAKELONG(0, 0)));
    SetPixel(c.dc, 0, 0, RGB(0, 0, 0));
    SetPixel(c.dc, -2, -1, RGB(0, 0, 0));
    EXPECT_EQ(c.Pixels().Row(1)[2], 0u);
    EXPECT_EQ(c.Pixels().Row(0)[0], 0u);
    EXPECT_EQ(SetViewportOrg(c.dc, 0, 0), static_cast<DWORD>(MAKELONG(2, 1)));
}

// A window's context: an origin in its surface and a clip handed over by the
// window manager; a selected clip region is in the context's own coordinates
// and never reaches beyond the window's clip.
TEST(GdiSurfaceContext, DrawsAtItsOriginWithinItsClip) {
    gdi::Surface surface;
    surface.Resize(10, 6, 0xFFFFFF);
    gdi::Region clip(RECT{2, 1, 8, 5});
    HDC dc = gdi::CreateSurfaceDC(&surface, POINT{3, 2}, clip);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(gdi::DCSurface(dc), &surface);
    EXPECT_EQ(gdi::DCOrigin(dc).x, 3);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 2, 2) != nullptr, true);
    HRGN wide = CreateRectRgn(-10, -10, 3, 30);
    SelectClipRgn(dc, wide);
    DeleteObject(wide);
    PatBlt(dc, -10, -10, 40, 40, BLACKNESS);
    std::vector<std::string> rows;
    for (int y = 0; y < surface.height; ++y) {
        std::string row;
        for (int x = 0; x < surface.width; ++x) row += surface.Row(y)[x] == 0 ? '#' : '.';
        rows.push_back(row);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"..........", "..####....", "..####....", "..####....", "..####....",
                                              ".........."}));
    EXPECT_EQ(GetPixel(dc, -2, 0), 0xFFFFFFFFu);  // on the surface but outside the clip
    EXPECT_FALSE(DeleteDC(dc));                  // the window manager releases its own contexts
    EXPECT_EQ(SelectObject(dc, CreateCompatibleBitmap(nullptr, 1, 1)), nullptr);
    gdi::DestroySurfaceDC(dc);
    EXPECT_EQ(gdi::DCSurface(dc), nullptr);
}

// Growing past what the surface holds takes new storage, mapped ahead of the
// fill; shrinking keeps it. Either way only the fill is left.
TEST(GdiSurface, ResizingLeavesOnlyTheFillAtTheNewSize) {
    gdi::Surface s;
    const struct {
        int w, h;
        std::uint32_t fill;
    } steps[] = {{640, 480, 0x112233}, {3, 2, 0x445566}, {1280, 960, 0x778899}, {0, 5, 0}, {700, 500, 0xABCDEF}};
    for (const auto& step : steps) {
        if (!s.pixels.empty()) s.pixels.back() = 0xDEAD;  // something of the old contents
        s.Resize(step.w, step.h, step.fill);
        ASSERT_EQ(s.pixels.size(), static_cast<std::size_t>(step.w) * step.h) << step.w << " x " << step.h;
        EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), step.fill), static_cast<std::ptrdiff_t>(s.pixels.size()))
            << step.w << " x " << step.h;
    }
}

TEST(GdiScrollSurface, MovesPixelsWithinTheAreaOnly) {
    gdi::Surface s;
    s.Resize(3, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x) s.Row(y)[x] = static_cast<std::uint32_t>(10 * y + x);
    gdi::ScrollSurface(&s, RECT{1, 1, 2, 5}, 0, 2);  // column 1, rows 1..4, down by 2
    std::vector<std::uint32_t> column;
    for (int y = 0; y < 6; ++y) column.push_back(s.Row(y)[1]);
    // Rows 1 and 2 keep their old pixels (the uncovered strip), rows 3 and 4
    // take rows 1 and 2, and nothing below the area changes.
    EXPECT_EQ(column, (std::vector<std::uint32_t>{1, 11, 21, 11, 21, 51}));
    EXPECT_EQ(s.Row(3)[0], 30u);
    gdi::ScrollSurface(&s, RECT{0, 0, 3, 6}, -5, 0);  // further than the area: nothing moves
    EXPECT_EQ(s.Row(3)[0], 30u);
}

TEST(GdiRegion, UnionSubtractIntersect) {
    gdi::Region r(RECT{0, 0, 4, 4});
    r.Union(RECT{2, 2, 6, 6});
    r.Subtract(RECT{1, 1, 3, 3});
    r.Intersect(RECT{0, 0, 5, 5});
    const char* expected[] = {"####.", "#..#.", "#..##", "#####", "..###"};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(r.Contains(x, y), expected[y][x] == '#') << x << ", " << y;
    int area = 0;
    for (const RECT& a : r.Rects()) area += (a.right - a.left) * (a.bottom - a.top);
    EXPECT_EQ(area, 17);  // the rectangles do not overlap
    EXPECT_EQ(r.Bounds().right, 5);
    r.Offset(10, 0);
    EXPECT_TRUE(r.Contains(10, 0));
    r.Intersect(gdi::Region());
    EXPECT_TRUE(r.Empty());
}

TEST(GdiSysColor, ButtonColoursOfTheDefaultScheme) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_COUNT), 0u);
}

}  // namespace
