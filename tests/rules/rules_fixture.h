// Small boards drawn as text, and an output that writes down what the rules
// show and play, in order, instead of showing it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "rules/game_output.h"
#include "rules/game_state.h"

// Pieces drawn as characters, one row of the board a line (missing squares are empty):
//   .  empty        -  horizontal   |  vertical     +  Cross        #  Block
//   J  left-up      7  left-down    L  right-up     r  right-down
//   S s  Start of blue, red     F f  Finish of blue, red     P p  Pass of blue, red
//   T t  Start of green, yellow (for four-liquid boards)
// The liquids stand on their Starts, the stage's counters as at its start with
// no delay left, and cellProgress at 16: the first move comes on the 17th tick.
inline void LayBoard(const std::vector<std::string>& rows) {
    struct Kind { char c; word piece; };
    static constexpr Kind kinds[] = {
        {'.', PIECE_EMPTY}, {'-', PIECE_HORIZONTAL}, {'|', PIECE_VERTICAL}, {'J', PIECE_CURVE_LEFT_UP},
        {'7', PIECE_CURVE_LEFT_DOWN}, {'L', PIECE_CURVE_RIGHT_UP}, {'r', PIECE_CURVE_RIGHT_DOWN}, {'+', PIECE_CROSS},
        {'#', PIECE_BLOCK_A}, {'S', PIECE_START + 0}, {'s', PIECE_START + 1}, {'T', PIECE_START + 2}, {'t', PIECE_START + 3},
        {'F', PIECE_FINISH + 0}, {'f', PIECE_FINISH + 1}, {'P', PIECE_PASS + 0}, {'p', PIECE_PASS + 1},
    };
    for (auto& column : game.board)
        for (Cell& cell : column) cell = {PIECE_EMPTY, 0};
    for (Flow& flow : game.flows) flow = {};
    game.flowsRunning = 0;
    game.passCount = 0;
    game.pendingPassMask = 0;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            const auto* kind = std::find_if(std::begin(kinds), std::end(kinds), [&](const Kind& k) { return k.c == rows[r][c]; });
            ASSERT_NE(kind, std::end(kinds)) << "unknown piece '" << rows[r][c] << "'";
            const auto cr = static_cast<word>(c), rr = static_cast<word>(r);
            game.board[c][r].piece = kind->piece;
            if (kind->piece >= PIECE_START && kind->piece < PIECE_FINISH) {
                game.flows[kind->piece - PIECE_START] = {cr, rr, cr, rr, 0, 0, DIR_RIGHT, 0};
                ++game.flowsRunning;
            }
            if (kind->piece >= PIECE_PASS) {
                Flow& flow = game.flows[kind->piece - PIECE_PASS];
                flow.passCol = cr;
                flow.passRow = rr;
                game.pendingPassMask |= ColourTagBit(kind->piece - PIECE_PASS, 0xFFFF);
                ++game.passCount;
            }
        }
    }
    game.startDelay = 0;
    game.cellProgress = 16;
    game.accelerated = 0;
    for (word& moved : game.movedThisTick) moved = 0;
}

// Each call as one entry: "cursor", "score", "score+best", "sound:N",
// "head:C,R,DIRECTION,COLOURS", "spill:C,R,DIRECTION,COLOUR,STAGE",
// "save-under:X,Y", "move:X,Y,DX,DY,PIECE".
struct RecordingOutput final : GameOutput {
    std::vector<std::string> log;
    bool canPaint = true;              // what PaintHead answers
    std::function<void()> onCursor;   // runs inside each RefreshCursor

    void RefreshCursor() override {
        log.push_back("cursor");
        if (onCursor) onCursor();
    }
    void ShowScore(bool bestToo) override { log.push_back(bestToo ? "score+best" : "score"); }
    void PlaySound(int id) override { log.push_back("sound:" + std::to_string(id)); }
    bool PaintHead(int column, int row, int direction, int colours) override {
        log.push_back("head:" + Numbers({column, row, direction, colours}));
        return canPaint;
    }
    void PaintSpill(int column, int row, int direction, int colour, int stage) override {
        log.push_back("spill:" + Numbers({column, row, direction, colour, stage}));
    }
    void SaveUnderFlight(int x, int y) override { log.push_back("save-under:" + Numbers({x, y})); }
    void MoveFlyingPiece(int x, int y, int dx, int dy, int piece) override {
        log.push_back("move:" + Numbers({x, y, dx, dy, piece}));
    }

    // Entries that begin with `prefix`.
    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }

private:
    static std::string Numbers(std::initializer_list<int> values) {
        std::string out;
        for (int v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
        return out;
    }
};
