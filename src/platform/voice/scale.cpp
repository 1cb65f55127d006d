#include "platform/voice/scale.h"

#include <cmath>

namespace sound {

double NoteFrequency(int note) {
    return REFERENCE_HZ * std::exp2((note - REFERENCE_NOTE) / 12.0);
}

double NoteSamples(int length, int dots) {
    // 1 + 1/2 + 1/4 + ... over `dots` halvings is 2 - 2^-dots.
    return WHOLE_NOTE_SAMPLES * (2.0 - std::exp2(-dots)) / length;
}

}  // namespace sound
