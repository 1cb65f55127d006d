// The board: which squares and frame pieces a paint covers, and what it
// paints on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/board_painting.h"
#include "draw/liquid.h"
#include "draw_fixture.h"
#include "window_fixture.h"

namespace {

// One paint and what it must cover. Column and row bounds are inclusive, and a first above its
// last means no squares: an update lying wholly in the right band gives columns 15 to 14.
struct RangeCase {
    RECT update;
    int firstColumn, lastColumn, firstRow, lastRow;
    // A band is expected when the range reaches that edge and is not empty along it: top needs
    // firstRow 0 and at least one column.
    bool top, bottom, left, right;                    // band pieces along the range
    // A corner depends only on the two edges it joins, so it is expected even when the range holds
    // no square, as for {492, 0, 504, 280}.
    bool topLeft, topRight, bottomLeft, bottomRight;  // corners
};

// With squares of 32 pixels behind a 12-pixel frame, the first index is (left - 12) / 32 and the
// last is (right - 12) / 32 + 1, held to 14 and 7. For 100 to 140 that gives 88 / 32 = 2 and 128 /
// 32 + 1 = 5, one square more than the pixels need. The last two rows sit on either side of a
// square's edge: 43 still belongs to square 0, which brings the frame with it, while 44 begins
// square 1.
const std::vector<RangeCase> kRanges = {
    {{0, 0, 504, 280}, 0, 14, 0, 7, true, true, true, true, true, true, true, true},
    {{0, 0, 640, 480}, 0, 14, 0, 7, true, true, true, true, true, true, true, true},
    {{100, 100, 140, 140}, 2, 5, 2, 5, false, false, false, false, false, false, false, false},
    {{492, 0, 504, 280}, 15, 14, 0, 7, false, false, false, true, false, true, false, true},
    {{492, 100, 504, 140}, 15, 14, 2, 5, false, false, false, true, false, false, false, false},
    {{0, 268, 504, 280}, 0, 14, 8, 7, false, true, false, false, false, false, true, true},
    {{0, 0, 12, 12}, 0, 1, 0, 1, true, false, true, false, true, false, false, false},
    {{43, 43, 60, 60}, 0, 2, 0, 2, true, false, true, false, true, false, false, false},
    {{44, 44, 60, 60}, 1, 2, 1, 2, false, false, false, false, false, false, false, false},
};

std::string Name(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

TEST(BoardPainting, TheUpdateRectangleGivesTheRangeOfSquares) {
    for (const RangeCase& c : kRanges) {
        SquareRange s = SquaresToPaint(c.update);
        EXPECT_EQ(std::vector<int>({s.firstColumn, s.lastColumn, s.firstRow, s.lastRow}),
                  std::vector<int>({c.firstColumn, c.lastColumn, c.firstRow, c.lastRow}))
            << Name(c.update);
    }
}

TEST(BoardPainting, PaintsTheSquaresOfTheRangeAndTheFramePiecesBesideIt) {
    LoadPictures();
    for (const RangeCase& c : kRanges) {
        SCOPED_TRACE(Name(c.update));
        ResetGame();
        // The canvas is not clipped to the update rectangle, so whole squares and frame pieces
        // show even where they reach beyond it.
        Canvas canvas(504, 280);
        PaintBoardArea(canvas.dc, c.update);
        for (int col = 0; col < BOARD_COLUMNS; ++col) {
            const bool inColumns = col >= c.firstColumn && col <= c.lastColumn;
            for (int row = 0; row < BOARD_ROWS; ++row) {
                const bool inRows = row >= c.firstRow && row <= c.lastRow;
                // Probes the middle of the square: 12 of frame plus 16, so square (0, 0) is read
                // at (28, 28).
                EXPECT_EQ(canvas.Painted(32 * col + 28, 32 * row + 28), inColumns && inRows) << col << ", " << row;
            }
            // Five pixels into the band and eight along its piece; the bottom band starts at 268,
            // hence 273 below.
            EXPECT_EQ(canvas.Painted(32 * col + 20, 5), inColumns && c.top) << "top band " << col;
            EXPECT_EQ(canvas.Painted(32 * col + 20, 273), inColumns && c.bottom) << "bottom band " << col;
        }
        for (int row = 0; row < BOARD_ROWS; ++row) {
            const bool inRows = row >= c.firstRow && row <= c.lastRow;
            EXPECT_EQ(canvas.Painted(5, 32 * row + 20), inRows && c.left) << "left band " << row;
            EXPECT_EQ(canvas.Painted(497, 32 * row + 20), inRows && c.right) << "right band " << row;
        }
        EXPECT_EQ(canvas.Painted(5, 5), c.topLeft);
        EXPECT_EQ(canvas.Painted(497, 5), c.topRight);
        EXPECT_EQ(canvas.Painted(5, 273), c.bottomLeft);
        EXPECT_EQ(canvas.Painted(497, 273), c.bottomRight);
    }
}

TEST(BoardPainting, AWholePaintCopiesEveryPictureToItsPlace) {
    LoadPictures();
    ResetGame();
    // Runs through pictures 1 to 23 so that neighbours differ and a misplaced copy is noticed:
    // square (2, 7) gives 23 % 23 = 0, hence picture 1. Pictures 24 to 29 are left for the frame.
    for (int col = 0; col < BOARD_COLUMNS; ++col)
        for (int row = 0; row < BOARD_ROWS; ++row) game.board[col][row].piece = static_cast<word>(1 + (col * 8 + row) % 23);
    Canvas canvas(504, 280);
    PaintBoardArea(canvas.dc, {0, 0, 504, 280});

    // Compares the whole picture, at its own size, with the canvas from (x0, y0). As it runs after
    // the complete paint, a neighbour drawn over the edge fails it too.
    auto same = [&](int picture, int x0, int y0) {
        const gdi::Surface& p = PictureSurface(picture);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (canvas.At(x0 + x, y0 + y) != p.Row(y)[x]) return false;
        return true;
    };
    for (int col = 0; col < BOARD_COLUMNS; ++col)
        for (int row = 0; row < BOARD_ROWS; ++row)
            EXPECT_TRUE(same(game.board[col][row].piece, 32 * col + 12, 32 * row + 12)) << col << ", " << row;
    for (int col = 0; col < BOARD_COLUMNS; ++col) {
        EXPECT_TRUE(same(24, 32 * col + 12, 0));
        EXPECT_TRUE(same(24, 32 * col + 12, 268));
    }
    for (int row = 0; row < BOARD_ROWS; ++row) {
        EXPECT_TRUE(same(25, 0, 32 * row + 12));
        EXPECT_TRUE(same(25, 492, 32 * row + 12));
    }
    EXPECT_TRUE(same(26, 0, 0));
    EXPECT_TRUE(same(27, 0, 268));
    EXPECT_TRUE(same(28, 492, 0));
    EXPECT_TRUE(same(29, 492, 268));
}

TEST(BoardPainting, BeforeTheFirstStageOnlyTheFrameIsPainted) {
    LoadPictures();
    game = GameState{};  // every square PIECE_NONE
    Canvas canvas(504, 280);
    PaintBoardArea(canvas.dc, {0, 0, 504, 280});
    // The inside of the frame, 480 by 256 pixels. ASSERT ends the test at the first painted pixel
    // instead of reporting each one.
    for (int y = 12; y < 268; ++y)
        for (int x = 12; x < 492; ++x) ASSERT_FALSE(canvas.Painted(x, y)) << x << ", " << y;
    EXPECT_TRUE(canvas.Painted(0, 0));
    EXPECT_TRUE(canvas.Painted(503, 279));
}

// Square (c, r) pixel (x, y) of a whole-board canvas.
std::uint32_t SquarePixel(const Canvas& canvas, int c, int r, int x, int y) { return canvas.At(32 * c + 12 + x, 32 * r + 12 + y); }

TEST(BoardPainting, FilledSquaresRunningHeadsAndSpills) {
    LoadPictures();
    ResetGame();
    const std::uint32_t cyan = Pixel(flowColours[0]), red = Pixel(flowColours[1]), green = Pixel(flowColours[2]),
                        yellow = Pixel(flowColours[3]);
    // One progress value serves all the running heads below.
    game.cellProgress = 10;
    // A red straight, filled.
    game.board[2][3] = {PIECE_HORIZONTAL, MARK_FILLED | 1};
    // Blue running right into a straight, ten pixels in.
    game.board[3][3].piece = PIECE_HORIZONTAL;
    // The first two values are the square, the last two the direction and the spill's stage; stage
    // 0 is a head still running.
    game.flows[0] = {3, 3, 0, 0, 0, 0, DIR_RIGHT, 0};
    // Yellow running down through a Cross: the arm is painted in yellow.
    game.board[5][1].piece = PIECE_CROSS;
    game.flows[3] = {5, 1, 0, 0, 0, 0, DIR_DOWN, 0};
    // Green blocked by an empty square, its blot at stage 2.
    game.flows[2] = {9, 3, 0, 0, 0, 0, DIR_RIGHT, 2};
    // A Cross filled both ways: red across, green up and down.
    game.board[7][6] = {PIECE_CROSS, MARK_FILLED | MARK_CROSS_H | MARK_CROSS_V | 1 | (2 << 2)};

    Canvas canvas(504, 280);
    PaintBoardArea(canvas.dc, {0, 0, 504, 280});
    EXPECT_EQ(SquarePixel(canvas, 2, 3, 31, 15), red);
    EXPECT_EQ(SquarePixel(canvas, 3, 3, 9, 15), cyan);
    // Progress 10 colours x 0 to 9, so x 10 must still show the piece's picture.
    EXPECT_EQ(SquarePixel(canvas, 3, 3, 10, 15), PicturePixel(PIECE_HORIZONTAL, 10, 15));
    EXPECT_EQ(SquarePixel(canvas, 5, 1, 15, 5), yellow);
    // Row 8 is within the ten pixels of progress, yet the Cross keeps its own picture there: the
    // downward flow colours only the arm above it.
    EXPECT_EQ(SquarePixel(canvas, 5, 1, 15, 8), PicturePixel(PIECE_CROSS, 15, 8));
    EXPECT_EQ(SquarePixel(canvas, 9, 3, 4, 14), green);
    // The low two bits of the marks give the flow across (1, red) and the next two the flow up and
    // down (2, green). Where they meet, the one across shows.
    EXPECT_EQ(SquarePixel(canvas, 7, 6, 15, 15), red);
    EXPECT_EQ(SquarePixel(canvas, 7, 6, 15, 2), green);
}

TEST(BoardPainting, AHeadOutsideTheRangeIsLeftButItsSpillIsPainted) {
    LoadPictures();
    ResetGame();
    // Far enough that x 5 of the head's square would be coloured if the head were painted.
    game.cellProgress = 20;
    game.board[10][5].piece = PIECE_HORIZONTAL;
    game.flows[1] = {10, 5, 0, 0, 0, 0, DIR_RIGHT, 0};
    game.flows[2] = {12, 6, 0, 0, 0, 0, DIR_LEFT, 3};
    // And a spill over the right edge, on the frame.
    game.flows[3] = {15, 2, 0, 0, 0, 0, DIR_RIGHT, 1};
    Canvas canvas(504, 280);
    // This update gives columns and rows 0 to 1, far from all three flows.
    PaintBoardArea(canvas.dc, {0, 0, 40, 40});
    EXPECT_FALSE(canvas.Painted(32 * 10 + 12 + 5, 32 * 5 + 12 + 15));
    // Moving left, the liquid enters at the right edge, so the blot is probed at x 27, the mirror
    // of x 4.
    EXPECT_EQ(SquarePixel(canvas, 12, 6, 31 - 4, 14), Pixel(flowColours[2]));
    // Column 15 is off the board: the probe falls at x 32 * 15 + 12 + 1 = 493, on the right band.
    EXPECT_EQ(SquarePixel(canvas, 15, 2, 1, 15), Pixel(flowColours[3]));
}

TEST(BoardPainting, DrawPieceCopiesNothingWithoutAPicture) {
    LoadPictures();
    Canvas canvas(64, 64);
    DrawPiece(canvas.dc, 0, 0, PIECE_NONE);
    // One past the last picture; shell.bitmaps ends at index 29.
    DrawPiece(canvas.dc, 0, 0, 30);
    DrawPiece(canvas.dc, 0, 0, -3);
    HBITMAP kept = shell.bitmaps[5];
    shell.bitmaps[5] = nullptr;
    DrawPiece(canvas.dc, 0, 0, 5);
    // Put back before the checks, since DrawPieceAt below needs picture 5 and the table is shared
    // with other tests.
    shell.bitmaps[5] = kept;
    EXPECT_TRUE(canvas.PaintedPixels().empty());
    // Takes a square rather than pixels: (0, 0) lands at (12, 12) and ends at (43, 43).
    DrawPieceAt(canvas.dc, 0, 0, 5);
    EXPECT_FALSE(canvas.Painted(11, 11));
    EXPECT_EQ(canvas.At(12, 12), PicturePixel(5, 0, 0));
    EXPECT_EQ(canvas.At(43, 43), PicturePixel(5, 31, 31));
}

}  // namespace

namespace {

TEST(BoardPainting, APaintStaysInsideItsUpdateRegionAndRepaintsTheStatusFields) {
    TestWindows windows;
    ResetGame();
    HWND fields[3];
    for (HWND& f : fields)
        f = CreateWindow(MAKEINTATOM(TestWindows::kMainAtom), "", WS_CHILD | WS_VISIBLE, 0, 280, 40, 24, windows.main, nullptr,
                         nullptr, nullptr);
    shell.stageField = fields[0];
    shell.scoreField = fields[1];
    shell.highScoreField = fields[2];
    // With nothing left to paint in the fields, an update rectangle found later can only come from
    // the board's paint.
    for (HWND f : fields) ValidateRect(f, nullptr);
    shell.waitCursor = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    SetCursor(arrow);

    ValidateRect(windows.main, nullptr);  // what its creation left to paint
    HDC dc = GetDC(windows.main);
    // Clears the board to 0, so a pixel that is not 0 outside the update betrays a paint that
    // escaped it.
    PatBlt(dc, 0, 0, 504, 280, BLACKNESS);
    ReleaseDC(windows.main, dc);
    const RECT update{100, 100, 140, 140};
    InvalidateRect(windows.main, &update, FALSE);
    // Sends WM_PAINT at once, with no message loop. The range is squares 2 to 5, pixels 76 to 203,
    // so only clipping to the region keeps the rest black.
    UpdateWindow(windows.main);

    const gdi::Surface s = TestWindows::Client(windows.main);
    for (int y = 0; y < 280; ++y)
        for (int x = 0; x < 504; ++x) {
            const bool inside = x >= 100 && x < 140 && y >= 100 && y < 140;
            if (!inside) {
                ASSERT_EQ(s.Row(y)[x], 0u) << x << ", " << y;
            }
        }
    // Square (2, 2) starts at 76, so pixel 100 is its 24th: the picture stays aligned to the
    // board, not to the update's corner.
    EXPECT_EQ(s.Row(100)[100], PicturePixel(PIECE_EMPTY, 24, 24));  // square (2, 2)
    for (HWND f : fields) {
        RECT r;
        EXPECT_TRUE(GetUpdateRect(f, &r, FALSE));
    }
    // The paint must leave no mouse capture behind and the cursor as it was before.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetCursor(), arrow);
    for (HWND f : fields) DestroyWindow(f);
    // The shell record outlives this test, so it must not keep handles of destroyed windows.
    shell.stageField = shell.scoreField = shell.highScoreField = nullptr;
}

}  // namespace
