// The message loop: what comes first, timers without a backlog, sending
// inside handlers, nested loops, characters from keys.
#include "user_fixture.h"

#include "platform/inspect.h"

namespace usertest {
namespace {

using backend::Headless;
using Kind = backend::InputEvent::Kind;

class MessageLoop : public UserTest {};

// The four are made ready in the reverse of the order expected, so the result can come only from
// their priority and not from their time of arrival.
TEST_F(MessageLoop, PostedThenInputThenPaintThenTimer) {
    HWND w = Top(kFramed | WS_VISIBLE, {100, 100, 300, 250});
    // Uses up the paint due from showing the window, so that the later WM_PAINT stems from
    // InvalidateRect alone.
    DispatchAll();  // the first paint
    SetTimer(w, 1, 10, nullptr);
    Headless().PassTime(50);  // the timer is due
    InvalidateRect(w, nullptr, FALSE);
    Input(Kind::KeyDown, 0, 0, 'Q');
    PostMessage(w, WM_USER, 0, 0);

    EXPECT_EQ(Next().message, WM_USER);
    EXPECT_EQ(Next().message, WM_KEYDOWN);
    MSG paint = Next();
    EXPECT_EQ(paint.message, WM_PAINT);
    // Next only fetches a message. The paint has to be dispatched, since a window that is still
    // invalid would go on yielding WM_PAINT ahead of the timer.
    DispatchMessage(&paint);
    EXPECT_EQ(Next().message, WM_TIMER);
}

TEST_F(MessageLoop, ATimerDueManyTimesWhileBlockedTicksOnceAndCountsOnFromNow) {
    HWND w = Top(kFramed, {0, 0, 100, 100});
    ASSERT_EQ(SetTimer(w, 7, 10, nullptr), 7u);
    Headless().PassTime(1000);  // a hundred periods pass without anyone looking

    MSG first = Next();
    EXPECT_EQ(first.message, WM_TIMER);
    EXPECT_EQ(first.wParam, 7u);
    // The tick carries the time at which it was fetched, not 10, when it first fell due.
    EXPECT_EQ(first.time, 1000u);
    // Nothing else is due: the loop blocks until the next tick, ten from now.
    MSG second = Next();
    EXPECT_EQ(second.message, WM_TIMER);
    EXPECT_EQ(second.time, 1010u);
}

TEST_F(MessageLoop, SettingARunningTimerRestartsItWithTheNewPeriod) {
    HWND w = Top(kFramed, {0, 0, 100, 100});
    SetTimer(w, 1, 100, nullptr);
    SetTimer(w, 2, 300, nullptr);
    Headless().PassTime(90);
    SetTimer(w, 1, 50, nullptr);
    // The list gives pairs of timer id and period. Setting timer 1 again replaced its entry rather
    // than adding a second.
    EXPECT_EQ(user::WindowTimers(w), (std::vector<std::pair<UINT, UINT>>{{1, 50}, {2, 300}}));

    MSG m = Next();
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.time, 140u);  // 90 + 50, not the 100 of the first period
    EXPECT_TRUE(KillTimer(w, 1));
    EXPECT_FALSE(KillTimer(w, 1));
    // With timer 1 killed, the next tick is timer 2's, still 300 after its own start: restarting
    // timer 1 did not shift it.
    EXPECT_EQ(Next().time, 300u);
}

TEST_F(MessageLoop, ATimerTicksOnAcrossTheClocksWrap) {
    HWND w = Top(kFramed, {0, 0, 100, 100});
    Headless().PassTime(0xFFFFFFFFu - 14);  // 15 ms before the clock wraps to 0
    SetTimer(w, 1, 10, nullptr);
    std::vector<DWORD> times;
    for (int i = 0; i < 3; ++i) times.push_back(Next().time);
    // The clock stands at 0xFFFFFFF1 when the timer is set. Ten later is 0xFFFFFFFB, the next ten
    // pass zero and land on 5, and then comes 15. Comparing plain values would take 5 for a time
    // long past.
    EXPECT_EQ(times, (std::vector<DWORD>{0xFFFFFFFFu - 4, 5, 15}));
}

TEST_F(MessageLoop, ATimerOfTheLongestPeriodIsNotDueAtOnce) {
    HWND w = Top(kFramed, {0, 0, 100, 100});
    SetTimer(w, 1, 0xFFFFFFFFu, nullptr);
    Headless().PassTime(1000);
    DispatchAll();
    EXPECT_TRUE(Received(WM_TIMER, w).empty());
    // The period is cut to 0x7FFFFFFF, half the clock's range. Adding 0xFFFFFFFF to a 32-bit time
    // lands one before it, which would look overdue at once.
    EXPECT_EQ(user::WindowTimers(w), (std::vector<std::pair<UINT, UINT>>{{1, 0x7FFFFFFFu}}));
}

TEST_F(MessageLoop, TimersNeedALiveWindow) {
    HWND w = Top(kFramed, {0, 0, 100, 100});
    SetTimer(w, 3, 10, nullptr);
    DestroyWindow(w);
    EXPECT_EQ(SetTimer(nullptr, 1, 10, nullptr), 0u);
    // The handle is not null but its window is gone, and that is refused as well. Destroying the
    // window has also removed timer 3, as the empty list shows.
    EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
    EXPECT_TRUE(user::WindowTimers(w).empty());
}

TEST_F(MessageLoop, SendMessageInsideAHandlerCompletesBeforeItReturns) {
    HWND a = Top(kFramed, {0, 0, 100, 100});
    HWND b = Top(kFramed, {0, 0, 100, 100});
    std::vector<std::string> order;
    // A value returned here becomes the result of the message, as the 42 below does; nullopt
    // leaves the message to the usual handling.
    OnMessage() = [&](HWND w, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (w == a && msg == WM_USER) {
            order.push_back("a begins");
            // Runs b's handler to its end before going on, unlike a posted message, which would
            // wait until a's handler had returned to the loop.
            const LRESULT r = SendMessage(b, WM_USER + 1, 0, 0);
            order.push_back("a ends with " + std::to_string(r));
            return 0;
        }
        if (w == b && msg == WM_USER + 1) {
            order.push_back("b");
            return 42;
        }
        return std::nullopt;
    };
    PostMessage(a, WM_USER, 0, 0);
    DispatchAll();
    EXPECT_EQ(order, (std::vector<std::string>{"a begins", "b", "a ends with 42"}));
}

TEST_F(MessageLoop, ALoopNestedInAHandlerDispatchesPaintsAndPostedMessages) {
    HWND w = Top(kFramed | WS_VISIBLE, {0, 0, 200, 100});
    // The first paint is done before the handler is installed, so only a paint from the nested
    // loop can set the flag.
    DispatchAll();
    std::vector<UINT> nested;
    bool painted = false;
    OnMessage() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_USER) {
            InvalidateRect(hwnd, nullptr, FALSE);
            PostMessage(hwnd, WM_USER + 1, 0, 0);
            MSG m;
            // Ends only when the paint has run: it posts WM_USER + 2.
            while (GetMessage(&m, nullptr, 0, 0)) {
                nested.push_back(m.message);
                DispatchMessage(&m);
                if (m.message == WM_USER + 2) break;
            }
            return 0;
        }
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            // BeginPaint marks the window as painted. Without it WM_PAINT would keep coming.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            painted = true;
            PostMessage(hwnd, WM_USER + 2, 0, 0);
            return 0;
        }
        return std::nullopt;
    };
    PostMessage(w, WM_USER, 0, 0);
    DispatchAll();
    EXPECT_TRUE(painted);
    // The posted message comes before the paint although the window was invalidated first. WM_USER
    // + 2 is last because the paint handler posts it.
    EXPECT_EQ(nested, (std::vector<UINT>{WM_USER + 1, WM_PAINT, WM_USER + 2}));
}

TEST_F(MessageLoop, TheQuitMessageEndsTheLoopWithItsCode) {
    PostQuitMessage(3);
    MSG m;
    // GetMessage returns false for WM_QUIT but still fills in the message, whose wParam carries
    // the exit code.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

// Covers both sides of the destruction: a message already queued is discarded, and a later post is
// refused with false.
TEST_F(MessageLoop, MessagesPostedToADestroyedWindowAreDropped) {
    HWND w = Top(kFramed, {0, 0, 100, 100});
    PostMessage(w, WM_USER, 0, 0);
    DestroyWindow(w);
    EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
    DispatchAll();
    EXPECT_TRUE(Received(WM_USER).empty());
}

struct KeyCase {
    int vk;
    std::vector<int> held;
    int expected;  // 0: no character
};

// Control with a letter gives its place in the alphabet, so Ctrl+N is 14. Function and arrow keys
// give no character.
TEST_F(MessageLoop, TranslateMessageMakesCharactersFromKeys) {
    HWND w = Top(kFramed | WS_VISIBLE, {0, 0, 100, 100});
    const KeyCase cases[] = {
        {'A', {}, 'a'},         {'A', {VK_SHIFT}, 'A'},  {'N', {VK_CONTROL}, 14}, {'5', {}, '5'},
        {'1', {VK_SHIFT}, '!'}, {VK_SPACE, {}, ' '},     {VK_RETURN, {}, 13},     {VK_ESCAPE, {}, 27},
        {VK_BACK, {}, 8},       {VK_TAB, {}, 9},         {VK_F1, {}, 0},          {VK_LEFT, {}, 0},
    };
    for (const KeyCase& c : cases) {
        // Each case starts with an empty log, so the characters counted are its own.
        Log().clear();
        for (int m : c.held) Input(Kind::KeyDown, 0, 0, m);
        Input(Kind::KeyDown, 0, 0, c.vk);
        Input(Kind::KeyUp, 0, 0, c.vk);
        // The modifiers stay down until the key itself is released. They must add no character of
        // their own, since exactly one is expected below.
        for (int m : c.held) Input(Kind::KeyUp, 0, 0, m);
        DispatchAll();
        const auto chars = Received(WM_CHAR, w);
        if (c.expected == 0) {
            EXPECT_TRUE(chars.empty()) << "key " << c.vk;
        } else {
            ASSERT_EQ(chars.size(), 1u) << "key " << c.vk;
            EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(c.expected)) << "key " << c.vk;
        }
    }
}

TEST_F(MessageLoop, KeyStateFollowsTheKeysSeen) {
    HWND w = Top(kFramed | WS_VISIBLE, {0, 0, 100, 100});
    (void)w;
    Input(Kind::KeyDown, 0, 0, VK_F1);
    // The key state changes as the messages are taken from the queue, not when the input arrives,
    // so the queue is emptied before each check. A negative state means that the key is down.
    DispatchAll();
    EXPECT_LT(GetKeyState(VK_F1), 0);
    Input(Kind::KeyUp, 0, 0, VK_F1);
    DispatchAll();
    EXPECT_GE(GetKeyState(VK_F1), 0);
}

TEST_F(MessageLoop, AltAndF10AreSystemKeysAndAltF4Closes) {
    HWND w = Top(kFramed | WS_VISIBLE, {0, 0, 100, 100});
    // F10 counts as a system key even without Alt, so it must arrive as WM_SYSKEYDOWN and not as
    // WM_KEYDOWN.
    Input(Kind::KeyDown, 0, 0, VK_F10);
    Input(Kind::KeyUp, 0, 0, VK_F10);
    DispatchAll();
    EXPECT_EQ(Received(WM_SYSKEYDOWN, w).size(), 1u);
    EXPECT_TRUE(Received(WM_KEYDOWN, w).empty());

    Input(Kind::KeyDown, 0, 0, VK_MENU);
    Input(Kind::KeyDown, 0, 0, VK_F4);
    DispatchAll();
    // The window closes by stages: Alt+F4 becomes the system command SC_CLOSE, that sends WM_CLOSE
    // once, and its default handling destroys the window.
    EXPECT_FALSE(IsWindow(w));
    ASSERT_FALSE(Received(WM_SYSCOMMAND).empty());
    EXPECT_EQ(Received(WM_SYSCOMMAND).back().wParam, static_cast<WPARAM>(SC_CLOSE));
    EXPECT_EQ(Received(WM_CLOSE).size(), 1u);
}

}  // namespace
}  // namespace usertest
