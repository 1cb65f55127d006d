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

// The game's part of the main window's commands.
void NewGame();          // CMD_NEW
void SetupDone();        // CMD_SETUP_DONE
void StageStart();       // CMD_STAGE_START
void PauseGame();        // CMD_PAUSE
void ResumeGame();       // CMD_RESUME
void AccelerateGame();   // CMD_ACCEL
