// Which back end the window system talks to.
#include "platform/backend/backend.h"

#include "platform/backend/headless/headless_backend.h"

namespace backend {
namespace {
Backend* current = nullptr;
}

void SetBackend(Backend* b) { current = b; }

Backend& Current() { return current ? *current : Headless(); }

}  // namespace backend
