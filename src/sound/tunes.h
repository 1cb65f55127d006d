#pragma once

#include "rules/game_state.h"

void PlaySound(int id);

// The tunes as stored: a note number each (played for a twelfth of a whole
// note), -d before a note plays it d times as long, 0 ends the tune.
extern const word TuneStart[];
extern const word TuneGameOver[];
extern const word TuneStageCleared[];
