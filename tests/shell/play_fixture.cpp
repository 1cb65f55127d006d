/*
 * Sets up a main window with a real menu, two status fields, an Accelerate button and a Next
 * window on the headless backend, so that tests can drive the shell's play code without a screen.
 * Commands and timer messages sent to that window go on to the game functions, while the window
 * procedures and the idle handler write what they see into static logs and counters. SetUp must
 * run first, because the helpers reach the windows through the global shell state. The helpers
 * then feed input, pump messages or call the timer handler directly, and read back timers, menu
 * texts and pixels.
 */
#include "play_fixture.h"

#include <algorithm>

#include "platform/backend/headless/headless_backend.h"
#include "platform/gdi/surface.h"
#include "platform/inspect.h"
#include "platform/start.h"
#include "platform/user/modal.h"
#include "platform/user/screen.h"
#include "res/resources.h"
#include "shell/commands.h"
#include "shell/play.h"

std::vector<std::string> PlayTest::log;
int PlayTest::scoreRefreshes;
int PlayTest::highScoreRefreshes;
std::function<void()> PlayTest::onCursor;

namespace {

constexpr ATOM TEST_MAIN_CLASS = 9501, TEST_FIELD_CLASS = 9500, TEST_NEXT_CLASS = 9503;
constexpr int TEST_MENU = 9200;
// A private message that marks a place in the queue: HandlePosted posts it last and pumps until
// TestMainProc sets the flag below.
constexpr UINT HANDLED_SO_FAR = WM_USER + 1;
bool handledSoFar;

// MF_END closes a level: Exit ends the Game items, Option ends the menu bar and Settings ends the
// Option items. Moving an entry means moving this flag with it.
const MENUITEMTEMPLATE gameMenu[] = {
    {MF_POPUP, 0, "&Game"},
    {MF_STRING, CMD_NEW, "&New\t^N"},
    {MF_STRING, CMD_PAUSE, "&Pause\tEsc"},
    {MF_STRING, CMD_ACCEL, "&Accel\tA"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, CMD_EXIT, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Option"},
    {MF_STRING | MF_END, CMD_SETTINGS, "&Settings..."},
};

LRESULT TestMainProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_TIMER: OnGameTimer(wParam); return 0;
        case WM_SETCURSOR:
            // Logged before the hook runs, so whatever the hook looks at already includes this
            // request.
            PlayTest::log.push_back("cursor");
            if (PlayTest::onCursor) PlayTest::onCursor();
            return 0;
        case HANDLED_SO_FAR: handledSoFar = true; return 0;
        case WM_COMMAND:
            // Logged before the command is carried out, so anything it causes comes later in the
            // log. Commands without a case below, such as 111, are only logged.
            PlayTest::log.push_back("command:" + std::to_string(wParam));
            switch (wParam) {
                case CMD_NEW: NewGame(); break;
                case CMD_PAUSE: PauseGame(); break;
                case CMD_RESUME: ResumeGame(); break;
                case CMD_ACCEL: AccelerateGame(); break;
                case CMD_SETUP_DONE: SetupDone(); break;
                case CMD_STAGE_START: StageStart(); break;
            }
            return 0;
    }
    return DefWindowProc(w, msg, wParam, lParam);
}

LRESULT TestFieldProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && wParam == FIELD_REFRESH) {
        // Both status fields share this procedure, so the handle decides which counter grows.
        ++(w == shell.scoreField ? PlayTest::scoreRefreshes : PlayTest::highScoreRefreshes);
        return 0;
    }
    return DefWindowProc(w, msg, wParam, lParam);
}

void Register(ATOM atom, WNDPROC proc) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = MAKEINTATOM(atom);
    RegisterClass(&wc);
}

// Whatever modal window waits is noted and ended as its OK button would end
// it; with none open, time passes so that timers fall due.
backend::HeadlessBackend::IdleResult EndModalOrPassTime() {
    // The focus may be on a control inside a dialog, so the search climbs through the parents
    // until it meets the modal window itself.
    for (HWND w = GetFocus(); w; w = GetParent(w)) {
        if (IsMessageBox(w)) {
            PlayTest::log.push_back("messagebox");
            user::EndModalsAsOk();
            return backend::HeadlessBackend::IdleResult::Wake;
        }
        if (int id = GetDialogTemplateId(w)) {
            PlayTest::log.push_back("modal:" + std::to_string(id));
            user::EndModalsAsOk();
            return backend::HeadlessBackend::IdleResult::Wake;
        }
    }
    backend::Headless().StartWait(1000);
    return backend::HeadlessBackend::IdleResult::Progress;
}

}  // namespace

void PlayTest::SetUp() {
    StartWindowSystem();
    backend::Headless().Reset();
    backend::Headless().SetIdleHandler(EndModalOrPassTime);
    game = GameState{};
    // -1 means that no scroll is under way; 0 is already the state just after a piece has been
    // placed.
    game.queueScroll = -1;
    log.clear();
    onCursor = nullptr;
    scoreRefreshes = highScoreRefreshes = 0;

    // Window classes and resources stay registered for the whole process, so only the first test
    // registers them.
    static bool registered = false;
    if (!registered) {
        // What start-up registers: the strings and the dialogs.
        RegisterShellResources();
        Register(TEST_MAIN_CLASS, TestMainProc);
        Register(TEST_FIELD_CLASS, TestFieldProc);
        Register(TEST_NEXT_CLASS, DefWindowProc);
        RegisterMenuResource(TEST_MENU, gameMenu);
        registered = true;
    }
    shell = ShellState{};
    shell.waitCursor = LoadCursor(nullptr, IDC_WAIT);
    shell.arrowCursor = LoadCursor(nullptr, IDC_ARROW);
    shell.statusHeight = 24;
    // The client area is to be 504 by 304 (280 of board plus 24 of status line). AdjustWindowRect
    // grows the rectangle by frame, caption and menu bar, moving left and top below zero, hence
    // the differences passed as width and height.
    RECT outer{0, 0, 504, 280 + shell.statusHeight};
    AdjustWindowRect(&outer, WS_OVERLAPPED | WS_CAPTION, TRUE);
    shell.mainWindow = CreateWindow(MAKEINTATOM(TEST_MAIN_CLASS), "Floxar", WS_OVERLAPPED | WS_CAPTION, 0, 0, outer.right - outer.left,
                                    outer.bottom - outer.top, nullptr,
                                    LoadMenu(nullptr, TEST_MENU), nullptr, nullptr);
    shell.scoreField = CreateWindow(MAKEINTATOM(TEST_FIELD_CLASS), "Score", WS_CHILD | WS_VISIBLE, 0, 280, 100, 24, shell.mainWindow,
                                    reinterpret_cast<HMENU>(3), nullptr, nullptr);
    shell.highScoreField = CreateWindow(MAKEINTATOM(TEST_FIELD_CLASS), "High Score", WS_CHILD | WS_VISIBLE, 100, 280, 100, 24,
                                        shell.mainWindow, reinterpret_cast<HMENU>(2), nullptr, nullptr);
    shell.accelButton = CreateWindow(WC_BUTTON, "&Accelerate", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 400, 280, 100, 24,
                                     shell.mainWindow, reinterpret_cast<HMENU>(6), nullptr, nullptr);
    shell.nextWindow = CreateWindow(MAKEINTATOM(TEST_NEXT_CLASS), "Next", WS_OVERLAPPED | WS_CAPTION, 540, 0, 70, 200,
                                    shell.mainWindow, nullptr, nullptr, nullptr);
    ASSERT_NE(shell.accelButton, nullptr);
    ShowWindow(shell.nextWindow, SW_SHOWNA);
    ShowWindow(shell.mainWindow, SW_SHOWNORMAL);
    // StartGameTimer starts nothing while the main window lacks the focus, so every test begins
    // with it there.
    SetFocus(shell.mainWindow);
    ASSERT_EQ(GetFocus(), shell.mainWindow);
}

void PlayTest::TearDown() {
    DestroyWindow(shell.mainWindow);
    shell = ShellState{};
    backend::Headless().Reset();
}

void PlayTest::MoveMouseTo(int x, int y) {
    POINT p{x, y};
    // Queued input carries screen coordinates.
    ClientToScreen(shell.mainWindow, &p);
    backend::InputEvent move{};
    move.kind = backend::InputEvent::Kind::MouseMove;
    move.x = p.x;
    move.y = p.y;
    backend::Headless().QueueInput(move);
    // Input comes before timers: once this timer's tick arrives, the move has been handled.
    constexpr UINT MOVED = 99;
    SetTimer(shell.mainWindow, MOVED, 1, nullptr);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_TIMER) {  // no game tick may slip in here
            if (msg.wParam == MOVED) break;
            continue;
        }
        DispatchMessage(&msg);
    }
    KillTimer(shell.mainWindow, MOVED);
    // Drops the entries the move itself caused, along with everything logged earlier, so a test
    // counts only what follows.
    log.clear();
}

void PlayTest::HandlePosted() {
    handledSoFar = false;
    // Posted messages come out in order, so this one arrives after all that were waiting. Whatever
    // their handlers post in turn lands behind it and is left for the next call.
    PostMessage(shell.mainWindow, HANDLED_SO_FAR, 0, 0);
    MSG msg;
    while (!handledSoFar && GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void PlayTest::Ticks(int n) {
    // Calls the handler directly, so ticks pass even when no game timer is running.
    for (int i = 0; i < n; ++i) OnGameTimer(GAME_TIMER);
}

std::vector<std::pair<UINT, UINT>> PlayTest::Timers() const { return user::WindowTimers(shell.mainWindow); }

std::string PlayTest::PauseItemText() const {
    HMENU menu = GetSubMenu(GetMenu(shell.mainWindow), 0);
    char text[64] = "";
    // Pause and Resume take turns in the menu, so whichever command is found tells the state; the
    // prefix shows which one it was.
    if (GetMenuString(menu, CMD_PAUSE, text, sizeof text, MF_BYCOMMAND) > 0) return std::string("101:") + text;
    if (GetMenuString(menu, CMD_RESUME, text, sizeof text, MF_BYCOMMAND) > 0) return std::string("102:") + text;
    return "none";
}

bool PlayTest::NewItemGrayed() const {
    return (GetMenuState(GetSubMenu(GetMenu(shell.mainWindow), 0), CMD_NEW, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

int PlayTest::Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

int PlayTest::PixelsOfColour(int col, int row, std::uint32_t colour) const {
    gdi::Surface pixels;
    // -1 keeps a failed copy apart from a square without the colour.
    if (!user::CopyClientPixels(shell.mainWindow, pixels)) return -1;
    int n = 0;
    // Squares are 32 pixels wide and the board starts 12 pixels in: square (1, 0) covers x 44 to
    // 75 and y 12 to 43.
    for (int y = 32 * row + 12; y < 32 * row + 44; ++y)
        for (int x = 32 * col + 12; x < 32 * col + 44; ++x)
            if (x < pixels.width && y < pixels.height && (pixels.Row(y)[x] & 0xFFFFFF) == colour) ++n;
    return n;
}
