// The voice-queue sound driver of the facade, on one voice.
//
// While the audio device pulls samples, notes finish as they are rendered.
// A back end without a device never pulls, and then the queue plays against
// the platform clock instead: notes finish as the clock passes their ends.
// The device takes over from the clock the first time it pulls; from then on
// the clock is not looked at until the device is closed.
#include <algorithm>
#include <atomic>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/sound/scale.h"
#include "platform/sound/sound_log.h"
#include "platform/sound/voice_queue.h"
#include "platform/win.h"

namespace {

using sound::VoiceQueue;

// Who plays the queue. The device's thread claims it with a compare-exchange
// and never waits: while the program's thread is busy playing by the clock,
// the device renders silence and tries again on its next pull.
enum Player : int { PLAYER_CLOCK, PLAYER_CLOCK_BUSY, PLAYER_DEVICE };

class Driver final : public backend::AudioSource {
public:
    VoiceQueue queue;
    std::atomic<int> player{PLAYER_CLOCK};
    std::atomic<int> volume{100};  // per cent
    bool open = false;
    DWORD clockMs = 0;  // the clock time the queue has been played up to
    std::vector<std::pair<short, short>> log;  // every note queued since start-up

    void Render(std::int16_t* samples, int frames) override {
        if (player.load(std::memory_order_acquire) != PLAYER_DEVICE) {
            int expected = PLAYER_CLOCK;
            if (!player.compare_exchange_strong(expected, PLAYER_DEVICE, std::memory_order_acq_rel)) {
                std::fill(samples, samples + frames, std::int16_t{0});
                return;
            }
        }
        queue.Play(samples, static_cast<std::uint64_t>(std::max(frames, 0)));
        const int percent = volume.load(std::memory_order_relaxed);
        if (percent < 100)
            for (int i = 0; i < frames; ++i) samples[i] = static_cast<std::int16_t>(samples[i] * percent / 100);
    }

    // Plays by the clock up to now, unless the device plays.
    void CatchUpWithClock() {
        const DWORD now = backend::Current().NowMs();
        int expected = PLAYER_CLOCK;
        if (!player.compare_exchange_strong(expected, PLAYER_CLOCK_BUSY, std::memory_order_acq_rel)) return;
        const DWORD elapsed = now - clockMs;
        clockMs = now;
        queue.Play(nullptr, std::uint64_t{elapsed} * sound::SAMPLES_PER_MS);
        player.store(PLAYER_CLOCK, std::memory_order_release);
    }
};

Driver& TheDriver() {
    static Driver driver;
    return driver;
}

}  // namespace

int OpenSound() {
    Driver& d = TheDriver();
    if (d.open) return 1;
    // The device may start pulling inside OpenAudio: be ready before.
    d.queue.Reset();
    d.player.store(PLAYER_CLOCK);
    d.clockMs = backend::Current().NowMs();
    if (!backend::Current().OpenAudio(&d, sound::SAMPLE_RATE)) return S_SERDVNA;
    d.open = true;
    return 1;
}

void CloseSound() {
    Driver& d = TheDriver();
    if (!d.open) return;
    d.queue.Stop();
    backend::Current().CloseAudio();
    d.open = false;
}

int SetVoiceNote(int voice, int note, int length, int dots) {
    Driver& d = TheDriver();
    if (!d.open) return S_SERDVNA;
    if (voice != 1) return S_SERDSR;
    if (note < 0 || note > sound::HIGHEST_NOTE) return S_SERDNT;
    if (length < sound::LONGEST_LENGTH || length > sound::SHORTEST_LENGTH) return S_SERDLN;
    if (dots < 0 || dots > sound::MAX_DOTS) return S_SERDDT;
    // Time that passed with nothing to play must not eat into this note.
    d.CatchUpWithClock();
    if (!d.queue.Append(note, length, dots)) return S_SERQFUL;
    d.log.emplace_back(static_cast<short>(note), static_cast<short>(length));
    return 0;
}

int StartSound() {
    Driver& d = TheDriver();
    if (!d.open) return S_SERDVNA;
    d.CatchUpWithClock();
    d.queue.Start();
    return 0;
}

int StopSound() {
    Driver& d = TheDriver();
    if (!d.open) return S_SERDVNA;
    d.CatchUpWithClock();
    d.queue.Stop();
    return 0;
}

int CountVoiceNotes(int voice) {
    Driver& d = TheDriver();
    if (voice != 1) return S_SERDSR;
    if (!d.open) return 0;
    d.CatchUpWithClock();
    return static_cast<int>(d.queue.PendingNotes());
}

int WaitSoundState(int state) {
    Driver& d = TheDriver();
    if (state != S_QUEUEEMPTY) return S_SERDST;
    if (!d.open) return 0;
    // Let the time pass that the queue still needs. By the clock that is one
    // step; a device may lag behind its own clock, so wait for it, but never
    // hang on a device that stopped pulling: a second past the expected end
    // is enough. Notes queued but never started would never play: no wait.
    d.CatchUpWithClock();
    const auto toMs = [](std::uint64_t samples) {
        return static_cast<DWORD>((samples + sound::SAMPLES_PER_MS - 1) / sound::SAMPLES_PER_MS);
    };
    const DWORD expected = toMs(d.queue.PendingSamples());
    const DWORD patience = expected + 1000;
    DWORD waited = 0;
    while (d.queue.Started() && d.queue.PendingNotes() > 0 && waited < patience) {
        const DWORD step = std::max<DWORD>(1, toMs(d.queue.PendingSamples()));
        backend::Current().PassTime(step);
        waited += step;
        d.CatchUpWithClock();
    }
    return 0;
}

void SetSoundVolume(int percent) { TheDriver().volume.store(std::clamp(percent, 0, 100), std::memory_order_relaxed); }

bool WriteSoundLog(const std::string& path) {
    std::ofstream out(path, std::ios::trunc);
    if (!out) return false;
    for (const auto& [note, length] : TheDriver().log) {
        if (note == 0)
            out << "rest " << length << '\n';
        else
            out << note << ' ' << length << '\n';
    }
    out.close();
    return static_cast<bool>(out);
}
