#include "draw/colour_marks.h"

#include "res/resources.h"
#include "rules/game_state.h"
#include "shell/player_options.h"

namespace {

// The letter's top-left inside the square: in the middle of a straight
// channel, in a bend near its inner corner, where the liquid is widest.
POINT LetterPlace(int piece) {
    switch (piece) {
        case PIECE_CURVE_LEFT_UP: return {11, 11};
        case PIECE_CURVE_LEFT_DOWN: return {11, 14};
        case PIECE_CURVE_RIGHT_UP: return {16, 11};
        case PIECE_CURVE_RIGHT_DOWN: return {16, 14};
        default: return {13, 12};
    }
}

}  // namespace

void DrawColourMark(HDC dc, int column, int row, int piece, int colour, bool across) {
    if (!options.colourMarks) return;
    // Start, Finish and Pass show their letter in their pictures already.
    if (piece < PIECE_HORIZONTAL || piece > PIECE_CROSS) return;
    if (piece == PIECE_CROSS && !across) return;
    const POINT at = LetterPlace(piece);
    const int left = PixelOfSquare(column) + at.x;
    const int top = PixelOfSquare(row) + at.y;
    const auto& rows = ColourLetterRows(colour);
    for (int y = 0; y < 7; ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#') SetPixel(dc, left + static_cast<int>(x), top + y, RGB(0, 0, 0));
}
