#pragma once

#include "platform/win.h"

void DrawPiece(HDC dc, int x, int y, int picture);
void DrawPieceAt(HDC dc, int column, int row, int piece);
void PaintBoard();
