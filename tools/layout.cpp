// floxar-layout [--pipes N] SEED STAGE: the layout that stage generation makes
// for a seed and a stage index, as one JSON object on standard output. With
// --pipes, also the first N pipes the queue offers once the setup has flown,
// in the order the player gets them (an autoplayer plans with them).
#include <cstdio>
#include <cstring>

#include <vector>

#include "number_argument.h"
#include "rules/game_state.h"
#include "rules/placement.h"
#include "rules/random.h"
#include "rules/stage_generation.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr,
                 "floxar-layout: %s\n"
                 "usage: floxar-layout SEED STAGE\n"
                 "       floxar-layout --pipes N SEED STAGE\n"
                 "  SEED   the clock's seconds that seed the stage, 0..65535\n"
                 "  STAGE  the stage index, 0..15\n"
                 "  N      how many of the pipes offered after the setup to list, 0..100000\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long pipes = -1;
    if (argc > 1 && std::strcmp(argv[1], "--pipes") == 0) {
        if (argc < 3 || !ParseNumber(argv[2], 0, 100000, &pipes)) return Usage("--pipes needs a number from 0 to 100000");
        argc -= 2;
        argv += 2;
    }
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
    std::printf("], \"pendingPassMask\": %u, \"attempts\": %ld", game.pendingPassMask, attempts);
    if (pipes >= 0) {
        // The setup flight shifts the queue once a piece, as it flies.
        for (int i = 0; i < game.placementCount && i < PLACEMENT_ROOM; ++i) {
            const int next = i + QUEUE_LENGTH;
            AdvanceQueue(next < game.placementCount && next < PLACEMENT_ROOM ? game.placements[next].piece : word{PIECE_NONE});
        }
        std::vector<int> offered(game.queue, game.queue + QUEUE_LENGTH);
        while (static_cast<long>(offered.size()) < pipes) {
            AdvanceQueue(PIECE_NONE);  // each pipe laid draws the next
            offered.push_back(game.queue[QUEUE_LENGTH - 1]);
        }
        offered.resize(static_cast<std::size_t>(pipes));
        std::printf(", \"pipes\": [");
        for (std::size_t i = 0; i < offered.size(); ++i) std::printf("%s%d", i ? ", " : "", offered[i]);
        std::printf("]");
    }
    std::printf("}\n");
    return 0;
}
