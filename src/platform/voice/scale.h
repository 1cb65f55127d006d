// The driver's musical scale and tempo: what pitch a note number sounds at and
// how many samples a note of a given length lasts.
#pragma once

#include <cstdint>

namespace sound {

// Everything is rendered at 48 kHz: a millisecond is exactly 48 samples, so the
// virtual clock and the sample count never disagree.
constexpr int SAMPLE_RATE = 48000;
constexpr int SAMPLES_PER_MS = SAMPLE_RATE / 1000;

// Note numbers count semitones, 0 is a rest. Note 49 is A4 = 440 Hz, so note 40
// is middle C (261.63 Hz); the tunes' range 32..52 sits in the octave around
// middle C, and with the high tone (+12) in the octave above.
constexpr int HIGHEST_NOTE = 84;  // 3322 Hz
constexpr int REFERENCE_NOTE = 49;
constexpr double REFERENCE_HZ = 440.0;

// The default tempo is 120 quarter notes a minute: a whole note lasts 2 s.
constexpr int WHOLE_NOTE_MS = 2000;
constexpr int WHOLE_NOTE_SAMPLES = WHOLE_NOTE_MS * SAMPLES_PER_MS;

// Lengths are 1/length of a whole note; every dot adds half of what the
// previous part added (one dot 1.5 times, two dots 1.75 times).
constexpr int LONGEST_LENGTH = 1;
constexpr int SHORTEST_LENGTH = 256;
constexpr int MAX_DOTS = 3;

// f(n) = 440 * 2^((n - 49) / 12).
double NoteFrequency(int note);

// The exact length of a note in samples, fractions included.
double NoteSamples(int length, int dots);

}  // namespace sound
