// Mouse capture: while a window holds it, every mouse message goes to it.
#include "platform/user/focus.h"
#include "platform/user/window_table.h"

namespace user {
namespace {
struct CaptureState : SystemPart {
    HWND capture = nullptr;
};
HWND& CapturingWindow() { return System().Part<CaptureState>().capture; }
}  // namespace

void ForgetCaptureOf(HWND w) {
    if (CapturingWindow() == w) CapturingWindow() = nullptr;
}

}  // namespace user

HWND SetCapture(HWND w) {
    const HWND old = user::CapturingWindow();
    user::CapturingWindow() = user::Find(w) ? w : nullptr;
    return old;
}

void ReleaseCapture() { user::CapturingWindow() = nullptr; }

HWND GetCapture() { return user::CapturingWindow(); }
