// Where the window frame meets the menus: the frame code lays out and paints
// the menu bar of a window through these, and hands it mouse and keyboard
// entry into the bar. Implemented by the menu code.
#pragma once

#include "platform/win.h"

namespace menus {

int BarHeight(HMENU menu, int width);                      // 0 for no menu
void PaintBar(HDC dc, const RECT& bar, HMENU menu, int highlighted);  // highlighted: item index or -1
int BarItemAt(HMENU menu, const RECT& bar, POINT p);       // item index under p (same coordinates as bar) or -1

// Runs the menu loop of window w (modal, nested GetMessage) entered by a click
// on bar item `item`, by Alt/F10 (item -1: the bar is selected, nothing open)
// or by Alt+letter (`mnemonic` non-zero). Sends WM_COMMAND for a chosen item.
void TrackBar(HWND w, int item, unsigned mnemonic);

// The bar item the menu loop has selected in w's bar (-1 for none): the frame
// paints it inverted.
int HighlightedBarItem(HWND w);

// Another program took the focus: an open menu closes with nothing chosen,
// as a click outside it would close it.
void CloseForOtherProgram();

// The system menu (Restore, Move, Minimize, Close) of window w at screen point p.
void TrackSystemMenu(HWND w, POINT p);

// The system menu of a minimised window, opened above its icon. A double
// click on the icon while it is open chooses Restore.
void TrackIconMenu(HWND w);

}  // namespace menus
