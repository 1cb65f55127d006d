// The liquids: solid shapes of one colour painted over the checkerboard of a
// square's channel. A shape for a larger progress always contains the shape
// for a smaller one, so each tick paints over the last and nothing is erased.
// Nothing here allocates: point lists live in fixed local arrays.
#include "draw/liquid.h"

#include <algorithm>

#include "draw/colour_marks.h"
#include "draw/gdi_scope.h"
#include "rules/game_state.h"

const COLORREF flowColours[FLOW_COLOURS] = {
    PALETTERGB(0, 255, 255),  // blue liquid, painted cyan
    PALETTERGB(255, 0, 0),
    PALETTERGB(0, 255, 0),
    PALETTERGB(255, 255, 0),
};

namespace {

// The outer wall of a bend that comes in from the left and leaves upwards,
// from the end of the entry run to the start of the exit run. (18, 18) stands
// twice, as it always has: the liquid takes one tick longer on that corner.
constexpr POINT kBendArc[14] = {
    {10, 21}, {12, 21}, {13, 20}, {15, 20}, {16, 19}, {17, 19}, {18, 18},
    {18, 18}, {19, 17}, {19, 16}, {20, 15}, {20, 13}, {21, 12}, {21, 10},
};

// Spill blots of a liquid travelling right and blocked at the left side of a
// square: a runs into the square, b along its side.
constexpr POINT kSpillShapes[27] = {
    {0, 10}, {1, 12}, {2, 15}, {2, 18}, {1, 20}, {0, 21},
    {0, 10}, {1, 10}, {3, 8}, {5, 8}, {4, 12}, {4, 14}, {5, 24}, {3, 24}, {0, 21},
    {0, 10}, {4, 6}, {6, 6}, {8, 8}, {8, 11}, {6, 13}, {6, 17}, {10, 21}, {10, 23}, {7, 27}, {4, 26}, {0, 21},
};
constexpr int kSpillBounds[4] = {0, 6, 15, 27};

constexpr int kCase_BothArms = -1;

// A pen and a brush of one liquid colour, selected into a context for as long
// as this lives; `ok` is false when either could not be made or selected, and
// then nothing is left behind. The pens and brushes are made once per colour
// and kept: painting a tick allocates nothing.
class LiquidInk {
public:
    LiquidInk(HDC dc, int colour) : pen_(dc, Pen(colour)), brush_(dc, pen_ ? Brush(colour) : nullptr) {}
    bool ok() const { return static_cast<bool>(brush_); }

private:
    static HPEN Pen(int colour) {
        static HPEN pens[FLOW_COLOURS];
        if (!pens[colour]) pens[colour] = CreatePen(PS_INSIDEFRAME, 1, flowColours[colour]);
        return pens[colour];
    }
    static HBRUSH Brush(int colour) {
        static HBRUSH brushes[FLOW_COLOURS];
        if (!brushes[colour]) brushes[colour] = CreateSolidBrush(flowColours[colour]);
        return brushes[colour];
    }

    Selection pen_;  // put back after the brush
    Selection brush_;
};

// Fills columns a..b and rows c..d of the square at (X, Y); a range whose
// first value exceeds its last is empty.
void Block(HDC dc, int X, int Y, int a, int b, int c, int d) {
    if (a > b || c > d) return;
    Rectangle(dc, X + a, Y + c, X + b + 1, Y + d + 1);
}

// One row, columns a..b, as a line (its end point is not painted).
void Row(HDC dc, int X, int Y, int row, int a, int b) {
    MoveTo(dc, X + a, Y + row);
    LineTo(dc, X + b + 1, Y + row);
}

// How each arc point is placed in the square.
enum class Place { XY, X_FlipY, FlipX_Y, FlipX_FlipY, YX, FlipY_X, FlipY_FlipX, Y_FlipX };

POINT Placed(POINT a, Place how) {
    switch (how) {
        case Place::XY: return {a.x, a.y};
        case Place::X_FlipY: return {a.x, 31 - a.y};
        case Place::FlipX_Y: return {31 - a.x, a.y};
        case Place::FlipX_FlipY: return {31 - a.x, 31 - a.y};
        case Place::YX: return {a.y, a.x};
        case Place::FlipY_X: return {31 - a.y, a.x};
        case Place::FlipY_FlipX: return {31 - a.y, 31 - a.x};
        case Place::Y_FlipX: return {a.y, 31 - a.x};
    }
    return a;
}

// The first min(p - 9, 14) points of the arc and one corner, from p = 10 on.
void ArcPolygon(HDC dc, int X, int Y, int p, Place how, POINT corner) {
    if (p < 10) return;
    int n = std::min(p - 9, 14);
    POINT points[15];
    for (int i = 0; i < n; ++i) {
        POINT q = Placed(kBendArc[i], how);
        points[i] = {X + q.x, Y + q.y};
    }
    points[n] = {X + corner.x, Y + corner.y};
    Polygon(dc, points, n + 1);
}

// A liquid leaves its own Start from the middle, at progress 16.
void StartBlock(HDC dc, int X, int Y, int p) {
    if (p > 16)
        Block(dc, X, Y, 16, p - 1, 10, 21);
    else if (p < 16)
        Block(dc, X, Y, p, 15, 10, 21);
}

void EnteredFromLeft(HDC dc, int X, int Y, int p, uword f) {
    int m = std::min(p, 10);
    if ((f & OPEN_RIGHT) && (f & IS_START)) {
        StartBlock(dc, X, Y, p);
    } else if (f & OPEN_RIGHT) {
        Block(dc, X, Y, 0, p - 1, 10, 21);
    } else if (f & (OPEN_UP | OPEN_DOWN)) {
        Block(dc, X, Y, 0, m - 1, 10, 21);
        ArcPolygon(dc, X, Y, p, (f & OPEN_DOWN) ? Place::X_FlipY : Place::XY, (f & OPEN_UP) ? POINT{10, 10} : POINT{10, 21});
        if (p > 22) {
            if (f & OPEN_UP)
                Block(dc, X, Y, 10, 21, 32 - p, 9);
            else
                Block(dc, X, Y, 10, 21, 22, p - 1);
        }
    } else if (f & IS_FINISH) {
        Block(dc, X, Y, 0, std::min(p, 18) - 1, 10, 21);
        if (p > 18) Block(dc, X, Y, 0, std::min(p, 20) - 1, 11, 20);
        if (p > 20) Block(dc, X, Y, 20, 20, 12, 19);
        if (p > 21) Block(dc, X, Y, 21, 21, 14, 17);
    }
}

void EnteredFromRight(HDC dc, int X, int Y, int p, uword f) {
    int m = std::min(p, 10);
    if (f & OPEN_LEFT) {
        Block(dc, X, Y, 32 - p, 31, 10, 21);
    } else if (f & IS_START) {
        StartBlock(dc, X, Y, p);
    } else if (f & (OPEN_UP | OPEN_DOWN)) {
        // m + 1 columns on the entry run: 31 - m, not 32 - m.
        Block(dc, X, Y, 31 - m, 31, 10, 21);
        ArcPolygon(dc, X, Y, p, (f & OPEN_DOWN) ? Place::FlipX_FlipY : Place::FlipX_Y, (f & OPEN_UP) ? POINT{21, 10} : POINT{21, 21});
        if (p > 22) {
            if (f & OPEN_UP)
                Block(dc, X, Y, 10, 21, 32 - p, 9);
            else
                Block(dc, X, Y, 10, 21, 22, p - 1);
        }
    }
}

bool IsCross(uword f) { return (f & 0x00F) == 0x00F; }

void EnteredFromTop(HDC dc, int X, int Y, int p, uword f, UINT colours) {
    int m = std::min(p, 10);
    if (IsCross(f)) {
        DrawCrossArmDown(dc, X, Y, p, colours);
    } else if (f & OPEN_DOWN) {
        Block(dc, X, Y, 10, 21, 0, p - 1);
    } else if (f & (OPEN_LEFT | OPEN_RIGHT)) {
        Block(dc, X, Y, 10, 21, 0, m - 1);
        ArcPolygon(dc, X, Y, p, (f & OPEN_LEFT) ? Place::YX : Place::FlipY_X, (f & OPEN_LEFT) ? POINT{10, 10} : POINT{21, 10});
        if (p > 22) {
            if (f & OPEN_RIGHT)
                Block(dc, X, Y, 22, p - 1, 10, 21);
            else
                Block(dc, X, Y, 31 - p, 9, 10, 21);  // reaches column -1 at p = 32
        }
    }
}

void EnteredFromBottom(HDC dc, int X, int Y, int p, uword f, UINT colours) {
    int m = std::min(p, 10);
    if (IsCross(f)) {
        DrawCrossArmUp(dc, X, Y, p, colours);
    } else if (f & OPEN_UP) {
        Block(dc, X, Y, 10, 21, 32 - p, 31);
    } else if (f & (OPEN_LEFT | OPEN_RIGHT)) {
        Block(dc, X, Y, 10, 21, 32 - m, 31);
        ArcPolygon(dc, X, Y, p, (f & OPEN_RIGHT) ? Place::FlipY_FlipX : Place::Y_FlipX, (f & OPEN_LEFT) ? POINT{10, 21} : POINT{21, 21});
        if (p > 22) {
            if (f & OPEN_LEFT)
                Block(dc, X, Y, 31 - p, 9, 10, 21);  // reaches column -1 at p = 32
            else
                Block(dc, X, Y, 22, p - 1, 10, 21);
        }
    }
}

bool OnBoard(int column, int row) { return column >= 0 && column < BOARD_COLUMNS && row >= 0 && row < BOARD_ROWS; }

}  // namespace

void DrawLiquid(HDC dc, int column, int row, UINT mode, UINT colours) {
    if (!OnBoard(column, row)) return;  // only squares of the board have a piece to fill
    int piece = game.board[column][row].piece;
    uword f = (piece >= 0 && piece < PIECE_TYPE_COUNT) ? pieceFlags[piece] : 0;

    int p;
    int kase;
    if (mode & LIQUID_FULL) {
        p = 32;
        if ((mode & MARK_CROSS_V) && (mode & MARK_CROSS_H))
            kase = kCase_BothArms;
        else if (mode & MARK_CROSS_V)
            kase = DIR_DOWN;
        else if (mode & MARK_CROSS_H)
            kase = DIR_RIGHT;
        else if (f & OPEN_LEFT)
            kase = DIR_RIGHT;
        else if (f & OPEN_RIGHT)
            kase = DIR_LEFT;
        else
            kase = DIR_DOWN;
    } else {
        p = game.cellProgress;
        kase = static_cast<int>(mode);
    }

    LiquidInk ink(dc, colours & 3);
    if (!ink.ok()) return;

    int X = PixelOfSquare(column);
    int Y = PixelOfSquare(row);
    switch (kase) {
        case DIR_RIGHT: EnteredFromLeft(dc, X, Y, p, f); break;
        case DIR_LEFT: EnteredFromRight(dc, X, Y, p, f); break;
        case DIR_DOWN: EnteredFromTop(dc, X, Y, p, f, colours); break;
        case DIR_UP: EnteredFromBottom(dc, X, Y, p, f, colours); break;
        case kCase_BothArms:
            Block(dc, X, Y, 0, 31, 10, 21);
            DrawCrossArmDown(dc, X, Y, 32, colours);
            break;
        default: break;
    }
    if (p == 32) DrawColourMark(dc, column, row, piece, static_cast<int>(colours & 3), kase != DIR_DOWN && kase != DIR_UP);
}

// The up-and-down arm of a Cross is hidden under the across channel in rows
// 8 to 23.
void DrawCrossArmDown(HDC dc, int X, int Y, int p, UINT colours) {
    LiquidInk ink(dc, (colours >> 2) & 3);
    if (!ink.ok()) return;
    Block(dc, X, Y, 10, 21, 0, std::min(p, 6) - 1);
    if (p >= 7) Row(dc, X, Y, 6, 11, 20);
    if (p >= 8) Row(dc, X, Y, 7, 14, 17);
    if (p >= 25) Row(dc, X, Y, 24, 14, 17);
    if (p >= 26) Row(dc, X, Y, 25, 11, 20);
    if (p >= 27) Block(dc, X, Y, 10, 21, 26, p - 1);
}

// Coming up, the upper half shows one tick earlier than a mirror image of the
// way down would, and at p = 32 the last block reaches row -1.
void DrawCrossArmUp(HDC dc, int X, int Y, int p, UINT colours) {
    LiquidInk ink(dc, (colours >> 2) & 3);
    if (!ink.ok()) return;
    Block(dc, X, Y, 10, 21, 32 - std::min(p, 6), 31);
    if (p >= 7) Row(dc, X, Y, 25, 11, 20);
    if (p >= 8) Row(dc, X, Y, 24, 14, 17);
    if (p >= 24) Row(dc, X, Y, 7, 14, 17);
    if (p >= 25) Row(dc, X, Y, 6, 11, 20);
    if (p >= 26) Block(dc, X, Y, 10, 21, 31 - p, 5);
}

void DrawSpill(HDC dc, int column, int row, int direction, int colour, int stage) {
    if (stage < 1 || colour < 0 || colour >= FLOW_COLOURS) return;
    int s = std::min(stage, 3);
    int X = PixelOfSquare(column);
    int Y = PixelOfSquare(row);

    POINT points[12];
    int n = 0;
    for (int i = kSpillBounds[s - 1]; i < kSpillBounds[s]; ++i) {
        POINT ab = kSpillShapes[i];
        POINT q;
        switch (direction) {
            case DIR_RIGHT: q = {ab.x, ab.y}; break;
            case DIR_LEFT: q = {31 - ab.x, ab.y}; break;
            case DIR_DOWN: q = {ab.y, ab.x}; break;
            case DIR_UP: q = {ab.y, 31 - ab.x}; break;
            default: return;
        }
        points[n++] = {X + q.x, Y + q.y};
    }

    LiquidInk ink(dc, static_cast<int>(colour));
    if (!ink.ok()) return;
    Polygon(dc, points, n);
}
