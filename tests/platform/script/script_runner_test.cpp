// The scripted runner driving a small program of its own: a main window with
// a child that holds the keyboard focus, two timers and a message box on
// demand.
#include "platform/script/script_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace script {
namespace {

// Integer atoms serve as class names through MAKEINTATOM, so both CreateWindow calls must use the
// same numbers as RegisterClasses.
constexpr ATOM kMainClass = 940;
constexpr ATOM kChildClass = 941;
// Differs from 0 and from the 2 that the runner returns for its own failures, so a test can tell
// whose status it got.
constexpr int kExitStatus = 7;
// Three different channel values, so that a picture with red and blue exchanged does not pass.
constexpr COLORREF kClientColour = RGB(0x20, 0x80, 0xC0);

// What one run of the program leaves behind. RunProgram and the window procedures write it, and
// the tests read it once the run is over.
struct Program {
    HWND main = nullptr;
    HWND child = nullptr;
    bool refuseClose = false;
    // Stays 0 until a message box has returned, and 0 is not the result of any button.
    int messageBoxResult = 0;
    POINT clientOrigin{0, 0};  // on the screen
    RECT client{};
    std::vector<std::string> log;  // what the windows were told, in order
};
// Points at the fixture's state from SetUp to TearDown. The window procedures use it without a
// check, so no window may receive messages outside that time. A test that assigns a new Program to
// the state leaves this pointer valid.
Program* program = nullptr;

void Log(std::string line) { program->log.push_back(std::move(line)); }

// LOWORD and HIWORD are unsigned; the cast to short brings back the sign of a point left of or
// above the client area: 0xFFFD becomes -3, not 65533.
std::string Point(LPARAM lParam) {
    return std::to_string(static_cast<short>(LOWORD(lParam))) + "," + std::to_string(static_cast<short>(HIWORD(lParam)));
}

LRESULT MainProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            HBRUSH brush = CreateSolidBrush(kClientColour);
            RECT all;
            GetClientRect(w, &all);
            FillRect(dc, &all, brush);
            DeleteObject(brush);
            EndPaint(w, &ps);
            return 0;
        }
        case WM_TIMER:
            // The tick count in the entry lets a test check when a timer fired as well as in which
            // order, as in "timer 1 at 100".
            Log("timer " + std::to_string(wParam) + " at " + std::to_string(GetTickCount()));
            return 0;
        case WM_LBUTTONDOWN:
            Log("down " + Point(lParam));
            return 0;
        case WM_LBUTTONUP:
            Log("up " + Point(lParam));
            return 0;
        case WM_SYSCOMMAND:
            // Only notes the request. The break hands it on to DefWindowProc, which turns SC_CLOSE
            // into the WM_CLOSE handled below.
            if (wParam == SC_CLOSE) Log("close from the system menu");
            break;
        case WM_CLOSE:
            // With refuseClose set the message is swallowed and the window stays, so the message
            // loop does not end.
            if (!program->refuseClose) DestroyWindow(w);
            return 0;
        case WM_DESTROY:
            // Ends the loop in RunProgram with this status, whether the window went by WM_CLOSE or
            // was destroyed directly.
            PostQuitMessage(kExitStatus);
            return 0;
    }
    return DefWindowProc(w, msg, wParam, lParam);
}

// Keys arrive here and not in MainProc because RunProgram gives this window the focus.
LRESULT ChildProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KEYDOWN:
        case WM_KEYUP: {
            std::string line = std::string(msg == WM_KEYDOWN ? "keydown " : "keyup ") + std::to_string(wParam);
            // A held key sets the top bit of the result, which makes the short negative.
            if (GetKeyState(VK_CONTROL) < 0) line += " with ctrl";
            Log(line);
            // MessageBox runs a message loop of its own inside this key press, so the result is
            // stored only after the box has been answered.
            if (msg == WM_KEYDOWN && wParam == 'M')
                program->messageBoxResult = MessageBox(program->main, "Go on?", "Floxar", MB_OKCANCEL);
            // Destroying the main window takes this child with it, so w is no longer a window
            // afterwards.
            if (msg == WM_KEYDOWN && wParam == 'Q') DestroyWindow(program->main);
            // Asks for a paint without painting yet; whether P is still down when the paint comes
            // is what the test looks at.
            if (msg == WM_KEYDOWN && wParam == 'P') InvalidateRect(w, nullptr, FALSE);
            return 0;
        }
        case WM_PAINT: {
            // A paint waits for all input: it comes only once the window
            // system has nothing else to do.
            PAINTSTRUCT ps;
            // The pair marks the area as painted. Without it WM_PAINT would come again and again.
            BeginPaint(w, &ps);
            EndPaint(w, &ps);
            if (GetKeyState('P') < 0) Log("painted with P down");
            return 0;
        }
        case WM_CHAR:
            // Control characters are left out: Ctrl+A arrives as character 1 and gets no entry.
            if (wParam >= ' ') Log(std::string("char ") + static_cast<char>(wParam));
            return 0;
    }
    return DefWindowProc(w, msg, wParam, lParam);
}

void RegisterClasses() {
    // A class stays registered for the life of the process and registering it twice fails, whereas
    // SetUp runs before each test.
    static bool done = false;
    if (done) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = MAKEINTATOM(kMainClass);
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.lpfnWndProc = ChildProc;
    wc.lpszClassName = MAKEINTATOM(kChildClass);
    ASSERT_NE(RegisterClass(&wc), 0);
    done = true;
}

// Plays the part of the program's main function: builds the windows, notes where they ended up and
// runs an ordinary message loop until WM_QUIT. The runner gets it as a plain function and drives
// it from within.
int RunProgram() {
    // The 220 by 160 include caption and frame, so the client area is smaller and its place and
    // size are asked for below.
    program->main = CreateWindow(MAKEINTATOM(kMainClass), "Runner test", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 40, 30,
                                 220, 160, nullptr, nullptr, nullptr, nullptr);
    program->child = CreateWindow(MAKEINTATOM(kChildClass), "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, program->main,
                                  nullptr, nullptr, nullptr);
    ShowWindow(program->main, SW_SHOWNORMAL);
    SetFocus(program->child);
    // ClientToScreen adds the window's position to the point it is given, so clientOrigin must be
    // 0,0 beforehand. That is one reason to reset the state before a second run whose origin
    // matters.
    ClientToScreen(program->main, &program->clientOrigin);
    GetClientRect(program->main, &program->client);
    // The two periods are not multiples of each other, so the timers fall due interleaved: 100,
    // 200, 230, 300, 400, 460, 500.
    SetTimer(program->main, 1, 100, nullptr);
    SetTimer(program->main, 2, 230, nullptr);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        // Makes the WM_CHAR out of a key press; the 'p' of `key P` depends on it.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // For WM_QUIT this is the value given to PostQuitMessage.
    return static_cast<int>(msg.wParam);
}

// The value RunScript returned, and all that was written to stderr meanwhile.
struct Outcome {
    int status = 0;
    std::string errors;
};

// Three bytes to a pixel, rows from the top down without padding: the red of pixel x,y is at (y *
// width + x) * 3.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<png_byte> rgb;
};

// Reads a PNG back through libpng; an empty picture when it is not one.
Picture ReadPng(const std::string& path) {
    // libpng's simplified interface wants the structure zeroed and its version set before the
    // first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    // Set between the two read calls, this makes libpng convert whatever the file holds to plain
    // RGB, and PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return p;
    // Filled in only after the whole read succeeded, so a broken file gives width and height 0.
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgb = std::move(rgb);
    return p;
}

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterClasses();
        program = &state;
    }
    void TearDown() override { program = nullptr; }

    // The process number keeps test processes that run at the same time out of each other's files.
    std::string Path(const std::string& name) const { return ::testing::TempDir() + "runner_" + std::to_string(getpid()) + "_" + name; }

    // Writes the script to a file, runs the program under it and returns the status with the
    // captured errors. Nothing is reset: the log of an earlier run in the same test stays unless
    // the test assigns a new Program to the state.
    Outcome Run(const std::string& script) {
        std::string path = Path("script.txt");
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before RunScript opens it.
        std::ofstream(path) << script;
        Hooks hooks;
        // Called when a `dump` line runs, so it shows the clocks of that moment. It returns no
        // line end, yet the file read back by the tests has one.
        hooks.dump = [] {
            return "{\"tick\": " + std::to_string(GetTickCount()) + ", \"seconds\": " + std::to_string(GetClockSeconds()) + "}";
        };
        hooks.window = [](std::string_view name) { return name == "main" ? program->main : nullptr; };
        ::testing::internal::CaptureStderr();
        Outcome o;
        o.status = RunScript(path, hooks, RunProgram);
        o.errors = ::testing::internal::GetCapturedStderr();
        return o;
    }

    // A file that is missing reads as an empty string, which then fails the comparison.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Keeps the order of the log. A prefix can take in several kinds of entry: "key" matches both
    // keydown and keyup.
    std::vector<std::string> LogLines(std::string_view prefix) const {
        std::vector<std::string> lines;
        for (const auto& line : state.log)
            if (line.starts_with(prefix)) lines.push_back(line);
        return lines;
    }

    Program state;
};

TEST_F(ScriptRunnerTest, ALineThatCannotBeReadStopsTheRunBeforeTheProgramStarts) {
    Outcome o = Run("wait 10\n\nwiat 20\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.errors, Path("script.txt") + ":3: unknown command 'wiat'\n");
    // Still null, so RunProgram was never called.
    EXPECT_EQ(state.main, nullptr);

    o = Run("# a bad number\nwait 1O\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.errors.find("script.txt:2: wait: '1O' is not a whole number"), std::string::npos) << o.errors;

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunScript(Path("no-such-script.txt"), Hooks{}, [] { return 0; }), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("no-such-script.txt: cannot read the script"), std::string::npos);
}

TEST_F(ScriptRunnerTest, WhatIsNotAScriptIsRefusedBeforeTheProgramStarts) {
    const std::string directory = Path("directory");
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    const std::string huge = Path("huge.txt");
    // The comma operator creates the empty file first and then passes its name on. The size is 16
    // * 1048576 + 1 = 16777217 bytes, one over the limit.
    ASSERT_EQ(truncate((std::ofstream(huge), huge.c_str()), (16 << 20) + 1), 0);  // sparse: no disk used
    const std::string pipe = Path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Case& c : {Case{directory, "it is a directory"}, Case{"/dev/null", "it is not a file"},
                          Case{huge, "it is larger than 16 MiB"}}) {
        bool started = false;
        ::testing::internal::CaptureStderr();
        // Had the program been started, it would have set the flag and returned 0, so both checks
        // would show it.
        EXPECT_EQ(RunScript(c.path, Hooks{}, [&started] { return started = true, 0; }), 2) << c.path;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.path + ": cannot read the script: " + c.reason + "\n");
        EXPECT_FALSE(started) << c.path;
    }
    // A pipe has no size beforehand: it is counted as it is read. Exactly one
    // byte too many, so that the writer is done before the reader gives up.
    std::thread writer([&pipe] { std::ofstream(pipe, std::ios::binary) << std::string((16u << 20) + 1, '#'); });
    ::testing::internal::CaptureStderr();
    // Opening a pipe for writing waits until someone opens it for reading, so the writer needs its
    // own thread while RunScript reads on this one.
    EXPECT_EQ(RunScript(pipe, Hooks{}, [] { return 0; }), 2);
    writer.join();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), pipe + ": cannot read the script: it is larger than 16 MiB\n");
    // A pipe of fitting size is a script like any other.
    writer = std::thread([&pipe] { std::ofstream(pipe, std::ios::binary) << "# nothing to do\n"; });
    // The status of the program itself comes back, so a script with only a comment is accepted and
    // the program does run.
    EXPECT_EQ(RunScript(pipe, Hooks{}, [] { return kExitStatus; }), kExitStatus);
    writer.join();
    std::filesystem::remove_all(directory);
    std::filesystem::remove(huge);
    std::filesystem::remove(pipe);
}

TEST_F(ScriptRunnerTest, ALineThatFailsWhileRunningStopsTheScriptAndClosesTheProgram) {
    // The first wait ends as timer 1 fires at 100. Had the script gone on after the failed dump,
    // the wait of 1000 would have added more timer entries.
    Outcome o = Run("wait 100\ndump /nonexistent-directory/state.json\nwait 1000\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.errors.find("script.txt:2: dump: cannot write '/nonexistent-directory/state.json'"), std::string::npos)
        << o.errors;
    EXPECT_EQ(LogLines("timer"), (std::vector<std::string>{"timer 1 at 100"}));  // the last wait never ran
    // The program is closed through its system menu and ends normally, but the status is 2 for the
    // failed line, not the program's 7.
    EXPECT_EQ(LogLines("close"), (std::vector<std::string>{"close from the system menu"}));
    EXPECT_FALSE(IsWindow(state.main));

    // Clears the log and the window handles of the first run.
    state = Program{};
    o = Run("screenshot " + Path("next.png") + " next\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.errors.find(":1: screenshot: there is no next window"), std::string::npos) << o.errors;
}

TEST_F(ScriptRunnerTest, ScreenshotsAreValidPngsOfTheClientAreaAndOfTheScreen) {
    Outcome o = Run("screenshot " + Path("main.png") + " main\nscreenshot " + Path("screen.png") + "\n");
    ASSERT_EQ(o.status, kExitStatus) << o.errors;

    Picture client = ReadPng(Path("main.png"));
    ASSERT_EQ(client.width, state.client.right);
    ASSERT_EQ(client.height, state.client.bottom);
    // Guards the indexing below, which needs at least one pixel.
    ASSERT_GT(client.width, 0);
    // The child in the top-left corner paints nothing; away from it the
    // main window's own colour shows.
    std::size_t centre = (static_cast<std::size_t>(client.height / 2) * client.width + client.width / 2) * 3;
    EXPECT_EQ(client.rgb[centre], GetRValue(kClientColour));
    EXPECT_EQ(client.rgb[centre + 1], GetGValue(kClientColour));
    EXPECT_EQ(client.rgb[centre + 2], GetBValue(kClientColour));

    Picture screen = ReadPng(Path("screen.png"));
    EXPECT_EQ(screen.width, 640);
    EXPECT_EQ(screen.height, 480);
    // The last pixel of the client area in screen terms: origin plus size minus 1 in both
    // directions, with 640 pixels to a row. The bottom right corner is also the one farthest from
    // the child.
    std::size_t onClient = (static_cast<std::size_t>(state.clientOrigin.y + client.height - 1) * 640 +
                            state.clientOrigin.x + client.width - 1) * 3;
    EXPECT_EQ(screen.rgb[onClient], GetRValue(kClientColour));
}

TEST_F(ScriptRunnerTest, AJournalRecordedOnAnotherScreenIsReplayedOnOneOfItsSize) {
    // The second and third numbers of the journal line set the screen's size. A screenshot is
    // allowed inside the journal, unlike a wait.
    Outcome o = Run("journal 5 640 360\nscreenshot " + Path("screen.png") + "\njournal-end\n");
    ASSERT_EQ(o.status, kExitStatus) << o.errors;
    Picture screen = ReadPng(Path("screen.png"));
    EXPECT_EQ(screen.width, 640);
    EXPECT_EQ(screen.height, 360);
    o = Run("screenshot " + Path("screen.png") + "\n");
    EXPECT_EQ(ReadPng(Path("screen.png")).height, 480) << "the next run is on the period's screen again";
}

TEST_F(ScriptRunnerTest, WaitDeliversEachDueTimerInOrderAtItsTime) {
    Outcome o = Run("wait 500\ndump " + Path("clock.json") + "\nquit\n");
    EXPECT_EQ(o.status, kExitStatus) << o.errors;
    // Timer 1 is due at exactly 500 and still belongs to the wait of 500.
    EXPECT_EQ(LogLines("timer"), (std::vector<std::string>{"timer 1 at 100", "timer 1 at 200", "timer 2 at 230", "timer 1 at 300",
                                                          "timer 1 at 400", "timer 2 at 460", "timer 1 at 500"}));
    EXPECT_EQ(Read("clock.json"), "{\"tick\": 500, \"seconds\": 0}\n");
}

TEST_F(ScriptRunnerTest, TimeSetsTheWallClockWhichThenMovesWithWaits) {
    Outcome o = Run("time 1000000\nwait 2500\ndump " + Path("clock.json") + "\n");
    EXPECT_EQ(o.status, kExitStatus) << o.errors;
    // Only whole seconds count: 2500 ms move 1000000 to 1000002, while the tick count keeps the
    // full 2500.
    EXPECT_EQ(Read("clock.json"), "{\"tick\": 2500, \"seconds\": 1000002}\n");
    EXPECT_EQ(GetClockSeconds(), 1000002u);
}

TEST_F(ScriptRunnerTest, KeysGoToTheFocusWithTheirModifiersHeldAroundThem) {
    Outcome o = Run("key Ctrl+A\ntype hi\nkey P\n");
    EXPECT_EQ(o.status, kExitStatus) << o.errors;
    // Everything a key press causes is handled before the key comes up.
    EXPECT_EQ(LogLines("painted"), (std::vector<std::string>{"painted with P down"}));
    std::vector<std::string> keys = LogLines("key");
    // Ctrl (17) goes down before A (65) and up after it; on its own release it no longer counts as
    // held, so that entry lacks "with ctrl". The typed "hi" leaves no key entries, only
    // characters.
    EXPECT_EQ(keys, (std::vector<std::string>{"keydown 17 with ctrl", "keydown 65 with ctrl", "keyup 65 with ctrl", "keyup 17",
                                              "keydown 80", "keyup 80"}));
    EXPECT_EQ(LogLines("char"), (std::vector<std::string>{"char h", "char i", "char p"}));
}

TEST_F(ScriptRunnerTest, ClickTakesClientPointsOfTheMainWindowAndScreenClickScreenPoints) {
    // The point lies outside the child's 20 by 20 corner, so the main window gets the click.
    Outcome o = Run("click 50 60\n");
    EXPECT_EQ(o.status, kExitStatus) << o.errors;
    EXPECT_EQ(LogLines("down"), (std::vector<std::string>{"down 50,60"}));
    EXPECT_EQ(LogLines("up"), (std::vector<std::string>{"up 50,60"}));

    // Copied before the reset below sets it back to 0,0.
    POINT origin = state.clientOrigin;  // the window opens at the same place every run
    state = Program{};
    o = Run("screen-click " + std::to_string(origin.x + 30) + " " + std::to_string(origin.y + 35) + "\n");
    EXPECT_EQ(o.status, kExitStatus) << o.errors;
    EXPECT_EQ(LogLines("down"), (std::vector<std::string>{"down 30,35"}));
}

TEST_F(ScriptRunnerTest, AScriptThatEndsInAMessageBoxEndsItAsOkThenClosesTheWindow) {
    Outcome o = Run("key M\n");
    EXPECT_EQ(o.status, kExitStatus) << o.errors;
    // The box offers OK and Cancel, and its result is written only after it closes, so IDOK shows
    // that it was answered and the key press ran to its end.
    EXPECT_EQ(state.messageBoxResult, IDOK);
    EXPECT_EQ(LogLines("close"), (std::vector<std::string>{"close from the system menu"}));
}

TEST_F(ScriptRunnerTest, WhenTheProgramEndsFirstTheRestOfTheScriptIsNamed) {
    // Only a `quit` may follow the program's own end: it asks for nothing more.
    Outcome o = Run("key Q\nquit\n");
    EXPECT_EQ(o.status, kExitStatus) << o.errors;
    EXPECT_EQ(o.errors, "");

    state = Program{};
    o = Run("key Q\n# done?\nwait 100\nquit\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.errors, Path("script.txt") + ":3: the program ended before this line could run\n");
}

TEST_F(ScriptRunnerTest, AProgramThatWillNotCloseStopsTheRunInsteadOfHanging) {
    // Set before the run, so the close request at the end of the script already meets the refusal.
    state.refuseClose = true;
    Outcome o = Run("wait 10\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.errors.find("the program did not end when the script was over"), std::string::npos) << o.errors;

    // Leave no window behind for the next test.
    ASSERT_TRUE(IsWindow(state.main));
    state.refuseClose = false;
    DestroyWindow(state.main);
    MSG msg;
    // Destroying the window posted a quit message. GetMessage returns 0 for it and takes it off
    // the queue; left there, it would end the next test's message loop early.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
}

}  // namespace
}  // namespace script
