/*
 * Paints liquid in board squares, growing with progress, and spills by stage.
 */
#pragma once

#include "platform/win.h"
#include "rules/game_state.h"

// How each liquid colour is painted.
extern const COLORREF flowColours[FLOW_COLOURS];

// Without this bit, mode is the travel direction and game.cellProgress the progress.
constexpr UINT LIQUID_FULL = 0x8000;

void DrawLiquid(HDC dc, int column, int row, UINT mode, UINT colours);
void DrawCrossArmDown(HDC dc, int x, int y, int p, UINT colours);
void DrawCrossArmUp(HDC dc, int x, int y, int p, UINT colours);
void DrawSpill(HDC dc, int column, int row, int direction, int colour, int stage);
