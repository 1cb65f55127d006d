// A back end for the sound tests: a clock the test moves, and an audio device
// that pulls samples only when the test says so (or, optionally, as time
// passes), and only while it is not paused.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/voice/scale.h"

class SoundTestBackend final : public backend::Backend {
public:
    DWORD now = 0;
    bool refuseAudio = false;
    bool pullsAsTimePasses = false;  // a device that keeps pulling
    bool paused = true;              // as a device is opened
    backend::AudioSource* source = nullptr;
    std::vector<std::int16_t> heard;  // everything the device pulled

    SoundTestBackend() { backend::SetBackend(this); }
    ~SoundTestBackend() override { backend::SetBackend(&backend::Headless()); }

    DWORD NowMs() override { return now; }
    DWORD NowSeconds() override { return now / 1000; }
    bool WaitEvent(backend::InputEvent*, std::optional<DWORD>) override { return false; }
    void Present(const gdi::Surface&, const std::vector<RECT>&) override {}
    void ShowCursor(const backend::CursorImage*) override {}
    void PassTime(DWORD ms) override {
        now += ms;
        if (pullsAsTimePasses) Pull(static_cast<int>(ms) * sound::SAMPLES_PER_MS);
    }
    bool OpenAudio(backend::AudioSource* s, int sampleRate) override {
        if (refuseAudio || sampleRate != sound::SAMPLE_RATE) return false;
        source = s;
        paused = true;
        return true;
    }
    void ResumeAudio() override { paused = false; }
    void CloseAudio() override { source = nullptr; }

    // The device asks for `frames` samples, in the small blocks a device uses,
    // until it is paused because the source ran dry.
    void Pull(int frames) {
        while (source && !paused && frames > 0) {
            const int block = frames < 512 ? frames : 512;
            const std::size_t at = heard.size();
            heard.resize(at + block);
            if (!source->Render(heard.data() + at, block)) paused = true;
            frames -= block;
        }
    }
};
