// The decisions of a stage's and a game's end: the bonus, the next stage and
// the table of five.
#include <cstring>
#include <string>

#include "rules/progression.h"
#include "rules_fixture.h"

namespace {

TEST(Progression, ClearingAStageAddsAHundredAndMovesOn) {
    struct Case { word stage, next; uword score, best, scoreAfter, bestAfter; };
    const Case cases[] = {
        {0, 1, 40, 1000, 140, 1000},
        {15, 0, 250, 300, 350, 350},           // the sixteenth stage leads to the first
        {7, 8, 65500, 65500, 65535, 65535},    // a score stops at 65535 instead of wrapping
        {7, 8, 65535, 65535, 65535, 65535},
    };
    for (const Case& c : cases) {
        // The rules work on the one global game, so each case starts from a fresh state and
        // inherits no score or stage from the case before.
        game = GameState{};
        game.stage = c.stage;
        game.score = c.score;
        game.bestScore = c.best;
        // The result tells whether the best score rose: 250 + 100 = 350 passes 300 and gives true,
        // while 140 stays below 1000 and gives false. At 65535 nothing can rise, so it is false
        // again.
        EXPECT_EQ(AwardStageBonus(), c.bestAfter != c.best) << c.score;
        AdvanceStage();
        EXPECT_EQ(game.stage, c.next);
        EXPECT_EQ(game.score, c.scoreAfter);
        EXPECT_EQ(game.bestScore, c.bestAfter);
    }
}

TEST(Progression, ANewGameStartsAtTheFirstStageWithNoScore) {
    game = GameState{};
    game.stage = 5;
    game.score = 300;
    game.bestScore = 900;
    StartNewGame();
    EXPECT_EQ(game.stage, 0);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.bestScore, 900);
}

TEST(Progression, AFinishedGameEntersTheTableBelowEqualScores) {
    struct Case { uword score; int index; };  // index -1: no entry
    // An equal score ranks below the one already there: 300 ties with index 2 and lands at 3, 301
    // takes index 2 itself, and 100 ties with the last row and stays out.
    const Case cases[] = {{600, 0}, {300, 3}, {301, 2}, {101, 4}, {100, -1}, {0, -1}};
    const uword scores[5] = {500, 400, 300, 200, 100};
    const char* names[5] = {"Ann", "Bob", "Cid", "Dee", "Eve"};
    for (const Case& c : cases) {
        game = GameState{};
        for (int i = 0; i < 5; ++i) {
            game.highScores[i] = scores[i];
            // Each row's stage is its own old index, so a stage that did not move along with its
            // score shows up below.
            game.highStages[i] = static_cast<word>(i);
            std::strcpy(game.highNames[i], names[i]);
        }
        game.score = c.score;
        game.stage = 9;
        const int index = EnterHighScore();
        EXPECT_EQ(index, c.index) << c.score;
        if (index < 0) {
            for (int i = 0; i < 5; ++i) EXPECT_EQ(game.highScores[i], scores[i]);
            continue;
        }
        NameHighScore(index, "Zed");
        // Walks the old table while i walks the new one, standing still at the inserted row. For
        // 301, new rows 3 and 4 must hold old rows 2 and 3, and old row 4 has dropped out.
        int old = 0;
        for (int i = 0; i < 5; ++i) {
            if (i == c.index) {
                EXPECT_EQ(game.highScores[i], c.score);
                EXPECT_EQ(game.highStages[i], 9);
                EXPECT_STREQ(game.highNames[i], "Zed");
                continue;
            }
            EXPECT_EQ(game.highScores[i], scores[old]) << c.score << " at " << i;
            EXPECT_EQ(game.highStages[i], old);
            EXPECT_STREQ(game.highNames[i], names[old]);
            ++old;
        }
    }
}

TEST(Progression, ANameLongerThanTheTableHoldsIsCut) {
    game = GameState{};
    std::strcpy(game.highNames[0], "a name that was there before");
    const std::string longName(400, 'x');
    NameHighScore(0, longName.c_str());
    // One byte of the field goes to the terminating zero.
    EXPECT_EQ(std::string(game.highNames[0]), std::string(HIGH_NAME_SIZE - 1, 'x'));
}

TEST(Progression, TheTickIsFastDuringTheSetupFlightAndWhenAccelerated) {
    game = GameState{};
    EXPECT_EQ(TickPeriod(), NORMAL_PERIOD_MS);
    game.settingUp = 1;
    EXPECT_EQ(TickPeriod(), FAST_PERIOD_MS);
    // Back to 0, so that only Accelerate can account for the fast period that follows.
    game.settingUp = 0;
    Accelerate();
    EXPECT_EQ(TickPeriod(), FAST_PERIOD_MS);
}

}  // namespace
