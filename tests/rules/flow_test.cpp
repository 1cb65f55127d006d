// Scenario tests of the liquids on small hand-made boards, tick by tick.
#include "game_fixture.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/inspect.h"
#include "platform/user/screen_update.h"
#include "rules/flow.h"
#include "rules/progression.h"
#include "shell/commands.h"

namespace {

using FlowTest = RulesTest;

// At stage start cellProgress is 16: the first move comes on the 17th tick,
// then one every 32 ticks (every 16 when accelerated).
constexpr int FIRST_MOVE = 17, CYCLE = 32;

bool GameTimerRuns() {
    for (auto [id, period] : user::WindowTimers(shell.mainWindow))
        if (id == GAME_TIMER) return true;
    return false;
}

TEST_F(FlowTest, NothingHappensDuringTheStartDelay) {
    LayBoard({"S-"});
    game.startDelay = 80;
    MoveMouseTo(100, 100);
    Ticks(80);
    EXPECT_EQ(game.startDelay, 0);
    EXPECT_EQ(game.cellProgress, 16);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scoreRefreshes, 0);
    EXPECT_EQ(PixelsOfColour(0, 0, 0x00FFFF), 0);
}

TEST_F(FlowTest, AStraightRunStopsAtItsFinishAtProgress22) {
    LayBoard({"S--F",
              "",
              "s--------------"});  // a second liquid keeps the stage going
    Ticks(FIRST_MOVE + 2 * CYCLE);  // entered the Finish at progress 1
    EXPECT_EQ(game.flows[0].headCol, 3);
    EXPECT_EQ(game.board[3][0].marks, MARK_ENTERED);
    EXPECT_EQ(game.board[0][0].marks, MARK_FILLED);  // the Start is left, never entered
    Ticks(20);
    EXPECT_EQ(game.cellProgress, 21);
    EXPECT_EQ(game.flows[0].direction, DIR_RIGHT);
    Ticks(1);
    EXPECT_EQ(game.cellProgress, 22);
    EXPECT_EQ(game.flows[0].direction, DIR_STOPPED);
    EXPECT_EQ(game.board[3][0].marks, MARK_FILLED | 0);  // replaced, colour blue
    EXPECT_EQ(game.flowsRunning, 1);
    EXPECT_EQ(game.score, 6);  // three squares each, Starts not counted
    HandlePosted();
    EXPECT_EQ(scoreRefreshes, 6);
    EXPECT_EQ(game.bestScore, 6);
    EXPECT_EQ(highScoreRefreshes, 6);
    // The stopped liquid takes no further part.
    Ticks(CYCLE);
    EXPECT_EQ(game.flows[0].headCol, 3);
    EXPECT_EQ(game.score, 7);
}

struct SpillCase {
    const char* what;
    std::vector<std::string> board;
    int movesBefore;  // squares entered before the one that spills
    int col, row;     // where the head stops
    uword marks = 0;  // marks already on square (1, 0)
};

TEST_F(FlowTest, SpillsAndTheGameEndsThreeTicksLater) {
    const SpillCase cases[] = {
        {"right edge", {"..............S"}, 0, 15, 0},
        {"top edge", {"SJ"}, 1, 1, -1},
        {"left edge", {"", "", "S7", "-J"}, 3, -1, 3},
        {"bottom edge", {"", "", "", "", "", "", "", "S7"}, 1, 1, 8},
        {"empty square", {"S."}, 0, 1, 0},
        {"Block", {"S#"}, 0, 1, 0},
        {"no opening on its side", {"S|"}, 0, 1, 0},
        {"another colour's Finish", {"Sf"}, 0, 1, 0},
        {"another colour's Pass", {"Sp"}, 0, 1, 0},
        {"a filled pipe", {"S-"}, 0, 1, 0, MARK_ENTERED | MARK_FILLED},
        {"a Cross already run through this way", {"S+"}, 0, 1, 0, MARK_ENTERED | MARK_ENTERED_H},
    };
    for (const SpillCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {  // each case on a main window of its own
            TearDown();
            SetUp();
        }
        LayBoard(c.board);
        game.board[1][0].marks |= c.marks;
        SetTimer(shell.mainWindow, GAME_TIMER, 250, nullptr);
        Ticks(FIRST_MOVE + c.movesBefore * CYCLE);
        const Flow& flow = game.flows[0];
        EXPECT_EQ(flow.spillStage, 1);
        EXPECT_EQ(flow.headCol, c.col);
        EXPECT_EQ(flow.headRow, c.row);
        EXPECT_EQ(game.score, c.movesBefore);
        Ticks(2);
        EXPECT_EQ(flow.spillStage, 3);
        EXPECT_TRUE(GameTimerRuns());
        EXPECT_EQ(Count("command:100"), 0);
        Ticks(1);  // the third spill picture completes the spill: game over
        EXPECT_FALSE(GameTimerRuns());
        HandlePosted();
        EXPECT_EQ(Count("command:100"), 1);  // the Game-over dialog's Start (or no dialog) starts anew
    }
}

TEST_F(FlowTest, ACrossRunsOnceEachWayWithBothArmsMarkedAndScored) {
    LayBoard({"s7",
              "S+---",
              ".|",
              ".|"});
    Ticks(FIRST_MOVE + 2 * CYCLE);
    // Blue crossed horizontally first, red vertically one move later.
    const uword cross = game.board[1][1].marks;
    EXPECT_EQ(cross, MARK_ENTERED | MARK_ENTERED_H | MARK_ENTERED_V | MARK_FILLED | MARK_CROSS_H | MARK_CROSS_V | (1 << 2) | 0);
    EXPECT_EQ(game.flows[0].headCol, 3);
    EXPECT_EQ(game.flows[1].headRow, 2);
    EXPECT_EQ(game.flows[0].spillStage + game.flows[1].spillStage, 0);
    EXPECT_EQ(game.score, 6);
}

TEST_F(FlowTest, RunningThroughItsOwnPassClearsTheBit) {
    LayBoard({"S-P-",
              "",
              "sp"});  // red runs into its own Pass at once
    EXPECT_EQ(game.pendingPassMask, 0xC0);
    Ticks(FIRST_MOVE);
    EXPECT_EQ(game.pendingPassMask, 0x40);  // red's Pass cleared on entry
    Ticks(CYCLE);
    EXPECT_EQ(game.pendingPassMask, 0x00);
    EXPECT_EQ(game.flows[0].spillStage, 0);
}

TEST_F(FlowTest, AFinishReachedWithThePassPendingSpillsAtProgress22) {
    LayBoard({"S-F",
              "",
              "P"});
    game.score = 0;
    Ticks(FIRST_MOVE + CYCLE + 21);  // on its Finish at progress 22
    EXPECT_EQ(game.cellProgress, 22);
    EXPECT_EQ(game.flows[0].spillStage, 1);
    // The spill shows its first picture until the cycle wraps...
    for (int tick = 0; tick < 10; ++tick) {
        Ticks(1);
        EXPECT_EQ(game.flows[0].spillStage, 1);
    }
    Ticks(1);  // wrapped to 1: the first picture for the last time
    EXPECT_EQ(game.cellProgress, 1);
    EXPECT_EQ(game.flows[0].spillStage, 2);
    EXPECT_EQ(game.flows[0].headCol, 2);  // a spilling head does not move on
    Ticks(1);
    EXPECT_EQ(game.flows[0].spillStage, 3);
    EXPECT_EQ(Count("command:111"), 0);
    log.clear();
    Ticks(1);  // game over: 2 points enter the empty table
    EXPECT_EQ(game.flows[0].spillStage, 4);
    EXPECT_EQ(game.highScores[0], 2);
    // The name first, then the Hall of Fame, then the Game-over dialog.
    EXPECT_EQ(log, (std::vector<std::string>{"modal:208", "command:111", "modal:204"}));
    EXPECT_EQ(game.flowsRunning, 1);
}

TEST_F(FlowTest, AcceleratedSquaresScoreTwoAndAHeadMovesOncePerCycle) {
    LayBoard({"S-------"});
    Ticks(FIRST_MOVE);
    EXPECT_EQ(game.cellProgress, 1);
    EXPECT_EQ(game.flows[0].headCol, 1);
    EXPECT_EQ(game.score, 1);
    AccelerateGame();
    EXPECT_EQ(Timers(), (std::vector<std::pair<UINT, UINT>>{{GAME_TIMER, FAST_PERIOD_MS}}));
    Ticks(1);  // lands on 2, but this cycle's move is made
    EXPECT_EQ(game.cellProgress, 2);
    EXPECT_EQ(game.flows[0].headCol, 1);
    Ticks(15);  // 4, 6, ..., 32
    EXPECT_EQ(game.cellProgress, 32);
    EXPECT_EQ(game.flows[0].headCol, 1);
    Ticks(1);  // wraps to 2: the head moves and the square scores 2
    EXPECT_EQ(game.cellProgress, 2);
    EXPECT_EQ(game.flows[0].headCol, 2);
    EXPECT_EQ(game.score, 3);
    Ticks(16);
    EXPECT_EQ(game.flows[0].headCol, 3);
    EXPECT_EQ(game.score, 5);
}

TEST_F(FlowTest, TwoHeadsMovingInOneTickGoInColourOrder) {
    LayBoard({"S--",
              "s--"});
    Ticks(FIRST_MOVE - 1);
    MoveMouseTo(300, 200);
    struct Seen { uword score; word blueCol, redCol; int bluePainted, redPainted; };
    std::vector<Seen> seen;
    onCursor = [&] {
        seen.push_back({game.score, game.flows[0].headCol, game.flows[1].headCol, PixelsOfColour(1, 0, 0x00FFFF),
                        PixelsOfColour(1, 1, 0xFF0000)});
    };
    Ticks(1);
    ASSERT_EQ(seen.size(), 2u);
    // Blue's advance begins before anything of this tick has happened.
    EXPECT_EQ(seen[0].score, 0);
    EXPECT_EQ(seen[0].blueCol, 0);
    // Red's begins after blue has moved, scored and been painted in its new square.
    EXPECT_EQ(seen[1].score, 1);
    EXPECT_EQ(seen[1].blueCol, 1);
    EXPECT_EQ(seen[1].redCol, 0);
    EXPECT_GT(seen[1].bluePainted, 0);
    EXPECT_EQ(seen[1].redPainted, 0);
    EXPECT_GT(PixelsOfColour(1, 1, 0xFF0000), 0);
    EXPECT_EQ(game.score, 2);
}

TEST_F(FlowTest, ATickShowsOnlyTheHeadSquare) {
    LayBoard({"S---"});
    Ticks(FIRST_MOVE + 3);  // the head is in square (1, 0)
    ASSERT_EQ(game.flows[0].headCol, 1);
    user::PresentChanges();
    std::vector<RECT> shown;
    backend::Headless().RecordPresents(&shown);
    Ticks(1);
    user::PresentChanges();
    backend::Headless().RecordPresents(nullptr);

    POINT square{12 + 32, 12};
    ClientToScreen(shell.mainWindow, &square);
    ASSERT_FALSE(shown.empty());
    for (const RECT& r : shown) {
        EXPECT_GE(r.left, square.x);
        EXPECT_GE(r.top, square.y);
        EXPECT_LE(r.right, square.x + 32);
        EXPECT_LE(r.bottom, square.y + 32);
    }
}

}  // namespace
