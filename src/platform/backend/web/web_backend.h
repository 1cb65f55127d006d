// The browser back end: the virtual screen drawn into the page's canvas, the
// page's input, the browser's clock and Web Audio. Built only with Emscripten,
// with ASYNCIFY: a blocking wait hands the thread back to the browser.
#pragma once

#include <memory>
#include <optional>

#include "platform/backend/backend.h"

namespace backend {

struct WebOptions {
    // The wall clock's seconds at the start (they seed the stages); unset:
    // the real time of day.
    std::optional<DWORD> seconds;
    // The millisecond clock starts at 0 and moves only when the page calls
    // floxarAdvance(ms), as a script's "wait" moves the headless clock, so
    // that a test sees the same pictures at the same moments.
    bool steppedClock = false;
};

std::unique_ptr<Backend> OpenWeb(const WebOptions& options);

}  // namespace backend

namespace backend {

// Keeps the file `name` of directory `dir` in the browser's storage: read
// into the file now, stored each time the program replaces the file, and
// brought back at once when another tab of the page stores it. False where
// the page has no storage (the file then lives as long as the page).
bool KeepFileInBrowserStorage(const char* dir, const char* name);

}  // namespace backend
