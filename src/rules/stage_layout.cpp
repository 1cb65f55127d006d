// The layout half of stage generation: works on the game record alone, so the
// layout tool and the benchmark can run it without a window.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "rules/game_state.h"
#include "rules/random.h"
#include "rules/stage_generation.h"

namespace {

constexpr int START_COLUMNS = 13, START_OFFSET = 0;
constexpr int FINISH_COLUMNS = 13, FINISH_OFFSET = 2;
constexpr int PASS_COLUMNS = 9, PASS_OFFSET = 3;
constexpr int BLOCK_COLUMNS = 15, BLOCK_OFFSET = 0;

void EmptyBoard() {
    for (auto& column : game.board)
        for (Cell& cell : column) cell = {PIECE_EMPTY, 0};
}

// One layout attempt on a bitmap of occupied squares: a byte per column, a bit
// per row. Only the draws and their order must match play; the game record is
// written once, from the attempt that passes.
struct Attempt {
    std::uint8_t occupied[16];
    int count;
    int col[PLACEMENT_ROOM], row[PLACEMENT_ROOM];

    // Column first, then row, both drawn anew until the square is free.
    void Place(RandomStream& random, int columns, int offset) {
        int c, r;
        do {
            random.Pair(columns, c, BOARD_ROWS, r);
            c += offset;
        } while (occupied[c] >> r & 1);
        occupied[c] = static_cast<std::uint8_t>(occupied[c] | 1u << r);
        col[count] = c;
        row[count] = r;
        ++count;
    }

    // Every square in rows r-1..r+1 (kept on the board) at the given column offsets is empty.
    template <int... offsets>
    bool RoomAround(int i) const {
        const unsigned rows = (7u << row[i] >> 1) & 0xFFu;
        return ((occupied[col[i] + offsets] & rows) | ...) == 0;
    }
};

}  // namespace

void ResetStageState() {
    game.accelerated = 0;
    game.startDelay = 80;
    game.cellProgress = 16;
    for (Flow& flow : game.flows) {
        flow.direction = DIR_STOPPED;
        flow.spillStage = 0;
    }
    game.flowsRunning = stageTable.liquids[game.stage];
    game.passCount = stageTable.passes[game.stage];
    EmptyBoard();
}

long MakeLayout() {
    const int blocks = stageTable.blocks9[game.stage] + stageTable.blocks10[game.stage] + stageTable.blocks11[game.stage];
    const int liquids = game.flowsRunning, passes = game.passCount;
    const int firstStart = blocks, firstFinish = firstStart + liquids, firstPass = firstFinish + liquids, total = firstPass + passes;
    RandomStream random;
    Attempt a;
    long attempts = 0;
    bool roomy;
    do {
        ++attempts;
        std::memset(a.occupied, 0, sizeof a.occupied);
        a.count = 0;
        for (int i = 0; i < blocks; ++i) a.Place(random, BLOCK_COLUMNS, BLOCK_OFFSET);
        for (int i = 0; i < liquids; ++i) a.Place(random, START_COLUMNS, START_OFFSET);
        for (int i = 0; i < liquids; ++i) a.Place(random, FINISH_COLUMNS, FINISH_OFFSET);
        for (int i = 0; i < passes; ++i) a.Place(random, PASS_COLUMNS, PASS_OFFSET);
        roomy = true;
        for (int i = firstStart; i < firstFinish && roomy; ++i) roomy = a.RoomAround<1, 2>(i);
        for (int i = firstFinish; i < firstPass && roomy; ++i) roomy = a.RoomAround<-1, -2>(i);
        for (int i = firstPass; i < total && roomy; ++i) roomy = a.RoomAround<-2, -1, 1, 2>(i);
    } while (!roomy);
    random.Commit();

    // The pieces in the order they were placed: blocks of each kind, starts, finishes, passes.
    word pieces[PLACEMENT_ROOM];
    int n = 0;
    for (int kind = 0; kind < 3; ++kind) {
        const int count = (kind == 0 ? stageTable.blocks9 : kind == 1 ? stageTable.blocks10 : stageTable.blocks11)[game.stage];
        for (int i = 0; i < count; ++i) pieces[n++] = static_cast<word>(PIECE_BLOCK_A + kind);
    }
    for (int i = 0; i < liquids; ++i) pieces[n++] = static_cast<word>(PIECE_START + i);
    for (int i = 0; i < liquids; ++i) pieces[n++] = static_cast<word>(PIECE_FINISH + i);
    for (int i = 0; i < passes; ++i) pieces[n++] = static_cast<word>(PIECE_PASS + i);
    for (int i = 0; i < total; ++i) game.placements[i] = {static_cast<word>(a.col[i]), static_cast<word>(a.row[i]), pieces[i]};
    game.placementCount = static_cast<word>(total);
    game.pendingPassMask = 0;
    for (int i = 0; i < liquids; ++i) {
        Flow& flow = game.flows[i];
        flow.startCol = flow.headCol = static_cast<word>(a.col[firstStart + i]);
        flow.startRow = flow.headRow = static_cast<word>(a.row[firstStart + i]);
        flow.direction = DIR_RIGHT;
    }
    for (int i = 0; i < passes; ++i) {
        game.flows[i].passCol = static_cast<word>(a.col[firstPass + i]);
        game.flows[i].passRow = static_cast<word>(a.row[firstPass + i]);
        game.pendingPassMask |= ColourTagBit(i, 0xFFFF);
    }
    // The attempts never touched the board: it stays as empty as
    // ResetStageState left it, for the fixed pieces fly in one by one.
    return attempts;
}

void FillFirstQueue() {
    const int fixed = game.placementCount;
    for (int i = 0; i < std::min(fixed, QUEUE_LENGTH); ++i) game.queue[i] = game.placements[i].piece;
    for (int i = fixed; i < QUEUE_LENGTH; ++i) {
        bool repeated;
        do {
            game.queue[i] = static_cast<word>(RandomChoice(7) + PIECE_HORIZONTAL);
            repeated = std::find(game.queue + fixed, game.queue + i, game.queue[i]) != game.queue + i;
        } while (repeated);
    }
}
