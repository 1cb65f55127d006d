/*
 * Paints captioned number fields and a blank panel, both framed by DrawPanelFrame.
 */
#pragma once

#include "platform/win.h"

LRESULT FieldWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT PanelWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
void DrawPanelFrame(HWND w, HDC dc);
