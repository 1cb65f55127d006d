// The life cycle above the tick: the game timer's period in each state, the
// Game menu and the Accelerate button, the cleared stage and the table of five.
#include <cstring>

#include "game_fixture.h"
#include "rules/progression.h"
#include "rules/stage_generation.h"
#include "platform/backend/headless/headless_backend.h"
#include "shell/commands.h"

namespace {

using ProgressionTest = RulesTest;
using TimerList = std::vector<std::pair<UINT, UINT>>;
const TimerList FAST{{GAME_TIMER, FAST_PERIOD_MS}}, NORMAL{{GAME_TIMER, NORMAL_PERIOD_MS}}, NONE{};

TEST_F(ProgressionTest, SetupStageMakesTheLayoutOfTheClocksSeconds) {
    struct Case { DWORD seconds; word stage; std::vector<PlacementEntry> placements; std::vector<word> queue; uword passes; };
    const Case cases[] = {
        {1, 0, {{10, 7, 9}, {4, 3, 9}, {1, 5, 12}, {9, 0, 16}}, {9, 9, 12, 16, 3, 7}, 0},
        {65536 + 1, 0, {{10, 7, 9}, {4, 3, 9}, {1, 5, 12}, {9, 0, 16}}, {9, 9, 12, 16, 3, 7}, 0},  // low 16 bits only
        {100, 15, {{13, 1, 9}, {14, 1, 9}, {6, 6, 10}, {6, 3, 11}, {9, 5, 12}, {3, 0, 13}, {3, 2, 14}, {7, 7, 15},
                   {2, 3, 16}, {9, 3, 17}, {12, 4, 18}, {3, 5, 19}, {6, 4, 20}, {9, 4, 21}, {10, 7, 22}, {6, 0, 23}},
         {9, 9, 10, 11, 12, 13}, 0x3C0},
    };
    for (const Case& c : cases) {
        backend::Headless().SetSeconds(c.seconds);
        game.stage = c.stage;
        game.accelerated = 1;
        SetupStage();
        ASSERT_EQ(game.placementCount, static_cast<word>(c.placements.size()));
        for (std::size_t i = 0; i < c.placements.size(); ++i) {
            EXPECT_EQ(game.placements[i].col, c.placements[i].col) << i;
            EXPECT_EQ(game.placements[i].row, c.placements[i].row) << i;
            EXPECT_EQ(game.placements[i].piece, c.placements[i].piece) << i;
        }
        EXPECT_EQ(std::vector<word>(game.queue, game.queue + 6), c.queue);
        EXPECT_EQ(game.pendingPassMask, c.passes);
        EXPECT_EQ(game.flows[0].headCol, c.placements[game.placementCount - stageTable.liquids[c.stage] * 2 - stageTable.passes[c.stage]].col);
        EXPECT_EQ(game.settingUp, 1);
        EXPECT_EQ(game.flightReady, 1);
        EXPECT_EQ(game.placementIndex, 0);
        EXPECT_EQ(game.accelerated, 0);
        EXPECT_EQ(game.startDelay, 80);
        EXPECT_EQ(Timers(), FAST);
    }
    EXPECT_EQ(LastLayoutAttempts(), 1418);
}

TEST_F(ProgressionTest, TheGameTimerRunsAtThePeriodEachStateAsksFor) {
    MoveMouseTo(100, 100);
    NewGame();
    EXPECT_EQ(Timers(), FAST) << "setup flight";
    EXPECT_TRUE(NewItemGrayed());
    EXPECT_FALSE(IsWindowEnabled(shell.accelButton));

    game.settingUp = 0;  // the last piece has landed
    SetupDone();
    EXPECT_EQ(Timers(), NORMAL);
    EXPECT_TRUE(NewItemGrayed());
    HandlePosted();  // CMD_STAGE_START
    EXPECT_EQ(Count("command:140"), 1);
    EXPECT_FALSE(NewItemGrayed());
    EXPECT_TRUE(IsWindowEnabled(shell.accelButton));

    PauseGame();
    EXPECT_EQ(Timers(), NONE);
    EXPECT_EQ(PauseItemText(), "102:&Resume\tSpace");
    PauseGame();  // already paused: nothing
    EXPECT_EQ(PauseItemText(), "102:&Resume\tSpace");
    ResumeGame();
    EXPECT_EQ(Timers(), NORMAL);
    EXPECT_EQ(PauseItemText(), "101:&Pause\tEsc");
    ResumeGame();  // not paused: nothing
    EXPECT_EQ(Timers(), NORMAL);

    game.startDelay = 40;
    PauseGame();
    AccelerateGame();  // resumes first
    EXPECT_EQ(game.paused, 0);
    EXPECT_EQ(PauseItemText(), "101:&Pause\tEsc");
    EXPECT_EQ(game.startDelay, 0);
    EXPECT_EQ(Timers(), FAST);
    PauseGame();
    ResumeGame();
    EXPECT_EQ(Timers(), FAST) << "accelerated stays in force";

    // Without the focus the timer is not started.
    KillTimer(shell.mainWindow, GAME_TIMER);
    SetFocus(shell.nextWindow);
    StartGameTimer();
    EXPECT_EQ(Timers(), NONE);
}

TEST_F(ProgressionTest, ANewGameChosenWhilePausedEndsThePause) {
    game.stage = 5;
    game.score = 300;
    PauseGame();
    ASSERT_EQ(Timers(), NONE);
    NewGame();
    EXPECT_EQ(game.paused, 0);
    EXPECT_EQ(PauseItemText(), "101:&Pause\tEsc");
    EXPECT_EQ(Timers(), FAST);
    EXPECT_EQ(game.stage, 0);
    EXPECT_EQ(game.score, 0);
    PauseGame();  // and the new game can be paused as any other
    EXPECT_EQ(game.paused, 1);
    EXPECT_EQ(Timers(), NONE);
}

TEST_F(ProgressionTest, RefreshCursorOnlyOverTheBoardAndStatusLine) {
    struct Case { int x, y; bool sent; };
    const Case cases[] = {{0, 0, true}, {503, 303, true}, {504, 100, false}, {100, 304, false}, {-1, 100, false}, {100, -1, false}};
    for (const Case& c : cases) {
        MoveMouseTo(c.x, c.y);
        RefreshCursor();
        EXPECT_EQ(Count("cursor"), c.sent ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST_F(ProgressionTest, ClearingAStageAddsAHundredAndMovesOn) {
    struct Case { word stage, next; uword score, best, scoreAfter, bestAfter; word accelerated; };
    const Case cases[] = {
        {0, 1, 40, 1000, 140, 1000, 0},
        {15, 0, 250, 300, 350, 350, 1},      // the sixteenth stage leads to the first; accelerated or not
        {7, 8, 65500, 65500, 65535, 65535, 0},  // a score stops at 65535 instead of wrapping
        {7, 8, 65535, 65535, 65535, 65535, 0},
    };
    for (const Case& c : cases) {
        log.clear();
        scoreRefreshes = highScoreRefreshes = 0;
        game.stage = c.stage;
        game.score = c.score;
        game.bestScore = c.best;
        game.accelerated = c.accelerated;
        StageCleared();
        EXPECT_EQ(game.stage, c.next);
        EXPECT_EQ(game.score, c.scoreAfter);
        EXPECT_EQ(game.bestScore, c.bestAfter);
        EXPECT_EQ(scoreRefreshes, 1);
        EXPECT_EQ(highScoreRefreshes, c.bestAfter != c.best ? 1 : 0);
        EXPECT_EQ(Count("messagebox"), 1);
        EXPECT_EQ(game.settingUp, 1) << "the next stage's flight starts after OK";
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(ProgressionTest, AFinishedGameEntersTheTableBelowEqualScores) {
    struct Case { uword score; int index; };  // index -1: no entry
    const Case cases[] = {{600, 0}, {300, 3}, {301, 2}, {101, 4}, {100, -1}, {0, -1}};
    const uword scores[5] = {500, 400, 300, 200, 100};
    const char* names[5] = {"Ann", "Bob", "Cid", "Dee", "Eve"};
    for (const Case& c : cases) {
        log.clear();
        for (int i = 0; i < 5; ++i) {
            game.highScores[i] = scores[i];
            game.highStages[i] = static_cast<word>(i);
            std::strcpy(game.highNames[i], names[i]);
        }
        game.score = c.score;
        game.stage = 9;
        std::strcpy(shell.enteredName, "Zed");
        EnterHighScore();
        if (c.index < 0) {
            EXPECT_TRUE(log.empty()) << c.score;
            for (int i = 0; i < 5; ++i) EXPECT_EQ(game.highScores[i], scores[i]);
            continue;
        }
        int old = 0;
        for (int i = 0; i < 5; ++i) {
            if (i == c.index) {
                EXPECT_EQ(game.highScores[i], c.score);
                EXPECT_EQ(game.highStages[i], 9);
                EXPECT_STREQ(game.highNames[i], shell.enteredName);
                continue;
            }
            EXPECT_EQ(game.highScores[i], scores[old]) << c.score << " at " << i;
            EXPECT_EQ(game.highStages[i], old);
            EXPECT_STREQ(game.highNames[i], names[old]);
            ++old;
        }
        EXPECT_EQ(log, (std::vector<std::string>{"modal:208", "command:111"})) << "the Hall of Fame follows the name";
    }
}

}  // namespace
