/*
 * Carries the game between its phases: new game, setup, running stage, pause, cleared stage and
 * game over. NewGame and StageCleared both end in SetupStage. SetupDone then posts the command for
 * StageStart and sets the timer going. GameOver enters a good score in the table, then posts the
 * command to exit or to play again. The functions share the game record, the shell's windows and
 * one timer, whose period follows settingUp and accelerated.
 */
#include "rules/progression.h"

#include <cstring>

#include "rules/game_state.h"
#include "rules/stage_generation.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/settings_file.h"
#include "shell/shell_state.h"
#include "sound/tunes.h"

namespace {

HMENU GameMenu() { return GetSubMenu(GetMenu(shell.mainWindow), 0); }

// The Pause and Resume items replace each other in place.
void SwapPauseItem(UINT from, UINT to, int textNumber) {
    char text[TEXT_BUFFER_SIZE];
    ModifyMenu(GameMenu(), from, MF_BYCOMMAND | MF_STRING, to, LoadText(text, textNumber));
}

void SendCommand(HWND w, UINT command) { SendMessage(w, WM_COMMAND, command, 0); }
void PostCommand(HWND w, UINT command) { PostMessage(w, WM_COMMAND, command, 0); }

// Takes at most 255 characters and zeroes the rest, so the copy always ends in a null and holds
// nothing of a longer old name.
void CopyName(char* to, const char* from) {
    const std::size_t length = strnlen(from, HIGH_NAME_SIZE - 1);
    std::memcpy(to, from, length);
    std::memset(to + length, 0, HIGH_NAME_SIZE - length);
}

}  // namespace

// Without the focus no timer is set. The period is read only here, so a change to settingUp or
// accelerated takes effect at the next call.
void StartGameTimer() {
    if (!shell.mainWindow || GetFocus() != shell.mainWindow) return;
    const UINT period = game.settingUp ? FAST_PERIOD_MS : game.accelerated ? FAST_PERIOD_MS : NORMAL_PERIOD_MS;
    if (!SetTimer(shell.mainWindow, GAME_TIMER, period, nullptr)) {
        ShowMessage(shell.mainWindow, IDS_NO_TIMER, MB_OK | MB_ICONEXCLAMATION);
        DestroyWindow(shell.mainWindow);
    }
}

// Windows sends WM_SETCURSOR when the mouse moves; sending it here also changes the cursor under a
// mouse at rest.
void RefreshCursor() {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(shell.mainWindow, &p);
    if (p.x >= 0 && p.x < BOARD_AREA_WIDTH && p.y >= 0 && p.y < BOARD_AREA_HEIGHT + shell.statusHeight)
        SendMessage(shell.mainWindow, WM_SETCURSOR, HandleWord(shell.mainWindow), MAKELPARAM(HTCLIENT, 0));
}

void StageCleared() {
    SetCapture(shell.mainWindow);
    HCURSOR kept = SetCursor(shell.waitCursor);
    PlaySound(SOUND_STAGE_CLEARED);
    game.score = AddToScore(game.score, 100);
    SendCommand(shell.scoreField, FIELD_REFRESH);
    if (game.score > game.bestScore) {
        game.bestScore = game.score;
        SendCommand(shell.highScoreField, FIELD_REFRESH);
    }
    // Wait for the tune to play out before the message box appears.
    WaitSoundState(S_QUEUEEMPTY);
    SetCursor(kept);
    ReleaseCapture();
    // After stage index 15 play goes round to 0, with the score kept.
    if (++game.stage == STAGE_COUNT) game.stage = 0;
    ShowMessage(shell.mainWindow, IDS_STAGE_CLEARED, MB_OK | MB_ICONASTERISK);
    SetupStage();
}

void GameOver() {
    SetCapture(shell.mainWindow);
    HCURSOR kept = SetCursor(shell.waitCursor);
    KillTimer(shell.mainWindow, GAME_TIMER);
    PlaySound(SOUND_GAME_OVER);
    WaitSoundState(S_QUEUEEMPTY);
    SetCursor(kept);
    ReleaseCapture();
    EnterHighScore();
    if (!IsWindow(shell.mainWindow)) return;  // closed while the name was asked for
    // -1 (no dialog at all) starts a new game as Start would.
    const int choice = DialogBox(shell.instance, IDD_GAME_OVER, shell.mainWindow, GameOverDlgProc);
    // Posted, so the command runs after this function has returned, not inside it.
    PostCommand(shell.mainWindow, choice == 0 ? CMD_EXIT : CMD_NEW);
}

void EnterHighScore() {
    // A tie ranks below the older entry: with 500, 300, 300, 100, 0 in the table, a score of 300
    // gets i = 3.
    int i = 0;
    while (i < HIGH_SCORE_ENTRIES && !(game.highScores[i] < game.score)) ++i;
    if (i == HIGH_SCORE_ENTRIES) return;  // also a score of 0, which beats nothing

    // From the bottom up, so that no entry is overwritten before it has been moved; the last one
    // drops out.
    for (int j = HIGH_SCORE_ENTRIES - 2; j >= i; --j) {
        game.highScores[j + 1] = game.highScores[j];
        game.highStages[j + 1] = game.highStages[j];
        CopyName(game.highNames[j + 1], game.highNames[j]);
    }
    game.highScores[i] = game.score;
    game.highStages[i] = game.stage;
    // The dialog leaves its text in enteredName; if it cannot run, the last name entered stands.
    shell.namePlace = i;
    DialogBox(shell.instance, IDD_NAME_ENTRY, shell.mainWindow, NameEntryDlgProc);
    shell.nameDialog = nullptr;
    // Taken already when the program was closed while the dialog was open.
    if (!KeepNameBeingEntered()) return;
    SendCommand(shell.mainWindow, CMD_HIGH_SCORES);
}

// A namePlace of 0 or more means an entry still lacks its name. Setting it back to -1 lets only
// the first caller store the name; a second gets false.
bool KeepNameBeingEntered() {
    if (shell.namePlace < 0) return false;
    // What the field holds, as Enter would take it.
    if (IsWindow(shell.nameDialog)) TakeEnteredName(shell.nameDialog);
    CopyName(game.highNames[shell.namePlace], shell.enteredName);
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
    game.stage = 0;
    game.score = 0;
    // New and the acceleration button stay off during the setup; StageStart enables both again.
    EnableMenuItem(GameMenu(), CMD_NEW, MF_BYCOMMAND | MF_GRAYED);
    EnableWindow(shell.accelButton, FALSE);
    SetupStage();
}

void SetupDone() {
    KillTimer(shell.mainWindow, GAME_TIMER);
    if (game.soundFlags) WaitSoundState(S_QUEUEEMPTY);
    RefreshCursor();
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
    // Sent, not posted, so the pause is over before the lines below run.
    if (game.paused) SendCommand(shell.mainWindow, CMD_RESUME);
    game.accelerated = 1;
    game.startDelay = 0;
    // The running timer would keep its old period; the restart brings it from 250 ms to 30 ms.
    KillTimer(shell.mainWindow, GAME_TIMER);
    StartGameTimer();
}
