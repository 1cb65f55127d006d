// What painting costs: a whole repaint of a busy board, and one tick of the
// liquids (four heads painted at their progress).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/board_painting.h"
#include "draw/liquid.h"
#include "res/resources.h"
#include "rules/game_state.h"
#include "shell/shell_state.h"

namespace {

struct Board {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;

    Board() {
        static bool loaded = false;
        if (!loaded) {
            RegisterPictures();
            for (int n = 1; n <= PICTURE_COUNT; ++n) shell.bitmaps[n] = LoadBitmap(nullptr, n);
            loaded = true;
        }
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 504, 280);
        previous = SelectObject(dc, bitmap);

        // Every square a piece, half of them filled, four liquids running and
        // one spilling: the most a repaint ever has to do.
        game = GameState{};
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            for (int r = 0; r < BOARD_ROWS; ++r) {
                const word piece = static_cast<word>(2 + (c + 3 * r) % 7);
                const uword marks = (c + r) % 2 ? uword(MARK_FILLED | ((c + r) % 4)) : uword(0);
                game.board[c][r] = {piece, piece == PIECE_CROSS && marks ? uword(marks | MARK_CROSS_H | MARK_CROSS_V) : marks};
            }
        const word heads[4][2] = {{2, 2}, {6, 4}, {9, 1}, {12, 6}};
        const word directions[4] = {DIR_RIGHT, DIR_DOWN, DIR_LEFT, DIR_UP};
        for (int i = 0; i < 4; ++i) game.flows[i] = {heads[i][0], heads[i][1], 0, 0, 0, 0, directions[i], 0};
        game.flows[3].spillStage = 3;
        game.cellProgress = 27;
    }
    ~Board() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

void WholeBoardRepaint(benchmark::State& state) {
    Board board;
    const RECT all{0, 0, 504, 280};
    for (auto _ : state) {
        PaintBoardArea(board.dc, all);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WholeBoardRepaint);

// The yardstick for a repaint: copying the same bytes once.
void MemcpyOfTheBoard(benchmark::State& state) {
    std::vector<std::uint32_t> from(504 * 280, 0x00C0C0C0), to(504 * 280);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * sizeof to[0]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MemcpyOfTheBoard);

void OneTickOfTheLiquids(benchmark::State& state) {
    Board board;
    for (auto _ : state) {
        for (int i = 0; i < FLOW_COLOURS; ++i) {
            const Flow& f = game.flows[i];
            DrawLiquid(board.dc, f.headCol, f.headRow, static_cast<UINT>(f.direction), static_cast<UINT>(i));
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(OneTickOfTheLiquids);

}  // namespace
