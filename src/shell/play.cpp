/*
 * Turns the outcomes of the rules into drawing, sounds, timers and window commands, with the state
 * held in game and shell. The game timer drives the setup flight while game.settingUp is set and
 * the flows after it; the scroll timer moves the Next column. A stage goes from SetupStage through
 * the flight to the posted CMD_SETUP_DONE and CMD_STAGE_START. Flow ticks then lead to
 * StageCleared, which sets up the next stage, or to GameOver, which ends in a new game or the
 * exit.
 */
#include "shell/play.h"

#include "draw/board_painting.h"
#include "draw/flight.h"
#include "draw/gdi_scope.h"
#include "draw/liquid.h"
#include "rules/flow.h"
#include "rules/game_state.h"
#include "rules/placement.h"
#include "rules/progression.h"
#include "rules/random.h"
#include "rules/setup_flight.h"
#include "rules/stage_generation.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/settings_file.h"
#include "shell/shell_state.h"
#include "sound/tunes.h"

namespace {

long lastLayoutAttempts;

// Lets the rules show their results without knowing a window. The leading :: reaches the free
// function of the same name; without it RefreshCursor and PlaySound would call themselves without
// end.
struct WindowOutput final : GameOutput {
    void RefreshCursor() override { ::RefreshCursor(); }
    void ShowScore(bool bestToo) override {
        // Posted, so the rules' step does not wait for the fields. StageCleared sends the same
        // command instead, because it goes on to wait for the sound.
        PostMessage(shell.scoreField, WM_COMMAND, FIELD_REFRESH, 0);
        if (bestToo) PostMessage(shell.highScoreField, WM_COMMAND, FIELD_REFRESH, 0);
    }
    void PlaySound(int id) override { ::PlaySound(id); }
    bool PaintHead(int column, int row, int direction, int colours) override {
        WindowDC dc(shell.mainWindow);
        // False tells the rules that nothing was drawn.
        if (!dc) return false;
        DrawLiquid(dc, column, row, static_cast<UINT>(direction), static_cast<UINT>(colours));
        return true;
    }
    void PaintSpill(int column, int row, int direction, int colour, int stage) override {
        WindowDC dc(shell.mainWindow);
        if (dc) DrawSpill(dc, column, row, direction, colour, stage);
    }
    void SaveUnderFlight(int x, int y) override { GrabSaveUnder(shell.mainWindow, shell.saveUnderBitmap, x, y); }
    void MoveFlyingPiece(int x, int y, int dx, int dy, int piece) override { MoveFlyingSprite(x, y, dx, dy, piece); }
};

HMENU GameMenu() { return GetSubMenu(GetMenu(shell.mainWindow), 0); }

// The Pause and Resume items replace each other in place.
void SwapPauseItem(UINT from, UINT to, int textNumber) {
    // ModifyMenu changes the command number along with the text, so `from` must be the number the
    // item has now.
    char text[TEXT_BUFFER_SIZE];
    ModifyMenu(GameMenu(), from, MF_BYCOMMAND | MF_STRING, to, LoadText(text, textNumber));
}

void SendCommand(HWND w, UINT command) { SendMessage(w, WM_COMMAND, command, 0); }
void PostCommand(HWND w, UINT command) { PostMessage(w, WM_COMMAND, command, 0); }

void RepaintAtOnce(HWND w) {
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
}

void FlightTick() {
    // Asked for before the rules take their step: without a device context FlyNextPiece is not
    // called and the flight stays where it was.
    WindowDC dc(shell.mainWindow);
    if (!dc) return;  // tried again on the next tick
    switch (FlyNextPiece(ShellOutput())) {
        case FLIGHT_QUEUE_SHIFTED: StartQueueScroll(); break;
        // Posted, so that SetupDone, which stops this timer, runs after the tick has returned.
        case FLIGHT_SETUP_DONE: PostCommand(shell.mainWindow, CMD_SETUP_DONE); break;
        case FLIGHT_GOES_ON: break;
    }
}

void FlowTick() {
    switch (AdvanceFlows(ShellOutput())) {
        case TICK_GAME_OVER: GameOver(); break;
        case TICK_STAGE_CLEARED: StageCleared(); break;
        case TICK_GOES_ON: break;
    }
}

void ScrollTick() {
    if (ScrollQueueStep()) {
        KillTimer(shell.mainWindow, SCROLL_TIMER);
        RefreshCursor();
    }
    // Also runs after the step that stopped the timer, so the column is drawn in its final
    // position.
    ScrollNextColumn(game.queueScroll);
}

}  // namespace

GameOutput& ShellOutput() {
    static WindowOutput output;
    return output;
}

void OnGameTimer(UINT timerId) {
    if (timerId == GAME_TIMER) {
        if (game.settingUp)
            FlightTick();
        else
            FlowTick();
    } else {
        ScrollTick();
    }
}

void StartGameTimer() {
    // Without the focus no timer is set, and the game stands still until a later call finds the
    // focus here.
    if (!shell.mainWindow || GetFocus() != shell.mainWindow) return;
    // Setting a timer that already runs replaces it, with the period TickPeriod gives now.
    if (!SetTimer(shell.mainWindow, GAME_TIMER, TickPeriod(), nullptr)) {
        ShowMessage(shell.mainWindow, IDS_NO_TIMER, MB_OK | MB_ICONEXCLAMATION);
        DestroyWindow(shell.mainWindow);
    }
}

void RefreshCursor() {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(shell.mainWindow, &p);
    // Windows asks for a cursor when the mouse moves; sending WM_SETCURSOR by hand changes it
    // under a mouse at rest. Outside the board and status area the cursor is left alone.
    if (p.x >= 0 && p.x < BOARD_AREA_WIDTH && p.y >= 0 && p.y < BOARD_AREA_HEIGHT + shell.statusHeight)
        SendMessage(shell.mainWindow, WM_SETCURSOR, HandleWord(shell.mainWindow), MAKELPARAM(HTCLIENT, 0));
}

void SetupStage() {
    SetCursor(shell.waitCursor);
    // The low 16 bits of the seconds: two setups within the same second start from the same seed.
    SeedRandom(LOWORD(GetClockSeconds()));
    ResetStageState();
    // The player sees an empty board while the layout is being made.
    RepaintAtOnce(shell.mainWindow);
    lastLayoutAttempts = MakeLayout();
    FillFirstQueue();
    RepaintAtOnce(shell.nextWindow);
    BeginSetupFlight();
    StartGameTimer();
}

long LastLayoutAttempts() { return lastLayoutAttempts; }

void PlaceQueuedPiece(int x, int y) {
    const Placement p = PlacePiece(x, y);
    // A refused click makes no sound and does not scroll the queue.
    if (!p.placed) return;
    if (HDC dc = GetDC(shell.mainWindow)) {
        DrawPieceAt(dc, p.column, p.row, game.board[p.column][p.row].piece);
        ReleaseDC(shell.mainWindow, dc);
    }
    PlaySound(SOUND_PLACE);
    StartQueueScroll();
}

void StartQueueScroll() {
    if (SetTimer(shell.mainWindow, SCROLL_TIMER, SCROLL_PERIOD_MS, nullptr)) {
        game.queueScroll = 0;
        return;
    }
    game.queueScroll = -1;
    InvalidateRect(shell.nextWindow, nullptr, FALSE);
    UpdateWindow(shell.nextWindow);
    RefreshCursor();
}

void StageCleared() {
    // While the mouse is captured Windows sends no WM_SETCURSOR for its movements, so the wait
    // cursor stands until the sound queue is empty.
    SetCapture(shell.mainWindow);
    HCURSOR kept = SetCursor(shell.waitCursor);
    PlaySound(SOUND_STAGE_CLEARED);
    // Awarded and shown before the wait, so the new score is on view while the sound plays, and
    // before AdvanceStage changes the stage.
    const bool best = AwardStageBonus();
    SendCommand(shell.scoreField, FIELD_REFRESH);
    if (best) SendCommand(shell.highScoreField, FIELD_REFRESH);
    WaitSoundState(S_QUEUEEMPTY);
    SetCursor(kept);
    ReleaseCapture();
    AdvanceStage();
    ShowMessage(shell.mainWindow, IDS_STAGE_CLEARED, MB_OK | MB_ICONASTERISK);
    SetupStage();
}

void GameOver() {
    SetCapture(shell.mainWindow);
    HCURSOR kept = SetCursor(shell.waitCursor);
    // Stopped first, so that no flow tick comes in during the sound and the dialogs.
    KillTimer(shell.mainWindow, GAME_TIMER);
    PlaySound(SOUND_GAME_OVER);
    WaitSoundState(S_QUEUEEMPTY);
    SetCursor(kept);
    ReleaseCapture();
    OfferHighScorePlace();
    if (!IsWindow(shell.mainWindow)) return;  // closed while the name was asked for
    // -1 (no dialog at all) starts a new game as Start would.
    const int choice = DialogBox(shell.instance, IDD_GAME_OVER, shell.mainWindow, GameOverDlgProc);
    PostCommand(shell.mainWindow, choice == 0 ? CMD_EXIT : CMD_NEW);
}

void OfferHighScorePlace() {
    const int i = EnterHighScore();
    if (i < 0) return;
    // The dialog leaves its text in enteredName; if it cannot run, the last name entered stands.
    shell.namePlace = i;
    // namePlace is set before the dialog opens, so KeepNameBeingEntered can finish the entry even
    // if the program ends while the dialog is up.
    DialogBox(shell.instance, IDD_NAME_ENTRY, shell.mainWindow, NameEntryDlgProc);
    shell.nameDialog = nullptr;
    // Taken already when the program was closed while the dialog was open.
    if (!KeepNameBeingEntered()) return;
    SendCommand(shell.mainWindow, CMD_HIGH_SCORES);
}

bool KeepNameBeingEntered() {
    if (shell.namePlace < 0) return false;
    // What the field holds, as Enter would take it.
    if (IsWindow(shell.nameDialog)) TakeEnteredName(shell.nameDialog);
    // The name must be in the table first, since HighScoreEntered copies it from there into the
    // results to be saved. Clearing namePlace afterwards makes a second call return false, so the
    // result is not entered twice.
    NameHighScore(shell.namePlace, shell.enteredName);
    HighScoreEntered(shell.namePlace);
    shell.namePlace = -1;
    return true;
}

void NewGame() {
    if (game.soundFlags) StopSound();
    // A player who starts a new game means to play it: the pause ends here.
    if (game.paused) {
        game.paused = 0;
        SwapPauseItem(CMD_RESUME, CMD_PAUSE, IDS_PAUSE);
    }
    StartNewGame();
    // The Start item and the accelerator button stay disabled during the setup flight; StageStart
    // enables them again.
    EnableMenuItem(GameMenu(), CMD_NEW, MF_BYCOMMAND | MF_GRAYED);
    EnableWindow(shell.accelButton, FALSE);
    SetupStage();
}

void SetupDone() {
    // No tick may come while the setup sounds run out. The timer set at the end serves the flows.
    KillTimer(shell.mainWindow, GAME_TIMER);
    if (game.soundFlags) WaitSoundState(S_QUEUEEMPTY);
    RefreshCursor();
    // Windows delivers posted messages ahead of WM_TIMER, so StageStart comes before the first
    // flow tick.
    PostCommand(shell.mainWindow, CMD_STAGE_START);
    StartGameTimer();
}

void StageStart() {
    PlaySound(SOUND_START);
    EnableMenuItem(GameMenu(), CMD_NEW, MF_BYCOMMAND | MF_ENABLED);
    EnableWindow(shell.accelButton, TRUE);
    RefreshCursor();
}

void PauseGame() {
    // A second pause would look for a CMD_PAUSE item that the first has already replaced.
    if (game.paused) return;
    KillTimer(shell.mainWindow, GAME_TIMER);
    game.paused = 1;
    SwapPauseItem(CMD_PAUSE, CMD_RESUME, IDS_RESUME);
    RefreshCursor();
}

void ResumeGame() {
    if (!game.paused) return;
    game.paused = 0;
    SwapPauseItem(CMD_RESUME, CMD_PAUSE, IDS_PAUSE);
    StartGameTimer();
    RefreshCursor();
}

void AccelerateGame() {
    // Sent, not posted, so that the game is running again before Accelerate is called.
    if (game.paused) SendCommand(shell.mainWindow, CMD_RESUME);
    Accelerate();
    // Restarted so that the new tick period takes effect at once.
    KillTimer(shell.mainWindow, GAME_TIMER);
    StartGameTimer();
}
