// The game's sounds: three tunes and single effect notes on voice 1.
#include "sound/tunes.h"

#include "platform/win.h"

namespace {

constexpr int TUNE_LENGTH = 12;    // a twelfth of a whole note
constexpr int EFFECT_LENGTH = 32;
constexpr int CLOSING_LENGTH = 128;
constexpr int HIGH_TONE_STEP = 12;  // an octave

const word* TuneOf(int id) {
    switch (id) {
    case SOUND_GAME_OVER: return TuneGameOver;
    case SOUND_START: return TuneStart;
    case SOUND_STAGE_CLEARED: return TuneStageCleared;
    default: return nullptr;
    }
}

void QueueTune(const word* tune, int transpose) {
    for (const word* at = tune; *at != 0; ++at) {
        int length = TUNE_LENGTH;
        if (*at < 0) {
            length = TUNE_LENGTH / -*at;
            ++at;
            if (*at == 0) break;  // a prefix with nothing after it ends the tune too
        }
        SetVoiceNote(1, *at + transpose, length, 0);
    }
}

}  // namespace

// A new sound never cuts into one still playing: it is dropped. Even a sound
// switched off in the settings stops the driver and plays the closing rest.
void PlaySound(int id) {
    if (game.soundFlags == 0) return;
    if (CountVoiceNotes(1) != 0) return;
    StopSound();
    const int transpose = (game.soundFlags & SOUND_HIGH_TONE) ? HIGH_TONE_STEP : 0;
    if (id < 10) {
        const word* tune = TuneOf(id);
        if ((game.soundFlags & SOUND_MUSIC) && tune) QueueTune(tune, transpose);
    } else if (game.soundFlags & SOUND_EFFECTS) {
        SetVoiceNote(1, id + transpose, EFFECT_LENGTH, 0);
    }
    SetVoiceNote(1, 0, CLOSING_LENGTH, 0);
    StartSound();
}

const word TuneStart[] = {
    40, 42, 44, 45, 44, 42, -2, 44, 40, 52, 51, 49, -2, 47, 45, -2, 44, 42, -3, 44, -3, 40,
    45, 47, 49, -3, 47, 42, 44, 45, -3, 44, -3, 42, -2, 47, 45, -3, 44, 0,
};
const word TuneGameOver[] = {
    40, 39, 37, 39, 37, 35, 37, 35, 33, -3, 32, -3, 42, -3, 39, -3, 40, 0,
};
const word TuneStageCleared[] = {
    40, 42, 44, 45, 47, 45, -3, 44, -3, 47, -2, 45, 47, -2, 49, 51, -3, 52, 0,
};
