// The queue of coming pieces and the player's placements.
#pragma once

#include "rules/game_state.h"

// Where a click put the queue's head piece; placed false when it was refused.
struct Placement {
    bool placed;
    int column, row;
};

// A left click at client pixel (x, y): the head piece goes onto the square
// and the queue shifts. The caller shows the piece and starts the scroll.
Placement PlacePiece(int x, int y);
void AdvanceQueue(word fixed);  // fixed: a fixed piece to append, or PIECE_NONE for a random pipe
// One step of the Next column's scroll of a shift; true when it has come to rest.
bool ScrollQueueStep();
