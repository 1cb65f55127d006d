// The program's entry point: resources, window classes, the game record's
// starting values, the main window and the message loop.
#include "shell/startup.h"

#include "draw/flight.h"
#include "draw/status_fields.h"
#include "res/resources.h"
#include "rules/game_state.h"
#include "shell/commands.h"
#include "shell/main_window.h"
#include "shell/player_options.h"
#include "shell/settings_file.h"
#include "shell/shell_state.h"

ShellState shell;

namespace {

constexpr DWORD MAIN_STYLE = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
const HBRUSH BUTTON_FACE_BRUSH = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));

BOOL RegisterClasses(HINSTANCE instance) {
    const WNDCLASS classes[] = {
        {CS_BYTEALIGNCLIENT, MainWindowProc, 0, 0, instance, LoadIcon(instance, IDI_FLOXAR), nullptr, nullptr, IDR_MENU,
         MAKEINTATOM(ATOM_MAIN)},
        {0, FieldWindowProc, 0, 0, instance, nullptr, shell.arrowCursor, BUTTON_FACE_BRUSH, 0, MAKEINTATOM(ATOM_FIELD)},
        {0, PanelWindowProc, 0, 0, instance, nullptr, shell.arrowCursor, BUTTON_FACE_BRUSH, 0, MAKEINTATOM(ATOM_PANEL)},
        {CS_BYTEALIGNCLIENT, NextWindowProc, 0, 0, instance, nullptr, shell.arrowCursor, nullptr, 0, MAKEINTATOM(ATOM_NEXT)},
    };
    for (const WNDCLASS& wc : classes)
        if (!RegisterClass(&wc)) return FALSE;
    return TRUE;
}

// The status line's height and the children's widths follow the main window's font.
void MeasureStatusLine() {
    HDC dc = GetDC(shell.mainWindow);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const int unit = tm.tmAveCharWidth + GetTextCharacterExtra(dc);
    ReleaseDC(shell.mainWindow, dc);
    shell.statusHeight = static_cast<short>(tm.tmHeight + tm.tmExternalLeading + 8);
    shell.stageFieldWidth = static_cast<short>(8 * unit + 12);
    shell.highScoreFieldWidth = static_cast<short>(16 * unit + 12);
    shell.scoreFieldWidth = static_cast<short>(13 * unit + 12);
    shell.accelButtonWidth = static_cast<short>(12 * unit + 4);
}

// Gives the main window the outer size for its client area, keeping its place.
void SizeMainWindow() {
    RECT wanted{0, 0, BOARD_AREA_WIDTH, BOARD_AREA_HEIGHT + shell.statusHeight};
    AdjustWindowRect(&wanted, MAIN_STYLE, TRUE);
    RECT now{};
    GetWindowRect(shell.mainWindow, &now);
    MoveWindow(shell.mainWindow, now.left, now.top, wanted.right - wanted.left, wanted.bottom - wanted.top, TRUE);
}

bool ForTheGame(HWND w) {
    while (GetParent(w)) w = GetParent(w);
    return w && (w == shell.mainWindow || w == shell.nextWindow);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPCSTR /*commandLine: not used*/, int showCommand) {
    RegisterPictures();
    RegisterCursorsAndIcon();
    RegisterShellResources();
    if (!InitApplication(instance, previousInstance, showCommand)) return 0;

    // Accelerators act on the main window while it or the Next window has the
    // keys; the help window answers its own keys.
    MSG msg{};
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (!ForTheGame(msg.hwnd) || !TranslateAccelerator(shell.mainWindow, shell.accelTable, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return static_cast<int>(msg.wParam);
}

BOOL InitApplication(HINSTANCE instance, HINSTANCE previousInstance, int showCommand) {
    shell.instance = instance;
    shell.accelTable = LoadAccelerators(instance, IDR_ACCELERATORS);
    shell.ringCursor = LoadCursor(instance, IDC_RING);
    shell.noEntryCursor = LoadCursor(instance, IDC_NO_ENTRY);
    shell.arrowCursor = LoadCursor(nullptr, IDC_ARROW);
    for (int piece = PIECE_HORIZONTAL; piece <= PIECE_CROSS; ++piece) shell.pieceCursors[piece] = LoadCursor(instance, piece);

    // A second copy uses the classes the first one registered.
    if (!previousInstance && !RegisterClasses(instance)) return FALSE;

    game.accelerated = 0;
    game.queueScroll = -1;
    game.stage = 0;
    game.score = 0;
    game.autoCursor = 0;
    game.paused = 0;
    shell.namePlace = -1;

    FindModuleDirectory();
    shell.helpPath = shell.moduleDir;
    shell.helpPath += "devizov.hlp";

    LoadSettings();
    LoadPlayerOptions();
    SetSoundVolume(options.volume);
    game.bestScore = game.highScores[0];

    shell.waitCursor = LoadCursor(nullptr, IDC_WAIT);

    // WM_CREATE runs the About box and posts the first CMD_NEW before this returns.
    HWND w = CreateWindow(MAKEINTATOM(ATOM_MAIN), "Floxar", MAIN_STYLE, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr,
                          instance, nullptr);
    // WM_CREATE closes the window itself when it lacks what it cannot run without.
    if (!w || !IsWindow(w)) return FALSE;
    shell.mainWindow = w;

    MeasureStatusLine();
    SizeMainWindow();

    // The main window is shown last so that it ends up active with the focus.
    ShowWindow(shell.nextWindow, SW_SHOWNORMAL);
    ShowWindow(shell.mainWindow, showCommand);
    return TRUE;
}

void FindModuleDirectory() {
    const std::string path = GetModuleFileName(shell.instance);
    // Only '/' separates directories here: '\\' and ':' are ordinary characters of
    // a name ("floxar:old"). The separator stays; a path at the root keeps its "/".
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] != '/') --end;
    if (end <= 1) end = !path.empty() && path[0] == '/' ? 1 : 0;
    shell.moduleDir.assign(path, 0, end);
}

void RunDialog(DLGPROC dialogProcedure, int templateNumber) {
    DialogBox(shell.instance, templateNumber, shell.mainWindow, dialogProcedure);
}
