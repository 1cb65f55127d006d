#pragma once

#include "platform/win.h"

LRESULT MainWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);

// A left click at client point (x, y): resumes a paused game, then places.
void ClickBoard(HWND w, int x, int y);
