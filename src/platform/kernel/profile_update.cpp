// A read-change-write of a profile file as one step: the lock of the file's
// directory is held across it, and the writes inside take it again without waiting.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/journal/journal.h"
#include "platform/kernel/profile_storage.h"
#include "platform/win.h"

void UpdatePrivateProfile(LPCSTR file, const std::function<void()>& update) {
    if (!journal::SettingsWritable()) {
        update();  // its reads come from the journal and its writes go nowhere
        return;
    }
    std::string path = ProfilePath(file);
    std::string reason;
    // The directory must exist to be locked; the writes would make it anyway.
    if (!path.empty() && file && !std::strchr(file, '/')) kernel::MakeDirectories(kernel::ConfigDirectory(), &reason);
    if (char* real = path.empty() ? nullptr : realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    if (path.empty()) {
        update();
        return;
    }
    kernel::DirectoryLock lock(path);
    update();
}
