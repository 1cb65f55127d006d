// The game as the main window runs it: the timers that drive the rules, what
// the rules' outcomes lead to (a piece shown, the Next column scrolled, a
// stage cleared, the game over), and the commands of the Game menu.
#pragma once

#include "platform/win.h"
#include "rules/game_output.h"

constexpr UINT GAME_TIMER = 1;
constexpr UINT SCROLL_TIMER = 2;
constexpr UINT SCROLL_PERIOD_MS = 40;

// The rules' output on the main window, the Next window, the status fields and the sound driver.
GameOutput& ShellOutput();

void OnGameTimer(UINT timerId);
void StartGameTimer();
void RefreshCursor();

// Deals the stage game.stage for the clock's seconds and starts its setup flight.
void SetupStage();
long LastLayoutAttempts();  // attempts the last SetupStage needed for its layout

// Puts the queue's head piece where the player clicked (client pixel (x, y)).
void PlaceQueuedPiece(int x, int y);
// Starts the Next column's four-step scroll of a shift just made (queueScroll 0,
// scroll timer running). Without a timer the shift is shown at rest at once, so
// that clicks and flights are not held up for ever.
void StartQueueScroll();

void StageCleared();
void GameOver();
// A finished game's place in the table of five, named by the player.
void OfferHighScorePlace();
// When the program ends while the name of a new entry is asked for: the entry
// takes the name typed so far, as Enter would have given it, and is this run's
// to save. False when no name is being asked for.
bool KeepNameBeingEntered();

// The game's part of the main window's commands.
void NewGame();          // CMD_NEW
void SetupDone();        // CMD_SETUP_DONE
void StageStart();       // CMD_STAGE_START
void PauseGame();        // CMD_PAUSE
void ResumeGame();       // CMD_RESUME
void AccelerateGame();   // CMD_ACCEL
