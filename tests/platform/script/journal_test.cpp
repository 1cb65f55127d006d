// A program recorded on a back end whose timers come late and whose input
// arrives while timers are overdue, then replayed from its journal by the
// scripted runner: the replay takes the same messages in the same order at the
// same milliseconds, reads the same seconds and settings, finds the sound
// device as the recording did, and writes nothing. A damaged journal is
// refused before the program starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/script/journal_lines.h"
#include "platform/script/script_parser.h"
#include "platform/script/script_runner.h"
#include "platform/journal/journal.h"
#include "platform/win.h"

namespace {

using backend::InputEvent;

constexpr ATOM kGameClass = 970;
constexpr UINT kFlight = 1;
constexpr UINT kLiquidA = 2;
constexpr UINT kLiquidB = 3;
constexpr int kFlightSteps = 6;

// A game in miniature: it opens the sound device first (a game without one
// says so and plays on silently). S starts a stage (it reads the clock's seconds) whose
// pieces fly in on a fast timer that stops while the window has no focus;
// then two liquids tick on timers set together, so they fall due at once.
struct Game {
    HWND main = nullptr;
    int flightLeft = 0;
    std::string settings;      // the settings file's path
    std::vector<std::string> log;
};
Game* game = nullptr;

void Log(const std::string& what) { game->log.push_back(what + " @" + std::to_string(GetTickCount())); }

LRESULT GameProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KEYDOWN:
            Log("key " + std::to_string(wParam));
            if (wParam == 'S') {
                game->log.push_back("stage of second " + std::to_string(GetClockSeconds()));
                KillTimer(w, kLiquidA);
                KillTimer(w, kLiquidB);
                game->flightLeft = kFlightSteps;
                SetTimer(w, kFlight, 30, nullptr);
            }
            return 0;
        case WM_LBUTTONDOWN:
            Log("click " + std::to_string(LOWORD(lParam)) + "," + std::to_string(HIWORD(lParam)));
            return 0;
        case WM_KILLFOCUS:
            game->log.push_back("focus lost");
            if (game->flightLeft > 0) KillTimer(w, kFlight);
            return 0;
        case WM_SETFOCUS:
            game->log.push_back("focus back");
            if (game->flightLeft > 0) SetTimer(w, kFlight, 30, nullptr);
            return 0;
        case WM_TIMER:
            Log("tick " + std::to_string(wParam));
            if (wParam == kFlight && --game->flightLeft == 0) {
                KillTimer(w, kFlight);
                SetTimer(w, kLiquidA, 100, nullptr);
                SetTimer(w, kLiquidB, 100, nullptr);
            }
            return 0;
        case WM_CLOSE:
            WritePrivateProfileString("Game", "Best", "99", game->settings.c_str());
            DestroyWindow(w);
            return 0;
        case WM_DESTROY:
            CloseSound();
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProc(w, msg, wParam, lParam);
}

int RunGame() {
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = GameProc;
        wc.lpszClassName = MAKEINTATOM(kGameClass);
        return RegisterClass(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    char best[16];
    GetPrivateProfileString("Game", "Best", "none", best, sizeof best, game->settings.c_str());
    game->log.push_back(std::string("best ") + best);
    game->log.push_back(OpenSound() < 1 ? "silent" : "sound");
    game->main = CreateWindow(MAKEINTATOM(kGameClass), "Game", WS_OVERLAPPED | WS_CAPTION, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    ShowWindow(game->main, SW_SHOWNORMAL);
    SetFocus(game->main);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// The desktop as it is: every timer comes `late` ms after it fell due, and
// input that arrives in that gap is taken first. Its wall clock turns to the
// next second at another moment than its millisecond clock does.
class JitteryBackend final : public backend::Backend {
public:
    struct Arrival {
        DWORD ms;
        InputEvent event;
    };
    std::deque<Arrival> arrivals;
    DWORD now = 5000;
    DWORD late = 40;
    bool audio = false;  // whether the sound device opens
    int inputsWhileOverdue = 0;

    DWORD NowMs() override { return now; }
    DWORD NowSeconds() override { return 1000 + (now + 950) / 1000; }
    bool WaitEvent(InputEvent* event, std::optional<DWORD> deadline) override {
        if (!arrivals.empty() && arrivals.front().ms <= now) return Deliver(event, deadline);
        if (deadline && static_cast<std::int32_t>(*deadline - now) <= 0) return false;  // a poll
        if (!arrivals.empty() && (!deadline || arrivals.front().ms <= *deadline + late)) {
            now = std::max(now, arrivals.front().ms);
            return Deliver(event, deadline);
        }
        EXPECT_TRUE(deadline.has_value()) << "the program waits for input that never comes";
        now = *deadline + late;
        return false;
    }
    void Present(const gdi::Surface&, const std::vector<RECT>&) override {}
    void ShowCursor(const backend::CursorImage*) override {}
    void PassTime(DWORD ms) override { now += ms; }
    bool OpenAudio(backend::AudioSource*, int) override { return audio; }
    void ResumeAudio() override {}
    void CloseAudio() override {}

private:
    bool Deliver(InputEvent* event, std::optional<DWORD> deadline) {
        if (deadline && static_cast<std::int32_t>(now - *deadline) > 0) ++inputsWhileOverdue;
        *event = arrivals.front().event;
        arrivals.pop_front();
        return true;
    }
};

InputEvent Key(InputEvent::Kind kind, int vk) {
    InputEvent e{kind};
    e.virtualKey = vk;
    return e;
}

InputEvent Button(InputEvent::Kind kind, int x, int y) {
    InputEvent e{kind};
    e.x = x;
    e.y = y;
    return e;
}

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ::testing::TempDir() + "journal_" + std::to_string(getpid());
        std::filesystem::create_directories(dir);
        state.settings = dir + "/game.ini";
        game = &state;
    }
    void TearDown() override {
        game = nullptr;
        std::filesystem::remove_all(dir);
    }

    // Plays the game on the jittery back end with the journal on, from a
    // fresh settings file; its script.
    std::string Record(bool audio = false) {
        std::ofstream(state.settings) << "[Game]\nBest=42\n";
        state.log.clear();
        using K = InputEvent::Kind;
        JitteryBackend desk;
        desk.audio = audio;
        desk.arrivals = {
            {5120, Key(K::KeyDown, 'S')}, {5135, Key(K::KeyUp, 'S')},  // the stage begins in the next second
            {5260, InputEvent{K::FocusLost}}, {5400, InputEvent{K::FocusGained}},  // during the flight
        };
        // Clicks every 23 ms while the liquids tick every 100: some come while a tick is overdue.
        for (DWORD t = 5700; t < 6400; t += 23) {
            desk.arrivals.push_back({t, Button(K::ButtonDown, 50 + static_cast<int>(t % 100), 60)});
            desk.arrivals.push_back({t + 4, Button(K::ButtonUp, 50 + static_cast<int>(t % 100), 60)});
        }
        desk.arrivals.push_back({6950, Key(K::KeyDown, 'S')});  // a second stage, a second later
        desk.arrivals.push_back({6960, Key(K::KeyUp, 'S')});
        desk.arrivals.push_back({7600, InputEvent{K::CloseRequest}});

        backend::SetBackend(&desk);
        const DWORD startSeconds = desk.NowSeconds();
        journal::StartRecording();
        EXPECT_EQ(RunGame(), 0);
        journal::StopRecording();
        backend::SetBackend(nullptr);
        EXPECT_GT(desk.inputsWhileOverdue, 0) << "no input was taken while a timer was overdue";
        recorded = state.log;
        return script::JournalText(startSeconds, journal::Recorded());
    }

    // Replays a script; the game's log as the runner's end-dump wrote it.
    std::string Replay(const std::string& text, std::string* errors = nullptr) {
        state.log.clear();
        const std::string path = dir + "/replay.txt";
        std::ofstream(path) << text << "end-dump " << dir << "/log.txt\n";
        script::Hooks hooks;
        hooks.dump = [] {
            std::string all;
            for (const auto& line : game->log) all += line + "\n";
            return all;
        };
        hooks.window = [](std::string_view name) { return name == "main" ? game->main : nullptr; };
        ::testing::internal::CaptureStderr();
        status = script::RunScript(path, hooks, RunGame);
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (errors) *errors = err;
        else EXPECT_EQ(err, "");
        std::ifstream in(dir + "/log.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static std::string Lines(const std::vector<std::string>& log) {
        std::string all;
        for (const auto& line : log) all += line + "\n";
        return all;
    }

    std::string dir;
    Game state;
    std::vector<std::string> recorded;
    int status = -1;
};

TEST_F(JournalTest, AReplayTakesWhatTheRecordingTookInItsOrderAtItsTimes) {
    const std::string journal = Record();
    const std::string expected = Lines(recorded);
    // The hard cases happened while recording.
    EXPECT_NE(expected.find("best 42\n"), std::string::npos);
    EXPECT_NE(expected.find("key 83 @5120\nstage of second 1006\n"), std::string::npos) << expected;
    EXPECT_NE(expected.find("tick 1 @5190\nfocus lost\nfocus back\ntick 1 @54"), std::string::npos) << expected;
    EXPECT_NE(expected.find("tick 2 @6"), std::string::npos);

    // The settings file changed since, and the replay's own clock would say
    // another second: neither reaches the replay.
    std::ofstream(state.settings) << "[Game]\nBest=7\n";
    EXPECT_EQ(Replay(journal), expected);
    EXPECT_EQ(status, 0);
    std::ifstream settings(state.settings);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(settings), {}), "[Game]\nBest=7\n") << "the replay wrote the settings";
}

TEST_F(JournalTest, TimersDueAtOnceFireInTheOrderTheJournalGives) {
    std::string journal = Record();
    // Swap the first pair of ticks of the two liquids, as a person editing the file would.
    const std::size_t a = journal.find(" tick 2\n");
    ASSERT_NE(a, std::string::npos);
    const std::size_t lineA = journal.rfind('\n', a) + 1;
    const std::size_t lineB = journal.find('\n', a) + 1;
    const std::size_t endB = journal.find('\n', lineB) + 1;
    const std::string first = journal.substr(lineA, lineB - lineA);
    const std::string second = journal.substr(lineB, endB - lineB);
    ASSERT_NE(second.find(" tick 3\n"), std::string::npos) << "the two liquids were not due at once:\n" << first << second;
    journal.replace(lineA, endB - lineA, second + first);

    const std::string replayed = Replay(journal);
    const std::size_t tickA = replayed.find("tick 2 @");
    const std::size_t tickB = replayed.find("tick 3 @");
    ASSERT_NE(tickB, std::string::npos);
    EXPECT_LT(tickB, tickA);
}

TEST_F(JournalTest, AJournalTheProgramDoesNotFollowIsReportedAtItsLine) {
    std::string journal = Record();
    // A tick of a timer the program never set.
    const std::size_t at = journal.find(" tick 2\n");
    journal.replace(at, 8, " tick 9\n");
    const int line = static_cast<int>(std::count(journal.begin(), journal.begin() + static_cast<long>(at), '\n')) + 1;
    std::string errors;
    Replay(journal, &errors);
    EXPECT_EQ(status, 2);
    EXPECT_NE(errors.find("replay.txt:" + std::to_string(line) + ": the replay went another way than the recording"), std::string::npos) << errors;
}

TEST_F(JournalTest, TheSoundDeviceOpensOrRefusesAsItDidWhenRecorded) {
    for (bool opened : {false, true}) {
        const std::string journal = Record(opened);
        EXPECT_NE(journal.find(opened ? "\naudio opened\n" : "\naudio refused\n"), std::string::npos) << journal;
        // The replaying machine's device would answer the other way.
        if (opened) setenv("FLOXAR_NO_AUDIO", "1", 1);
        EXPECT_EQ(Replay(journal), Lines(recorded)) << "recorded with the device " << (opened ? "opening" : "refusing");
        unsetenv("FLOXAR_NO_AUDIO");
        EXPECT_EQ(status, 0);
    }
}

// Each is refused with status 2 and one line naming the fault and its line,
// and the game never starts.
TEST_F(JournalTest, ADamagedJournalIsRefusedAtItsLine) {
    const std::string journal = Record();
    ASSERT_TRUE(journal.ends_with("\njournal-end\n"));
    auto lineCount = [](std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); };
    // Cut short after its fourth line (Replay adds an end-dump line after it).
    const std::size_t fourth = [&] {
        std::size_t at = 0;
        for (int i = 0; i < 4; ++i) at = journal.find('\n', at) + 1;
        return at;
    }();
    std::string backwards = journal;
    const std::size_t third = [&] {
        std::size_t at = 0;
        for (int i = 0; i < 3; ++i) at = backwards.find("\nat ", at) + 1;
        return at;
    }();
    backwards.replace(third + 3, backwards.find(' ', third + 3) - (third + 3), "1");
    std::string loneReturn = journal;
    loneReturn[fourth - 1] = '\r';
    std::string returnsOnly = journal;
    std::replace(returnsOnly.begin(), returnsOnly.end(), '\n', '\r');
    const struct {
        std::string text;
        int line;
        std::string message;
    } cases[] = {
        {journal.substr(0, journal.size() - 12), lineCount(journal), "the file ends inside the journal of line 1: its 'journal-end' line is missing"},
        {journal.substr(0, fourth), 5, "the file ends inside the journal of line 1"},
        {backwards, lineCount(backwards.substr(0, third)) + 1, "at: 1 is earlier than the "},
        {loneReturn, 4, "a carriage return inside the line: lines end with LF or CR LF"},
        {returnsOnly, 1, "a carriage return inside the line"},
    };
    for (const auto& c : cases) {
        std::string errors;
        state.log.clear();
        Replay(c.text, &errors);
        EXPECT_EQ(status, 2) << c.text;
        EXPECT_NE(errors.find("/replay.txt:" + std::to_string(c.line) + ": " + c.message), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_TRUE(state.log.empty()) << "the game started";
    }
}

}  // namespace
