// The voice-queue sound driver of the facade, on one voice.
//
// The queue plays against the platform clock: notes finish as the clock
// passes their ends, whether or not a device renders them. The audio device
// only makes them heard; it is resumed when there is something to play and
// pauses itself when the queue has run dry, so nothing runs while all is quiet.
#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/journal/journal.h"
#include "platform/voice/scale.h"
#include "platform/voice/sound_log.h"
#include "platform/voice/voice_queue.h"
#include "platform/win.h"

namespace {

using sound::VoiceQueue;

class Driver final : public backend::AudioSource {
public:
    VoiceQueue queue;
    std::atomic<int> volume{100};  // per cent
    bool open = false;
    DWORD clockMs = 0;  // the clock time the queue has been played up to
    std::vector<std::pair<short, short>> log;  // every note queued since start-up

    bool Render(std::int16_t* samples, int frames) override {
        const bool playing = queue.Render(samples, static_cast<std::uint64_t>(std::max(frames, 0)));
        const int percent = volume.load(std::memory_order_relaxed);
        if (percent < 100)
            for (int i = 0; i < frames; ++i) samples[i] = static_cast<std::int16_t>(samples[i] * percent / 100);
        return playing;
    }

    void CatchUpWithClock() {
        const DWORD now = backend::Current().NowMs();
        const DWORD elapsed = now - clockMs;
        clockMs = now;
        queue.Pass(std::uint64_t{elapsed} * sound::SAMPLES_PER_MS);
    }

    // Wakes the device when the queue has something it should hear.
    void ResumeIfPlaying() {
        if (queue.Started() && queue.PendingNotes() > 0) backend::Current().ResumeAudio();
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
    d.queue.Reset();
    d.clockMs = backend::Current().NowMs();
    // A replay's device opens or refuses as the recorded one did.
    if (!journal::AudioOpened([&d] { return backend::Current().OpenAudio(&d, sound::SAMPLE_RATE); })) return S_SERDVNA;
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
    d.ResumeIfPlaying();
    return 0;
}

int StartSound() {
    Driver& d = TheDriver();
    if (!d.open) return S_SERDVNA;
    d.CatchUpWithClock();
    d.queue.Start();
    d.ResumeIfPlaying();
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
    // Let the time pass that the queue still needs, in one step. Notes queued
    // but never started would never play: no wait.
    d.CatchUpWithClock();
    if (!d.queue.Started() || d.queue.PendingNotes() == 0) return 0;
    const std::uint64_t samples = d.queue.PendingSamples();
    backend::Current().PassTime(static_cast<DWORD>((samples + sound::SAMPLES_PER_MS - 1) / sound::SAMPLES_PER_MS));
    d.CatchUpWithClock();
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
