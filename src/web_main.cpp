// The floxar page's program: the game's WinMain on the web back end, the
// settings file kept in the browser's storage and the help file packaged
// beside the program. The page passes its URL's options as arguments:
//   --time S         the wall clock starts at S seconds (it seeds the stages)
//   --stepped-clock  the millisecond clock moves only when the page says
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include <emscripten.h>

#include "platform/backend/web/web_backend.h"
#include "platform/inspect.h"
#include "platform/kernel/profile_storage.h"
#include "platform/start.h"
#include "platform/user/window_system.h"
#include "platform/win.h"
#include "rules/game_state.h"
#include "shell/commands.h"
#include "shell/settings_file.h"
#include "shell/shell_state.h"
#include "shell/startup.h"

namespace {

constexpr const char* kSettingsDirectory = "/settings";

HWND TopLevel(HWND w) {
    while (w && GetParent(w)) w = GetParent(w);
    return w;
}

// What the page learns between the program's turns: whether Tab belongs to a
// dialog, whether an edit control wants text, and what to tell a screen
// reader: each new stage with the score, and the end of a game.
void Hints(backend::PageHints* hints) {
    static int stageTold = -1;
    static HWND dialogTold = nullptr;
    HWND focus = GetFocus();
    HWND top = TopLevel(focus);
    hints->tabInside = top && top != shell.mainWindow && top != shell.nextWindow;
    hints->wantsText = focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0;
    hints->shown = user::VisibleTopLevelRects();
    if (!IsWindow(shell.mainWindow)) return;
    const int stage = game.stage + 1;
    if (stage != stageTold) {
        stageTold = stage;
        hints->announcement = "Stage " + std::to_string(stage) + ", score " + std::to_string(game.score) + ".";
    }
    if (top != dialogTold) {
        dialogTold = top;
        if (GetDialogTemplateId(top) == IDD_GAME_OVER)
            hints->announcement = "Game over, score " + std::to_string(game.score) + ".";
        else if (GetDialogTemplateId(top) == IDD_NAME_ENTRY)
            hints->announcement = "Your score of " + std::to_string(game.score) + " is in the top five: type your name.";
    }
}

}  // namespace

// The page's retry of results its storage refused: 1 while some are still not stored.
extern "C" EMSCRIPTEN_KEEPALIVE int floxar_web_save() {
    if (HighScoresChanged()) SaveHighScores();
    return HighScoresChanged() ? 1 : 0;
}

// The text the page's storage keeps for the file dir/name, as its UTF-16 code
// units, made that file's bytes (web_library.js). 0 when the file cannot be written.
extern "C" EMSCRIPTEN_KEEPALIVE int floxar_storage_load(const char* dir, const char* name, const char16_t* units, int length) {
    const std::string bytes = kernel::FileOfStoredText(std::u16string_view(units, static_cast<std::size_t>(length)));
    std::ofstream out(std::string(dir) + "/" + name, std::ios::binary | std::ios::trunc);
    if (out) out << bytes;
    if (out) out.close();
    return out ? 1 : 0;
}

int main(int argc, char** argv) {
    backend::WebOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--time") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long seconds = std::strtoul(argv[++i], &end, 10);
            if (end != argv[i] && *end == '\0') options.seconds = static_cast<DWORD>(seconds);
        } else if (std::strcmp(argv[i], "--stepped-clock") == 0) {
            options.steppedClock = true;
        }
    }
    // The program is /floxar, its help file beside it (packaged at /devizov.hlp).
    symlink("/floxar", "/proc/self/exe");
    kernel::SetConfigDirectory(kSettingsDirectory);
    backend::KeepFileInBrowserStorage(kSettingsDirectory, SETTINGS_FILE);

    user::WindowSystem windowSystem;  // every window, timer and menu of the page
    StartWindowSystem();
    options.hints = Hints;
    auto web = backend::OpenWeb(options);
    backend::SetBackend(web.get());
    const int status = WinMain(reinterpret_cast<HINSTANCE>(std::uintptr_t{1}), nullptr, "", SW_SHOWNORMAL);
    backend::SetBackend(nullptr);
    backend::EndPage(status);
    return status;
}
