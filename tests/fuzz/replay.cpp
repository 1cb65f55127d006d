// The whole program driven by a script or a recorded journal, in this
// process: any text the scripted runner takes is run against the game on the
// headless back end, each run in a window system of its own, with the game's
// records, the settings file and the sound driver as a fresh start finds them.
// The program must end (or the runner stop it) without a fault.
//
// The harness, not the program, keeps a run short: a script whose waits add up
// to more than kMaxWaitMs of the virtual clock is not run. Nor is one that
// writes a file (dump, screenshot, sound-log, end-dump) anywhere but to
// /dev/null: the fuzzer's own files are named relative to the current
// directory, which must stay as it is.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_files.h"
#include "platform/kernel/profile_storage.h"
#include "platform/script/script_parser.h"
#include "platform/script/script_runner.h"
#include "platform/start.h"
#include "platform/user/window_system.h"
#include "platform/win.h"
#include "rules/game_state.h"
#include "shell/script_dump.h"
#include "shell/settings_file.h"
#include "shell/shell_state.h"
#include "shell/startup.h"

namespace {

constexpr DWORD kMaxWaitMs = 20000;

bool WithinLimits(const std::vector<script::Command>& commands) {
    using K = script::Command::Kind;
    DWORD waited = 0;
    for (const script::Command& c : commands) {
        if (c.kind == K::Wait) {
            if (c.number > kMaxWaitMs - waited) return false;
            waited += c.number;
        }
        const bool writes = c.kind == K::Screenshot || c.kind == K::Dump || c.kind == K::SoundLog || c.kind == K::EndDump;
        if (writes && c.text != "/dev/null") return false;
    }
    return true;
}

// The settings file of every run, in a folder of the scratch directory.
const std::string& Settings() {
    static const std::string settings = [] {
        kernel::SetConfigDirectory(fuzz::ScratchDirectory() + "/config");
        return fuzz::ScratchDirectory() + "/config/" + SETTINGS_FILE;
    }();
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<script::Command> commands;
    script::ParseError error;
    if (!script::ParseScript(text, &commands, &error) || !WithinLimits(commands)) return 0;

    std::error_code ignored;
    std::filesystem::remove(Settings(), ignored);
    const std::string path = fuzz::ScratchDirectory() + "/replay.txt";
    fuzz::WriteScratchFile(path, text);

    game = GameState{};
    shell = ShellState{};
    user::WindowSystem system;
    StartWindowSystem();
    const script::Hooks hooks{GameStateJson, ScriptWindow};
    script::RunScript(path, hooks, [] { return WinMain(reinterpret_cast<HINSTANCE>(std::uintptr_t{1}), nullptr, "", SW_SHOWNORMAL); });
    // A program the runner had to stop never closed its windows, which give
    // back the game's pictures and cursors, nor its sound device.
    if (IsWindow(shell.mainWindow)) DestroyWindow(shell.mainWindow);
    CloseSound();
    return 0;
}
