#include "platform/backend/headless/headless_backend.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace backend {
namespace {

using Idle = HeadlessBackend::IdleResult;

class HeadlessBackendTest : public ::testing::Test {
protected:
    HeadlessBackend b;
    InputEvent event{InputEvent::Kind::MouseMove};
};

TEST_F(HeadlessBackendTest, AWaitStopsAtEachDeadlineWithinItThenRunsTheIdleHandler) {
    int idles = 0;
    b.SetIdleHandler([&] {
        ++idles;
        b.QueueInput(InputEvent{InputEvent::Kind::KeyDown});
        return Idle::Progress;
    });
    b.StartWait(100);
    EXPECT_FALSE(b.WaitEvent(&event, 30u));
    EXPECT_EQ(b.NowMs(), 30u);
    EXPECT_FALSE(b.WaitEvent(&event, 100u));  // due exactly at the end: still inside the wait
    EXPECT_EQ(b.NowMs(), 100u);
    EXPECT_EQ(idles, 0);
    // The next deadline lies beyond the wait: the clock stops at its end and
    // the script goes on instead.
    EXPECT_TRUE(b.WaitEvent(&event, 130u));
    EXPECT_EQ(event.kind, InputEvent::Kind::KeyDown);
    EXPECT_EQ(b.NowMs(), 100u);
    EXPECT_EQ(idles, 1);
}

TEST_F(HeadlessBackendTest, QueuedInputComesFirstAndAPollNeverRunsTheScript) {
    b.SetIdleHandler([&]() -> Idle { ADD_FAILURE() << "a poll ran the idle handler"; return Idle::Wake; });
    b.QueueInput(InputEvent{InputEvent::Kind::Char, 0, 0, 0, 0, 'a'});
    ASSERT_TRUE(b.WaitEvent(&event, 0u));
    EXPECT_EQ(event.character, 'a');
    EXPECT_FALSE(b.WaitEvent(&event, 0u));  // deadline already reached
    EXPECT_EQ(b.NowMs(), 0u);
}

TEST_F(HeadlessBackendTest, AWakeFromTheIdleHandlerReturnsWithoutInput) {
    b.SetIdleHandler([] { return Idle::Wake; });
    EXPECT_FALSE(b.WaitEvent(&event, std::nullopt));
    EXPECT_EQ(b.NowMs(), 0u);
}

TEST_F(HeadlessBackendTest, WithoutAnIdleHandlerADeadlineIsSimplyReached) {
    EXPECT_FALSE(b.WaitEvent(&event, 250u));
    EXPECT_EQ(b.NowMs(), 250u);
}

TEST_F(HeadlessBackendTest, PassTimeMayGoPastTheEndOfAWait) {
    int idles = 0;
    b.SetIdleHandler([&] { ++idles; return Idle::Wake; });
    b.StartWait(50);
    b.PassTime(80);  // a tune played out while the program stood still
    EXPECT_FALSE(b.WaitEvent(&event, 90u));
    EXPECT_EQ(b.NowMs(), 80u);  // never backwards to the wait's end
    EXPECT_EQ(idles, 1);
}

// 2^32 ms after the start the millisecond clock wraps to 0; deadlines are
// read by their distance from now, and the wall clock does not wrap with it.
TEST_F(HeadlessBackendTest, WaitsAndDeadlinesCarryOnAcrossTheClocksWrap) {
    int idles = 0;
    b.SetIdleHandler([&] { ++idles; return Idle::Wake; });
    b.SetSeconds(1000);
    b.PassTime(0xFFFFFFFFu - 99);  // 100 ms before the wrap
    b.StartWait(300);
    EXPECT_FALSE(b.WaitEvent(&event, 0xFFFFFFFFu - 49));
    EXPECT_EQ(b.NowMs(), 0xFFFFFFFFu - 49);
    EXPECT_FALSE(b.WaitEvent(&event, 50u));  // due past the wrap, inside the wait
    EXPECT_EQ(b.NowMs(), 50u);
    EXPECT_FALSE(b.WaitEvent(&event, 0xFFFFFFF0u));  // long passed: a poll
    EXPECT_EQ(b.NowMs(), 50u);
    EXPECT_EQ(idles, 0);
    EXPECT_FALSE(b.WaitEvent(&event, 400u));  // beyond the wait: it ends at its end
    EXPECT_EQ(b.NowMs(), 200u);
    EXPECT_EQ(idles, 1);
    EXPECT_EQ(b.NowSeconds(), 1000u + 4294967u);  // 2^32 + 200 ms since it was set
    b.PassTime(0xFFFFFFFFu);
    b.PassTime(0xFFFFFFFFu);
    EXPECT_EQ(b.NowSeconds(), 1000u + 3 * 4294967u + 1);
}

TEST_F(HeadlessBackendTest, TheWallClockStartsAtZeroAndGoesOnFromWhereItIsSet) {
    EXPECT_EQ(b.NowSeconds(), 0u);
    b.PassTime(1500);
    b.SetSeconds(700000000);
    EXPECT_EQ(b.NowSeconds(), 700000000u);
    b.PassTime(999);
    EXPECT_EQ(b.NowSeconds(), 700000000u);
    b.PassTime(1);
    EXPECT_EQ(b.NowSeconds(), 700000001u);
    b.Reset();
    EXPECT_EQ(b.NowMs(), 0u);
    EXPECT_EQ(b.NowSeconds(), 0u);
}

TEST_F(HeadlessBackendTest, AudioOpensWithoutADeviceUnlessRefused) {
    EXPECT_TRUE(b.OpenAudio(nullptr, 22050));
    setenv("FLOXAR_NO_AUDIO", "1", 1);
    EXPECT_FALSE(b.OpenAudio(nullptr, 22050));
    unsetenv("FLOXAR_NO_AUDIO");
}

TEST_F(HeadlessBackendTest, WaitingForInputThatCannotComeIsFatal) {
    EXPECT_DEATH(b.WaitEvent(&event, std::nullopt), "no input can come");
}

}  // namespace
}  // namespace backend
