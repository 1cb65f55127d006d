// The liquids: what DrawLiquid, the Cross arms and DrawSpill paint, pixel by
// pixel, checked against the channels of the pictures themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draw/liquid.h"
#include "draw_fixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The liquid is painted in square (1, 1), which starts at pixel (44, 44), so
// that a spill-over into column -1 or row -1 stays on the canvas.
constexpr int kSquare = 44;

// Shifts canvas pixels so that (0, 0) is the top-left corner of square (1, 1). Canvas pixel (43,
// 54) becomes (-1, 10), so paint outside the square shows up as a coordinate below 0 or above 31.
Pixels Relative(const Canvas& c) {
    Pixels out;
    for (auto [x, y] : c.PaintedPixels()) out.insert({x - kSquare, y - kSquare});
    return out;
}

// Paints one liquid at progress p on a fresh canvas, so the result holds the paint of this single
// DrawLiquid call and nothing from earlier ticks. The mode is either a direction of travel or
// LIQUID_FULL with optional cross marks.
Pixels Liquid(int piece, UINT mode, int p, UINT colours = 0) {
    ResetGame();
    // The piece and the progress must be set after ResetGame, which empties the board and replaces
    // the whole game state.
    game.board[1][1].piece = static_cast<word>(piece);
    game.cellProgress = static_cast<word>(p);
    Canvas c(128, 128);
    DrawLiquid(c.dc, 1, 1, mode, colours);
    return Relative(c);
}

// A filled rectangle, columns a..b and rows c..d, both ends included: Block(0, 3, 10, 21) is 4
// columns by 12 rows, 48 pixels.
Pixels Block(int a, int b, int c, int d) {
    Pixels out;
    for (int y = c; y <= d; ++y)
        for (int x = a; x <= b; ++x) out.insert({x, y});
    return out;
}

// The union of two sets. The left one is taken by value, so the caller's set is left unchanged.
Pixels operator+(Pixels a, const Pixels& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// std::includes needs both ranges sorted, which std::set guarantees. Equal sets pass, and an empty
// small set lies within anything.
bool Within(const Pixels& small, const Pixels& big) { return std::includes(big.begin(), big.end(), small.begin(), small.end()); }

// The checkerboard pixels of a picture: where the liquid belongs. The words
// and letters of the fixed pieces lie outside rows 9..22.
Pixels Channel(int picture) {
    LoadPictures();
    Pixels out;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (picture >= PIECE_START && (y < 9 || y > 22)) continue;
            std::uint32_t p = PicturePixel(picture, x, y);
            // Black and dark red make up the checkerboard. The grey shadow and white light along a
            // channel, and the bright disc of a Start, have other colours and so stay out.
            if (p == 0x000000 || p == 0x800000) out.insert({x, y});
        }
    return out;
}

// Draws the set as text for failure messages. Rows and columns begin at -1 so that spill-over is
// visible: pixel (0, 0) is the second character of the second line.
std::string Show(const Pixels& p) {
    std::string s;
    for (int y = -1; y < 32; ++y) {
        for (int x = -1; x < 32; ++x) s += p.count({x, y}) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// The mode is the way the liquid travels, not the side it enters by: DIR_RIGHT comes in through
// the left side.
struct Entry {
    int piece;
    UINT mode;
    Pixels beyond;  // what a full square paints outside itself
};

std::vector<Entry> Entries() {
    const Pixels none;
    // A liquid that leaves a bend through its left side also paints one column of the neighbouring
    // square, at x -1 and the channel's rows 10..21. Of the entries below, only the two bends left
    // that way do this.
    const Pixels columnLeft = Block(-1, -1, 10, 21);
    std::vector<Entry> e = {
        {PIECE_HORIZONTAL, DIR_RIGHT, none},          {PIECE_HORIZONTAL, DIR_LEFT, none},
        {PIECE_VERTICAL, DIR_DOWN, none},             {PIECE_VERTICAL, DIR_UP, none},
        {PIECE_CURVE_LEFT_UP, DIR_RIGHT, none},       {PIECE_CURVE_LEFT_UP, DIR_DOWN, columnLeft},
        {PIECE_CURVE_LEFT_DOWN, DIR_RIGHT, none},     {PIECE_CURVE_LEFT_DOWN, DIR_UP, columnLeft},
        {PIECE_CURVE_RIGHT_UP, DIR_LEFT, none},       {PIECE_CURVE_RIGHT_UP, DIR_DOWN, none},
        {PIECE_CURVE_RIGHT_DOWN, DIR_LEFT, none},     {PIECE_CURVE_RIGHT_DOWN, DIR_UP, none},
    };
    // The coloured pieces are numbered consecutively by colour. A Start and a Finish are listed
    // for travel to the right only, a Pass for both ways.
    for (int colour = 0; colour < 4; ++colour) {
        e.push_back({PIECE_START + colour, DIR_RIGHT, none});
        e.push_back({PIECE_FINISH + colour, DIR_RIGHT, none});
        e.push_back({PIECE_PASS + colour, DIR_RIGHT, none});
        e.push_back({PIECE_PASS + colour, DIR_LEFT, none});
    }
    return e;
}

TEST(Liquid, AFullSquareFillsExactlyTheChannelOfItsPicture) {
    for (const Entry& e : Entries()) {
        SCOPED_TRACE("piece " + std::to_string(e.piece) + " mode " + std::to_string(e.mode));
        Pixels got = Liquid(e.piece, e.mode, 32);
        EXPECT_EQ(got, Channel(e.piece) + e.beyond) << Show(got);
        // Filled squares repainted by the board stay inside their square.
        EXPECT_EQ(Liquid(e.piece, LIQUID_FULL, 1), Channel(e.piece));
    }
}

TEST(Liquid, EachTickPaintsOverTheLastWithoutLeavingItsShape) {
    for (const Entry& e : Entries()) {
        SCOPED_TRACE("piece " + std::to_string(e.piece) + " mode " + std::to_string(e.mode));
        // A liquid leaves its Start from the middle; below 16 a Start only
        // shows a liquid it has blocked.
        const bool start = e.piece >= PIECE_START && e.piece < PIECE_FINISH;
        const int first = start ? 16 : 1;
        const Pixels full = Liquid(e.piece, e.mode, 32);
        Pixels before = Liquid(e.piece, e.mode, first);
        // Each tick is painted on its own canvas, so every picture must contain the whole of the
        // one before it. A tick that added only its new strip would fail, and so would one that
        // painted a pixel missing from the full shape.
        for (int p = first + 1; p <= 32; ++p) {
            Pixels now = Liquid(e.piece, e.mode, p);
            EXPECT_TRUE(Within(before, now)) << "p " << p << "\n" << Show(before) << Show(now);
            EXPECT_TRUE(Within(now, full)) << "p " << p;
            before = now;
        }
    }
}

TEST(Liquid, EdgeCasesPaintExactly) {
    const int start = PIECE_START + 1, finish = PIECE_FINISH + 2;
    struct Case {
        const char* what;
        int piece;
        UINT mode;
        int p;
        Pixels expected;
    };
    // A straight pipe shows p columns, so p 4 from the left gives x 0..3, while a bend shows one
    // more: p 10 gives x 0..10. A Start counts from its middle, so p 17 gives only x 16. When it
    // blocks a liquid, p 2 gives x 2..15, whichever way the liquid travels.
    const std::vector<Case> cases = {
        {"Start at its first progress", start, DIR_RIGHT, 16, {}},
        {"Start one step on", start, DIR_RIGHT, 17, Block(16, 16, 10, 21)},
        {"Start blocking a liquid travelling right", start, DIR_RIGHT, 2, Block(2, 15, 10, 21)},
        {"Start blocking a liquid travelling left", start, DIR_LEFT, 2, Block(2, 15, 10, 21)},
        {"bend from the left, p 10: the arc is one line", PIECE_CURVE_LEFT_UP, DIR_RIGHT, 10, Block(0, 10, 10, 21)},
        {"bend from the right, p 1: two columns", PIECE_CURVE_RIGHT_DOWN, DIR_LEFT, 1, Block(30, 31, 10, 21)},
        {"straight from the right, p 1: one column", PIECE_HORIZONTAL, DIR_LEFT, 1, Block(31, 31, 10, 21)},
        {"straight up and down entered from the left", PIECE_VERTICAL, DIR_RIGHT, 4, Block(0, 3, 10, 21)},
        {"empty square", PIECE_EMPTY, DIR_RIGHT, 20, {}},
        {"Block", PIECE_BLOCK_B, DIR_DOWN, 20, {}},
        {"Finish tip complete at 22", finish, DIR_RIGHT, 22, Channel(finish)},
        {"Finish one short of its tip", finish, DIR_RIGHT, 21,
         Block(0, 17, 10, 21) + Block(0, 19, 11, 20) + Block(20, 20, 12, 19)},
    };
    for (const Case& c : cases) {
        Pixels got = Liquid(c.piece, c.mode, c.p);
        EXPECT_EQ(got, c.expected) << c.what << "\n" << Show(got);
    }
}

TEST(Liquid, ABendReachesItsExitRunAt23) {
    auto rows = [](const Pixels& p, int from, int to) {
        Pixels out;
        for (auto [x, y] : p)
            if (y >= from && y <= to) out.insert({x, y});
        return out;
    };
    // At 23 the body of the bend is full but the exit run has not begun. For the bend leaving
    // upwards, rows 0..8 are still bare; for the one leaving downwards, rows 23..31 are.
    EXPECT_EQ(Liquid(PIECE_CURVE_LEFT_UP, DIR_RIGHT, 23), rows(Channel(PIECE_CURVE_LEFT_UP), 9, 31));
    EXPECT_EQ(Liquid(PIECE_CURVE_LEFT_DOWN, DIR_RIGHT, 23), rows(Channel(PIECE_CURVE_LEFT_DOWN), 0, 22));
    // Leaving through the left side the exit run starts two columns wide.
    Pixels down = Liquid(PIECE_CURVE_LEFT_UP, DIR_DOWN, 23);
    EXPECT_TRUE(Within(Block(8, 9, 10, 21), down));
    EXPECT_FALSE(down.count({7, 15}));
}

TEST(Liquid, TheCrossArmIsHiddenUnderTheAcrossChannel) {
    // The arm functions take the square's top-left pixel rather than its column and row, and the
    // progress as an argument, so no piece or cellProgress is set up here.
    auto arm = [](bool down, int p) {
        ResetGame();
        Canvas c(128, 128);
        if (down)
            DrawCrossArmDown(c.dc, kSquare, kSquare, p, 0);
        else
            DrawCrossArmUp(c.dc, kSquare, kSquare, p, 0);
        return Relative(c);
    };
    // Progress 8 serves as the reference: while the arm passes behind the across channel, each
    // later picture must equal it exactly.
    const Pixels down8 = arm(true, 8), up8 = arm(false, 8);
    for (int p = 9; p <= 24; ++p) EXPECT_EQ(arm(true, p), down8) << "down, p " << p;
    for (int p = 9; p <= 23; ++p) EXPECT_EQ(arm(false, p), up8) << "up, p " << p;
    // The two arms come out one tick apart. Downwards, p 25 reaches row 24, which is p - 1.
    // Upwards, p 24 reaches row 7, which is 31 - p, and the same rule puts p 32 on row -1.
    EXPECT_EQ(arm(true, 25), down8 + Block(14, 17, 24, 24));
    EXPECT_EQ(arm(false, 24), up8 + Block(14, 17, 7, 7));

    // Full, the arm on the way up also fills row -1 above the square.
    const Pixels cross = Channel(PIECE_CROSS);
    const Pixels across = Block(0, 31, 10, 21);
    Pixels armPixels;
    // What remains of the Cross channel once the across band is removed: the parts above and below
    // it. A full arm must paint these and leave the band alone, since the other liquid may be
    // there.
    for (auto px : cross)
        if (!across.count(px)) armPixels.insert(px);
    EXPECT_EQ(Liquid(PIECE_CROSS, DIR_DOWN, 32), armPixels);
    EXPECT_EQ(Liquid(PIECE_CROSS, DIR_UP, 32), armPixels + Block(10, 21, -1, -1));
    EXPECT_EQ(Liquid(PIECE_CROSS, DIR_RIGHT, 32), across);
}

TEST(Liquid, AFullCrossShowsTheArmsItsMarksName) {
    LoadPictures();
    const std::uint32_t red = Pixel(flowColours[1]), yellow = Pixel(flowColours[3]);
    // The low two bits hold the colour of the across liquid and the next two that of the up and
    // down liquid, so 1 and 3 combine to 13.
    const UINT colours = 1 | (3 << 2);  // across red, up and down yellow
    struct Case {
        UINT marks;
        std::uint32_t across, arm;  // colour at (15, 15) and (15, 2); 0 for none
    };
    for (Case c : {Case{MARK_CROSS_H, red, 0}, Case{MARK_CROSS_V, 0, yellow}, Case{MARK_CROSS_H | MARK_CROSS_V, red, yellow}}) {
        ResetGame();
        game.board[1][1].piece = PIECE_CROSS;
        Canvas canvas(128, 128);
        DrawLiquid(canvas.dc, 1, 1, LIQUID_FULL | c.marks, colours);
        // Bare paper is reported as 0, matching the 0 that stands for no liquid in the cases.
        auto at = [&](int x, int y) {
            std::uint32_t p = canvas.At(kSquare + x, kSquare + y);
            return p == Canvas::kPaper ? 0u : p;
        };
        EXPECT_EQ(at(15, 15), c.across) << c.marks;
        EXPECT_EQ(at(15, 2), c.arm) << c.marks;
        EXPECT_EQ(at(15, 28), c.arm) << c.marks;
    }
}

TEST(Liquid, PaintsInTheLiquidColourAndLeavesThePenAndBrushAsFound) {
    ResetGame();
    game.board[1][1].piece = PIECE_HORIZONTAL;
    game.cellProgress = 20;
    Canvas c(128, 128);
    // A pen and brush of the test's own are selected first, so that drawing code which left
    // something else selected would be noticed.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HGDIOBJ oldPen = SelectObject(c.dc, pen);
    HGDIOBJ oldBrush = SelectObject(c.dc, brush);

    DrawLiquid(c.dc, 1, 1, DIR_RIGHT, 2);
    DrawSpill(c.dc, 2, 1, DIR_RIGHT, 3, 2);
    EXPECT_EQ(c.At(kSquare + 5, kSquare + 15), Pixel(flowColours[2]));
    // The spill lies in column 2, whose square starts at x 76, 32 pixels right of kSquare.
    EXPECT_EQ(c.At(kSquare + 32 + 3, kSquare + 15), Pixel(flowColours[3]));

    // SelectObject returns the object it replaces, so these two lines both check what was left
    // selected and put the old objects back. That has to happen before the deletes, because an
    // object must not be deleted while selected into a context.
    EXPECT_EQ(SelectObject(c.dc, oldPen), pen);
    EXPECT_EQ(SelectObject(c.dc, oldBrush), brush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// The blot points of each stage, placed for a liquid travelling right.
const std::vector<std::vector<POINT>> kBlots = {
    {{0, 10}, {1, 12}, {2, 15}, {2, 18}, {1, 20}, {0, 21}},
    {{0, 10}, {1, 10}, {3, 8}, {5, 8}, {4, 12}, {4, 14}, {5, 24}, {3, 24}, {0, 21}},
    {{0, 10}, {4, 6}, {6, 6}, {8, 8}, {8, 11}, {6, 13}, {6, 17}, {10, 21}, {10, 23}, {7, 27}, {4, 26}, {0, 21}},
};

// Turns a point given for travel to the right into the same point for another direction, by
// mirroring or swapping the axes within the 32-pixel square. Point (4, 6) becomes (27, 6) for
// left, (6, 4) for down and (6, 27) for up.
POINT PlaceBlot(POINT ab, int direction) {
    switch (direction) {
        case DIR_RIGHT: return {ab.x, ab.y};
        case DIR_LEFT: return {31 - ab.x, ab.y};
        case DIR_DOWN: return {ab.y, ab.x};
        default: return {ab.y, 31 - ab.x};
    }
}

// The right and bottom edges are exclusive, as usual for a RECT. An empty set returns the inverted
// starting values, so callers should rule it out first.
RECT Bounds(const Pixels& p) {
    RECT r{1000, 1000, -1000, -1000};
    for (auto [x, y] : p) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
    }
    return r;
}

TEST(Spill, EachStageFillsItsOutlineOnTheSideTheLiquidCameFrom) {
    for (int direction : {DIR_RIGHT, DIR_LEFT, DIR_DOWN, DIR_UP}) {
        // Reset for each direction, so stage 1 is compared with an empty set and passes trivially;
        // stages 2 and 3 are compared with the stage before.
        Pixels previous;
        for (int stage = 1; stage <= 3; ++stage) {
            SCOPED_TRACE("direction " + std::to_string(direction) + " stage " + std::to_string(stage));
            Canvas c(128, 128);
            DrawSpill(c.dc, 1, 1, direction, 0, stage);
            const Pixels got = Relative(c);
            Pixels corners;
            for (POINT ab : kBlots[stage - 1]) {
                POINT q = PlaceBlot(ab, direction);
                corners.insert({q.x, q.y});
            }
            EXPECT_TRUE(Within(corners, got)) << Show(got);
            // The corners being painted and the bounds being equal together pin the blot to its
            // outline. Stage 2 travelling right has x 0..5 and y 8..24, so the bounds are 0, 8, 6,
            // 25.
            RECT want = Bounds(corners), have = Bounds(got);
            EXPECT_EQ(std::vector<int>({have.left, have.top, have.right, have.bottom}),
                      std::vector<int>({want.left, want.top, want.right, want.bottom}));
            EXPECT_TRUE(Within(previous, got)) << "the blot grows";
            previous = got;
        }
        Canvas four(128, 128), three(128, 128);
        DrawSpill(four.dc, 1, 1, direction, 0, 4);
        DrawSpill(three.dc, 1, 1, direction, 0, 3);
        EXPECT_EQ(four.PaintedPixels(), three.PaintedPixels()) << "stage 4 shows stage 3";
    }
}

TEST(Spill, OverTheEdgeTheBlotLiesOnTheFrame) {
    struct Case {
        int column, row, direction;
        int x0, x1, y0, y1;  // where the blot must lie
    };
    // Squares start at 12 + 32 times their column or row, and the stage 3 blot is 11 pixels deep.
    // Column 15 starts at 492, giving x 492..502. Column -1 starts at -20 and the blot covers its
    // offsets 21..31, giving 1..11. Along the other axis the limits are just the canvas.
    const std::vector<Case> cases = {
        {15, 3, DIR_RIGHT, 492, 502, 0, 279},
        {-1, 3, DIR_LEFT, 1, 11, 0, 279},
        {6, 8, DIR_DOWN, 0, 503, 268, 278},
        {6, -1, DIR_UP, 0, 503, 1, 11},
    };
    for (const Case& k : cases) {
        Canvas c(504, 280);
        DrawSpill(c.dc, k.column, k.row, k.direction, 1, 3);
        Pixels got = c.PaintedPixels();
        ASSERT_FALSE(got.empty());
        RECT b = Bounds(got);
        EXPECT_GE(b.left, k.x0);
        EXPECT_LE(b.right - 1, k.x1);
        EXPECT_GE(b.top, k.y0);
        EXPECT_LE(b.bottom - 1, k.y1);
    }
}

// The three calls are a stage of 0, a colour of 4 where 0..3 exist, and a direction of 0. They
// share one canvas, so a single check at the end covers them all.
TEST(Spill, NothingForAStageOrColourItCannotShow) {
    Canvas c(128, 128);
    DrawSpill(c.dc, 1, 1, DIR_RIGHT, 0, 0);
    DrawSpill(c.dc, 1, 1, DIR_RIGHT, 4, 2);
    DrawSpill(c.dc, 1, 1, 0, 0, 2);
    EXPECT_TRUE(c.PaintedPixels().empty());
}

}  // namespace
