// The table's scan rule, alone and as the game reads the table at start-up:
// each line of the input is the value of one HighScore key.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_files.h"
#include "rules/game_state.h"
#include "shell/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const HighScoreValue whole = ScanHighScoreValue(input);
    if (whole.hasName && (!whole.hasStage || whole.name.empty())) abort();
    if (whole.hasStage && !whole.hasScore) abort();

    static const bool configured = [] { return setenv("XDG_CONFIG_HOME", fuzz::ScratchDirectory().c_str(), 1) == 0; }();
    if (!configured) abort();
    std::string file = "[Floxar]\n";
    std::size_t start = 0;
    for (int i = 1; i <= HIGH_SCORE_ENTRIES && start <= input.size(); ++i) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        file += "HighScore" + std::to_string(i) + "=" + std::string(input.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    fuzz::WriteScratchFile(fuzz::ScratchDirectory() + "/" + SETTINGS_FILE, file);
    LoadSettings();
    for (const char* name : game.highNames)
        if (std::memchr(name, '\0', HIGH_NAME_SIZE) == nullptr) abort();
    return 0;
}
