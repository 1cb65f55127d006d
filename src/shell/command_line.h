// The floxar executable's options, read apart from running anything so that
// the reading can be tested and fuzzed on its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<std::string> script;
    std::optional<std::string> configDir;
    std::optional<std::string> record;
    int scale = 0;  // 0: the largest whole factor that fits the display
    bool fullscreen = false;
    std::optional<bool> boxed;  // --boxed (true) or --seamless (false); kept for the runs after
    std::string commandLine;            // the arguments as one text, as WinMain receives them
    bool bad = false;                   // a mistake that stops the run (exit status 2)
    std::vector<std::string> warnings;  // for the error stream, in the order found
};

Options ParseCommandLine(int argc, const char* const* argv);
