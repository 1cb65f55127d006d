// Scenario tests of the liquids on small hand-made boards, tick by tick.
#include "rules/flow.h"
#include "rules/progression.h"
#include "rules_fixture.h"

namespace {

// At stage start cellProgress is 16: the first move comes on the 17th tick,
// then one every 32 ticks (every 16 when accelerated).
constexpr int FIRST_MOVE = 17, CYCLE = 32;

struct FlowTest : ::testing::Test {
    RecordingOutput out;
    void SetUp() override { game = GameState{}; }
    // n ticks; the outcome of the last.
    TickOutcome Ticks(int n) {
        TickOutcome last = TICK_GOES_ON;
        for (int i = 0; i < n; ++i) last = AdvanceFlows(out);
        return last;
    }
};

TEST_F(FlowTest, NothingHappensDuringTheStartDelay) {
    LayBoard({"S-"});
    game.startDelay = 80;
    EXPECT_EQ(Ticks(80), TICK_GOES_ON);
    EXPECT_EQ(game.startDelay, 0);
    EXPECT_EQ(game.cellProgress, 16);
    EXPECT_TRUE(out.log.empty());
    Ticks(1);
    EXPECT_EQ(game.cellProgress, 17);
    EXPECT_EQ(out.log, (std::vector<std::string>{"head:0,0,2,0"}));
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
    EXPECT_EQ(out.Count("score+best"), 6);
    EXPECT_EQ(out.Count("sound:46"), 6);
    EXPECT_EQ(game.bestScore, 6);
    // The stopped liquid takes no further part.
    Ticks(CYCLE);
    EXPECT_EQ(game.flows[0].headCol, 3);
    EXPECT_EQ(game.score, 7);
}

TEST_F(FlowTest, ScoreAboveTheBestRaisesTheBestToo) {
    LayBoard({"S---"});
    game.score = 9;
    game.bestScore = 10;
    Ticks(FIRST_MOVE + CYCLE);
    EXPECT_EQ(out.Count("score"), 2);
    EXPECT_EQ(out.Count("score+best"), 1);
    EXPECT_EQ(game.bestScore, 11);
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
        game = GameState{};
        out.log.clear();
        LayBoard(c.board);
        game.board[1][0].marks |= c.marks;
        EXPECT_EQ(Ticks(FIRST_MOVE + c.movesBefore * CYCLE), TICK_GOES_ON);
        const Flow& flow = game.flows[0];
        EXPECT_EQ(flow.spillStage, 1);
        EXPECT_EQ(flow.headCol, c.col);
        EXPECT_EQ(flow.headRow, c.row);
        EXPECT_EQ(game.score, c.movesBefore);
        EXPECT_EQ(Ticks(2), TICK_GOES_ON);
        EXPECT_EQ(flow.spillStage, 3);
        EXPECT_EQ(Ticks(1), TICK_GAME_OVER);  // the third spill picture completes the spill
        EXPECT_EQ(out.Count("spill:"), 3);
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
    EXPECT_GT(out.Count("head:1,1,8,4"), 0) << "red's upright arm of the Cross is painted in colour 1 << 2";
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
    out.log.clear();
    EXPECT_EQ(Ticks(1), TICK_GAME_OVER);
    EXPECT_EQ(game.flows[0].spillStage, 4);
    EXPECT_EQ(out.log, (std::vector<std::string>{"spill:2,0,2,0,3"})) << "no head is painted once the spill is complete";
    EXPECT_EQ(game.flowsRunning, 1);
}

TEST_F(FlowTest, TheLastLiquidStoppingClearsTheStage) {
    LayBoard({"S-F"});
    EXPECT_EQ(Ticks(FIRST_MOVE + CYCLE + 20), TICK_GOES_ON);
    EXPECT_EQ(game.flowsRunning, 1);
    EXPECT_EQ(Ticks(1), TICK_STAGE_CLEARED);
    EXPECT_EQ(game.flowsRunning, 0);
}

TEST_F(FlowTest, AHeadThatCouldNotBePaintedMeetsTheFinishRuleOnTheNextTick) {
    LayBoard({"S-F"});
    Ticks(FIRST_MOVE + CYCLE + 20);
    out.canPaint = false;
    EXPECT_EQ(Ticks(1), TICK_GOES_ON);
    EXPECT_EQ(game.flows[0].direction, DIR_RIGHT);
    out.canPaint = true;
    EXPECT_EQ(Ticks(1), TICK_STAGE_CLEARED);
    EXPECT_EQ(game.cellProgress, 23);
}

TEST_F(FlowTest, AcceleratedSquaresScoreTwoAndAHeadMovesOncePerCycle) {
    LayBoard({"S-------"});
    Ticks(FIRST_MOVE);
    EXPECT_EQ(game.cellProgress, 1);
    EXPECT_EQ(game.flows[0].headCol, 1);
    EXPECT_EQ(game.score, 1);
    EXPECT_EQ(TickPeriod(), NORMAL_PERIOD_MS);
    game.startDelay = 30;
    Accelerate();
    EXPECT_EQ(game.startDelay, 0);
    EXPECT_EQ(TickPeriod(), FAST_PERIOD_MS);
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
    out.log.clear();
    struct Seen { uword score; word blueCol, redCol; };
    std::vector<Seen> seen;
    out.onCursor = [&] { seen.push_back({game.score, game.flows[0].headCol, game.flows[1].headCol}); };
    Ticks(1);
    // Each advance begins with the cursor, before anything of it has happened;
    // blue moves, scores, sounds and is painted before red begins.
    EXPECT_EQ(out.log, (std::vector<std::string>{"cursor", "score+best", "sound:46", "head:1,0,2,0",
                                                 "cursor", "score+best", "sound:46", "head:1,1,2,1"}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].score, 0);
    EXPECT_EQ(seen[0].blueCol, 0);
    EXPECT_EQ(seen[1].score, 1);
    EXPECT_EQ(seen[1].blueCol, 1);
    EXPECT_EQ(seen[1].redCol, 0);
    EXPECT_EQ(game.score, 2);
}

}  // namespace
