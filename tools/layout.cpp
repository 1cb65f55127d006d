// floxar-layout SEED STAGE: the layout that stage generation makes for a seed
// and a stage index, as one JSON object on standard output.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "rules/game_state.h"
#include "rules/random.h"
#include "rules/stage_generation.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr,
                 "floxar-layout: %s\n"
                 "usage: floxar-layout SEED STAGE\n"
                 "  SEED   the clock's seconds that seed the stage, 0..65535\n"
                 "  STAGE  the stage index, 0..15\n",
                 why);
    return 2;
}

bool ParseNumber(const char* text, long low, long high, long* out) {
    const char* end = text + std::strlen(text);
    auto [rest, error] = std::from_chars(text, end, *out);
    return error == std::errc() && rest == end && rest != text && *out >= low && *out <= high;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Usage(argc < 3 ? "missing arguments" : "too many arguments");
    long seed, stage;
    if (!ParseNumber(argv[1], 0, 65535, &seed)) return Usage("SEED must be a number from 0 to 65535");
    if (!ParseNumber(argv[2], 0, STAGE_COUNT - 1, &stage)) return Usage("STAGE must be a number from 0 to 15");

    // The same steps, in the same order, as SetupStage takes them.
    SeedRandom(static_cast<std::uint16_t>(seed));
    game.stage = static_cast<word>(stage);
    ResetStageState();
    long attempts = MakeLayout();
    FillFirstQueue();

    std::printf("{\"placements\": [");
    for (int i = 0; i < game.placementCount; ++i) {
        const PlacementEntry& e = game.placements[i];
        std::printf("%s[%d, %d, %d]", i ? ", " : "", e.col, e.row, e.piece);
    }
    std::printf("], \"queue\": [");
    for (int i = 0; i < QUEUE_LENGTH; ++i) std::printf("%s%d", i ? ", " : "", game.queue[i]);
    std::printf("], \"pendingPassMask\": %u, \"attempts\": %ld}\n", game.pendingPassMask, attempts);
    return 0;
}
