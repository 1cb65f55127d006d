// The browser back end: the virtual screen drawn into the page's canvas, the
// page's input, the browser's clock and Web Audio. Built only with Emscripten,
// with ASYNCIFY: a blocking wait hands the thread back to the browser.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace backend {

// What the page needs to know of the program's state between its turns.
struct PageHints {
    bool tabInside = false;     // Tab and Shift+Tab move between a dialog's controls
    bool wantsText = false;     // an edit control has the focus: the page offers its text input
    std::string announcement;   // news for the page's polite live region; empty: none
    // The visible top-level windows' outer rectangles: the page shows their
    // bounding box, and nothing of the desktop around and between them.
    std::vector<RECT> shown;
};

struct WebOptions {
    // The wall clock's seconds at the start (they seed the stages); unset:
    // the real time of day.
    std::optional<DWORD> seconds;
    // The millisecond clock starts at 0 and moves only when the page calls
    // floxarAdvance(ms), as a script's "wait" moves the headless clock, so
    // that a test sees the same pictures at the same moments.
    bool steppedClock = false;
    // Asked before each wait, when the program has done all it could.
    std::function<void(PageHints*)> hints;
};

std::unique_ptr<Backend> OpenWeb(const WebOptions& options);

}  // namespace backend

namespace backend {

// Keeps the file `name` of directory `dir` in the browser's storage: read
// into the file now, stored each time the program replaces the file, and
// brought back at once when another tab of the page stores it. A replacement
// the storage refuses (full, or blocked) fails as a full disk would, and the
// file keeps its old text. False where the page has no storage now. `dir` and
// `name` are read again at each change from another tab: they must last as
// long as the program (string literals, say). The program's
// floxar_storage_load makes the file of the stored text.
bool KeepFileInBrowserStorage(const char* dir, const char* name);

// The program has ended with `status`: the page says so and offers to start again.
void EndPage(int status);

}  // namespace backend
