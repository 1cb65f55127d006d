#include <unistd.h>

#include <string>

#include "platform/win.h"

// The executable's full path, however long. The instance is a formality: a
// process has one executable.
std::string GetModuleFileName(HINSTANCE) {
    std::string path(256, '\0');
    while (true) {
        ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            break;
        }
        path.resize(path.size() * 2);  // it may have been cut short: ask again with more room
    }
    // An executable replaced on disk while it runs (a rebuild) is still found
    // at its path; the kernel's note that the old file is gone is no part of it.
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted) && access(path.c_str(), F_OK) != 0) {
        std::string trimmed = path.substr(0, path.size() - kDeleted.size());
        if (access(trimmed.c_str(), F_OK) == 0) return trimmed;
    }
    return path;
}
