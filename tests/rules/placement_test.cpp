// Clicks on the board, the queue's shift and refill, and the Next column's scroll state.
#include <algorithm>
#include <array>
#include <set>

#include "rules/placement.h"
#include "rules/random.h"
#include "rules_fixture.h"

namespace {

struct PlacementTest : ::testing::Test {
    void SetUp() override { Fresh(); }
    // An empty board, the queue 2..7 and the Next column at rest.
    void Fresh() {
        game = GameState{};
        LayBoard({});
        std::array<word, 6> q{2, 3, 4, 5, 6, 7};
        std::copy(q.begin(), q.end(), game.queue);
        game.queueScroll = -1;
        SeedRandom(99);
    }
    // True when the click placed queue[0] = 2 at (col, row) and shifted the queue.
    static bool Placed(const Placement& p, int col, int row) {
        return p.placed && p.column == col && p.row == row && game.board[col][row].piece == PIECE_HORIZONTAL && game.queue[0] == 3;
    }
    static bool Untouched(const Placement& p) { return !p.placed && game.queue[0] == 2 && game.queue[5] == 7; }
};

TEST_F(PlacementTest, ClickPixelsMapToSquaresOnUnsigned16BitArithmetic) {
    struct Case { int x, y, col, row; };  // col -1: ignored
    const Case cases[] = {
        {12, 12, 0, 0},   {43, 43, 0, 0},  {44, 44, 1, 1},    {491, 267, 14, 7}, {11, 12, -1, 0},  {492, 12, -1, 0},
        {12, 11, -1, 0},  {12, 268, -1, 0}, {-20, 100, -1, 0}, {100, -5, -1, 0},  {65535, 12, -1, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        const Placement p = PlacePiece(c.x, c.y);
        if (c.col >= 0) {
            EXPECT_TRUE(Placed(p, c.col, c.row)) << c.x << "," << c.y;
        } else {
            EXPECT_TRUE(Untouched(p)) << c.x << "," << c.y;
            for (auto& column : game.board)
                for (const Cell& cell : column) EXPECT_EQ(cell.piece, PIECE_EMPTY);
        }
    }
}

TEST_F(PlacementTest, OnlyEmptySquaresAndUnreachedPipesTakeAPiece) {
    struct Case { word piece; uword marks; bool takes; };
    std::vector<Case> cases = {{PIECE_EMPTY, 0, true}, {PIECE_CROSS, 0, true}, {PIECE_VERTICAL, 0, true},
                               {PIECE_VERTICAL, MARK_ENTERED, false}, {PIECE_CROSS, MARK_ENTERED | MARK_ENTERED_H, false}};
    for (word fixed = PIECE_BLOCK_A; fixed < PIECE_TYPE_COUNT; ++fixed) cases.push_back({fixed, 0, false});
    for (const Case& c : cases) {
        Fresh();
        game.score = 17;
        game.board[3][2] = {c.piece, c.marks};
        const Placement p = PlacePiece(32 * 3 + 20, 32 * 2 + 20);
        if (c.takes)
            EXPECT_TRUE(Placed(p, 3, 2)) << c.piece;
        else
            EXPECT_TRUE(Untouched(p) && game.board[3][2].piece == c.piece) << c.piece;
        EXPECT_EQ(game.score, 17);
    }
}

TEST_F(PlacementTest, ClicksWaitForTheScrollAndTheSetupFlight) {
    game.queueScroll = 0;  // a shift is being scrolled into view
    for (int s = 1; s <= 3; ++s) {
        EXPECT_FALSE(PlacePiece(52, 20).placed);
        EXPECT_FALSE(ScrollQueueStep());
        EXPECT_EQ(game.queueScroll, s);
    }
    EXPECT_FALSE(PlacePiece(52, 20).placed);
    EXPECT_TRUE(ScrollQueueStep());  // the fourth step: at rest
    EXPECT_EQ(game.queueScroll, -1);
    EXPECT_TRUE(PlacePiece(52, 20).placed);

    // During the setup flight no click counts.
    game.settingUp = 1;
    EXPECT_FALSE(PlacePiece(84, 20).placed);
    EXPECT_EQ(game.board[2][0].piece, PIECE_EMPTY);
}

TEST_F(PlacementTest, RefillNeverRepeatsTheThreePiecesInFront) {
    std::set<int> seen;
    for (int seed = 0; seed < 300; ++seed) {
        SeedRandom(static_cast<std::uint16_t>(seed));
        const word before[6] = {5, 6, 7, 2, 3, 4};
        std::copy(before, before + 6, game.queue);
        AdvanceQueue(PIECE_NONE);
        EXPECT_EQ(std::vector<word>(game.queue, game.queue + 5), (std::vector<word>{6, 7, 2, 3, 4}));
        seen.insert(game.queue[5]);
    }
    // 2, 3 and 4 stand in front of it; 6 and 7, at the head, may come again.
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8}));

    AdvanceQueue(PIECE_PASS + 2);
    EXPECT_EQ(game.queue[5], PIECE_PASS + 2);
}

}  // namespace
