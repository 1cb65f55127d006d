#pragma once

#include "platform/win.h"

void DrawPiece(HDC dc, int x, int y, int picture);
void DrawPieceAt(HDC dc, int column, int row, int piece);
void PaintBoard();

// The squares a paint of `update` repaints: columns and rows first..last, an
// empty range when first > last.
struct SquareRange {
    int firstColumn, lastColumn;
    int firstRow, lastRow;
};
SquareRange SquaresToPaint(const RECT& update);

// What PaintBoard paints inside its paint: the frame next to the range, the
// squares, the liquids and the spills, on `dc` for the update rectangle.
void PaintBoardArea(HDC dc, const RECT& update);
