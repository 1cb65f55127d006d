#pragma once

#include "platform/win.h"

LRESULT MainWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
