// The desktop back end: one SDL window showing the virtual screen, real input,
// a real clock and an audio device. This header keeps SDL out of its users.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace backend {

struct DesktopOptions {
    int scale = 0;  // 1..8; 0: the largest whole factor that fits the display
    bool fitScale = false;  // a scale too large for the display drops to the largest that fits
    bool fullscreen = false;
    // The program's icon as 32 x 32 pixels 0xAARRGGBB (empty: none), asked
    // for at the first picture: the program registers it after the window opens.
    std::function<std::vector<std::uint32_t>()> icon;
    // Called when the connection to the X display breaks, just before the
    // program ends: it may save what must not be lost, but must not touch the
    // display or anything of SDL's.
    std::function<void()> displayLost;
};

class DesktopBackend : public Backend {
public:
    // The window's scale when not fullscreen, and whether it is fullscreen now.
    virtual int WindowScale() const = 0;
    virtual bool Fullscreen() const = 0;
};

// nullptr and *error set when no window can be opened (no display, say).
std::unique_ptr<DesktopBackend> OpenDesktop(const DesktopOptions& options, std::string* error);

}  // namespace backend
