// The layout half of stage generation: works on the game record alone, so the
// layout tool and the benchmark can run it without a window.
#include <algorithm>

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

// Column first, then row, both drawn anew until the square is free.
PlacementEntry PlaceAtRandomSquare(word piece, int columns, int offset) {
    word col, row;
    do {
        col = static_cast<word>(RandomChoice(columns) + offset);
        row = static_cast<word>(RandomChoice(BOARD_ROWS));
    } while (game.board[col][row].piece != PIECE_EMPTY);
    PlacementEntry entry{col, row, piece};
    game.placements[game.placementCount++] = entry;
    game.board[col][row].piece = piece;
    return entry;
}

// Every tested square in rows r-1..r+1 (kept on the board) at the given column offsets is empty.
bool RoomAround(int col, int row, std::initializer_list<int> columnOffsets) {
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, BOARD_ROWS - 1); ++r)
        for (int dc : columnOffsets)
            if (game.board[col + dc][r].piece != PIECE_EMPTY) return false;
    return true;
}

bool LayoutHasRoom(const PlacementEntry (&finishes)[FLOW_COLOURS]) {
    for (int i = 0; i < game.flowsRunning; ++i) {
        if (!RoomAround(game.flows[i].startCol, game.flows[i].startRow, {1, 2})) return false;
        if (!RoomAround(finishes[i].col, finishes[i].row, {-1, -2})) return false;
    }
    for (int i = 0; i < game.passCount; ++i)
        if (!RoomAround(game.flows[i].passCol, game.flows[i].passRow, {-2, -1, 1, 2})) return false;
    return true;
}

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
    const int blocks[3] = {stageTable.blocks9[game.stage], stageTable.blocks10[game.stage], stageTable.blocks11[game.stage]};
    PlacementEntry finishes[FLOW_COLOURS];
    long attempts = 0;
    do {
        ++attempts;
        game.placementCount = 0;
        game.pendingPassMask = 0;
        EmptyBoard();
        for (int kind = 0; kind < 3; ++kind)
            for (int n = 0; n < blocks[kind]; ++n) PlaceAtRandomSquare(static_cast<word>(PIECE_BLOCK_A + kind), BLOCK_COLUMNS, BLOCK_OFFSET);
        for (int i = 0; i < game.flowsRunning; ++i) {
            PlacementEntry start = PlaceAtRandomSquare(static_cast<word>(PIECE_START + i), START_COLUMNS, START_OFFSET);
            Flow& flow = game.flows[i];
            flow.startCol = flow.headCol = start.col;
            flow.startRow = flow.headRow = start.row;
            flow.direction = DIR_RIGHT;
        }
        for (int i = 0; i < game.flowsRunning; ++i)
            finishes[i] = PlaceAtRandomSquare(static_cast<word>(PIECE_FINISH + i), FINISH_COLUMNS, FINISH_OFFSET);
        for (int i = 0; i < game.passCount; ++i) {
            PlacementEntry pass = PlaceAtRandomSquare(static_cast<word>(PIECE_PASS + i), PASS_COLUMNS, PASS_OFFSET);
            game.flows[i].passCol = pass.col;
            game.flows[i].passRow = pass.row;
            game.pendingPassMask |= ColourTagBit(i, 0xFFFF);
        }
    } while (!LayoutHasRoom(finishes));
    // The fixed pieces fly in one by one; until then the board is empty.
    for (auto& column : game.board)
        for (Cell& cell : column) cell.piece = PIECE_EMPTY;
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
