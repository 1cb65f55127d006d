// The executable's options: the input is split at NUL bytes into arguments.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/command_line.h"

// Turns the input into an argument list behind a fixed program name, parses it and aborts if the
// options break a rule.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"floxar"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    // "a", NUL, "b" gives two arguments; a trailing NUL gives an empty last one.
    if (size > 0) words.push_back(word);
    std::vector<const char*> argv;
    // These pointers reach into `words`, which must not change from here on.
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);

    const Options o = ParseCommandLine(static_cast<int>(words.size()), argv.data());
    if (o.scale < 0 || o.scale > 8) abort();
    if (o.script && o.script->empty()) abort();
    if (o.bad && o.warnings.empty()) abort();
    return 0;
}
