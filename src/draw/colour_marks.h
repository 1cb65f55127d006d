#pragma once

#include "platform/win.h"

// With colour marks on, a full pipe square carries its liquid's letter (B, R,
// G or Y) in black inside the liquid, so that the liquids differ without
// colour. `across` is false for the up-and-down arm of a Cross, whose middle
// lies under the across channel.
void DrawColourMark(HDC dc, int column, int row, int piece, int colour, bool across);
