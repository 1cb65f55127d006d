// Playing without the mouse: the arrow keys move a selector over the board and
// Enter (or Space while the game runs) drops the head of the queue on it, as a
// click on that square would.
#pragma once

#include "platform/win.h"

// WM_KEYDOWN of the main window: true when the key was the selector's.
bool OnSelectorKey(HWND w, int virtualKey);

// Space while the game runs: drops on the selector when it shows; false if it
// does not, so the key keeps its old meaning.
bool DropOnSelector(HWND w);

// A mouse move over the board hands play back to the mouse.
void OnBoardMouseMove(HWND w, int x, int y);

// Draws the selector again after anything painted the board. It stays off the
// board while the setup flight runs, so that no flying piece saves it.
void RedrawSelector(HWND w);

// The square the selector shows, false when it is hidden.
bool SelectorSquare(int& column, int& row);
