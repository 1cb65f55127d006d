#include "rules/progression.h"

#include <cstring>

#include "rules/game_state.h"

namespace {

void CopyName(char* to, const char* from) {
    const std::size_t length = strnlen(from, HIGH_NAME_SIZE - 1);
    std::memcpy(to, from, length);
    std::memset(to + length, 0, HIGH_NAME_SIZE - length);
}

}  // namespace

unsigned TickPeriod() { return game.settingUp ? FAST_PERIOD_MS : game.accelerated ? FAST_PERIOD_MS : NORMAL_PERIOD_MS; }

void StartNewGame() {
    game.stage = 0;
    game.score = 0;
}

bool AwardStageBonus() {
    game.score = AddToScore(game.score, 100);
    if (game.score <= game.bestScore) return false;
    game.bestScore = game.score;
    return true;
}

void AdvanceStage() {
    if (++game.stage == STAGE_COUNT) game.stage = 0;
}

void Accelerate() {
    game.accelerated = 1;
    game.startDelay = 0;
}

int EnterHighScore() {
    int i = 0;
    while (i < HIGH_SCORE_ENTRIES && !(game.highScores[i] < game.score)) ++i;
    if (i == HIGH_SCORE_ENTRIES) return -1;  // also a score of 0, which beats nothing

    for (int j = HIGH_SCORE_ENTRIES - 2; j >= i; --j) {
        game.highScores[j + 1] = game.highScores[j];
        game.highStages[j + 1] = game.highStages[j];
        CopyName(game.highNames[j + 1], game.highNames[j]);
    }
    game.highScores[i] = game.score;
    game.highStages[i] = game.stage;
    return i;
}

void NameHighScore(int index, const char* name) { CopyName(game.highNames[index], name); }
