#pragma once

#include "rules/game_state.h"

constexpr UINT SCROLL_TIMER = 2;
constexpr UINT SCROLL_PERIOD_MS = 40;

void PlacePiece(int x, int y);      // a left click at client pixel (x, y)
void AdvanceQueue(word fixed);      // fixed: a fixed piece to append, or PIECE_NONE for a random pipe
void ScrollQueue();                 // one tick of the scroll timer

// Starts the Next column's four-step scroll of a shift just made (queueScroll 0,
// scroll timer running). Without a timer the shift is shown at rest at once, so
// that clicks and flights are not held up for ever.
void StartQueueScroll();
