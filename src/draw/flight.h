#pragma once

#include "platform/win.h"

void FlyNextPiece();
void GrabSaveUnder(HWND w, HBITMAP bitmap, int x, int y);
void MoveSprite(HDC dc, int x, int y, int dx, int dy, HBITMAP sprite, HBITMAP save);
void ScrollNextColumn(int s);  // the drawing half of ScrollQueue, for the new queueScroll value
LRESULT NextWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
