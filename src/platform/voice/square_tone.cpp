/*
 * Turns a note number into a phase step and renders any slice of the note as a square wave under a
 * linear ramp.
 */
#include "platform/voice/square_tone.h"

#include <algorithm>
#include <cmath>

#include "platform/voice/scale.h"

namespace sound {

SquareTone SquareTone::ForNote(int note) {
    if (note <= 0) return {};
    double cycles = NoteFrequency(note) / SAMPLE_RATE;  // of a full turn, per sample
    // A full turn is 2^32, so 440 Hz gives a step of 39370534 and the phase wraps by itself.
    return {static_cast<std::uint32_t>(std::llround(cycles * 4294967296.0))};
}

void SquareTone::Render(std::int16_t* out, std::uint32_t offset, std::uint32_t count, std::uint32_t length) const {
    if (step == 0) {
        std::fill(out, out + count, std::int16_t{0});
        return;
    }
    // A note shorter than attack plus release ramps up and down in halves.
    const std::uint32_t ramp = std::max<std::uint32_t>(1, std::min<std::uint32_t>(ENVELOPE_SAMPLES, length / 2));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t at = offset + i;
        const std::uint32_t phase = static_cast<std::uint32_t>(std::uint64_t{at} * step);
        const std::uint32_t fromEnd = length - at;
        // The nearer end sets the level: in a 1000-sample note, sample 72 gets 3000 and sample 999
        // gets 41. The slice must stay within `length`, or fromEnd wraps.
        const std::uint32_t edge = std::min({at, fromEnd, ramp});
        const int level = TONE_AMPLITUDE * static_cast<int>(edge) / static_cast<int>(ramp);
        out[i] = static_cast<std::int16_t>(phase < 0x80000000u ? level : -level);
    }
}

}  // namespace sound
