#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/voice/sound_log.h"
#include "platform/win.h"
#include "test_backend.h"

namespace {

// The driver is one per process: every test starts from a closed device.
class SoundDriver : public ::testing::Test {
protected:
    void SetUp() override { CloseSound(); }
    void TearDown() override { CloseSound(); }
};

std::vector<std::string> LogTail(std::size_t count) {
    const std::string path = ::testing::TempDir() + "sound_driver_log_" + std::to_string(getpid()) + ".txt";
    EXPECT_TRUE(WriteSoundLog(path));
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() > count) lines.erase(lines.begin(), lines.end() - count);
    return lines;
}

TEST_F(SoundDriver, HeadlessWaitAdvancesTheVirtualClockByWhatIsLeft) {
    backend::HeadlessBackend& headless = backend::Headless();
    headless.Reset();
    backend::SetBackend(&headless);
    headless.PassTime(1000);
    ASSERT_GE(OpenSound(), 1);

    // 166.67 + 333.33 + 15.625 ms: fractions add up exactly, the wait rounds up.
    SetVoiceNote(1, 40, 12, 0);
    SetVoiceNote(1, 42, 6, 0);
    SetVoiceNote(1, 0, 128, 0);
    StartSound();
    headless.PassTime(100);
    EXPECT_EQ(CountVoiceNotes(1), 3);
    WaitSoundState(S_QUEUEEMPTY);
    EXPECT_EQ(headless.NowMs(), 1516u);
    EXPECT_EQ(CountVoiceNotes(1), 0);

    // Nothing queued, stopped, or closed: at once.
    WaitSoundState(S_QUEUEEMPTY);
    SetVoiceNote(1, 40, 1, 0);
    StartSound();
    StopSound();
    EXPECT_EQ(CountVoiceNotes(1), 0);
    WaitSoundState(S_QUEUEEMPTY);
    SetVoiceNote(1, 40, 1, 0);
    StartSound();
    CloseSound();
    WaitSoundState(S_QUEUEEMPTY);
    EXPECT_EQ(headless.NowMs(), 1516u);
}

TEST_F(SoundDriver, NotesFinishAsTheClockPassesTheirEnds) {
    SoundTestBackend device;
    ASSERT_GE(OpenSound(), 1);
    device.now = 5000;  // idle time before a note is queued does not count
    for (int i = 0; i < 3; ++i) SetVoiceNote(1, 45, 4, 0);  // 500 ms each
    EXPECT_EQ(CountVoiceNotes(1), 3);
    device.now += 2000;  // queued but not started: nothing plays
    EXPECT_EQ(CountVoiceNotes(1), 3);
    WaitSoundState(S_QUEUEEMPTY);  // and waiting would never end: returns
    EXPECT_EQ(device.now, 7000u);

    StartSound();
    const struct {
        DWORD advance;
        int left;
    } steps[] = {{499, 3}, {1, 2}, {500, 1}, {499, 1}, {1, 0}, {10000, 0}};
    for (const auto& step : steps) {
        device.now += step.advance;
        EXPECT_EQ(CountVoiceNotes(1), step.left) << "at " << device.now;
    }
    // The queue ran dry long ago; a note queued now plays from now on.
    SetVoiceNote(1, 45, 4, 0);
    device.now += 499;
    EXPECT_EQ(CountVoiceNotes(1), 1);
}

TEST_F(SoundDriver, StopAndCloseDropWhatIsQueued) {
    SoundTestBackend device;
    ASSERT_GE(OpenSound(), 1);
    SetVoiceNote(1, 40, 1, 0);
    SetVoiceNote(1, 41, 1, 0);
    StartSound();
    StopSound();
    EXPECT_EQ(CountVoiceNotes(1), 0);
    // Playing again right after a stop starts with the new note.
    SetVoiceNote(1, 42, 8, 0);  // 250 ms
    StartSound();
    device.now += 249;
    EXPECT_EQ(CountVoiceNotes(1), 1);
    CloseSound();
    EXPECT_EQ(device.source, nullptr);
    ASSERT_GE(OpenSound(), 1);
    EXPECT_EQ(CountVoiceNotes(1), 0);
}

TEST_F(SoundDriver, RefusedDeviceFailsToOpenAndEveryCallIsHarmless) {
    backend::HeadlessBackend& headless = backend::Headless();
    headless.Reset();
    backend::SetBackend(&headless);
    setenv("FLOXAR_NO_AUDIO", "1", 1);
    EXPECT_LT(OpenSound(), 1);
    unsetenv("FLOXAR_NO_AUDIO");
    EXPECT_EQ(SetVoiceNote(1, 40, 4, 0), S_SERDVNA);
    EXPECT_EQ(StartSound(), S_SERDVNA);
    EXPECT_EQ(CountVoiceNotes(1), 0);
    WaitSoundState(S_QUEUEEMPTY);
    EXPECT_EQ(headless.NowMs(), 0u);
}

TEST_F(SoundDriver, BadArgumentsAreRefusedAndNotLogged) {
    SoundTestBackend device;
    ASSERT_GE(OpenSound(), 1);
    const struct {
        int voice, note, length, dots, result;
    } cases[] = {
        {2, 40, 4, 0, S_SERDSR}, {0, 40, 4, 0, S_SERDSR},  {1, -1, 4, 0, S_SERDNT}, {1, 85, 4, 0, S_SERDNT},
        {1, 40, 0, 0, S_SERDLN}, {1, 40, 257, 0, S_SERDLN}, {1, 40, 4, -1, S_SERDDT}, {1, 40, 4, 4, S_SERDDT},
        {1, 84, 256, 3, 0},      {1, 0, 1, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetVoiceNote(c.voice, c.note, c.length, c.dots), c.result)
            << c.voice << " " << c.note << " " << c.length << " " << c.dots;
    EXPECT_EQ(CountVoiceNotes(1), 2);
    EXPECT_EQ(CountVoiceNotes(2), S_SERDSR);
    EXPECT_EQ(WaitSoundState(S_THRESHOLD), S_SERDST);
    EXPECT_EQ(LogTail(2), (std::vector<std::string>{"84 256", "rest 1"}));
}

TEST_F(SoundDriver, AFullQueueRefusesNotesUntilStopped) {
    SoundTestBackend device;
    ASSERT_GE(OpenSound(), 1);
    int accepted = 0;
    while (SetVoiceNote(1, 40, 64, 0) == 0) ++accepted;
    EXPECT_EQ(accepted, 256);
    EXPECT_EQ(SetVoiceNote(1, 40, 64, 0), S_SERQFUL);
    StopSound();
    EXPECT_EQ(SetVoiceNote(1, 40, 64, 0), 0);
    EXPECT_EQ(CountVoiceNotes(1), 1);
}

TEST_F(SoundDriver, LengthsAndDotsMatchTheTempoWithoutDrift) {
    SoundTestBackend device;
    ASSERT_GE(OpenSound(), 1);
    // A whole note is 2 s; every dot adds half of what the last one added.
    const struct {
        int length, dots;
        DWORD lastMs;  // the last whole millisecond it still plays
    } notes[] = {{1, 0, 1999}, {4, 0, 499}, {4, 1, 749}, {4, 2, 874}, {4, 3, 937}, {32, 0, 62}, {2, 1, 1499}};
    for (const auto& n : notes) {
        StopSound();
        SetVoiceNote(1, 40, n.length, n.dots);
        StartSound();
        device.now += n.lastMs;
        EXPECT_EQ(CountVoiceNotes(1), 1) << n.length << "/" << n.dots;
        device.now += 1;
        EXPECT_EQ(CountVoiceNotes(1), 0) << n.length << "/" << n.dots;
    }
    // Seven sevenths of a whole note end exactly when a whole note would.
    StopSound();
    for (int i = 0; i < 7; ++i) SetVoiceNote(1, 40, 7, 0);
    StartSound();
    device.now += 1999;
    EXPECT_EQ(CountVoiceNotes(1), 1);
    device.now += 1;
    EXPECT_EQ(CountVoiceNotes(1), 0);
}

TEST_F(SoundDriver, TheDeviceSleepsUntilATuneStartsAndPausesWhenItEnds) {
    SoundTestBackend device;
    ASSERT_GE(OpenSound(), 1);
    EXPECT_TRUE(device.paused);
    SetVoiceNote(1, 40, 12, 0);  // 8000 samples
    SetVoiceNote(1, 0, 128, 0);  // 750 samples
    EXPECT_TRUE(device.paused);  // queued, not started
    StartSound();
    EXPECT_FALSE(device.paused);

    // The device hears the tune and the rest, then silence, and pauses.
    device.Pull(8000);
    EXPECT_FALSE(device.paused);
    device.Pull(2048);
    EXPECT_TRUE(device.paused);
    ASSERT_EQ(device.heard.size(), 8000u + 1024);
    EXPECT_NE(std::count(device.heard.begin(), device.heard.begin() + 8000, 0), 8000);
    EXPECT_EQ(std::count(device.heard.begin() + 8000, device.heard.end(), 0), 1024);

    // How far the device got does not finish notes: the clock does.
    EXPECT_EQ(CountVoiceNotes(1), 2);
    WaitSoundState(S_QUEUEEMPTY);
    EXPECT_EQ(device.now, 183u);  // 182.3 ms, rounded up
    EXPECT_EQ(CountVoiceNotes(1), 0);

    // A stopped tune has nothing left either: the next pull pauses.
    SetVoiceNote(1, 40, 1, 0);
    StartSound();
    StopSound();
    device.Pull(512);
    EXPECT_TRUE(device.paused);
}

TEST_F(SoundDriver, WaitingNeedsNoDeviceThatPulls) {
    SoundTestBackend device;
    ASSERT_GE(OpenSound(), 1);
    device.now = 1000;
    SetVoiceNote(1, 45, 4, 0);  // 500 ms
    SetVoiceNote(1, 47, 8, 1);  // 375 ms
    StartSound();
    device.now += 100;
    WaitSoundState(S_QUEUEEMPTY);
    EXPECT_EQ(device.now, 1875u);
    EXPECT_EQ(CountVoiceNotes(1), 0);
    EXPECT_TRUE(device.heard.empty());

    // A device that resumes late starts where the clock is, not where it stopped.
    SetVoiceNote(1, 45, 4, 0);
    SetVoiceNote(1, 0, 4, 0);
    StartSound();
    device.now += 500;
    EXPECT_EQ(CountVoiceNotes(1), 1);
    device.Pull(512);
    EXPECT_EQ(std::count(device.heard.begin(), device.heard.end(), 0), 512);
}

TEST_F(SoundDriver, LogHoldsEveryQueuedNoteAndRestsByName) {
    SoundTestBackend device;
    ASSERT_GE(OpenSound(), 1);
    SetVoiceNote(1, 52, 12, 0);
    SetVoiceNote(1, 0, 128, 0);
    StopSound();  // what was dropped was still queued: it stays in the log
    SetVoiceNote(1, 36, 32, 0);
    EXPECT_EQ(LogTail(3), (std::vector<std::string>{"52 12", "rest 128", "36 32"}));
    EXPECT_FALSE(WriteSoundLog(::testing::TempDir() + "no/such/dir/log.txt"));
}

}  // namespace
