// Runs the program on the headless back end, driven by a script: the runner
// gives the program one step of input whenever it has nothing left to do.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/win.h"

namespace script {

// What the runner asks of the program it drives.
struct Hooks {
    std::function<std::string()> dump;             // the state as one JSON object (`dump`)
    std::function<HWND(std::string_view)> window;  // "main" or "next"; nullptr when there is none
};

// Runs `program` to its end and returns its exit status, or 2 when the script
// cannot be read or one of its lines cannot be run ("FILE:LINE: message" on
// standard error).
int RunScript(const std::string& path, const Hooks& hooks, const std::function<int()>& program);

}  // namespace script
