// Update regions and paints, checked on the pixels.
#include "user_fixture.h"

#include <map>

namespace usertest {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// COLORREF keeps red in its low byte, while ClientPixel and ScreenPixel return 0x00RRGGBB, so red
// and blue have to change places. RGB(255, 0, 0) is 0x0000FF as a COLORREF and comes out as
// 0xFF0000, which is kRed.
std::uint32_t PixelOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

class Painting : public UserTest {
protected:
    // A window whose WM_PAINT fills everything it is allowed to with a colour.
    HWND PaintingWindow(RECT r, std::uint32_t colour, DWORD style = kFramed | WS_VISIBLE) {
        HWND w = Top(style, r);
        paintColour_[w] = colour;
        // One handler serves every window with an entry in paintColour_, so a test can add a child
        // just by giving it a colour. Windows without an entry fall through to DefWindowProc.
        OnMessage() = [this](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (msg != WM_PAINT || !paintColour_.count(hwnd)) return std::nullopt;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            lastPaint_ = ps.rcPaint;
            // Reaches past the client area on purpose: the clip set up by BeginPaint decides which
            // pixels change.
            RECT all{-100, -100, 1000, 1000};
            const std::uint32_t c = paintColour_[hwnd];
            HBRUSH b = CreateSolidBrush(RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
            FillRect(dc, &all, b);
            DeleteObject(b);
            EndPaint(hwnd, &ps);
            return 0;
        };
        // Runs the first WM_PAINT, so the caller gets a window that is already painted and has no
        // update region left.
        DispatchAll();
        return w;
    }
    std::map<HWND, std::uint32_t> paintColour_;
    RECT lastPaint_{};
};

TEST_F(Painting, BeginPaintClipsToTheUpdateRegionAndGivesItsBounds) {
    HWND w = PaintingWindow({50, 50, 250, 200}, kBlue);
    // Red marks the pixels no paint has touched since. Drawing through GetDC leaves the update
    // region alone.
    FillClient(w, RGB(255, 0, 0));
    const RECT first{0, 0, 10, 10};
    InvalidateRect(w, &first, FALSE);
    const RECT second{50, 40, 60, 50};
    InvalidateRect(w, &second, FALSE);
    DispatchAll();
    // rcPaint is the box around both rectangles: (0,0)-(10,10) and (50,40)-(60,50) give
    // (0,0)-(60,50).
    EXPECT_EQ(lastPaint_.left, 0);
    EXPECT_EQ(lastPaint_.top, 0);
    EXPECT_EQ(lastPaint_.right, 60);
    EXPECT_EQ(lastPaint_.bottom, 50);
    const struct {
        int x, y;
        // Right and bottom edges are exclusive, so (9,9) is painted and (10,9) is not. (30,25)
        // lies inside the bounding box but in neither rectangle, and must stay red.
        std::uint32_t expected;
    } probes[] = {{0, 0, kBlue}, {9, 9, kBlue}, {10, 9, kRed}, {9, 10, kRed}, {30, 25, kRed},
                  {50, 40, kBlue}, {59, 49, kBlue}, {60, 49, kRed}, {59, 50, kRed}};
    for (const auto& p : probes) EXPECT_EQ(ClientPixel(w, p.x, p.y), p.expected) << p.x << "," << p.y;
    RECT none;
    EXPECT_FALSE(GetUpdateRect(w, &none, FALSE));  // the paint validated everything
}

TEST_F(Painting, ErasingFillsWithTheClassBackgroundColour) {
    HWND w = Top(kFramed | WS_VISIBLE, {0, 0, 100, 100});
    DispatchAll();  // DefWindowProc paints: erase, then validate
    // The brush comes from the class that UserTest::SetUp registers with COLOR_WINDOW + 1.
    EXPECT_EQ(ClientPixel(w, 3, 4), PixelOf(GetSysColor(COLOR_WINDOW)));
    FillClient(w, RGB(255, 0, 0));
    InvalidateRect(w, nullptr, FALSE);  // no erase asked: the pixels stay
    DispatchAll();
    EXPECT_EQ(ClientPixel(w, 3, 4), kRed);
}

TEST_F(Painting, UpdateWindowPaintsAtOnce) {
    HWND w = PaintingWindow({0, 0, 100, 100}, kGreen);
    InvalidateRect(w, nullptr, FALSE);
    // PaintingWindow has already caused one WM_PAINT, which would otherwise be counted below.
    Log().clear();
    UpdateWindow(w);
    EXPECT_EQ(Received(WM_PAINT, w).size(), 1u);
    UpdateWindow(w);  // nothing left to paint
    EXPECT_EQ(Received(WM_PAINT, w).size(), 1u);
}

TEST_F(Painting, ScrollWindowMovesThePixelsInsideTheClipAndInvalidatesOnlyTheUncoveredStrip) {
    struct Case {
        int dy;
        RECT strip;
    };
    // The strip is what the shift uncovers within clip rows 10 to 89. Moving down by 8, row 10
    // lands on 18 and rows 10 to 17 are uncovered; moving up by 8, row 89 lands on 81 and rows 82
    // to 89 are.
    for (const Case c : {Case{8, {0, 10, 60, 18}}, Case{-8, {0, 82, 60, 90}}}) {
        HWND w = PaintingWindow({0, 0, 62, 140}, kBlue, WS_POPUP | WS_BORDER | WS_VISIBLE);
        // Row y has the colour y.
        HDC dc = GetDC(w);
        // The red value of a pixel tells which row it was drawn in, so a moved row can be
        // recognised.
        for (int y = 0; y < 100; ++y) {
            const RECT row{0, y, 60, y + 1};
            HBRUSH b = CreateSolidBrush(RGB(y, 0, 0));
            FillRect(dc, &row, b);
            DeleteObject(b);
        }
        ReleaseDC(w, dc);
        const RECT clip{0, 10, 60, 90};
        ScrollWindow(w, 0, c.dy, nullptr, &clip);
        RECT update;
        ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
        EXPECT_EQ(update.top, c.strip.top) << c.dy;
        EXPECT_EQ(update.bottom, c.strip.bottom) << c.dy;
        EXPECT_EQ(update.right, 60) << c.dy;
        for (int y = 0; y < 100; ++y) {
            const bool inClip = y >= 10 && y < 90;
            const bool inStrip = y >= c.strip.top && y < c.strip.bottom;
            if (inStrip) continue;  // stale until painted
            // Inside the clip, row y shows what was dy rows above it: with dy 8, row 18 holds 10.
            // Rows outside the clip keep their own number.
            const std::uint32_t expected = static_cast<std::uint32_t>(inClip ? y - c.dy : y) << 16;
            EXPECT_EQ(ClientPixel(w, 30, y), expected) << "dy " << c.dy << " row " << y;
        }
        DispatchAll();
        EXPECT_EQ(ClientPixel(w, 30, c.strip.top), kBlue);
        // The row just above the strip must survive the paint. For dy 8 that is row 9, outside the
        // clip and unmoved; for dy -8 it is row 81, which received row 89.
        EXPECT_EQ(ClientPixel(w, 30, c.strip.top - 1), c.dy > 0 ? 9u << 16 : static_cast<std::uint32_t>(81 + 8) << 16);
        DestroyWindow(w);
    }
}

TEST_F(Painting, AParentThatClipsItsChildrenLeavesThemAloneAndOneThatDoesNotRepaintsThem) {
    for (const bool clips : {true, false}) {
        HWND parent = PaintingWindow({0, 0, 200, 150}, kBlue, kFramed | WS_VISIBLE | (clips ? DWORD{WS_CLIPCHILDREN} : DWORD{0}));
        HWND child = Child(parent, {10, 10, 40, 40}, 1);
        // Set before DispatchAll, because the child's first WM_PAINT looks its colour up here.
        paintColour_[child] = kGreen;
        DispatchAll();
        EXPECT_EQ(ClientPixel(parent, 20, 20), kGreen);
        Log().clear();
        InvalidateRect(parent, nullptr, TRUE);
        DispatchAll();
        EXPECT_EQ(ClientPixel(parent, 20, 20), kGreen) << clips;
        EXPECT_EQ(ClientPixel(parent, 5, 5), kBlue) << clips;
        // With WS_CLIPCHILDREN the parent's paint leaves out the child's area, so the child needs
        // no paint. Without it the blue covers the child, which must then paint exactly once.
        EXPECT_EQ(Received(WM_PAINT, child).size(), clips ? 0u : 1u);
        DestroyWindow(parent);
    }
}

// A parent that paints over its children paints first: a bordered child's
// frame is drawn again after the parent's background, not lost under it.
TEST_F(Painting, AChildsBorderIsDrawnAfterItsParentsPaint) {
    HWND parent = PaintingWindow({0, 0, 200, 150}, kBlue);
    HWND child = Child(parent, {10, 10, 60, 30}, 1, WS_CHILD | WS_VISIBLE | WS_BORDER);
    paintColour_[child] = kGreen;
    const std::uint32_t frame = PixelOf(GetSysColor(COLOR_WINDOWFRAME));
    for (const bool erase : {true, false}) {
        InvalidateRect(parent, nullptr, erase ? TRUE : FALSE);
        DispatchAll();
        // One pixel each on the top left corner, the right edge and the bottom edge. The child
        // spans (10,10)-(60,30), so its last column is 59 and its last row 29.
        for (const POINT p : {POINT{10, 10}, POINT{59, 20}, POINT{30, 29}})
            EXPECT_EQ(ClientPixel(parent, p.x, p.y), frame) << p.x << "," << p.y << " erase " << erase;
        EXPECT_EQ(ClientPixel(parent, 30, 20), kGreen);
        EXPECT_EQ(ClientPixel(parent, 5, 5), kBlue);
    }
}

TEST_F(Painting, GetDCIsClippedToTheClientArea) {
    HWND w = PaintingWindow({100, 100, 300, 200}, kBlue);
    RECT outer;
    GetWindowRect(w, &outer);
    // This pixel lies in the caption, outside the client area, and is read before the drawing for
    // comparison.
    const std::uint32_t captionBefore = ScreenPixel(outer.left + 30, outer.top + 5);
    HDC dc = GetDC(w);
    // Negative coordinates reach up over the caption and left over the frame, so only the DC's
    // clip can protect them.
    const RECT huge{-500, -500, 500, 500};
    HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &huge, b);
    DeleteObject(b);
    ReleaseDC(w, dc);
    EXPECT_EQ(ScreenPixel(outer.left + 30, outer.top + 5), captionBefore);
    EXPECT_EQ(ScreenPixel(outer.left, outer.bottom - 1), PixelOf(GetSysColor(COLOR_WINDOWFRAME)));
    EXPECT_EQ(ClientPixel(w, 0, 0), kRed);
}

}  // namespace
}  // namespace usertest
