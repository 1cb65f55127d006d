// The main window: every user action and every tick of the game arrives here
// and is turned into a call into the rules, the drawing, the dialogs or help.
#include "shell/main_window.h"

#include "draw/board_painting.h"
#include "rules/game_state.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/keyboard_play.h"
#include "shell/option_commands.h"
#include "shell/play.h"
#include "shell/settings_file.h"
#include "shell/shell_state.h"
#include "shell/startup.h"

namespace {

// F1 on a menu item: the menu takes a posted Enter as the choice of the
// highlighted item, and only the command that choice posts goes to help. Two
// markers posted to ourselves bracket it. The first is posted right behind the
// Enter: if the menu is still running when it arrives, the Enter chose nothing;
// if the menu has closed, the command it posted on closing is already queued,
// and the second marker, posted then, ends the stretch in which a command counts
// as chosen from the menu. Within it only a command with no sender that is an
// item of our menu goes to help, so the commands the program posts or sends to
// itself (setup done, stage start) and the Accelerate button's always run.
constexpr UINT WM_HELP_ENTER_TAKEN = WM_USER + 1;
constexpr UINT WM_HELP_CHOICE_OVER = WM_USER + 2;
bool helpEnterPending = false;  // the Enter and the first marker are on their way
bool f1Answered = false;        // one Enter for each press of F1
bool menuIdleSinceEnter = false;
bool menuChoiceDue = false;     // between the two markers

void ShowHelp(UINT command, DWORD data) { WinHelp(shell.mainWindow, shell.helpPath.c_str(), command, data); }

HWND CreateChild(LPCSTR className, LPCSTR caption, DWORD style, int id, HWND parent) {
    return CreateWindow(className, caption, style, 0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)),
                        shell.instance, nullptr);
}

LRESULT OnCreate(HWND w) {
    shell.mainWindow = w;
    constexpr DWORD FIELD_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    shell.stageField = CreateChild(MAKEINTATOM(ATOM_FIELD), "Stage", FIELD_STYLE, 1, w);
    shell.highScoreField = CreateChild(MAKEINTATOM(ATOM_FIELD), "High Score", FIELD_STYLE, 2, w);
    shell.scoreField = CreateChild(MAKEINTATOM(ATOM_FIELD), "Score", FIELD_STYLE, 3, w);
    shell.blankPanel = CreateChild(MAKEINTATOM(ATOM_PANEL), nullptr, FIELD_STYLE, 4, w);
    shell.nextWindow = CreateWindow(MAKEINTATOM(ATOM_NEXT), "Next", WS_OVERLAPPED | WS_CAPTION, 0, 0, 0, 0, w, nullptr,
                                    shell.instance, nullptr);
    shell.accelButton = CreateChild(WC_BUTTON, "&Accelerate", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, ID_ACCEL_BUTTON, w);

    for (int i = 1; i <= PICTURE_COUNT; ++i) shell.bitmaps[i] = LoadBitmap(shell.instance, i);

    HDC dc = GetDC(w);
    if (!shell.accelButton || !shell.bitmaps[PICTURE_COUNT] || !dc) {
        if (dc) ReleaseDC(w, dc);
        SendMessage(w, WM_CLOSE, 0, 0);
        return 0;
    }
    shell.saveUnderBitmap = CreateCompatibleBitmap(dc, SQUARE_SIZE, SQUARE_SIZE);
    ReleaseDC(w, dc);

    CheckOptionItems(w);
    RunDialog(AboutDlgProc, IDD_ABOUT);
    PostMessage(w, WM_COMMAND, CMD_NEW, 0);
    return 0;
}

void OnDestroy() {
    ShowHelp(HELP_QUIT, 0);
    DeleteObject(shell.saveUnderBitmap);
    shell.saveUnderBitmap = nullptr;
    // Tried once more: the player may have made room since being told.
    SaveHighScores();
    const bool lost = HighScoresChanged();
    if (lost) PrintResultsLost();
    for (int i = 1; i <= PICTURE_COUNT; ++i) {
        DeleteObject(shell.bitmaps[i]);
        shell.bitmaps[i] = nullptr;
    }
    // The arrow and wait cursors belong to the system.
    DestroyCursor(shell.ringCursor);
    DestroyCursor(shell.noEntryCursor);
    for (int piece = PIECE_HORIZONTAL; piece <= PIECE_CROSS; ++piece) DestroyCursor(shell.pieceCursors[piece]);
    // A run that loses results does not end as if all were well.
    PostQuitMessage(lost ? 1 : 0);
}

// However the program is closed: a name being typed for the table is kept as
// Enter would keep it, and results that cannot be saved are told with the
// file's name while the window can still own the message. A second close
// while that message shows closes at once.
void OnClose(HWND w) {
    static bool telling = false;
    KeepNameBeingEntered();
    if (!telling && HighScoresChanged()) {
        SaveHighScores();
        TakeSaveFailureNotice();  // the message below says it all
        if (HighScoresChanged()) {
            telling = true;
            ShowResultsLost(w);
            telling = false;
        }
    }
    DestroyWindow(w);
}

void PlaceStatusWindow(HWND child, int x, int top, int width) { MoveWindow(child, x, top, width, shell.statusHeight, TRUE); }

void PlaceNextWindow() {
    RECT main{};
    GetWindowRect(shell.mainWindow, &main);
    RECT next{0, 0, NEXT_CLIENT_WIDTH, NEXT_CLIENT_HEIGHT};
    AdjustWindowRect(&next, WS_CAPTION | WS_VISIBLE, FALSE);
    const int width = next.right - next.left;
    const int height = next.bottom - next.top;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    // Beside the main window, unless that would leave the screen.
    const int x = screenWidth - width <= main.right ? screenWidth - width : main.right;
    MoveWindow(shell.nextWindow, x, main.top, width, height, TRUE);
}

// The status line: Stage, High Score (when there is room), Score, the blank
// panel up to the button, and the Accelerate button at the right end.
void OnSize(int cx, int cy) {
    const int top = cy - shell.statusHeight;
    PlaceStatusWindow(shell.stageField, 0, top, shell.stageFieldWidth);
    int x = shell.stageFieldWidth;
    if (shell.stageFieldWidth + shell.scoreFieldWidth + shell.highScoreFieldWidth + shell.accelButtonWidth < cx) {
        PlaceStatusWindow(shell.highScoreField, x, top, shell.highScoreFieldWidth);
        x += shell.highScoreFieldWidth;
    }
    PlaceStatusWindow(shell.scoreField, x, top, shell.scoreFieldWidth);
    x += shell.scoreFieldWidth;
    if (x + shell.accelButtonWidth < cx) PlaceStatusWindow(shell.blankPanel, x, top, cx - x - shell.accelButtonWidth);
    PlaceStatusWindow(shell.accelButton, cx - shell.accelButtonWidth, top, shell.accelButtonWidth);
    PlaceNextWindow();
}

void OnSetFocus() {
    if (SoundDeviceWanted() && OpenSound() < 1) {
        // Silent until the Settings dialog stores a new value; the file keeps its own.
        game.soundFlags = 0;
        ShowMessage(shell.mainWindow, IDS_NO_SOUND, MB_OK | MB_ICONEXCLAMATION);
    }
    if (!game.paused) StartGameTimer();
}

void OnKillFocus() {
    if (game.soundFlags) CloseSound();
    if (!game.paused) KillTimer(shell.mainWindow, GAME_TIMER);  // the scroll timer runs on
}

bool IsPipe(int piece) { return piece >= PIECE_HORIZONTAL && piece <= PIECE_CROSS; }

HCURSOR BoardCursor() {
    if (game.paused) return shell.ringCursor;
    if (game.settingUp) return shell.waitCursor;
    if (!game.autoCursor || game.queueScroll != -1 || !IsPipe(game.queue[0])) return shell.arrowCursor;
    // The position the last WM_MOUSEMOVE stored, not this event's.
    const int column = SquareOfPixel(game.mouseX);
    const int row = SquareOfPixel(game.mouseY);
    if (column < 0 || column >= BOARD_COLUMNS || row < 0 || row >= BOARD_ROWS) return shell.arrowCursor;
    const Cell& cell = game.board[column][row];
    if ((pieceFlags[cell.piece] & FIXED_MASK) || cell.marks) return shell.noEntryCursor;
    return shell.pieceCursors[game.queue[0]];
}

LRESULT OnSetCursor(HWND w, WPARAM wParam, LPARAM lParam) {
    if (HwndFromWord(static_cast<WORD>(wParam)) == w && static_cast<short>(LOWORD(static_cast<DWORD>(lParam))) == HTCLIENT)
        SetCursor(BoardCursor());
    else
        DefWindowProc(w, WM_SETCURSOR, wParam, lParam);
    return 0;
}

// F1 on a menu item asks for help on its menu instead of running it; the
// items added since have topics of their own.
void RouteToHelp(UINT command) {
    game.helpMode = 0;
    if (command >= CMD_NEW && command <= CMD_EXIT)
        ShowHelp(HELP_CONTEXT, TOPIC_GAME_MENU);
    else if (command == CMD_SETTINGS || command == CMD_HIGH_SCORES)
        ShowHelp(HELP_CONTEXT, TOPIC_OPTION_MENU);
    else if (command == CMD_COLOUR_MARKS)
        ShowHelp(HELP_CONTEXT, TOPIC_COLOUR_MARKS);
    else if (IsOptionItem(command))
        ShowHelp(HELP_CONTEXT, TOPIC_VOLUME);
}

bool IsMenuCommand(UINT command) {
    return (command >= CMD_NEW && command <= CMD_EXIT) || command == CMD_SETTINGS || command == CMD_HIGH_SCORES ||
           (command >= CMD_HELP_INDEX && command <= CMD_HELP_COMMANDS) || command == CMD_ABOUT || IsOptionItem(command);
}

LRESULT OnCommand(HWND w, WPARAM wParam, LPARAM lParam) {
    const UINT command = wParam;
    if (game.helpMode && menuChoiceDue && lParam == 0 && IsMenuCommand(command)) {
        RouteToHelp(command);
        return 0;
    }
    switch (command) {
        case ID_ACCEL_BUTTON:
            if (HIWORD(static_cast<DWORD>(lParam)) == BN_CLICKED && HwndFromWord(LOWORD(static_cast<DWORD>(lParam))) == shell.accelButton) {
                PostMessage(w, WM_COMMAND, CMD_ACCEL, 0);
                SetFocus(w);  // so that the keys keep reaching the accelerators
            }
            return 0;
        case CMD_NEW: NewGame(); return 0;
        case CMD_PAUSE: PauseGame(); return 0;
        case CMD_RESUME:
            // Space while the game runs drops on the keyboard selector, if it shows.
            if (!game.paused && HIWORD(static_cast<DWORD>(lParam)) == 1 && DropOnSelector(w)) return 0;
            ResumeGame();
            return 0;
        case CMD_PAUSE_TOGGLE: SendMessage(w, WM_COMMAND, game.paused ? CMD_RESUME : CMD_PAUSE, 0); return 0;
        case CMD_ACCEL: AccelerateGame(); return 0;
        case CMD_EXIT: PostMessage(w, WM_CLOSE, 0, 0); return 0;
        case CMD_SETTINGS: RunDialog(SettingsDlgProc, IDD_SETTINGS); return 0;
        case CMD_HIGH_SCORES:
            // A new entry has just been named: it reaches the file before anything else can happen.
            if (HighScoresChanged()) SaveHighScores();
            if (TakeSaveFailureNotice()) ShowSaveFailed(w);
            RunDialog(HallOfFameDlgProc, IDD_HALL_OF_FAME);
            return 0;
        case CMD_HELP_INDEX: ShowHelp(HELP_INDEX, 0); return 0;
        case CMD_HELP_PLAY: ShowHelp(HELP_CONTEXT, TOPIC_HOW_TO_PLAY); return 0;
        case CMD_HELP_COMMANDS: ShowHelp(HELP_CONTEXT, TOPIC_COMMANDS); return 0;
        case CMD_ABOUT: RunDialog(AboutDlgProc, IDD_ABOUT); return 0;
        case CMD_STAGE_START: StageStart(); return 0;
        case CMD_SETUP_DONE: SetupDone(); return 0;
        default:
            if (OnOptionCommand(w, command)) return 0;
            return DefWindowProc(w, WM_COMMAND, wParam, lParam);
    }
}

void OnEnterIdle(HWND w, WPARAM wParam) {
    if (wParam != MSGF_MENU) return;
    menuIdleSinceEnter = true;
    if (!(GetKeyState(VK_F1) & 0x8000)) {
        f1Answered = false;
        return;
    }
    // F1 is still down while the menu works through our Enter and markers: answering
    // it again would choose item after item, or post Enter for ever on a greyed one.
    if (helpEnterPending || f1Answered) return;
    f1Answered = true;
    game.helpMode = 1;
    PostMessage(w, WM_KEYDOWN, VK_RETURN, 0);
    PostMessage(w, WM_HELP_ENTER_TAKEN, 0, 0);
    helpEnterPending = true;
    menuIdleSinceEnter = false;
}

void OnHelpEnterTaken(HWND w) {
    helpEnterPending = false;
    // Still in the menu: the Enter only opened a popup. F1 on an item asks again.
    if (menuIdleSinceEnter) {
        game.helpMode = 0;
        return;
    }
    menuChoiceDue = true;
    PostMessage(w, WM_HELP_CHOICE_OVER, 0, 0);
}

void OnHelpChoiceOver() {
    menuChoiceDue = false;
    game.helpMode = 0;  // the menu closed without choosing anything
}

}  // namespace

void SaveResultsWithoutWindows() {
    KeepNameBeingEntered();
    if (!HighScoresChanged()) return;
    SaveHighScores();
    if (HighScoresChanged()) PrintResultsLost();
}

void ClickBoard(HWND w, int x, int y) {
    // One click both resumes and is taken as a placement.
    if (game.paused) SendMessage(w, WM_COMMAND, CMD_RESUME, 0);
    PlaceQueuedPiece(x, y);
}

LRESULT MainWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: return OnCreate(w);
        case WM_DESTROY: OnDestroy(); return 0;
        case WM_MOVE:
            // The Next window stays where it stands (WM_SIZE alone places it) and
            // only learns its new offset, so the next flight starts from it.
            if (shell.nextWindow) SendMessage(shell.nextWindow, WM_MOVE, 0, 0);
            return 0;
        case WM_SIZE: OnSize(LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam))); return 0;
        case WM_SETFOCUS: OnSetFocus(); return 0;
        case WM_KILLFOCUS: OnKillFocus(); return 0;
        case WM_PAINT:
            PaintBoard();
            RedrawSelector(w);
            return 0;
        case WM_CLOSE: OnClose(w); return 0;
        case WM_SETCURSOR: return OnSetCursor(w, wParam, lParam);
        case WM_COMMAND: {
            const LRESULT result = OnCommand(w, wParam, lParam);
            RedrawSelector(w);
            return result;
        }
        case WM_TIMER:
            OnGameTimer(wParam);
            RedrawSelector(w);
            return 0;
        case WM_KEYDOWN:
            // The F1 help's own Enter is the menu's, never a drop.
            if (!(helpEnterPending && wParam == VK_RETURN) && OnSelectorKey(w, static_cast<int>(wParam))) return 0;
            return DefWindowProc(w, msg, wParam, lParam);
        case WM_ENTERIDLE: OnEnterIdle(w, wParam); return 0;
        case WM_MOUSEMOVE:
            game.mouseX = static_cast<word>(LOWORD(static_cast<DWORD>(lParam)));
            game.mouseY = static_cast<word>(HIWORD(static_cast<DWORD>(lParam)));
            OnBoardMouseMove(w, static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
            return 0;
        case WM_LBUTTONDOWN:
            ClickBoard(w, static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
            RedrawSelector(w);
            return 0;
        case WM_HELP_ENTER_TAKEN: OnHelpEnterTaken(w); return 0;
        case WM_HELP_CHOICE_OVER: OnHelpChoiceOver(); return 0;
        default: return DefWindowProc(w, msg, wParam, lParam);
    }
}
