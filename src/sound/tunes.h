#pragma once

#include "rules/game_state.h"

enum SoundId : int {
    SOUND_GAME_OVER = 1,
    SOUND_START = 2,
    SOUND_STAGE_CLEARED = 3,
    SOUND_PLACE = 36,
    SOUND_LAND = 40,
    SOUND_FLOW = 46,
};

void PlaySound(int id);

// The tunes as stored: a note number each (played for a twelfth of a whole
// note), -d before a note plays it d times as long, 0 ends the tune.
extern const word TuneStart[];
extern const word TuneGameOver[];
extern const word TuneStageCleared[];
