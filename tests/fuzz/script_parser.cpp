// The scripted runner's language: any bytes as a script. A refusal names a
// line of the script; every command taken is one the runner can carry out.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/script/script_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<script::Command> commands;
    script::ParseError error;
    if (!script::ParseScript(text, &commands, &error)) {
        if (error.line <= 0 || error.message.empty()) abort();
        return 0;
    }
    int lastLine = 0;
    for (const script::Command& c : commands) {
        if (c.line <= lastLine) abort();
        lastLine = c.line;
        if (c.kind == script::Command::Kind::Key && c.chord.key == 0) abort();
    }
    // The first line as a key name, as `key` reads one.
    script::KeyChord chord;
    script::ParseKeyChord(text.substr(0, text.find('\n')), &chord);
    return 0;
}
