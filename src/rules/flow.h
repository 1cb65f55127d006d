// The liquids, one tick at a time.
#pragma once

#include "rules/game_output.h"

enum TickOutcome { TICK_GOES_ON, TICK_STAGE_CLEARED, TICK_GAME_OVER };

// One step of the liquids: the start delay first, then the progress in the
// head squares, the heads moving on, the spills and the Finish rule. Says
// whether a spill has now been painted through (the game is over) or every
// liquid has stopped at its Finish (the stage is cleared).
TickOutcome AdvanceFlows(GameOutput& out);
