/*
 * Deals a stage in a fixed order: seed, reset, layout, then the first queue, which is filled from
 * the layout's placement list.
 */
#include "rules/stage_generation.h"

#include "rules/game_state.h"
#include "rules/progression.h"
#include "rules/random.h"
#include "shell/shell_state.h"

namespace {
long lastLayoutAttempts;

void RepaintAtOnce(HWND w) {
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
}
}  // namespace

void SetupStage() {
    SetCursor(shell.waitCursor);
    SeedRandom(LOWORD(GetClockSeconds()));
    ResetStageState();
    // The player sees an empty board while the layout is being made.
    RepaintAtOnce(shell.mainWindow);
    lastLayoutAttempts = MakeLayout();
    FillFirstQueue();
    RepaintAtOnce(shell.nextWindow);
    game.flightReady = 1;
    // Must be set before StartGameTimer, which picks the fast period by it.
    game.settingUp = 1;
    game.placementIndex = 0;
    StartGameTimer();
}

long LastLayoutAttempts() { return lastLayoutAttempts; }
