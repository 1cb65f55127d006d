// The desktop back end: one SDL window showing the virtual screen, real input,
// a real clock and an audio device. This header keeps SDL out of its users.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/backend.h"

namespace backend {

struct DesktopOptions {
    int scale = 0;  // 1..8; 0: the largest whole factor that fits the display
    bool fullscreen = false;
};

// nullptr and *error set when no window can be opened (no display, say).
std::unique_ptr<Backend> OpenDesktop(const DesktopOptions& options, std::string* error);

}  // namespace backend
