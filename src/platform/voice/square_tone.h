// The synthesiser: a plain square wave with a short linear attack and release,
// the tone of the simple sound chips the game was written for, without clicks.
#pragma once

#include <cstdint>

namespace sound {

constexpr int ENVELOPE_SAMPLES = 144;  // 3 ms of attack and 3 ms of release
constexpr int TONE_AMPLITUDE = 6000;   // about a fifth of full scale

// One note's tone: a 32-bit phase step per sample (0 for a rest).
struct SquareTone {
    std::uint32_t step = 0;

    static SquareTone ForNote(int note);  // note 0 is a rest

    // Writes `count` samples starting at sample `offset` of a note `length`
    // samples long. Each note starts at phase 0, so a sample depends only on
    // its position: rendering in any chunking gives the same waveform.
    void Render(std::int16_t* out, std::uint32_t offset, std::uint32_t count, std::uint32_t length) const;
};

}  // namespace sound
