// A browser's key, as its KeyboardEvent names it, as the window system's
// virtual key: the same keys as on the desktop.
#pragma once

namespace backend {

// `key` is the event's key (what the layout types), `code` its physical key.
// 0 for a key the window system does not know, or one left to the browser.
int VirtualKeyOfWebKey(const char* key, const char* code);

}  // namespace backend
