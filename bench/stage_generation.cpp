// Layout generation for each stage index: time per layout and per attempt.
// The crowded stages reject most attempts, so the attempts per layout matter
// as much as the cost of one attempt.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "rules/game_state.h"
#include "rules/random.h"
#include "rules/stage_generation.h"

// The layout alone, as bench/stage_baseline.c times it: a seed and the
// attempts up to the one that passes. The stage's counts are set once; the
// attempts never touch the board, so it stays empty between layouts.
static void BM_StageLayout(benchmark::State& state) {
    game.stage = static_cast<word>(state.range(0));
    ResetStageState();
    std::uint16_t seed = 0;
    double attempts = 0;
    for (auto _ : state) {
        SeedRandom(seed++);  // a new second's seed for every layout, as in play
        attempts += static_cast<double>(MakeLayout());
        benchmark::DoNotOptimize(game.placements);
    }
    state.counters["attempts_per_layout"] = benchmark::Counter(attempts, benchmark::Counter::kAvgIterations);
    state.counters["time_per_attempt"] = benchmark::Counter(attempts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StageLayout)->DenseRange(0, STAGE_COUNT - 1)->Unit(benchmark::kMicrosecond);

// A whole deal of the rules' part, as a player waits for it: the stage reset,
// the layout and the first queue.
static void BM_StageDeal(benchmark::State& state) {
    const auto stage = static_cast<word>(state.range(0));
    std::uint16_t seed = 0;
    for (auto _ : state) {
        SeedRandom(seed++);
        game.stage = stage;
        ResetStageState();
        benchmark::DoNotOptimize(MakeLayout());
        FillFirstQueue();
        benchmark::DoNotOptimize(game.queue);
    }
}
BENCHMARK(BM_StageDeal)->DenseRange(0, STAGE_COUNT - 1)->Unit(benchmark::kMicrosecond);
