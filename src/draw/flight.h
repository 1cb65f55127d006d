#pragma once

#include "platform/win.h"

void GrabSaveUnder(HWND w, HBITMAP bitmap, int x, int y);
void MoveSprite(HDC dc, int x, int y, int dx, int dy, HBITMAP sprite, HBITMAP save);
// One step of the flying piece on the main window, from (x, y) by (dx, dy).
void MoveFlyingSprite(int x, int y, int dx, int dy, int piece);void ScrollNextColumn(int s);  // the drawing half of a scroll step, for the new queueScroll value
LRESULT NextWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
