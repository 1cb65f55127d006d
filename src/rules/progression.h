#pragma once

#include "platform/win.h"

constexpr UINT GAME_TIMER = 1;
constexpr UINT FAST_PERIOD_MS = 30;
constexpr UINT NORMAL_PERIOD_MS = 250;

void StartGameTimer();
void RefreshCursor();
void StageCleared();
void GameOver();
void EnterHighScore();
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
