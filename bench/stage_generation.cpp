// Layout generation for each stage index: time per layout and per attempt.
// The crowded stages reject most attempts, so the attempts per layout matter
// as much as the cost of one attempt.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "rules/game_state.h"
#include "rules/random.h"
#include "rules/stage_generation.h"

static void BM_StageLayout(benchmark::State& state) {
    const auto stage = static_cast<word>(state.range(0));
    std::uint16_t seed = 0;
    double attempts = 0;
    for (auto _ : state) {
        SeedRandom(seed++);  // a new second's seed for every layout, as in play
        game.stage = stage;
        ResetStageState();
        attempts += static_cast<double>(MakeLayout());
        FillFirstQueue();
        benchmark::DoNotOptimize(game.placements);
    }
    state.counters["attempts_per_layout"] = benchmark::Counter(attempts, benchmark::Counter::kAvgIterations);
    state.counters["time_per_attempt"] = benchmark::Counter(attempts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StageLayout)->DenseRange(0, STAGE_COUNT - 1)->Unit(benchmark::kMicrosecond);
