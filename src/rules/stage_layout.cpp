// The layout half of stage generation: works on the game record alone, so the
// layout tool and the benchmark can run it without a window.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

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

// A stage's counts, known when its layout code is compiled: the attempt's
// loops are laid out piece by piece, and nothing is counted while it runs.
// The placement list holds the blocks of each kind, then the starts, the
// finishes and the passes, in the order they are placed.
template <int stage>
struct Counts {
    static constexpr int blocksA = stageTable.blocks9[stage], blocksB = stageTable.blocks10[stage], blocksC = stageTable.blocks11[stage];
    static constexpr int liquids = stageTable.liquids[stage], passes = stageTable.passes[stage];
    static constexpr int starts = blocksA + blocksB + blocksC, finishes = starts + liquids, passesAt = finishes + liquids;
    static constexpr int count = passesAt + passes;
    static_assert(count <= PLACEMENT_ROOM);
};

// For each row: its bit, and rows r-1..r+1 (those on the board) as a bit
// per row, each looked up as one operation where shifts take more.
struct RowBits {
    std::uint8_t bit;
    std::uint8_t around;
};
constexpr auto rowBits = [] {
    std::array<RowBits, BOARD_ROWS> out{};
    for (unsigned r = 0; r < BOARD_ROWS; ++r) out[r] = {static_cast<std::uint8_t>(1u << r), static_cast<std::uint8_t>(7u << r >> 1 & 0xFFu)};
    return out;
}();

// One layout attempt on bitmaps of the board: a byte per column, a bit per
// row. Only the draws and their order must match play; the squares go
// straight into the placement list, whose piece types are already there.
// Every byte is read as a byte, just as it was written: a wider read of
// bytes written a moment before waits for them to reach the cache, where a
// read of the same byte is answered from the write.
struct Attempt {
    std::uint8_t occupied[16];
    std::uint8_t room[16];  // squares in front of an opening, which must stay empty
    unsigned clash = 0;     // rows of squares found both occupied and kept free

    struct Square {
        std::size_t col;
        unsigned row;
    };

    // Column first, then row, both drawn anew until the square is free.
    template <unsigned columns, unsigned offset>
    Square Place(RandomStream& random, PlacementEntry& at) {
        unsigned c, r;
        do random.Pair(columns, c, BOARD_ROWS, r);
        while (occupied[offset + c] >> r & 1);
        c += offset;
        const std::uint8_t bit = rowBits[r].bit;
        occupied[c] = static_cast<std::uint8_t>(occupied[c] | bit);
        clash |= room[c] & bit;
        at.col = static_cast<word>(c);
        at.row = static_cast<word>(r);
        return {c, r};
    }

    // The rows around the square in two neighbouring columns, the first of
    // them at the given offset, for each offset.
    template <int... offsets>
    void KeepRoom(Square s) {
        const std::uint8_t around = rowBits[s.row].around;
        const auto keep = [&](std::size_t col) {
            room[col] = static_cast<std::uint8_t>(room[col] | around);
            room[col + 1] = static_cast<std::uint8_t>(room[col + 1] | around);
            clash |= (occupied[col] | occupied[col + 1]) & around;
        };
        (keep(s.col + offsets), ...);
    }

    // Every square in front of an opening is empty, however the pieces fell.
    bool Roomy() const { return clash == 0; }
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

namespace {

template <int stage>
long LayoutOf() {
    using N = Counts<stage>;
    PlacementEntry* const list = game.placements;
    for (int i = 0; i < N::count; ++i) {
        const int piece = i < N::blocksA              ? PIECE_BLOCK_A
                          : i < N::blocksA + N::blocksB ? PIECE_BLOCK_B
                          : i < N::starts               ? PIECE_BLOCK_C
                          : i < N::finishes             ? PIECE_START + (i - N::starts)
                          : i < N::passesAt             ? PIECE_FINISH + (i - N::finishes)
                                                        : PIECE_PASS + (i - N::passesAt);
        list[i].piece = static_cast<word>(piece);
    }

    RandomStream random;
    Attempt a;
    long attempts = 0;
    do {
        ++attempts;
        a = Attempt{};
#pragma GCC unroll 16
        for (int i = 0; i < N::starts; ++i) a.Place<BLOCK_COLUMNS, BLOCK_OFFSET>(random, list[i]);
#pragma GCC unroll 16
        for (int i = N::starts; i < N::finishes; ++i) a.KeepRoom<1>(a.Place<START_COLUMNS, START_OFFSET>(random, list[i]));
#pragma GCC unroll 16
        for (int i = N::finishes; i < N::passesAt; ++i) a.KeepRoom<-2>(a.Place<FINISH_COLUMNS, FINISH_OFFSET>(random, list[i]));
#pragma GCC unroll 16
        for (int i = N::passesAt; i < N::count; ++i) a.KeepRoom<-2, 1>(a.Place<PASS_COLUMNS, PASS_OFFSET>(random, list[i]));
    } while (!a.Roomy());
    random.Commit();

    game.placementCount = N::count;
    game.pendingPassMask = 0;
    for (int i = 0; i < N::passes; ++i) game.pendingPassMask |= ColourTagBit(i, 0xFFFF);
    for (int i = 0; i < N::liquids; ++i) {
        Flow& flow = game.flows[i];
        flow.startCol = flow.headCol = list[N::starts + i].col;
        flow.startRow = flow.headRow = list[N::starts + i].row;
        flow.direction = DIR_RIGHT;
    }
    for (int i = 0; i < N::passes; ++i) {
        game.flows[i].passCol = list[N::passesAt + i].col;
        game.flows[i].passRow = list[N::passesAt + i].row;
    }
    // The attempts never touched the board: it stays as empty as
    // ResetStageState left it, for the fixed pieces fly in one by one.
    return attempts;
}

}  // namespace

long MakeLayout() {
    static constexpr auto layouts = []<std::size_t... stage>(std::index_sequence<stage...>) {
        return std::array<long (*)(), STAGE_COUNT>{&LayoutOf<static_cast<int>(stage)>...};
    }(std::make_index_sequence<STAGE_COUNT>{});
    return layouts[static_cast<std::size_t>(game.stage)]();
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
