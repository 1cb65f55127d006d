// One voice's queue of notes, shared between the program's thread, which
// appends, starts and stops and keeps time by the clock, and the audio
// device's thread, which renders what the clock has reached. The clock alone
// decides when a note has finished, so a device that lags, stalls or is
// paused never holds the program up. The queue is a fixed ring of notes with
// atomic positions; rendering never blocks and never allocates.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace sound {

class VoiceQueue {
public:
    static constexpr std::uint64_t CAPACITY = 256;  // notes

    // --- The program's thread ---

    // Appends a note (0: rest) of 1/length of a whole note with `dots`. The
    // fraction of a sample a length leaves over is carried into the next note,
    // so rounding never accumulates over a tune. False when the queue is full.
    bool Append(int note, int length, int dots);
    void Start();  // plays what is queued and whatever is appended later
    void Stop();   // stops and empties; appending works again at once
    bool Started() const { return started_.load(std::memory_order_acquire); }
    std::uint64_t PendingNotes() const;    // queued and not yet finished
    std::uint64_t PendingSamples() const;  // still to play of those

    // Lets `frames` samples of time pass: notes finish as it passes their
    // ends. While stopped or empty, time passes with nothing to finish.
    void Pass(std::uint64_t frames);

    // Back to empty and stopped. Only while the device does not render.
    void Reset();

    // --- The audio device's thread ---

    // Renders `frames` samples into `out` from where the device left off,
    // never from behind where the clock is. False when nothing is left to
    // play after them (the rest of `out` is silence): the device may pause.
    bool Render(std::int16_t* out, std::uint64_t frames);

private:
    struct Slot {
        std::atomic<std::int32_t> note{0};
        std::atomic<std::uint32_t> samples{0};
    };
    std::array<Slot, CAPACITY> slots_;

    // Positions count notes since the last Reset and never wrap.
    std::atomic<std::uint64_t> write_{0};   // next note to append (program)
    std::atomic<std::uint64_t> read_{0};    // note the clock is in (program)
    std::atomic<std::uint64_t> flush_{0};   // everything before it was stopped (program)
    std::atomic<std::uint32_t> offset_{0};  // samples the clock has passed of note read_ (program)
    std::uint64_t deviceRead_ = 0;          // note being rendered (device)
    std::uint32_t deviceOffset_ = 0;        // samples rendered of it (device)
    std::atomic<bool> started_{false};
    double carry_ = 0;  // fraction of a sample owed to the next note (program)

    std::uint64_t FirstPending() const;
};

}  // namespace sound
