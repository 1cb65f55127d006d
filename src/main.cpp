// The floxar executable: reads the command line, picks a back end and runs the
// game's WinMain on it.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#ifdef FLOXAR_HAVE_SDL
#include "platform/backend/sdl/desktop.h"
#endif
#include "platform/inspect.h"
#include "platform/journal/journal.h"
#include "platform/kernel/profile_storage.h"
#include "platform/script/journal_lines.h"
#include "platform/script/script_runner.h"
#include "platform/start.h"
#include "platform/user/window_system.h"
#include "platform/win.h"
#include "shell/command_line.h"
#include "shell/commands.h"
#include "shell/main_window.h"
#include "shell/script_dump.h"
#include "shell/settings_file.h"
#include "shell/startup.h"

namespace {

constexpr const char* kUsage =
    "Usage: floxar [OPTION]...\n"
    "A pipe puzzle: lay pipes so that every liquid reaches its Finish (some through\n"
    "a Pass first); a spill ends the game.\n"
    "\n"
    "  --help                   show this text and exit\n"
    "  --version                show the release (the About box keeps the original's)\n"
    "  --scale N                show the game's windows N times as large (1 to 8)\n"
    "  --fullscreen             start in fullscreen (F11 or Alt+Enter toggles it)\n"
    "                           without these the game opens as the last run left it;\n"
    "                           given, they hold for this run and are not kept\n"
    "  --boxed                  show the whole 640 x 480 screen of the time in one\n"
    "                           window, as this run and the next ones do\n"
    "  --seamless               show each of the game's windows as a window of the\n"
    "                           desktop (the default), from this run on\n"
    "  --config-dir DIR         keep Kavrel.ini in DIR\n"
    "  --record FILE            record the game: at the end FILE holds a script that\n"
    "                           replays it exactly (--headless --script FILE) and\n"
    "                           FILE.json the state it ended in; the recording holds\n"
    "                           what you did, the names you typed for the table of\n"
    "                           best results and the settings the game read included\n"
    "  --headless --script FILE run without a screen, driven by the commands in FILE;\n"
    "                           the exit status is 2 when a line of FILE cannot run\n"
    "\n"
    "Settings and the table of best results live in $XDG_CONFIG_HOME/floxar/Kavrel.ini\n"
    "(normally ~/.config/floxar/Kavrel.ini; one found at ~/.config/Kavrel.ini, where\n"
    "older releases kept it, is moved there). A run with --headless keeps them in\n"
    "--config-dir DIR, else in $XDG_CONFIG_HOME/floxar when $XDG_CONFIG_HOME is set,\n"
    "else in a temporary directory removed at the end: a script never touches the\n"
    "player's own table.\n";

void Warn(const std::string& message) { std::fprintf(stderr, "floxar: %s\n", message.c_str()); }

// A directory of our own under $TMPDIR (or /tmp), removed with everything in
// it when the run ends.
class PrivateDirectory {
public:
    PrivateDirectory() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/floxar-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~PrivateDirectory() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
// A recording that cannot be written must not cost the game: say so at once,
// play on, and try again at the end.
void CheckRecordingPlace(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const bool writable = access(path.c_str(), F_OK) == 0 ? access(path.c_str(), W_OK) == 0 : access(dir.c_str(), W_OK) == 0;
    if (!writable) Warn("cannot record to '" + path + "': " + std::strerror(errno) + " (the game goes on; it is tried again at the end)");
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    if (out) out.close();
    return static_cast<bool>(out);
}

// A file's name as a word of a shell's command line, for the recording's
// comment: one that can be pasted as it stands, and nothing of which can start
// a line of its own. Plain names stay as they are, others go in single quotes,
// and one with control characters in bash's $'...' with those as \xHH.
std::string ShellWord(const std::string& name) {
    const bool plain = !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./+,:@%=-") == std::string::npos;
    if (plain) return name;
    const bool control = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    std::string word = control ? "$'" : "'";
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (!control && c == '\'') {
            word += "'\\''";
        } else if (control && (c == '\'' || c == '\\')) {
            word += '\\';
            word += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            word += hex;
        } else {
            word += c;
        }
    }
    return word + "'";
}

// False, having said why, when the recording or its dump could not be written.
bool WriteRecording(const std::string& path, DWORD startSeconds) {
    const backend::Backend::Extent screen = backend::Current().ScreenSize();  // the windows were placed on it
    std::string dump = GameStateJson();
    if (dump.empty() || dump.back() != '\n') dump += '\n';
    const std::string text =
        "# A game of Floxar, recorded with floxar --record. Replay it with\n"
        "#   floxar --headless --script " + ShellWord(path) + "\n"
        "# The lines after 'journal' are what the game took, in order: the clock's\n"
        "# seconds, the settings it read, whether the sound device opened, each key,\n"
        "# character, mouse event, focus change and timer tick, at the millisecond\n"
        "# it was taken; 'journal-end' ends them. Names typed for the table of best\n"
        "# results are among them. " + ShellWord(path + ".json") + " holds the state\n"
        "# the game ended in; a replay ends in the same state (add a line\n"
        "# 'end-dump FILE' to write it).\n" +
        script::JournalText(startSeconds, journal::Recorded(), screen.width, screen.height);
    bool written = true;
    for (const auto& [file, content] : {std::pair{path, text}, std::pair{path + ".json", dump}}) {
        if (WriteText(file, content)) continue;
        Warn("cannot write the recording '" + file + "': " + std::strerror(errno));
        written = false;
    }
    return written;
}

// The settings live in a folder of the game's own under the desktop's
// configuration directory. A file left at the old place, loose in that
// directory, moves in on the first run that finds the folder without one.
void UseOwnConfigFolder() {
    const std::string base = kernel::ConfigDirectory();
    if (base.empty()) return;
    const std::string folder = base + "/floxar";
    const std::string old = base + "/" + SETTINGS_FILE;
    std::string reason;
    if (!kernel::MoveProfileFile(old, folder + "/" + SETTINGS_FILE, &reason))
        Warn("the settings stay in " + old + ", not moved to " + folder + ": " + reason);
    kernel::SetConfigDirectory(folder);
}

HINSTANCE ProgramInstance() { return reinterpret_cast<HINSTANCE>(std::uintptr_t{1}); }

#ifdef FLOXAR_HAVE_SDL
// The window as the player left it, where the command line does not say.
backend::DesktopOptions WindowOptions(const Options& options) {
    backend::DesktopOptions window;
    window.scale = options.scale;
    window.fullscreen = options.fullscreen;
    window.icon = [] { return user::IconPixels(LoadIcon(ProgramInstance(), IDI_FLOXAR)); };
    window.displayLost = SaveResultsWithoutWindows;
    // What must be seen whole at the scale chosen: the main window (506 x 344)
    // with the Next window (58 x 181) beside it.
    window.fitWidth = 506 + 58;
    window.fitHeight = 344;
    char text[16];
    if (options.boxed) {
        window.boxed = *options.boxed;
    } else {
        GetPrivateProfileString("Floxar", "Boxed", "Off", text, sizeof text, SETTINGS_FILE);
        window.boxed = std::strcmp(text, "On") == 0;
    }
    if (options.scale == 0) {
        GetPrivateProfileString("Floxar", "Scale", "", text, sizeof text, SETTINGS_FILE);
        // Only 1 to 8 as written; anything else leaves the scale to the display.
        if (text[0] >= '1' && text[0] <= '8' && text[1] == '\0') window.scale = text[0] - '0';
        window.fitScale = true;
    }
    // A scale given asks for a window, whatever the last run ended in.
    if (!options.fullscreen && options.scale == 0) {
        GetPrivateProfileString("Floxar", "Fullscreen", "Off", text, sizeof text, SETTINGS_FILE);
        window.fullscreen = std::strcmp(text, "On") == 0;
    }
    return window;
}

// Kept for the next run, but not what the command line chose for this one.
void RememberWindow(const Options& options, const backend::DesktopBackend& desktop) {
    if (options.scale == 0) WritePrivateProfileString("Floxar", "Scale", std::to_string(desktop.WindowScale()).c_str(), SETTINGS_FILE);
    if (!options.fullscreen) WritePrivateProfileString("Floxar", "Fullscreen", desktop.Fullscreen() ? "On" : "Off", SETTINGS_FILE);
    if (options.boxed) WritePrivateProfileString("Floxar", "Boxed", *options.boxed ? "On" : "Off", SETTINGS_FILE);
}
#endif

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
    user::WindowSystem windowSystem;  // every window, timer and menu of this run
    StartWindowSystem();
    auto runGame = [&options] {
        if (!options.record) return WinMain(ProgramInstance(), nullptr, options.commandLine.c_str(), SW_SHOWNORMAL);
        CheckRecordingPlace(*options.record);
        const DWORD startSeconds = backend::Current().NowSeconds();
        journal::StartRecording();
        const int status = WinMain(ProgramInstance(), nullptr, options.commandLine.c_str(), SW_SHOWNORMAL);
        journal::StopRecording();
        // A game that ended well still ends the run in failure when its
        // recording is lost.
        if (!WriteRecording(*options.record, startSeconds) && status == 0) return 1;
        return status;
    };

    if (options.headless != options.script.has_value()) {
        Warn(options.headless ? "--headless needs --script FILE: a run without a screen is driven by a script"
                              : "--script runs only with --headless");
        return 2;
    }
    if (options.configDir) {
        std::error_code failed;
        std::filesystem::path dir = std::filesystem::absolute(*options.configDir, failed);
        if (failed) {
            Warn("bad --config-dir '" + *options.configDir + "': " + failed.message());
            return 2;
        }
        dir = dir.lexically_normal();
        if (!dir.has_filename()) dir = dir.parent_path();  // "DIR/" names DIR
        // One not there yet is made at the first write; anything but a folder
        // in its place, or in the place of a parent, would only fail every save.
        std::filesystem::path there = dir;
        while (!std::filesystem::exists(std::filesystem::status(there, failed)) && there.has_relative_path()) there = there.parent_path();
        if (!std::filesystem::is_directory(std::filesystem::status(there, failed))) {
            Warn("bad --config-dir '" + *options.configDir + "': " + (there == dir ? std::string("it") : there.string()) +
                 " is not a directory");
            return 2;
        }
        kernel::SetConfigDirectory(dir.string());
    }
    if (options.headless) {
        // A script never writes the player's own table unless told where.
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        const bool xdgGiven = xdg && xdg[0] == '/';
        if (!options.configDir && xdgGiven) UseOwnConfigFolder();
        std::optional<PrivateDirectory> scratch;
        if (!options.configDir && !xdgGiven) {
            scratch.emplace();
            if (scratch->path().empty()) {
                Warn(std::string("cannot make a temporary settings directory: ") + std::strerror(errno));
                return 2;
            }
            kernel::SetConfigDirectory(scratch->path());
        }
        script::Hooks hooks{GameStateJson, ScriptWindow};
        return script::RunScript(*options.script, hooks, runGame);
    }
#ifdef FLOXAR_HAVE_SDL
    if (!options.configDir) UseOwnConfigFolder();
    std::string error;
    auto desktop = backend::OpenDesktop(WindowOptions(options), &error);
    if (!desktop) {
        Warn("cannot open a window: " + error);
        return 1;
    }
    backend::SetBackend(desktop.get());
    const int status = runGame();
    RememberWindow(options, *desktop);
    backend::SetBackend(nullptr);
    return status;
#else
    Warn("this build has no desktop window (it was configured with FLOXAR_DESKTOP=OFF); it runs only --headless --script FILE");
    return 1;
#endif
}
