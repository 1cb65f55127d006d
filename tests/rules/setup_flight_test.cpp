// The setup flight as the rules run it: where each piece flies, the queue it
// shifts, the landing and the end of the setup.
#include <vector>

#include "rules/setup_flight.h"
#include "rules_fixture.h"

namespace {

// The rules act on the global game, so a test calls Begin first, then drives FlyNextPiece tick by
// tick and reads the effects from game and from the calls logged in out.
struct SetupFlightTest : ::testing::Test {
    RecordingOutput out;
    // A list of `pieces` fixed pieces flying from (startX, startY).
    void Begin(int startX, int startY, std::vector<PlacementEntry> list) {
        game = GameState{};
        LayBoard({});
        // A scroll of 0 to 3 holds a flight back, so the column has to be at rest, -1, before the
        // first tick.
        game.queueScroll = -1;
        game.flightStartX = static_cast<word>(startX);
        game.flightStartY = static_cast<word>(startY);
        for (std::size_t i = 0; i < list.size(); ++i) game.placements[i] = list[i];
        game.placementCount = static_cast<word>(list.size());
        BeginSetupFlight();
    }
};

TEST_F(SetupFlightTest, FromTheNextWindowToSquare3_5StepByStep) {
    Begin(530, 200, {{3, 5, PIECE_BLOCK_A}});
    EXPECT_EQ(game.settingUp, 1);
    EXPECT_EQ(FlyNextPiece(out), FLIGHT_QUEUE_SHIFTED);  // the start: the piece leaves the column
    EXPECT_EQ(out.log, (std::vector<std::string>{"save-under:530,200"}));
    EXPECT_EQ(game.flightReady, 0);
    // Square (3, 5) has its corner at 12 + 32 * 3 = 108 and 12 + 32 * 5 = 172. The way there is
    // -422 by -28; divided by 14 steps and truncated, that is -30 by -2 a step.
    EXPECT_EQ(game.flightTargetX, 108);
    EXPECT_EQ(game.flightTargetY, 172);
    EXPECT_EQ(game.flightSteps, 14);
    EXPECT_EQ(game.flightStepX, -30);
    EXPECT_EQ(game.flightStepY, -2);
    EXPECT_TRUE(game.queue[5] >= 2 && game.queue[5] <= 8) << "a random pipe joins the queue";

    for (int k = 1; k <= 14; ++k) {
        out.log.clear();
        EXPECT_EQ(FlyNextPiece(out), FLIGHT_GOES_ON);
        // The log holds the position before the move, hence k - 1, while game already holds the
        // one after it.
        EXPECT_EQ(out.log, (std::vector<std::string>{"move:" + std::to_string(530 - 30 * (k - 1)) + "," + std::to_string(200 - 2 * (k - 1)) + ",-30,-2,9"}));
        EXPECT_EQ(game.flightX, 530 - 30 * k);
        EXPECT_EQ(game.flightY, 200 - 2 * k);
    }
    EXPECT_EQ(game.flightSteps, 0);
    // Fourteen steps cover -420 by -28 and stop at (110, 172), so -2 by 0 is left for the landing
    // move.
    EXPECT_EQ(game.flightStepX, -2);  // the last move ends exactly on the target
    EXPECT_EQ(game.flightStepY, 0);

    out.log.clear();
    EXPECT_EQ(FlyNextPiece(out), FLIGHT_SETUP_DONE);  // lands, and it was the last
    EXPECT_EQ(out.log, (std::vector<std::string>{"move:110,172,-2,0,9", "sound:40"}));
    EXPECT_EQ(game.board[3][5].piece, PIECE_BLOCK_A);
    EXPECT_EQ(game.flightReady, 1);
    EXPECT_EQ(game.settingUp, 0);
    // The index is back at 0 after the last piece; after the first of two it stands at 1, as the
    // next test shows.
    EXPECT_EQ(game.placementIndex, 0);
}

TEST_F(SetupFlightTest, TheNextFlightWaitsForTheColumnToComeToRest) {
    // Square (1, 0) lies at (44, 12), only 10 by 5 pixels from the start, too near for a single
    // full step.
    Begin(54, 17, {{1, 0, PIECE_BLOCK_C}, {2, 0, PIECE_BLOCK_B}});
    EXPECT_EQ(FlyNextPiece(out), FLIGHT_QUEUE_SHIFTED);
    EXPECT_EQ(FlyNextPiece(out), FLIGHT_GOES_ON);  // 0 steps: lands at once
    ASSERT_EQ(game.flightReady, 1);
    ASSERT_EQ(game.placementIndex, 1);
    for (int scroll : {0, 1, 2, 3}) {
        game.queueScroll = static_cast<word>(scroll);
        EXPECT_EQ(FlyNextPiece(out), FLIGHT_GOES_ON);
        EXPECT_EQ(game.flightReady, 1) << "queueScroll " << scroll;
    }
    game.queueScroll = -1;
    EXPECT_EQ(FlyNextPiece(out), FLIGHT_QUEUE_SHIFTED);
    EXPECT_EQ(game.flightPiece, PIECE_BLOCK_B);
}

TEST_F(SetupFlightTest, TheQueueIsRefilledFromThePlacementListThenWithPipes) {
    std::vector<PlacementEntry> list;
    // Sixteen entries fill row 0 with pieces 9 to 23, and the last one wraps to square (0, 1) with
    // piece 9 again.
    for (int i = 0; i < 16; ++i) list.push_back({static_cast<word>(i % 15), static_cast<word>(i / 15), static_cast<word>(9 + i % 15)});
    Begin(560, 228, list);
    std::vector<int> appended;
    int done = 0;
    // The cap on ticks ends the loop even if the setup never finishes; the checks below then fail
    // instead of the test hanging.
    for (int tick = 0; tick < 1000 && game.settingUp; ++tick) {
        switch (FlyNextPiece(out)) {
            case FLIGHT_QUEUE_SHIFTED: appended.push_back(game.queue[5]); break;
            case FLIGHT_SETUP_DONE: ++done; break;
            case FLIGHT_GOES_ON: break;
        }
    }
    ASSERT_EQ(appended.size(), 16u);
    // With six places in the queue, flight i appends entry i + 6: flight 0 brings list[6] and
    // flight 9 brings list[15]. From flight 10 on the list has run out and pipes 2 to 8 follow.
    for (int i = 0; i < 16; ++i) {
        if (i < 10)
            EXPECT_EQ(appended[i], list[i + 6].piece) << "flight " << i;
        else
            EXPECT_TRUE(appended[i] >= 2 && appended[i] <= 8) << "flight " << i;
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(out.Count("sound:40"), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(game.board[i % 15][i / 15].piece, 9 + i % 15);
}

TEST_F(SetupFlightTest, AListThatCannotBeFlownEndsTheSetupAtOnce) {
    Begin(560, 228, {});
    EXPECT_EQ(FlyNextPiece(out), FLIGHT_SETUP_DONE);
    EXPECT_EQ(game.settingUp, 0);
    EXPECT_TRUE(out.log.empty());
}

}  // namespace
