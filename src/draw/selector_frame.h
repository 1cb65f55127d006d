#pragma once

#include "platform/win.h"

// The keyboard selector: a dotted frame two pixels wide along the inside of a
// square's edge, black and white in turn so that it shows on every picture and
// every liquid. Drawing it again gives the same pixels.
void DrawSelectorFrame(HDC dc, int column, int row);

// Puts square (column, row) back as the board paints it, frame and all.
void RepaintSquare(HDC dc, int column, int row);
