// Renders one of the game's sounds through the synthesiser into a WAV file
// (16-bit mono), to listen to the tunes without playing the game:
//   floxar-render_tune OUT.wav [start|game-over|stage-cleared|place|land|flow] [--high] [--volume N]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/voice/scale.h"
#include "platform/win.h"
#include "rules/game_state.h"
#include "sound/tunes.h"

namespace {

// A back end whose audio device is this program: it pulls every sample.
class RenderingBackend final : public backend::Backend {
public:
    backend::AudioSource* source = nullptr;
    std::vector<std::int16_t> samples;

    // The clock is the amount of sound rendered so far, so time stands still until samples are
    // pulled and no real waiting happens.
    DWORD NowMs() override { return static_cast<DWORD>(samples.size() / sound::SAMPLES_PER_MS); }
    DWORD NowSeconds() override { return NowMs() / 1000; }
    bool WaitEvent(backend::InputEvent*, std::optional<DWORD>) override { return false; }
    void Present(const gdi::Surface&, const std::vector<RECT>&) override {}
    void ShowCursor(const backend::CursorImage*) override {}
    // Passing time means rendering that many milliseconds of sound, which also moves NowMs on by
    // the same amount.
    void PassTime(DWORD ms) override { Pull(static_cast<std::size_t>(ms) * sound::SAMPLES_PER_MS); }
    bool OpenAudio(backend::AudioSource* s, int) override {
        source = s;
        return true;
    }
    void ResumeAudio() override {}
    void CloseAudio() override { source = nullptr; }

    // The new samples start as zeros, so with no source open the stretch stays silent but still
    // counts as time. The write pointer is taken after the resize, since growing the vector may
    // move its storage.
    void Pull(std::size_t frames) {
        const std::size_t at = samples.size();
        samples.resize(at + frames);
        if (source) source->Render(samples.data() + at, static_cast<int>(frames));
    }
};

// Writes the low `bytes` bytes of value, lowest first, whatever the host's own byte order: 0x1234
// in two bytes goes out as 34 12.
void PutLE(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36. 100 samples give 200 data bytes and a size of 236.
    PutLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLE(out, 16, 4);  // format chunk size
    PutLE(out, 1, 2);   // PCM
    PutLE(out, 1, 2);   // mono
    PutLE(out, sound::SAMPLE_RATE, 4);
    PutLE(out, sound::SAMPLE_RATE * 2, 4);  // bytes a second
    PutLE(out, 2, 2);                       // bytes a frame
    PutLE(out, 16, 2);                      // bits a sample
    out.write("data", 4);
    PutLE(out, dataBytes, 4);
    // Going through the unsigned type keeps the two's complement bits: -2 becomes 0xFFFE, written
    // FE FF.
    for (std::int16_t s : samples) PutLE(out, static_cast<std::uint16_t>(s), 2);
    // Closing flushes what is still buffered, so the stream is tested only afterwards and a failed
    // last write is reported too.
    out.close();
    return static_cast<bool>(out);
}

int SoundNamed(const std::string& name) {
    const struct {
        const char* name;
        int id;
    } sounds[] = {{"start", SOUND_START}, {"game-over", SOUND_GAME_OVER}, {"stage-cleared", SOUND_STAGE_CLEARED},
                  {"place", SOUND_PLACE}, {"land", SOUND_LAND},           {"flow", SOUND_FLOW}};
    for (const auto& s : sounds)
        if (name == s.name) return s.id;
    // main takes 0 as an unknown name and prints the usage.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, name = "start";
    bool high = false;
    int volume = 100;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--high") == 0) {
            high = true;
        } else if (std::strcmp(argv[i], "--volume") == 0) {
            char* end = nullptr;
            const long v = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
            // The test for a missing value comes first because `end` is still null then. `end ==
            // argv[i + 1]` turns away an empty value, which the test for trailing characters alone
            // would let through as 0.
            if (i + 1 >= argc || *end != '\0' || end == argv[i + 1] || v < 0 || v > 100) {
                std::fprintf(stderr, "floxar-render_tune: --volume takes a whole number from 0 to 100\n");
                return 2;
            }
            volume = static_cast<int>(v);
            ++i;
        } else if (out.empty()) {
            out = argv[i];
        } else {
            name = argv[i];
        }
    }
    const int id = SoundNamed(name);
    if (out.empty() || id == 0) {
        std::fprintf(stderr, "usage: floxar-render_tune OUT.wav [start|game-over|stage-cleared|place|land|flow] [--high] [--volume N]\n");
        return 2;
    }

    RenderingBackend device;
    backend::SetBackend(&device);
    game.soundFlags = SOUND_MUSIC | SOUND_EFFECTS | (high ? SOUND_HIGH_TONE : 0);
    SetSoundVolume(volume);
    if (OpenSound() < 1) return 1;
    PlaySound(id);
    WaitSoundState(S_QUEUEEMPTY);  // pulls exactly what is left, rounded up to a millisecond
    CloseSound();

    // The samples outlast CloseSound, as CloseAudio drops only the source pointer.
    if (!WriteWav(out, device.samples)) {
        std::fprintf(stderr, "floxar-render_tune: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %s, %.1f ms\n", out.c_str(), name.c_str(), device.samples.size() * 1000.0 / sound::SAMPLE_RATE);
    return 0;
}
