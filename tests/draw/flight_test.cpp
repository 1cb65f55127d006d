// The setup flight of the fixed pieces and the Next column as they are painted,
// each tick coming through the shell as the game timer's would.
#include <gtest/gtest.h>

#include <vector>

#include "draw/flight.h"
#include "shell/play.h"
#include "window_fixture.h"

namespace {

// A background whose every pixel says where it is, so that a pixel the sprite
// left behind or restored to the wrong place shows.
std::uint32_t Pattern(int x, int y) { return 0x400000 | ((x & 0xFF) << 8) | (y & 0xFF) | ((x >> 8) << 20); }

void PaintPattern(HWND w) {
    RECT r;
    GetClientRect(w, &r);
    Canvas source(r.right, r.bottom);
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) source.Surface().Row(y)[x] = Pattern(x, y);
    HDC dc = GetDC(w);
    BitBlt(dc, 0, 0, r.right, r.bottom, source.dc, 0, 0, SRCCOPY);
    ReleaseDC(w, dc);
}

// The main window shows the pattern with the sprite at (sx, sy).
::testing::AssertionResult SpriteAt(HWND w, int picture, int sx, int sy) {
    const gdi::Surface s = TestWindows::Client(w);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const bool inSprite = x >= sx && x < sx + 32 && y >= sy && y < sy + 32;
            const std::uint32_t want = inSprite ? PicturePixel(picture, x - sx, y - sy) : Pattern(x, y);
            if (s.Row(y)[x] != want)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") with the sprite at (" << sx << ", " << sy << ")";
        }
    return ::testing::AssertionSuccess();
}

void OneFlight(int startX, int startY, int column, int row, int piece) {
    ResetGame();
    game.flightStartX = static_cast<word>(startX);
    game.flightStartY = static_cast<word>(startY);
    game.placements[0] = {static_cast<word>(column), static_cast<word>(row), static_cast<word>(piece)};
    game.placementCount = 1;
    game.settingUp = 1;
    game.flightReady = 1;
}

TEST(Flight, FromTheNextWindowToSquare3_5StepByStep) {
    TestWindows windows;
    PaintPattern(windows.main);
    OneFlight(530, 200, 3, 5, PIECE_BLOCK_A);

    OnGameTimer(GAME_TIMER);  // the start: nothing drawn yet
    EXPECT_EQ(game.flightReady, 0);
    EXPECT_EQ(game.flightTargetX, 108);
    EXPECT_EQ(game.flightTargetY, 172);
    EXPECT_EQ(game.flightSteps, 14);
    EXPECT_EQ(game.flightStepX, -30);
    EXPECT_EQ(game.flightStepY, -2);
    EXPECT_EQ(game.queueScroll, 0);
    EXPECT_EQ(game.queue[5] >= 2 && game.queue[5] <= 8, true) << "a random pipe joins the queue";
    EXPECT_TRUE(SpriteAt(windows.main, PIECE_BLOCK_A, 1000, 1000));
    game.queueScroll = -1;

    for (int k = 1; k <= 14; ++k) {
        OnGameTimer(GAME_TIMER);
        EXPECT_EQ(game.flightX, 530 - 30 * k);
        EXPECT_EQ(game.flightY, 200 - 2 * k);
        EXPECT_TRUE(SpriteAt(windows.main, PIECE_BLOCK_A, game.flightX, game.flightY)) << "move " << k;
    }
    EXPECT_EQ(game.flightSteps, 0);
    EXPECT_EQ(game.flightStepX, -2);
    EXPECT_EQ(game.flightStepY, 0);

    OnGameTimer(GAME_TIMER);  // lands
    EXPECT_EQ(game.flightSteps, -1);
    EXPECT_EQ(game.flightX, 108);
    EXPECT_EQ(game.flightY, 172);
    EXPECT_TRUE(SpriteAt(windows.main, PIECE_BLOCK_A, 108, 172));
    EXPECT_EQ(game.board[3][5].piece, PIECE_BLOCK_A);
    EXPECT_EQ(game.flightReady, 1);
    EXPECT_EQ(game.settingUp, 0);
    EXPECT_EQ(game.placementIndex, 0);
    windows.HandlePosted();
    EXPECT_EQ(TestWindows::setupDoneCount, 1);
}

TEST(Flight, ShortFlightsOfNoneAndOneStep) {
    struct Case {
        int dx, dy;   // from the target back to the start
        int moves;    // ticks of movement until it lands
    };
    for (Case c : {Case{10, 5, 1}, Case{30, 10, 2}}) {
        TestWindows windows;
        PaintPattern(windows.main);
        OneFlight(200 + c.dx, 108 + c.dy, 6, 3, PIECE_PASS + 2);
        OnGameTimer(GAME_TIMER);
        EXPECT_EQ(game.flightSteps, c.moves - 1);
        game.queueScroll = -1;
        OnGameTimer(GAME_TIMER);
        EXPECT_EQ(game.flightX, 204);
        EXPECT_EQ(game.flightY, 108);
        EXPECT_TRUE(SpriteAt(windows.main, PIECE_PASS + 2, 204, 108)) << "the first move covers the whole way";
        if (c.moves == 2) {
            EXPECT_EQ(game.flightSteps, 0);
            EXPECT_EQ(game.flightStepX, 0);
            EXPECT_EQ(game.flightStepY, 0);
            OnGameTimer(GAME_TIMER);
            EXPECT_TRUE(SpriteAt(windows.main, PIECE_PASS + 2, 204, 108));
        }
        EXPECT_EQ(game.flightSteps, -1);
        EXPECT_EQ(game.board[6][3].piece, PIECE_PASS + 2);
    }
}

TEST(Flight, MovingTheNextWindowMovesTheStartOfLaterFlights) {
    TestWindows windows;
    SendMessage(windows.next, WM_MOVE, 0, 0);
    EXPECT_EQ(game.flightStartX, 560);
    EXPECT_EQ(game.flightStartY, 228);  // the top-left corner of its bottom row
    MoveWindow(windows.next, 520, 40, 56, 160, TRUE);
    EXPECT_EQ(game.flightStartX, 520);
    EXPECT_EQ(game.flightStartY, 168);

    MINMAXINFO info{};
    info.ptMinTrackSize = {7, 9};
    info.ptMaxTrackSize = {300, 400};
    SendMessage(windows.next, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 56);
    EXPECT_EQ(info.ptMinTrackSize.y, 9);
    EXPECT_EQ(info.ptMaxTrackSize.x, 300);
}

// What the Next window shows: the frame strips, the entries d pixels above
// their resting places, and the empty piece below entry 0 while scrolling.
gdi::Surface ExpectedColumn(int queueScroll) {
    gdi::Surface s;
    s.Resize(56, 160);
    auto put = [&](int picture, int x0, int y0) {
        const gdi::Surface& p = PictureSurface(picture);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (y0 + y >= 0 && y0 + y < 160) s.Row(y0 + y)[x0 + x] = p.Row(y)[x];
    };
    const int d = queueScroll == -1 ? 0 : (4 - queueScroll) * 8;
    for (int i = 0; i < 5; ++i) {
        put(25, 0, 32 * i);
        put(25, 44, 32 * i);
    }
    for (int i = 0; i < 6; ++i) put(game.queue[i], 12, (4 - i) * 32 - d);
    if (queueScroll != -1) {
        const gdi::Surface& empty = PictureSurface(PIECE_EMPTY);
        for (int y = 160 - d; y < 160; ++y)
            for (int x = 0; x < 32; ++x) s.Row(y)[12 + x] = empty.Row(y - 128)[x];
    }
    return s;
}

TEST(NextWindow, ShowsTheQueueAtRestAndWhileScrolling) {
    TestWindows windows;
    ResetGame();
    const word queue[6] = {PIECE_CROSS, PIECE_VERTICAL, PIECE_CURVE_LEFT_UP, PIECE_BLOCK_B, PIECE_HORIZONTAL, PIECE_START};
    for (int scroll : {-1, 0, 1, 2, 3}) {
        std::copy(queue, queue + 6, game.queue);
        game.queueScroll = static_cast<word>(scroll);
        InvalidateRect(windows.next, nullptr, FALSE);
        UpdateWindow(windows.next);
        EXPECT_EQ(TestWindows::Client(windows.next).pixels, ExpectedColumn(scroll).pixels) << "queueScroll " << scroll;
    }
}

TEST(NextWindow, TheFirstScrollStepRepaintsOnlyTheTopStrip) {
    TestWindows windows;
    ResetGame();
    const word before[6] = {PIECE_CROSS, PIECE_VERTICAL, PIECE_CURVE_LEFT_UP, PIECE_BLOCK_B, PIECE_HORIZONTAL, PIECE_START};
    std::copy(before, before + 6, game.queue);
    InvalidateRect(windows.next, nullptr, FALSE);
    UpdateWindow(windows.next);

    // The queue shifts by one and the column takes its first step. Entries
    // 0..2 are changed behind the column's back: only entries 3 and 4 may be
    // painted again, the rest is the old picture moved down.
    const word after[6] = {PIECE_VERTICAL, PIECE_CURVE_LEFT_UP, PIECE_BLOCK_B, PIECE_HORIZONTAL, PIECE_START, PIECE_CURVE_RIGHT_DOWN};
    std::copy(after, after + 6, game.queue);
    const gdi::Surface expected = ExpectedColumn(1);
    game.queue[0] = game.queue[1] = game.queue[2] = PIECE_BLOCK_C;
    game.queueScroll = 1;
    ScrollNextColumn(1);
    EXPECT_EQ(TestWindows::Client(windows.next).pixels, expected.pixels);
}

}  // namespace
