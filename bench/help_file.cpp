// Reading a help file as large as the engine accepts: topics by the tens of
// thousands, each linking to the next, must load in time linear in the file.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/help/help_file.h"

namespace {

// `topics` topics, each linking to the next and the last back to the index.
std::string ManyTopics(int topics) {
    std::string text = "@title Big\n@index Index\n[[1|first]]\n";
    for (int i = 1; i <= topics; ++i) {
        std::string next = i < topics ? std::to_string(i + 1) : "index";
        text += "@topic " + std::to_string(i) + " T\n[[" + next + "|n]]\n";
    }
    return text;
}

void ParseManyTopics(benchmark::State& state) {
    std::string text = ManyTopics(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        help::File file;
        std::string error;
        if (!help::ParseHelpText(text, &file, &error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(file.topics.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ParseManyTopics)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
