#include "draw/selector_frame.h"

#include "draw/board_painting.h"

namespace {
constexpr int kSquare = 32;
constexpr int kBand = 12;
constexpr int kWidth = 2;
}  // namespace

void DrawSelectorFrame(HDC dc, int column, int row) {
    const int left = kBand + kSquare * column;
    const int top = kBand + kSquare * row;
    for (int y = 0; y < kSquare; ++y) {
        for (int x = 0; x < kSquare; ++x) {
            const bool ring = x < kWidth || y < kWidth || x >= kSquare - kWidth || y >= kSquare - kWidth;
            if (!ring) continue;
            SetPixel(dc, left + x, top + y, (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        }
    }
}

void RepaintSquare(HDC dc, int column, int row) {
    const int left = kBand + kSquare * column;
    const int top = kBand + kSquare * row;
    const RECT square{left, top, left + kSquare, top + kSquare};
    // The squares right of and below it paint into its last column and row, so
    // the board paints them too, kept inside this square by the clip.
    HRGN clip = CreateRectRgn(square.left, square.top, square.right, square.bottom);
    SelectClipRgn(dc, clip);
    PaintBoardArea(dc, square);
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
}
