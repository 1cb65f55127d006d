// One voice's queue of notes, shared between the program's thread, which
// appends, starts and stops, and whoever plays it: the audio device's thread,
// or the program's own thread keeping time by the clock. The queue is a fixed
// ring of notes with atomic positions; playing never blocks and never
// allocates.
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

    // --- The player: one thread at a time ---

    // Plays `frames` samples into `out`, or lets them pass silently when `out`
    // is null. While stopped or empty, time passes with silence.
    void Play(std::int16_t* out, std::uint64_t frames);

    // Back to empty and stopped. Only while nobody plays.
    void Reset();

private:
    struct Slot {
        std::atomic<std::int32_t> note{0};
        std::atomic<std::uint32_t> samples{0};
    };
    std::array<Slot, CAPACITY> slots_;

    // Positions count notes since the last Reset and never wrap.
    std::atomic<std::uint64_t> write_{0};   // next note to append (program)
    std::atomic<std::uint64_t> read_{0};    // note being played (player)
    std::atomic<std::uint64_t> flush_{0};   // everything before it was stopped (program)
    std::atomic<std::uint32_t> offset_{0};  // samples played of note read_ (player)
    std::atomic<bool> started_{false};
    double carry_ = 0;  // fraction of a sample owed to the next note (program)

    std::uint64_t FirstPending() const;
};

}  // namespace sound
