// The floxar page's program: the game's WinMain on the web back end, the
// settings file kept in the browser's storage and the help file packaged
// beside the program. The page passes its URL's options as arguments:
//   --time S         the wall clock starts at S seconds (it seeds the stages)
//   --stepped-clock  the millisecond clock moves only when the page says
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend/web/web_backend.h"
#include "platform/kernel/profile_storage.h"
#include "platform/start.h"
#include "platform/user/window_system.h"
#include "platform/win.h"
#include "shell/settings_file.h"
#include "shell/startup.h"

namespace {

constexpr const char* kSettingsDirectory = "/settings";

}  // namespace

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
    auto web = backend::OpenWeb(options);
    backend::SetBackend(web.get());
    const int status = WinMain(reinterpret_cast<HINSTANCE>(std::uintptr_t{1}), nullptr, "", SW_SHOWNORMAL);
    backend::SetBackend(nullptr);
    return status;
}
