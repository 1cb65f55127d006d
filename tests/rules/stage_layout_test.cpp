// The layout half of stage generation, run without a window: the random
// source, the examples that pin the draw order, the room rule over many
// seeds, and floxar-layout as a player would run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "rules/game_state.h"
#include "rules/random.h"
#include "rules/stage_generation.h"

namespace {

// A copy of what one generated stage left in the global game, so that a test can compare it as a
// value and a later MakeStage cannot change it. A placement is {column, row, piece}.
struct Layout {
    std::vector<std::array<int, 3>> placements;
    std::array<int, 6> queue;
    unsigned pendingPassMask;
    // Counts whole layouts tried, the accepted one included, so it is at least 1.
    long attempts;
};

// The order matters: the functions take no arguments and work from game and the random source. The
// seed and the stage number go in first, the reset clears the old stage, and the queue is filled
// last, since it begins with the placements and may draw pipes after the layout's own draws.
Layout MakeStage(std::uint16_t seed, int stage) {
    SeedRandom(seed);
    game.stage = static_cast<word>(stage);
    ResetStageState();
    Layout out;
    out.attempts = MakeLayout();
    FillFirstQueue();
    for (int i = 0; i < game.placementCount; ++i)
        out.placements.push_back({game.placements[i].col, game.placements[i].row, game.placements[i].piece});
    for (int i = 0; i < QUEUE_LENGTH; ++i) out.queue[i] = game.queue[i];
    out.pendingPassMask = game.pendingPassMask;
    return out;
}

TEST(RandomSource, DrawsFollowTheLinearCongruentialState) {
    // state 1 -> 22695478 -> ...; value = bits 16..30 of the state.
    SeedRandom(1);
    // The expected values are worked out here independently of the source. Unsigned 32-bit
    // arithmetic wraps, which supplies the modulus, and the mask keeps a draw within 0 to 32767.
    std::uint32_t state = 1;
    for (int i = 0; i < 5; ++i) {
        state = state * 22695477u + 1u;
        EXPECT_EQ(NextRandom(), static_cast<int>((state >> 16) & 0x7FFF));
    }
    // Seeding drops whatever the state held: the high half is 0 again.
    SeedRandom(1);
    // The state after seed 1 is 1 * 22695477 + 1 = 22695478, whose high half is 346.
    EXPECT_EQ(NextRandom(), static_cast<int>((22695478u >> 16) & 0x7FFF));
}

TEST(RandomSource, ChoiceScalesOneDrawToNChoices) {
    for (int n : {7, 8, 9, 13, 15}) {
        SeedRandom(4321);
        const int v = NextRandom();
        // Seeding again makes RandomChoice use the very draw just read into v. The scaling rounds
        // down: a draw of 16384 with n = 15 gives 7, and since a draw stays below 32768 the result
        // stays below n.
        SeedRandom(4321);
        EXPECT_EQ(RandomChoice(n), v * n / 32768) << n;
    }
}

// The stream the layout draws from keeps its state in another form; its
// pairs and the state it hands back must be the plain source's, over states
// of every size and with scales that round differently.
TEST(RandomSource, StreamDrawsPairsOfThePlainSequence) {
    for (std::uint16_t seed : {0, 1, 4321, 65535}) {
        SeedRandom(seed);
        std::vector<int> plain;
        // Even draws take scales from 7 to 15 and odd ones take 8, the same scales the Pair calls
        // below pass. The two loops must be changed together.
        for (int i = 0; i < 2000; ++i) plain.push_back(RandomChoice(i % 2 ? 8 : 7 + i % 9));
        // This is the draw after the 2000 above; it shows where the source stands without looking
        // at its state.
        const int after = NextRandom();

        SeedRandom(seed);
        RandomStream stream;
        for (int i = 0; i < 2000; i += 2) {
            unsigned first, second;
            stream.Pair(static_cast<unsigned>(7 + i % 9), first, 8, second);
            ASSERT_EQ(static_cast<int>(first), plain[i]) << "seed " << seed << " draw " << i;
            ASSERT_EQ(static_cast<int>(second), plain[i + 1]) << "seed " << seed << " draw " << i + 1;
        }
        // Commit has to come before NextRandom, for only then should the plain source stand where
        // 2000 single draws would have left it.
        stream.Commit();
        EXPECT_EQ(NextRandom(), after) << "seed " << seed;
    }
}

TEST(StageLayout, SeedOneStageZeroRejectsItsFirstAttempt) {
    // The first attempt's draws: Blocks (0, 0) and (5, 0), Start (4, 1), Finish (8, 1).
    // The Block at (5, 0) stands in front of the Start.
    SeedRandom(1);
    const int first[4][2] = {{0, 0}, {5, 0}, {4, 1}, {8, 1}};
    // Blocks may stand in any of the 15 columns, a Start in 0 to 12 and a Finish in 2 to 14. The
    // Finish here is a choice of 6 plus the offset 2, column 8.
    const int columns[4] = {15, 15, 13, 13}, offsets[4] = {0, 0, 0, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(RandomChoice(columns[i]) + offsets[i], first[i][0]) << i;
        EXPECT_EQ(RandomChoice(8), first[i][1]) << i;
    }

    Layout l = MakeStage(1, 0);
    // The rejected attempt counts too. The second one goes on from where the first left the random
    // source, without seeding again.
    EXPECT_EQ(l.attempts, 2);
    EXPECT_EQ(l.placements, (std::vector<std::array<int, 3>>{{10, 7, 9}, {4, 3, 9}, {1, 5, 12}, {9, 0, 16}}));
    EXPECT_EQ(game.placementCount, 4);
    // The four fixed pieces lead in flight order, and two pipes fill the remaining places.
    EXPECT_EQ(l.queue, (std::array<int, 6>{9, 9, 12, 16, 3, 7}));
    EXPECT_EQ(l.pendingPassMask, 0u);
    const Flow& blue = game.flows[0];
    EXPECT_EQ(blue.headCol, 1);
    EXPECT_EQ(blue.headRow, 5);
    EXPECT_EQ(blue.startCol, 1);
    EXPECT_EQ(blue.startRow, 5);
    EXPECT_EQ(blue.direction, DIR_RIGHT);
    // Stage 0 has a single liquid, so the other flows must stay stopped.
    for (int i = 1; i < FLOW_COLOURS; ++i) EXPECT_EQ(game.flows[i].direction, DIR_STOPPED);
    EXPECT_EQ(game.flowsRunning, 1);
    EXPECT_EQ(game.passCount, 0);
    // The fixed pieces arrive by flight: the board is empty when the layout is done.
    for (auto& column : game.board)
        for (const Cell& cell : column) EXPECT_EQ(cell.piece, PIECE_EMPTY);
}

TEST(StageLayout, SeedHundredStageFifteen) {
    Layout l = MakeStage(100, 15);
    EXPECT_EQ(l.placements, (std::vector<std::array<int, 3>>{
                                {13, 1, 9}, {14, 1, 9}, {6, 6, 10}, {6, 3, 11}, {9, 5, 12}, {3, 0, 13}, {3, 2, 14}, {7, 7, 15},
                                {2, 3, 16}, {9, 3, 17}, {12, 4, 18}, {3, 5, 19}, {6, 4, 20}, {9, 4, 21}, {10, 7, 22}, {6, 0, 23}}));
    EXPECT_EQ(l.queue, (std::array<int, 6>{9, 9, 10, 11, 12, 13}));
    // Four Passes give four set bits starting at bit 6: 15 * 64 = 960, or 0x3C0.
    EXPECT_EQ(l.pendingPassMask, 0x3C0u);
    // These are the squares of pieces 20 to 23, the last four placements, one for each flow in
    // order.
    const int passes[4][2] = {{6, 4}, {9, 4}, {10, 7}, {6, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game.flows[i].passCol, passes[i][0]);
        EXPECT_EQ(game.flows[i].passRow, passes[i][1]);
        EXPECT_EQ(game.flows[i].direction, DIR_RIGHT);
    }
}

TEST(StageLayout, ResetsTheStageCountersButKeepsTheGame) {
    // The fields get values that differ from a fresh stage, so the checks can tell a reset field
    // from one that was left alone.
    game.accelerated = 1;
    game.score = 1234;
    game.paused = 1;
    game.queueScroll = -1;
    game.flows[3] = {1, 1, 1, 1, 1, 1, DIR_UP, 3};
    MakeStage(7, 5);
    EXPECT_EQ(game.accelerated, 0);
    EXPECT_EQ(game.startDelay, 80);
    EXPECT_EQ(game.cellProgress, 16);
    EXPECT_EQ(game.flows[3].direction, DIR_STOPPED);
    EXPECT_EQ(game.flows[3].spillStage, 0);
    EXPECT_EQ(game.score, 1234);
    EXPECT_EQ(game.paused, 1);
    EXPECT_EQ(game.queueScroll, -1);
}

bool EmptyAt(const std::vector<std::array<int, 3>>& pieces, int col, int row) {
    for (const auto& p : pieces)
        if (p[0] == col && p[1] == row) return false;
    return true;
}

// Every accepted layout of every stage keeps the room in front of each opening
// free, keeps the column ranges, and lists the pieces in flight order.
TEST(StageLayout, EveryAcceptedLayoutHasRoomInFrontOfItsOpenings) {
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        const int seeds = stage == 15 || stage == 14 ? 3 : 40;
        for (int seed = 0; seed < seeds; ++seed) {
            // The largest seed is 39 * 977 = 38103, so the cast to 16 bits loses nothing.
            Layout l = MakeStage(static_cast<std::uint16_t>(seed * 977), stage);
            const int liquids = stageTable.liquids[stage], passes = stageTable.passes[stage];
            const int blocks = stageTable.blocks9[stage] + stageTable.blocks10[stage] + stageTable.blocks11[stage];
            // Each liquid brings two pieces, a Start and a Finish.
            ASSERT_EQ(static_cast<int>(l.placements.size()), blocks + 2 * liquids + passes);

            // Flight order goes by kind: the three sorts of Block, then all Starts, all Finishes
            // and all Passes.
            std::vector<int> expectedOrder;
            for (int i = 0; i < stageTable.blocks9[stage]; ++i) expectedOrder.push_back(9);
            for (int i = 0; i < stageTable.blocks10[stage]; ++i) expectedOrder.push_back(10);
            for (int i = 0; i < stageTable.blocks11[stage]; ++i) expectedOrder.push_back(11);
            for (int i = 0; i < liquids; ++i) expectedOrder.push_back(12 + i);
            for (int i = 0; i < liquids; ++i) expectedOrder.push_back(16 + i);
            for (int i = 0; i < passes; ++i) expectedOrder.push_back(20 + i);

            for (std::size_t k = 0; k < l.placements.size(); ++k) {
                const auto [col, row, piece] = l.placements[k];
                ASSERT_EQ(piece, expectedOrder[k]);
                std::vector<int> offsets;
                // The column limits keep the room on the board: a Start at 12 looks as far as 14,
                // a Finish at 2 as far as 0, and a Pass at 3 to 11 never beyond 1 to 13.
                int low = 0, high = 14;
                // The comma puts both assignments under the one if. Blocks match none of the three
                // conditions and keep an empty offsets list, so no room is asked for them.
                if (piece >= 12 && piece <= 15) offsets = {1, 2}, high = 12;
                if (piece >= 16 && piece <= 19) offsets = {-1, -2}, low = 2;
                if (piece >= 20) offsets = {-2, -1, 1, 2}, low = 3, high = 11;
                ASSERT_GE(col, low);
                ASSERT_LE(col, high);
                // The room spans the rows above and below as well, cut off at the board's edges: a
                // piece in row 0 checks rows 0 and 1 only. The piece's own column is not among the
                // offsets, so it never blocks itself.
                for (int r = std::max(row - 1, 0); r <= std::min(row + 1, BOARD_ROWS - 1); ++r)
                    for (int dc : offsets)
                        ASSERT_TRUE(EmptyAt(l.placements, col + dc, r)) << "stage " << stage << " seed " << seed * 977;
            }
            // Two Passes, for example, give 3 shifted by 6, which is 0xC0.
            ASSERT_EQ(l.pendingPassMask, static_cast<unsigned>(((1 << passes) - 1) << 6));
        }
    }
}

// The plain way, one draw at a time on a board of cells: the layout must take
// exactly these draws, pass the same attempt, and leave the source where this does.
struct PlainLayout {
    std::vector<std::array<int, 3>> placements;
    long attempts = 0;
    // One draw taken after the accepted attempt; comparing it shows whether both ways used up the
    // same number of draws.
    int nextDraw = 0;
};

// A slow reference that uses the random source and the stage table but leaves game alone, so its
// result owes nothing to MakeLayout.
PlainLayout PlaceDrawByDraw(std::uint16_t seed, int stage) {
    SeedRandom(seed);
    PlainLayout out;
    bool roomy;
    do {
        ++out.attempts;
        // A new attempt starts with an empty board and list, while the random source runs on;
        // seeding again here would repeat the same rejected layout forever.
        int board[BOARD_COLUMNS][BOARD_ROWS] = {};
        out.placements.clear();
        auto place = [&](int piece, int columns, int offset) {
            int col, row;
            do {
                // The column is drawn before the row, and a taken square costs a fresh draw of
                // both. Redrawing only one of them, or swapping the two, would shift every later
                // draw.
                col = RandomChoice(columns) + offset;
                row = RandomChoice(BOARD_ROWS);
            } while (board[col][row] != 0);
            board[col][row] = piece;
            out.placements.push_back({col, row, piece});
        };
        for (int i = 0; i < stageTable.blocks9[stage]; ++i) place(9, 15, 0);
        for (int i = 0; i < stageTable.blocks10[stage]; ++i) place(10, 15, 0);
        for (int i = 0; i < stageTable.blocks11[stage]; ++i) place(11, 15, 0);
        for (int i = 0; i < stageTable.liquids[stage]; ++i) place(12 + i, 13, 0);
        for (int i = 0; i < stageTable.liquids[stage]; ++i) place(16 + i, 13, 2);
        for (int i = 0; i < stageTable.passes[stage]; ++i) place(20 + i, 9, 3);
        // Room is judged only when all pieces lie on the board, because a later piece can still
        // block an earlier opening. The check itself draws nothing.
        roomy = true;
        for (const auto& [col, row, piece] : out.placements) {
            std::vector<int> offsets;
            if (piece >= 12 && piece <= 15) offsets = {1, 2};
            if (piece >= 16 && piece <= 19) offsets = {-1, -2};
            if (piece >= 20) offsets = {-2, -1, 1, 2};
            for (int r = std::max(row - 1, 0); r <= std::min(row + 1, BOARD_ROWS - 1); ++r)
                for (int dc : offsets) roomy = roomy && board[col + dc][r] == 0;
        }
    } while (!roomy);
    out.nextDraw = NextRandom();
    return out;
}

TEST(StageLayout, TakesTheSameDrawsAsPlacingOneDrawAtATime) {
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        const int seeds = stage == 15 || stage == 14 ? 3 : 40;
        for (int seed = 0; seed < seeds; ++seed) {
            // The product can exceed 16 bits: 9 * 7919 = 71271 becomes 5735. The cast is made
            // once, so both ways get the same seed.
            const auto s = static_cast<std::uint16_t>(seed * 7919 + stage);
            const PlainLayout plain = PlaceDrawByDraw(s, stage);
            // The reference run has moved the source on, so it is seeded afresh before MakeLayout.
            SeedRandom(s);
            game.stage = static_cast<word>(stage);
            ResetStageState();
            ASSERT_EQ(MakeLayout(), plain.attempts) << "stage " << stage << " seed " << s;
            // FillFirstQueue is left out of this test, since its random pipes would draw from the
            // source before this comparison.
            ASSERT_EQ(NextRandom(), plain.nextDraw) << "stage " << stage << " seed " << s;
            ASSERT_EQ(game.placementCount, static_cast<int>(plain.placements.size()));
            for (int i = 0; i < game.placementCount; ++i) {
                const PlacementEntry& e = game.placements[i];
                ASSERT_EQ((std::array<int, 3>{e.col, e.row, e.piece}), plain.placements[i]) << "stage " << stage << " seed " << s;
            }
        }
    }
}

// Below six fixed pieces the queue ends in random pipes that all differ.
TEST(StageLayout, ShortQueuesEndInDistinctPipes) {
    for (int seed = 0; seed < 200; ++seed) {
        Layout l = MakeStage(static_cast<std::uint16_t>(seed), 0);
        // Stage 0 has four fixed pieces, which leaves places 4 and 5 for pipes.
        for (int i = 4; i < 6; ++i) {
            EXPECT_GE(l.queue[i], 2);
            EXPECT_LE(l.queue[i], 8);
        }
        EXPECT_NE(l.queue[4], l.queue[5]) << seed;
    }
}

// ---------------------------------------------------------------------------
// floxar-layout
// ---------------------------------------------------------------------------
struct ToolRun {
    // The exit code, or -1 when the tool did not exit normally, for instance when a signal ended
    // it.
    int status;
    std::string out;
    std::string err;
};

ToolRun RunLayoutTool(const std::string& args) {
    // ctest runs tests side by side: each run gets its own file.
    char errFile[] = "/tmp/floxar-layout-stderr-XXXXXX";
    // mkstemp writes the real name over the X's, so the array must be writable. Only the name is
    // needed, as the shell opens the file itself; the descriptor is closed at once.
    close(mkstemp(errFile));
    const std::string command = std::string(FLOXAR_BINARY_DIR) + "/floxar-layout " + args + " 2>" + std::string(errFile);
    ToolRun run;
    // popen hands back standard output alone, which is why the errors take the way through a file.
    FILE* p = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) run.out.append(buffer, n);
    // pclose waits for the tool to end, so the error file is complete when it is read below.
    const int status = pclose(p);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* e = std::fopen(errFile, "r")) {
        while ((n = fread(buffer, 1, sizeof buffer, e)) > 0) run.err.append(buffer, n);
        std::fclose(e);
    }
    std::remove(errFile);
    return run;
}

TEST(LayoutTool, PrintsTheExamples) {
    ToolRun a = RunLayoutTool("1 0");
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, "{\"placements\": [[10, 7, 9], [4, 3, 9], [1, 5, 12], [9, 0, 16]], \"queue\": [9, 9, 12, 16, 3, 7], "
                     "\"pendingPassMask\": 0, \"attempts\": 2}\n");
    ToolRun b = RunLayoutTool("100 15");
    EXPECT_EQ(b.status, 0);
    EXPECT_NE(b.out.find("\"placements\": [[13, 1, 9], [14, 1, 9], [6, 6, 10], [6, 3, 11], [9, 5, 12], [3, 0, 13], [3, 2, 14], "
                         "[7, 7, 15], [2, 3, 16], [9, 3, 17], [12, 4, 18], [3, 5, 19], [6, 4, 20], [9, 4, 21], [10, 7, 22], "
                         "[6, 0, 23]], \"queue\": [9, 9, 10, 11, 12, 13], \"pendingPassMask\": 960, \"attempts\": "),
              std::string::npos)
        << b.out;
    // The tool and the layout code agree on the attempts too.
    EXPECT_NE(b.out.find("\"attempts\": " + std::to_string(MakeStage(100, 15).attempts) + "}"), std::string::npos);
}

// The pipes the queue offers after the setup, as a game played on draws them.
TEST(LayoutTool, ForeseesThePipesOfferedAfterTheSetup) {
    // The arguments after the count are the seed and stage of the first example, so everything
    // before the pipes must match that output.
    ToolRun r = RunLayoutTool("--pipes 400 1 0");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.out.find("\"pipes\": [");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(0, at), "{\"placements\": [[10, 7, 9], [4, 3, 9], [1, 5, 12], [9, 0, 16]], \"queue\": [9, 9, 12, 16, 3, 7], "
                                   "\"pendingPassMask\": 0, \"attempts\": 2, ");
    std::vector<int> pipes;
    // The 10 skipped characters are the key, colon, space and opening bracket, which leaves the
    // text at the first number.
    std::istringstream list(r.out.substr(at + 10));
    for (int p; list >> p;) {
        pipes.push_back(p);
        // This steps over the comma. After the last number it takes the closing bracket instead,
        // and the brace that follows ends the loop.
        list.ignore(1);
    }
    ASSERT_EQ(pipes.size(), 400u);
    EXPECT_EQ(pipes[0], 3);  // the queue's own pipes come first
    EXPECT_EQ(pipes[1], 7);
    for (std::size_t i = 0; i < pipes.size(); ++i) {
        EXPECT_GE(pipes[i], PIECE_HORIZONTAL);
        EXPECT_LE(pipes[i], PIECE_CROSS);
        // Drawn in play: never one of the three in front of it.
        for (std::size_t back = 1; back <= 3 && i >= QUEUE_LENGTH; ++back) EXPECT_NE(pipes[i], pipes[i - back]) << "pipe " << i;
    }
}

TEST(LayoutTool, RefusesBadArguments) {
    // The shell strips the quotes in the '' case, so the tool receives an empty first argument.
    // 65536 and 16 are the first values past the upper limits.
    for (const char* args : {"", "1", "1 2 3", "x 0", "1 y", "1 16", "1 -1", "65536 0", "-1 0", "1.5 0", "1 0x3", "'' 0",
                             "--pipes", "--pipes 1 0", "--pipes x 1 0", "--pipes -1 1 0", "--pipes 100001 1 0"}) {
        ToolRun r = RunLayoutTool(args);
        EXPECT_EQ(r.status, 2) << "[" << args << "]";
        EXPECT_TRUE(r.out.empty()) << "[" << args << "]";
        EXPECT_NE(r.err.find("usage: floxar-layout SEED STAGE"), std::string::npos) << "[" << args << "]";
    }
    // The largest seed and the last stage are still accepted.
    EXPECT_EQ(RunLayoutTool("65535 15").status, 0);
}

}  // namespace
