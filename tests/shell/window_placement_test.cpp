// Where the program puts its windows: the status line for each width of the
// main window, the Next window beside it, and centred windows. The program
// runs in a child process of its own; at a script's `dump` the test's probe
// moves windows there and reports the rectangles it finds.
#include <cstdint>
#include <functional>

#include "platform/script/script_runner.h"
#include "platform/start.h"
#include "program_run.h"
#include "shell/dialogs.h"
#include "shell/script_dump.h"
#include "shell/shell_state.h"
#include "shell/startup.h"

namespace shell_test {
namespace {

class WindowPlacement : public ProgramRun {
protected:
    // Runs the program past the About box and calls `probe` once; what it
    // returns is left in probe.json.
    void RunWithProbe(const std::function<std::string()>& probe) {
        const std::string script = dir + "/probe.txt";
        WriteFile(script, "time 700000000\nkey Enter\nwait 6000\ndump probe.json\n");
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            const script::Hooks hooks{probe, ScriptWindow};
            StartWindowSystem();
            _exit(script::RunScript(script, hooks, [] {
                return WinMain(reinterpret_cast<HINSTANCE>(std::uintptr_t{1}), nullptr, "", SW_SHOWNORMAL);
            }));
        }
        ASSERT_EQ(Wait(pid), 0);
        probed = Dump("probe.json");
    }

    std::vector<long> Probed(const std::string& key) const { return Numbers(Value(probed, key)); }

    std::string probed;
};

std::string Corners(const RECT& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

std::string Field(const std::string& name, const RECT& r) { return "\"" + name + "\":" + Corners(r); }

// A child's rectangle in the main window's client coordinates.
RECT InMainClient(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    POINT topLeft{r.left, r.top};
    POINT bottomRight{r.right, r.bottom};
    ScreenToClient(shell.mainWindow, &topLeft);
    ScreenToClient(shell.mainWindow, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Stage, High Score, Score, panel and button as left, top, right, bottom.
std::string StatusLine() {
    std::string s = "[";
    for (HWND w : {shell.stageField, shell.highScoreField, shell.scoreField, shell.blankPanel, shell.accelButton}) s += Corners(InMainClient(w)) + ",";
    s.back() = ']';
    return s;
}

constexpr int CLIENT_HEIGHT = 300;

struct StatusLineCase {
    int width;         // of the client area, sent in this order
    long spans[5][2];  // left and right of Stage, High Score, Score, panel, button
};

// Each width follows the one before it: a window not moved keeps the place it had.
constexpr StatusLineCase kStatusLines[] = {
    {504, {{0, 68}, {68, 192}, {192, 295}, {295, 416}, {416, 504}}},
    {384, {{0, 68}, {68, 192}, {192, 295}, {295, 296}, {296, 384}}},  // just room for all four
    {383, {{0, 68}, {68, 192}, {68, 171}, {171, 295}, {295, 383}}},   // High Score stays where it was
    {259, {{0, 68}, {68, 192}, {68, 171}, {171, 295}, {171, 259}}},   // no gap: the panel stays too
};

TEST_F(WindowPlacement, TheStatusLineGivesWayFromTheHighScoreFieldThenThePanel) {
    ASSERT_NO_FATAL_FAILURE(RunWithProbe([] {
        std::string json = "{\"statusHeight\":" + std::to_string(shell.statusHeight) + ",\"start\":" + StatusLine();
        for (const StatusLineCase& c : kStatusLines) {
            SendMessage(shell.mainWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.width), CLIENT_HEIGHT));
            json += ",\"w" + std::to_string(c.width) + "\":" + StatusLine();
        }
        return json + "}";
    }));
    const long height = Probed("statusHeight").at(0);
    ASSERT_GT(height, 0);

    // The program's own first layout is the normal width's.
    const std::vector<long> start = Probed("start");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(start.at(i * 4), kStatusLines[0].spans[i][0]) << "window " << i;
        EXPECT_EQ(start.at(i * 4 + 2), kStatusLines[0].spans[i][1]) << "window " << i;
        EXPECT_EQ(start.at(i * 4 + 3) - start.at(i * 4 + 1), height) << "window " << i;
    }
    for (const StatusLineCase& c : kStatusLines) {
        const std::vector<long> got = Probed("w" + std::to_string(c.width));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(got.at(i * 4), c.spans[i][0]) << "width " << c.width << ", window " << i;
            EXPECT_EQ(got.at(i * 4 + 2), c.spans[i][1]) << "width " << c.width << ", window " << i;
            EXPECT_EQ(got.at(i * 4 + 1), CLIENT_HEIGHT - height) << "width " << c.width << ", window " << i;
            EXPECT_EQ(got.at(i * 4 + 3), CLIENT_HEIGHT) << "width " << c.width << ", window " << i;
        }
    }
}

TEST_F(WindowPlacement, TheNextWindowStaysOnTheScreenAndFollowsTheMinimisedWindow) {
    ASSERT_NO_FATAL_FAILURE(RunWithProbe([] {
        RECT main{};
        GetWindowRect(shell.mainWindow, &main);
        const int width = main.right - main.left;
        const int height = main.bottom - main.top;
        std::string json = "{";
        auto record = [&json](const std::string& name) {
            RECT r{};
            GetWindowRect(shell.mainWindow, &r);
            json += Field(name + "Main", r) + ",";
            GetWindowRect(shell.nextWindow, &r);
            json += Field(name + "Next", r) + ",";
        };
        MoveWindow(shell.mainWindow, 8, 20, width, height, TRUE);
        record("left");
        MoveWindow(shell.mainWindow, GetSystemMetrics(SM_CXSCREEN) - width - 8, 30, width, height, TRUE);
        record("nearEdge");
        ShowWindow(shell.mainWindow, SW_MINIMIZE);
        record("minimised");
        json.back() = '}';
        return json;
    }));
    const std::vector<long> leftMain = Probed("leftMain");
    const std::vector<long> leftNext = Probed("leftNext");
    EXPECT_EQ(leftNext.at(0), leftMain.at(2)) << "beside the main window";
    EXPECT_EQ(leftNext.at(1), leftMain.at(1));
    const long nextWidth = leftNext.at(2) - leftNext.at(0);
    ASSERT_GT(nextWidth, 56);

    const std::vector<long> nearMain = Probed("nearEdgeMain");
    const std::vector<long> nearNext = Probed("nearEdgeNext");
    EXPECT_EQ(nearNext.at(2), 640) << "flush with the screen's right edge, over the main window";
    EXPECT_EQ(nearNext.at(2) - nearNext.at(0), nextWidth);
    EXPECT_EQ(nearNext.at(1), nearMain.at(1));

    const std::vector<long> icon = Probed("minimisedMain");
    const std::vector<long> minimisedNext = Probed("minimisedNext");
    EXPECT_LT(icon.at(2) - icon.at(0), leftMain.at(2) - leftMain.at(0)) << "the main window is an icon";
    EXPECT_EQ(minimisedNext.at(0), icon.at(2));
    EXPECT_EQ(minimisedNext.at(1), icon.at(1));
    EXPECT_EQ(minimisedNext.at(2) - minimisedNext.at(0), nextWidth);
}

struct CentreCase {
    int width, height;
    long x, y;
};

TEST_F(WindowPlacement, CentresOnTheScreenWithXRoundedToEightPixels) {
    // Half the free width: 195 and 193 go to 192, 196 (halfway) up to 200, -30 (wider than the screen) to -32.
    static constexpr CentreCase kCases[] = {{250, 100, 192, 190}, {254, 101, 192, 189}, {248, 480, 200, 0}, {700, 20, -32, 230}};
    ASSERT_NO_FATAL_FAILURE(RunWithProbe([] {
        std::string json = "{";
        for (const CentreCase& c : kCases) {
            HWND w = CreateWindow(WC_BUTTON, "", WS_POPUP, 3, 5, c.width, c.height, nullptr, nullptr, shell.instance, nullptr);
            CenterWindow(w);
            RECT r{};
            GetWindowRect(w, &r);
            DestroyWindow(w);
            json += Field("w" + std::to_string(c.width), r) + ",";
        }
        json.back() = '}';
        return json;
    }));
    for (const CentreCase& c : kCases) {
        const std::vector<long> r = Probed("w" + std::to_string(c.width));
        EXPECT_EQ(r.at(0), c.x) << "width " << c.width;
        EXPECT_EQ(r.at(1), c.y) << "width " << c.width;
        EXPECT_EQ(r.at(2) - r.at(0), c.width) << "the size is kept";
        EXPECT_EQ(r.at(3) - r.at(1), c.height) << "the size is kept";
    }
}

}  // namespace
}  // namespace shell_test
