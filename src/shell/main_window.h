#pragma once

#include "platform/win.h"

LRESULT MainWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);

// The program is ending with its windows gone (the display is lost): a name
// being typed for the table is kept and the results not yet saved are saved,
// or told on standard error when they cannot be.
void SaveResultsWithoutWindows();

// A left click at client point (x, y): resumes a paused game, then places.
void ClickBoard(HWND w, int x, int y);
