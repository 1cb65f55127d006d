// The life of stages and games: how fast the game ticks, what a new game, a
// cleared stage and Accelerate change, and the table of five.
#pragma once

constexpr unsigned FAST_PERIOD_MS = 30;
constexpr unsigned NORMAL_PERIOD_MS = 250;

// The game tick's period: fast during the setup flight and when accelerated.
unsigned TickPeriod();

void StartNewGame();     // stage and score back to 0
bool AwardStageBonus();  // 100 points for a cleared stage; true when that is a new best
void AdvanceStage();     // the next stage; the sixteenth leads back to the first
void Accelerate();       // faster for the rest of the stage, the start delay over

// Takes the place in the table of five that the score earns, below equal
// scores, with this stage and the name left as it was; -1 when it earns none.
int EnterHighScore();
// The name for the place just taken, cut to the table's length.
void NameHighScore(int index, const char* name);
