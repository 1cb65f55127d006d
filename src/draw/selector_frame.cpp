#include "draw/selector_frame.h"

#include "draw/board_painting.h"
#include "draw/gdi_scope.h"
#include "rules/game_state.h"

namespace {
constexpr int kWidth = 2;
}  // namespace

void DrawSelectorFrame(HDC dc, int column, int row) {
    const int left = PixelOfSquare(column);
    const int top = PixelOfSquare(row);
    for (int y = 0; y < SQUARE_SIZE; ++y) {
        for (int x = 0; x < SQUARE_SIZE; ++x) {
            const bool ring = x < kWidth || y < kWidth || x >= SQUARE_SIZE - kWidth || y >= SQUARE_SIZE - kWidth;
            if (!ring) continue;
            SetPixel(dc, left + x, top + y, (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        }
    }
}

void RepaintSquare(HDC dc, int column, int row) {
    const int left = PixelOfSquare(column);
    const int top = PixelOfSquare(row);
    const RECT square{left, top, left + SQUARE_SIZE, top + SQUARE_SIZE};
    // The squares right of and below it paint into its last column and row, so
    // the board paints them too, kept inside this square by the clip.
    OwnedObject clip(CreateRectRgn(square.left, square.top, square.right, square.bottom));
    SelectClipRgn(dc, clip);
    PaintBoardArea(dc, square);
    SelectClipRgn(dc, nullptr);
}
