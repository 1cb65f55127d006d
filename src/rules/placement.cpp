#include "rules/placement.h"

#include "rules/random.h"

Placement PlacePiece(int x, int y) {
    constexpr Placement refused{false, 0, 0};
    if (game.queueScroll != -1 || game.settingUp == 1) return refused;

    // Client pixels are unsigned 16-bit words here: a click left of or above
    // the board lands far right of or below it and is ignored.
    const int column = SquareOfPixel(static_cast<uword>(x));
    const int row = SquareOfPixel(static_cast<uword>(y));
    if (column < 0 || column >= BOARD_COLUMNS || row < 0 || row >= BOARD_ROWS) return refused;

    Cell& cell = game.board[column][row];
    if (pieceFlags[cell.piece] & FIXED_MASK) return refused;
    if (cell.marks != 0) return refused;

    cell.piece = game.queue[0];
    AdvanceQueue(PIECE_NONE);
    return {true, column, row};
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

bool ScrollQueueStep() {
    ++game.queueScroll;
    if (game.queueScroll != 4) return false;
    game.queueScroll = -1;
    return true;
}
