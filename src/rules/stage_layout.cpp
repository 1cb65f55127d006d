// The layout half of stage generation: works on the game record alone, so the
// layout tool and the benchmark can run it without a window.
#include <algorithm>
#include <array>
#include <cstddef>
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

// What every layout of a stage shares: where each kind of piece begins in the
// placement list, and the list itself with the piece types in the order they
// are placed (blocks of each kind, starts, finishes, passes), the squares
// left to the draws. Made once, copied whole at each layout.
struct StagePlan {
    PlacementEntry *starts, *finishes, *passes, *end;  // in game.placements
    word count;
    uword passMask;  // the colours that have a Pass
    PlacementEntry list[PLACEMENT_ROOM];
};

const StagePlan& PlanOf(int stage) {
    static const auto plans = [] {
        std::array<StagePlan, STAGE_COUNT> out{};
        for (int s = 0; s < STAGE_COUNT; ++s) {
            StagePlan& plan = out[s];
            int n = 0;
            const auto add = [&](int count, int piece, int step) {
                for (int i = 0; i < count; ++i) plan.list[n++].piece = static_cast<word>(piece + i * step);
                return game.placements + n;
            };
            add(stageTable.blocks9[s], PIECE_BLOCK_A, 0);
            add(stageTable.blocks10[s], PIECE_BLOCK_B, 0);
            plan.starts = add(stageTable.blocks11[s], PIECE_BLOCK_C, 0);
            plan.finishes = add(stageTable.liquids[s], PIECE_START, 1);
            plan.passes = add(stageTable.liquids[s], PIECE_FINISH, 1);
            plan.end = add(stageTable.passes[s], PIECE_PASS, 1);
            plan.count = static_cast<word>(n);
            for (int i = 0; i < stageTable.passes[s]; ++i) plan.passMask |= ColourTagBit(i, 0xFFFF);
        }
        return out;
    }();
    return plans[stage];
}

// For each row: its bit, looked up as one operation where a shift takes two,
// and rows r-1..r+1 (those on the board) as a bit per row in each of two
// neighbouring column bytes. One table, so the hot loop spends one register.
struct RowBits {
    std::uint16_t around;
    std::uint8_t bit;
};
constexpr auto rowBits = [] {
    std::array<RowBits, BOARD_ROWS> out{};
    for (unsigned r = 0; r < BOARD_ROWS; ++r)
        out[r] = {static_cast<std::uint16_t>((7u << r >> 1 & 0xFFu) * 0x101u), static_cast<std::uint8_t>(1u << r)};
    return out;
}();

// One layout attempt on bitmaps of the board: a byte per column, a bit per
// row. Only the draws and their order must match play; the squares go
// straight into the placement list, whose piece types came from the plan.
struct Attempt {
    // Unions of whole columns, read as two words once the attempt is made.
    alignas(8) std::uint8_t occupied[16];
    alignas(8) std::uint8_t room[16];  // squares in front of an opening, which must stay empty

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
        occupied[c] = static_cast<std::uint8_t>(occupied[c] | rowBits[r].bit);
        at.col = static_cast<word>(c);
        at.row = static_cast<word>(r);
        return {c, r};
    }

    // The rows around the square in two neighbouring columns, the first of
    // them at the given offset, for each offset.
    template <int... offsets>
    void KeepRoom(Square s) {
        const std::uint16_t around = rowBits[s.row].around;
        const auto keep = [&](std::uint8_t* at) {
            std::uint16_t kept;
            std::memcpy(&kept, at, sizeof kept);
            kept = static_cast<std::uint16_t>(kept | around);
            std::memcpy(at, &kept, sizeof kept);
        };
        (keep(room + s.col + offsets), ...);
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
    const StagePlan& plan = PlanOf(game.stage);
    PlacementEntry* const list = game.placements;
    std::memcpy(list, plan.list, sizeof plan.list);
    RandomStream random;
    Attempt a;
    long attempts = 0;
    do {
        ++attempts;
        std::memset(a.occupied, 0, sizeof a.occupied);
        std::memset(a.room, 0, sizeof a.room);
        for (PlacementEntry* at = list; at != plan.starts; ++at) a.Place<BLOCK_COLUMNS, BLOCK_OFFSET>(random, *at);
        for (PlacementEntry* at = plan.starts; at != plan.finishes; ++at) a.KeepRoom<1>(a.Place<START_COLUMNS, START_OFFSET>(random, *at));
        for (PlacementEntry* at = plan.finishes; at != plan.passes; ++at) a.KeepRoom<-2>(a.Place<FINISH_COLUMNS, FINISH_OFFSET>(random, *at));
        for (PlacementEntry* at = plan.passes; at != plan.end; ++at) a.KeepRoom<-2, 1>(a.Place<PASS_COLUMNS, PASS_OFFSET>(random, *at));
    } while (!a.Roomy());
    random.Commit();

    game.placementCount = plan.count;
    game.pendingPassMask = plan.passMask;
    Flow* flow = game.flows;
    for (const PlacementEntry* start = plan.starts; start != plan.finishes; ++start, ++flow) {
        flow->startCol = flow->headCol = start->col;
        flow->startRow = flow->headRow = start->row;
        flow->direction = DIR_RIGHT;
    }
    flow = game.flows;
    for (const PlacementEntry* pass = plan.passes; pass != plan.end; ++pass, ++flow) {
        flow->passCol = pass->col;
        flow->passRow = pass->row;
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
