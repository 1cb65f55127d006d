#pragma once

// The steps of dealing a stage that touch nothing but the game record and the
// random source, in the order a stage's setup runs them once the random
// source is seeded; BeginSetupFlight (setup_flight.h) follows.
void ResetStageState();   // counters, liquids and an empty board for game.stage
long MakeLayout();        // layout attempts until one passes; returns how many it took; leaves the board empty
void FillFirstQueue();    // the fixed pieces first, then distinct random pipes
