#include "rules/placement.h"

#include "draw/board_painting.h"
#include "draw/flight.h"
#include "rules/progression.h"
#include "rules/random.h"
#include "shell/shell_state.h"
#include "sound/tunes.h"

void PlacePiece(int x, int y) {
    if (game.queueScroll != -1 || game.settingUp == 1) return;

    // Client pixels are unsigned 16-bit words here: a click left of or above
    // the board lands far right of or below it and is ignored.
    const int column = SquareOfPixel(static_cast<uword>(x));
    const int row = SquareOfPixel(static_cast<uword>(y));
    if (column < 0 || column >= BOARD_COLUMNS || row < 0 || row >= BOARD_ROWS) return;

    Cell& cell = game.board[column][row];
    if (pieceFlags[cell.piece] & FIXED_MASK) return;
    if (cell.marks != 0) return;

    cell.piece = game.queue[0];
    AdvanceQueue(PIECE_NONE);
    if (HDC dc = GetDC(shell.mainWindow)) {
        DrawPieceAt(dc, column, row, cell.piece);
        ReleaseDC(shell.mainWindow, dc);
    }
    PlaySound(SOUND_PLACE);
    StartQueueScroll();
}

void AdvanceQueue(word fixed) {
    for (int i = 0; i < QUEUE_LENGTH - 1; ++i) game.queue[i] = game.queue[i + 1];
    if (fixed != PIECE_NONE) {
        game.queue[5] = fixed;
        return;
    }
    // A new pipe never repeats any of the three pieces in front of it.
    word d;
    do {
        d = static_cast<word>(RandomChoice(7) + PIECE_HORIZONTAL);
    } while (d == game.queue[4] || d == game.queue[3] || d == game.queue[2]);
    game.queue[5] = d;
}

void StartQueueScroll() {
    if (SetTimer(shell.mainWindow, SCROLL_TIMER, SCROLL_PERIOD_MS, nullptr)) {
        game.queueScroll = 0;
        return;
    }
    game.queueScroll = -1;
    InvalidateRect(shell.nextWindow, nullptr, FALSE);
    UpdateWindow(shell.nextWindow);
    RefreshCursor();
}

void ScrollQueue() {
    ++game.queueScroll;
    if (game.queueScroll == 4) {
        game.queueScroll = -1;
        KillTimer(shell.mainWindow, SCROLL_TIMER);
        RefreshCursor();
    }
    ScrollNextColumn(game.queueScroll);
}
