// The floxar executable: reads the command line, picks a back end and runs the
// game's WinMain on it.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/backend/headless/script_runner.h"
#ifdef FLOXAR_HAVE_SDL
#include "platform/backend/sdl/desktop.h"
#endif
#include "platform/win.h"
#include "shell/command_line.h"
#include "shell/script_dump.h"
#include "shell/startup.h"

namespace {

constexpr const char* kUsage =
    "Usage: floxar [OPTION]...\n"
    "A pipe puzzle: lay pipes across the board before the liquids reach their end.\n"
    "\n"
    "  --help                   show this text and exit\n"
    "  --version                show the version and exit\n"
    "  --scale N                show the 640 x 480 screen N times as large (1 to 8)\n"
    "  --fullscreen             start in fullscreen (F11 or Alt+Enter toggles it)\n"
    "  --headless --script FILE run without a screen, driven by the commands in FILE;\n"
    "                           the exit status is 2 when a line of FILE cannot run\n"
    "\n"
    "Settings and the table of best results live in $XDG_CONFIG_HOME/Kavrel.ini.\n";

void Warn(const std::string& message) { std::fprintf(stderr, "floxar: %s\n", message.c_str()); }

HINSTANCE ProgramInstance() { return reinterpret_cast<HINSTANCE>(std::uintptr_t{1}); }

}  // namespace

int main(int argc, char** argv) {
    Options options = ParseCommandLine(argc, argv);
    for (const std::string& warning : options.warnings) Warn(warning);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::puts("floxar " FLOXAR_VERSION);
        return 0;
    }
    if (options.bad) return 2;

    auto runGame = [&options] { return WinMain(ProgramInstance(), nullptr, options.commandLine.c_str(), SW_SHOWNORMAL); };

    if (options.headless != options.script.has_value()) {
        Warn(options.headless ? "--headless needs --script FILE: a run without a screen is driven by a script"
                              : "--script runs only with --headless");
        return 2;
    }
    if (options.headless) {
        script::Hooks hooks{GameStateJson, ScriptWindow};
        return script::RunScript(*options.script, hooks, runGame);
    }
#ifdef FLOXAR_HAVE_SDL
    std::string error;
    auto desktop = backend::OpenDesktop({options.scale, options.fullscreen}, &error);
    if (!desktop) {
        Warn("cannot open a window: " + error + " (a run without a screen needs --headless --script FILE)");
        return 1;
    }
    backend::SetBackend(desktop.get());
    const int status = runGame();
    backend::SetBackend(nullptr);
    return status;
#else
    std::fputs("floxar: this build has no desktop back end (it was built without SDL 2).\n"
               "Install libsdl2-dev and build again, or run a script with --headless --script FILE.\n",
               stderr);
    return 1;
#endif
}
