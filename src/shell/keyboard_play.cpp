#include "shell/keyboard_play.h"

#include <algorithm>

#include "draw/selector_frame.h"
#include "rules/game_state.h"
#include "shell/main_window.h"

namespace {

struct Selector {
    int column = 7, row = 3;  // where the first arrow shows it
    bool shown = false;
    bool drawn = false;  // its pixels are on the board
};
Selector selector;

void Draw(HWND w) {
    if (!selector.shown) return;
    // The flight starts on a freshly painted board and saves what lies under
    // each piece: nothing of the selector may be there.
    if (game.settingUp) {
        selector.drawn = false;
        return;
    }
    if (HDC dc = GetDC(w)) {
        DrawSelectorFrame(dc, selector.column, selector.row);
        ReleaseDC(w, dc);
        selector.drawn = true;
    }
}

void Erase(HWND w) {
    if (selector.drawn && !game.settingUp) {
        if (HDC dc = GetDC(w)) {
            RepaintSquare(dc, selector.column, selector.row);
            ReleaseDC(w, dc);
        }
    }
    selector.drawn = false;
}

void Move(HWND w, int dx, int dy) {
    if (selector.shown) {
        const int column = std::clamp(selector.column + dx, 0, BOARD_COLUMNS - 1);
        const int row = std::clamp(selector.row + dy, 0, BOARD_ROWS - 1);
        if (column == selector.column && row == selector.row) return;
        Erase(w);
        selector.column = column;
        selector.row = row;
    }
    // A first press, or the first after the mouse took over, only shows it.
    selector.shown = true;
    Draw(w);
}

void Drop(HWND w) {
    ClickBoard(w, PixelOfSquare(selector.column) + SQUARE_SIZE / 2, PixelOfSquare(selector.row) + SQUARE_SIZE / 2);
    Draw(w);
}

}  // namespace

bool OnSelectorKey(HWND w, int virtualKey) {
    switch (virtualKey) {
        case VK_LEFT: Move(w, -1, 0); return true;
        case VK_RIGHT: Move(w, 1, 0); return true;
        case VK_UP: Move(w, 0, -1); return true;
        case VK_DOWN: Move(w, 0, 1); return true;
        case VK_RETURN:
            if (!selector.shown) return false;
            Drop(w);
            return true;
        default: return false;
    }
}

bool DropOnSelector(HWND w) {
    if (!selector.shown) return false;
    Drop(w);
    return true;
}

void OnBoardMouseMove(HWND w, int x, int y) {
    if (!selector.shown) return;
    if (x < FRAME_WIDTH || y < FRAME_WIDTH || x >= PixelOfSquare(BOARD_COLUMNS) || y >= PixelOfSquare(BOARD_ROWS)) return;
    Erase(w);
    selector.shown = false;
}

void RedrawSelector(HWND w) { Draw(w); }

bool SelectorSquare(int& column, int& row) {
    if (!selector.shown) return false;
    column = selector.column;
    row = selector.row;
    return true;
}
