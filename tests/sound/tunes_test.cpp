#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/voice/test_backend.h"
#include "platform/voice/sound_log.h"
#include "platform/win.h"
#include "rules/game_state.h"
#include "sound/tunes.h"

namespace {

class Tunes : public ::testing::Test {
protected:
    SoundTestBackend device;
    std::size_t logStart = 0;

    void SetUp() override {
        CloseSound();
        ASSERT_GE(OpenSound(), 1);
        logStart = Log().size();
    }
    void TearDown() override { CloseSound(); }

    static std::vector<std::string> Log() {
        const std::string path = ::testing::TempDir() + "tunes_log_" + std::to_string(getpid()) + ".txt";
        EXPECT_TRUE(WriteSoundLog(path));
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The notes queued since the test began (or the last call), as one line.
    std::string Queued() {
        std::vector<std::string> lines = Log();
        std::string joined;
        for (std::size_t i = logStart; i < lines.size(); ++i) joined += (joined.empty() ? "" : ", ") + lines[i];
        logStart = lines.size();
        return joined;
    }
    // Plays a sound with the given settings and lets it play out.
    std::string Play(uword flags, int id) {
        game.soundFlags = flags;
        PlaySound(id);
        WaitSoundState(S_QUEUEEMPTY);
        return Queued();
    }
};

const std::string START =
    "40 12, 42 12, 44 12, 45 12, 44 12, 42 12, 44 6, 40 12, 52 12, 51 12, 49 12, 47 6, 45 12, 44 6, 42 12, "
    "44 4, 40 4, 45 12, 47 12, 49 12, 47 4, 42 12, 44 12, 45 12, 44 4, 42 4, 47 6, 45 12, 44 4";
const std::string GAME_OVER = "40 12, 39 12, 37 12, 39 12, 37 12, 35 12, 37 12, 35 12, 33 12, 32 4, 42 4, 39 4, 40 4";
const std::string STAGE_CLEARED =
    "40 12, 42 12, 44 12, 45 12, 47 12, 45 12, 44 4, 47 4, 45 6, 47 12, 49 6, 51 12, 52 4";

TEST_F(Tunes, EachTuneIsQueuedAsStoredThenTheClosingRest) {
    EXPECT_EQ(Play(SOUND_MUSIC, SOUND_START), START + ", rest 128");
    EXPECT_EQ(Play(SOUND_MUSIC, SOUND_GAME_OVER), GAME_OVER + ", rest 128");
    EXPECT_EQ(Play(SOUND_MUSIC, SOUND_STAGE_CLEARED), STAGE_CLEARED + ", rest 128");
}

TEST_F(Tunes, HighToneRaisesEveryNoteButNotTheRest) {
    EXPECT_EQ(Play(SOUND_MUSIC | SOUND_HIGH_TONE, SOUND_GAME_OVER),
              "52 12, 51 12, 49 12, 51 12, 49 12, 47 12, 49 12, 47 12, 45 12, 44 4, 54 4, 51 4, 52 4, rest 128");
    EXPECT_EQ(Play(SOUND_MUSIC | SOUND_HIGH_TONE, SOUND_START).substr(0, 5), "52 12");
    EXPECT_EQ(Play(SOUND_EFFECTS | SOUND_HIGH_TONE, SOUND_FLOW), "58 32, rest 128");
}

TEST_F(Tunes, SettingsChooseWhatPlays) {
    const struct {
        uword flags;
        int id;
        std::string queued;
    } cases[] = {
        {SOUND_MUSIC | SOUND_EFFECTS, SOUND_PLACE, "36 32, rest 128"},
        {SOUND_MUSIC | SOUND_EFFECTS, SOUND_LAND, "40 32, rest 128"},
        {SOUND_MUSIC | SOUND_EFFECTS, SOUND_STAGE_CLEARED, STAGE_CLEARED + ", rest 128"},
        {SOUND_MUSIC, SOUND_FLOW, "rest 128"},  // effects off: only the rest
        {SOUND_EFFECTS, SOUND_START, "rest 128"},  // music off: only the rest
        {SOUND_EFFECTS, SOUND_FLOW, "46 32, rest 128"},
        {SOUND_HIGH_TONE, SOUND_PLACE, "rest 128"},
        {SOUND_HIGH_TONE, SOUND_GAME_OVER, "rest 128"},
        {0, SOUND_START, ""},  // no sound at all
        {0, SOUND_PLACE, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Play(c.flags, c.id), c.queued) << "flags " << c.flags << " id " << c.id;
}

TEST_F(Tunes, ASoundAskedForWhileAnotherPlaysIsDropped) {
    game.soundFlags = SOUND_MUSIC | SOUND_EFFECTS;
    PlaySound(SOUND_START);
    Queued();
    for (int i = 0; i < 10; ++i) {  // pieces placed during the 7.5 s tune, the last at its end
        device.now += 750;
        PlaySound(i % 2 ? SOUND_PLACE : SOUND_FLOW);
    }
    EXPECT_EQ(Queued(), "");
    device.now += 16;  // the tune and its rest are over
    PlaySound(SOUND_PLACE);
    EXPECT_EQ(Queued(), "36 32, rest 128");

    // Even only the closing rest of a switched-off sound holds off the next one.
    game.soundFlags = SOUND_EFFECTS;
    WaitSoundState(S_QUEUEEMPTY);
    PlaySound(SOUND_START);
    PlaySound(SOUND_FLOW);
    EXPECT_EQ(Queued(), "rest 128");
}

// Renders the start tune through the device path and checks what is heard
// against the scale (note 40 is middle C) and the tempo (a whole note is 2 s).
TEST_F(Tunes, StartTuneSoundsAtItsPitchAndTempo) {
    game.soundFlags = SOUND_MUSIC;
    PlaySound(SOUND_START);
    // The device pulls in step with the clock, which decides when the tune ends.
    while (CountVoiceNotes(1) > 0) {
        device.now += 10;
        device.Pull(480);
    }
    const std::vector<std::int16_t>& wave = device.heard;

    // 19 twelfths, 4 sixths and 6 quarters of a whole note, and a 1/128 rest.
    const double totalMs = 19 * 2000.0 / 12 + 4 * 2000.0 / 6 + 6 * 2000.0 / 4 + 2000.0 / 128;
    // The device pulls whole blocks: the tune ends within the last one.
    const double heardMs = wave.size() * 1000.0 / sound::SAMPLE_RATE;
    EXPECT_NEAR(heardMs, totalMs, totalMs * 0.01);
    std::size_t last = wave.size();
    while (last > 0 && wave[last - 1] == 0) --last;
    EXPECT_NEAR(last * 1000.0 / sound::SAMPLE_RATE, totalMs - 2000.0 / 128, totalMs * 0.01);

    // The first note is 1/12 of a whole note: count its rising zero crossings.
    const std::size_t firstNote = sound::WHOLE_NOTE_SAMPLES / 12;
    std::vector<std::size_t> rising;
    for (std::size_t i = 1; i < firstNote; ++i)
        if (wave[i - 1] < 0 && wave[i] >= 0) rising.push_back(i);
    ASSERT_GE(rising.size(), 10u);
    const double hz = (rising.size() - 1) * double(sound::SAMPLE_RATE) / double(rising.back() - rising.front());
    EXPECT_NEAR(hz, 261.63, 261.63 * 0.01);

    // Notes fade in and out, so nothing clicks where one ends and the next begins.
    std::istringstream notes(START);
    std::size_t boundary = 0;
    for (std::string note, length; notes >> note >> length;) {
        boundary += sound::WHOLE_NOTE_SAMPLES / std::stoi(length);
        for (std::size_t i = boundary - 2; i < boundary + 2; ++i)
            EXPECT_LT(std::abs(wave[i]), 200) << "at sample " << i;
    }
}

}  // namespace
