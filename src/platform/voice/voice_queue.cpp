/*
 * Holds notes in a ring addressed by running counts taken modulo CAPACITY. Append advances write_,
 * Pass moves read_ along with the clock, and Render follows with its own deviceRead_, so playing
 * late or not at all never changes what is pending. Stop only marks how far to skip. The counts
 * never go back except in Reset.
 */
#include "platform/voice/voice_queue.h"

#include <algorithm>
#include <cmath>

#include "platform/voice/scale.h"
#include "platform/voice/square_tone.h"

namespace sound {

std::uint64_t VoiceQueue::FirstPending() const {
    return std::max(read_.load(std::memory_order_acquire), flush_.load(std::memory_order_relaxed));
}

bool VoiceQueue::Append(int note, int length, int dots) {
    const std::uint64_t w = write_.load(std::memory_order_relaxed);
    // Measured against the player's own position: a slot it may still be
    // reading is never overwritten, even just after a Stop.
    if (w - read_.load(std::memory_order_acquire) >= CAPACITY) return false;

    // The rounding error is carried into the next note so that a tune does not drift. Three notes
    // of 10666.67 samples become 10667, 10666 and 10667, exactly 32000 together.
    const double exact = NoteSamples(length, dots) + carry_;
    const double whole = std::max(1.0, std::round(exact));
    carry_ = exact - whole;

    Slot& slot = slots_[w % CAPACITY];
    slot.note.store(note, std::memory_order_relaxed);
    slot.samples.store(static_cast<std::uint32_t>(whole), std::memory_order_relaxed);
    // Published last: a reader that sees the new count also sees the filled slot.
    write_.store(w + 1, std::memory_order_release);
    return true;
}

void VoiceQueue::Start() { started_.store(true, std::memory_order_release); }

// Drops everything queued by moving flush_ up to write_. The slots stay taken until Pass brings
// read_ forward.
void VoiceQueue::Stop() {
    started_.store(false, std::memory_order_release);
    flush_.store(write_.load(std::memory_order_relaxed), std::memory_order_release);
    carry_ = 0;
}

std::uint64_t VoiceQueue::PendingNotes() const {
    return write_.load(std::memory_order_relaxed) - FirstPending();
}

std::uint64_t VoiceQueue::PendingSamples() const {
    const std::uint64_t w = write_.load(std::memory_order_relaxed);
    const std::uint64_t read = read_.load(std::memory_order_acquire);
    const std::uint64_t first = std::max(read, flush_.load(std::memory_order_relaxed));
    std::uint64_t total = 0;
    for (std::uint64_t i = first; i < w; ++i) total += slots_[i % CAPACITY].samples.load(std::memory_order_relaxed);
    // The offset belongs to the note at read_; after a flush the first pending note is still
    // whole.
    if (first == read && first < w) total -= std::min<std::uint64_t>(total, offset_.load(std::memory_order_relaxed));
    return total;
}

void VoiceQueue::Pass(std::uint64_t frames) {
    std::uint64_t read = FirstPending();
    std::uint32_t offset = read == read_.load(std::memory_order_relaxed) ? offset_.load(std::memory_order_relaxed) : 0;
    const std::uint64_t write = write_.load(std::memory_order_relaxed);
    // While stopped no time is used up, but the stores below still move read_ past flushed notes.
    // When started, passing 120 frames over notes of 100 and 50 samples leaves the second at
    // offset 20.
    if (started_.load(std::memory_order_relaxed)) {
        while (frames > 0 && read < write) {
            const std::uint32_t length = slots_[read % CAPACITY].samples.load(std::memory_order_relaxed);
            const std::uint64_t count = std::min<std::uint64_t>(length - offset, frames);
            offset += static_cast<std::uint32_t>(count);
            frames -= count;
            if (offset >= length) {
                ++read;
                offset = 0;
            }
        }
    }
    offset_.store(offset, std::memory_order_relaxed);
    read_.store(read, std::memory_order_release);
}

bool VoiceQueue::Render(std::int16_t* out, std::uint64_t frames) {
    // Behind the clock (the device started late or was paused): catch up.
    const std::uint64_t clock = FirstPending();
    if (deviceRead_ < clock) {
        deviceRead_ = clock;
        deviceOffset_ = 0;
    }
    std::uint64_t done = 0;
    while (done < frames) {
        if (!started_.load(std::memory_order_acquire) || deviceRead_ >= write_.load(std::memory_order_acquire)) break;
        const Slot& slot = slots_[deviceRead_ % CAPACITY];
        const std::uint32_t length = slot.samples.load(std::memory_order_relaxed);
        const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::uint64_t>(length - deviceOffset_, frames - done));
        SquareTone::ForNote(slot.note.load(std::memory_order_relaxed)).Render(out + done, deviceOffset_, count, length);
        deviceOffset_ += count;
        done += count;
        if (deviceOffset_ >= length) {
            ++deviceRead_;
            deviceOffset_ = 0;
        }
    }
    // Whatever the notes did not fill becomes silence, so the whole buffer is always written.
    std::fill(out + done, out + frames, std::int16_t{0});
    return started_.load(std::memory_order_acquire) && deviceRead_ < write_.load(std::memory_order_acquire);
}

// Render's own position is cleared too, so no Render may be running; OpenSound calls this before
// opening the device.
void VoiceQueue::Reset() {
    write_.store(0);
    read_.store(0);
    flush_.store(0);
    offset_.store(0);
    deviceRead_ = 0;
    deviceOffset_ = 0;
    started_.store(false);
    carry_ = 0;
}

}  // namespace sound
