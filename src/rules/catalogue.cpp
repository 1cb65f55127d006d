#include "rules/game_state.h"

const uword pieceFlags[PIECE_TYPE_COUNT] = {
    0x000, 0x000,                               // none, empty square
    0x003, 0x00C, 0x00A, 0x006, 0x009, 0x005,   // straights and bends
    0x00F,                                      // Cross
    0x400, 0x400, 0x400,                        // Blocks
    0x051, 0x091, 0x111, 0x211,                 // Starts, open to the right
    0x062, 0x0A2, 0x122, 0x222,                 // Finishes, open to the left
    0x043, 0x083, 0x103, 0x203,                 // Passes, open both ways
};

GameState game;
