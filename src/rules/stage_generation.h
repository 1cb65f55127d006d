#pragma once

// Builds the current stage's layout, fills the queue and starts the setup flight.
void SetupStage();

// The parts of SetupStage that touch nothing but the game record and the
// random source, in the order SetupStage runs them. floxar-layout and the
// benchmark run them without a window.
void ResetStageState();   // counters, liquids and an empty board for game.stage
long MakeLayout();        // layout attempts until one passes; returns how many it took; leaves the board empty
void FillFirstQueue();    // the fixed pieces first, then distinct random pipes

// Attempts the last SetupStage needed for its layout.
long LastLayoutAttempts();
