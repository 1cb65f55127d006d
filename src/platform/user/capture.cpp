// Mouse capture: while a window holds it, every mouse message goes to it.
#include "platform/user/focus.h"
#include "platform/user/window_table.h"

namespace user {
namespace {
HWND capture = nullptr;
}

void ForgetCaptureOf(HWND w) {
    if (capture == w) capture = nullptr;
}

}  // namespace user

HWND SetCapture(HWND w) {
    const HWND old = user::capture;
    user::capture = user::Find(w) ? w : nullptr;
    return old;
}

void ReleaseCapture() { user::capture = nullptr; }

HWND GetCapture() { return user::capture; }
