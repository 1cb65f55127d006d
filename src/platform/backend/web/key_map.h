// A browser's key, as its KeyboardEvent names it, as the window system's
// virtual key: the same keys as on the desktop.
#pragma once

namespace backend {

// `key` is the event's key (what the layout types), `code` its physical key.
// 0 for a key the window system does not know.
int VirtualKeyOfWebKey(const char* key, const char* code);

// Whether a key pressed with these modifiers is the browser's own shortcut
// (reload, the address bar, tabs, find, back and forward, full screen, the
// developer tools): the game never takes it, nor keeps it from the browser.
bool BrowserKeepsKey(const char* code, bool ctrl, bool alt, bool meta);

}  // namespace backend
