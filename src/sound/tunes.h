#pragma once

enum SoundId : int {
    SOUND_GAME_OVER = 1,
    SOUND_START = 2,
    SOUND_STAGE_CLEARED = 3,
    SOUND_PLACE = 36,
    SOUND_LAND = 40,
    SOUND_FLOW = 46,
};

void PlaySound(int id);
