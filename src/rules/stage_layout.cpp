// The layout half of stage generation: works on the game record alone, so the
// layout tool and the benchmark can run it without a window.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "rules/game_state.h"
#include "rules/random.h"
#include "rules/stage_generation.h"

namespace {

constexpr unsigned START_COLUMNS = 13, START_OFFSET = 0;
constexpr unsigned FINISH_COLUMNS = 13, FINISH_OFFSET = 2;
constexpr unsigned PASS_COLUMNS = 9, PASS_OFFSET = 3;
constexpr unsigned BLOCK_COLUMNS = 15, BLOCK_OFFSET = 0;

void EmptyBoard() {
    for (auto& column : game.board)
        for (Cell& cell : column) cell = {PIECE_EMPTY, 0};
}

// One layout attempt on bitmaps of the board: a byte per column, a bit per
// row. Only the draws and their order must match play; the squares go
// straight into the placement list, the piece types once the attempt passes.
struct Attempt {
    // Unions of whole columns, read as two words once the attempt is made.
    alignas(8) std::uint8_t occupied[16];
    alignas(8) std::uint8_t room[16];  // squares in front of an opening, which must stay empty

    struct Square {
        unsigned col, row;
    };

    // Column first, then row, both drawn anew until the square is free.
    template <unsigned columns, unsigned offset>
    Square Place(RandomStream& random, PlacementEntry& at) {
        unsigned c, r;
        do random.Pair(columns, c, BOARD_ROWS, r);
        while (occupied[offset + c] >> r & 1);
        c += offset;
        occupied[c] = static_cast<std::uint8_t>(occupied[c] | 1u << r);
        at.col = static_cast<word>(c);
        at.row = static_cast<word>(r);
        return {c, r};
    }

    // Rows r-1..r+1 (those on the board) at the given column offsets.
    template <int... offsets>
    void KeepRoom(Square s) {
        const auto rows = static_cast<std::uint8_t>(7u << s.row >> 1);
        ((room[s.col + offsets] |= rows), ...);
    }

    // Every square in front of an opening is empty: the test of the whole
    // attempt in one step, however the pieces fell.
    bool Roomy() const {
        std::uint64_t o[2], k[2];
        std::memcpy(o, occupied, sizeof o);
        std::memcpy(k, room, sizeof k);
        return ((o[0] & k[0]) | (o[1] & k[1])) == 0;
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
    const int blocks9 = stageTable.blocks9[game.stage], blocks10 = stageTable.blocks10[game.stage];
    const int blocks = blocks9 + blocks10 + stageTable.blocks11[game.stage];
    const int liquids = game.flowsRunning, passes = game.passCount;
    const int firstStart = blocks, firstFinish = firstStart + liquids, firstPass = firstFinish + liquids, total = firstPass + passes;
    PlacementEntry* const list = game.placements;
    RandomStream random;
    Attempt a;
    long attempts = 0;
    do {
        ++attempts;
        std::memset(a.occupied, 0, sizeof a.occupied);
        std::memset(a.room, 0, sizeof a.room);
        for (int i = 0; i < firstStart; ++i) a.Place<BLOCK_COLUMNS, BLOCK_OFFSET>(random, list[i]);
        for (int i = firstStart; i < firstFinish; ++i) a.KeepRoom<1, 2>(a.Place<START_COLUMNS, START_OFFSET>(random, list[i]));
        for (int i = firstFinish; i < firstPass; ++i) a.KeepRoom<-1, -2>(a.Place<FINISH_COLUMNS, FINISH_OFFSET>(random, list[i]));
        for (int i = firstPass; i < total; ++i) a.KeepRoom<-2, -1, 1, 2>(a.Place<PASS_COLUMNS, PASS_OFFSET>(random, list[i]));
    } while (!a.Roomy());
    random.Commit();

    // The pieces in the order they were placed: blocks of each kind, starts, finishes, passes.
    for (int i = 0; i < blocks; ++i) list[i].piece = static_cast<word>(PIECE_BLOCK_A + (i >= blocks9) + (i >= blocks9 + blocks10));
    for (int i = 0; i < liquids; ++i) list[firstStart + i].piece = static_cast<word>(PIECE_START + i);
    for (int i = 0; i < liquids; ++i) list[firstFinish + i].piece = static_cast<word>(PIECE_FINISH + i);
    for (int i = 0; i < passes; ++i) list[firstPass + i].piece = static_cast<word>(PIECE_PASS + i);
    game.placementCount = static_cast<word>(total);
    game.pendingPassMask = 0;
    for (int i = 0; i < liquids; ++i) {
        Flow& flow = game.flows[i];
        flow.startCol = flow.headCol = list[firstStart + i].col;
        flow.startRow = flow.headRow = list[firstStart + i].row;
        flow.direction = DIR_RIGHT;
    }
    for (int i = 0; i < passes; ++i) {
        game.flows[i].passCol = list[firstPass + i].col;
        game.flows[i].passRow = list[firstPass + i].row;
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
