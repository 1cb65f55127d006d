/*
 * Turns the program's arguments into an Options record without printing or ending anything;
 * mistakes are collected in it as warnings. ParseCommandLine walks argv once and hands options
 * that take a value to OptionValue, which may move the walk's index on to that value. The text of
 * --scale then goes through ParseScale. An option given twice keeps its last valid value.
 */
#include "shell/command_line.h"

#include <string_view>

namespace {

// Exactly one digit is accepted, so "", "10" and "+2" give nullopt, and so does "0", which stays
// the unset default.
std::optional<int> ParseScale(std::string_view text) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '8') return std::nullopt;
    return text[0] - '0';
}

// "--name VALUE" or "--name=VALUE"; nullopt when the option is not `name`.
std::optional<std::optional<std::string>> OptionValue(std::string_view name, int argc, const char* const* argv, int* i) {
    std::string_view arg = argv[*i];
    if (arg == name) {
        // Moves the caller's index onto the value, so the loop's own ++i steps past it. The next
        // argument is taken whatever it looks like: "--script --headless" names a file
        // "--headless".
        if (*i + 1 < argc) return std::string(argv[++*i]);
        // The outer optional is set and the inner one empty: the name matched but nothing follows
        // it.
        return std::optional<std::string>{};
    }
    // The size test keeps arg[name.size()] inside the text.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
        return std::string(arg.substr(name.size() + 1));
    return std::nullopt;
}

}  // namespace

Options ParseCommandLine(int argc, const char* const* argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (!o.commandLine.empty()) o.commandLine += ' ';
        o.commandLine += argv[i];
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--boxed" || arg == "--seamless") {
            o.boxed = arg == "--boxed";
        } else if (auto script = OptionValue("--script", argc, argv, &i)) {
            // The missing value must be tested first, because value() throws on an empty optional.
            if (!*script || script->value().empty()) {
                o.warnings.push_back("--script needs a FILE");
                o.bad = true;
            } else {
                o.script = **script;
            }
        } else if (auto dir = OptionValue("--config-dir", argc, argv, &i)) {
            if (!*dir || dir->value().empty()) {
                o.warnings.push_back("--config-dir needs a DIR");
                o.bad = true;
            } else {
                o.configDir = **dir;
            }
        } else if (auto record = OptionValue("--record", argc, argv, &i)) {
            if (!*record || record->value().empty()) {
                o.warnings.push_back("--record needs a FILE");
                o.bad = true;
            } else {
                o.record = **record;
            }
        } else if (auto scale = OptionValue("--scale", argc, argv, &i)) {
            auto n = *scale ? ParseScale(**scale) : std::nullopt;
            if (n) {
                o.scale = *n;
            } else {
                o.warnings.push_back("bad --scale '" + scale->value_or("") + "': the scale is a whole number from 1 to 8");
                o.bad = true;
            }
        } else {
            // Only a warning: bad is left alone.
            o.warnings.push_back("ignoring unknown option '" + std::string(arg) + "' (see floxar --help)");
        }
    }
    return o;
}
