// The game state as the scripted runner's `dump` writes it, and the windows a
// script names.
#pragma once

#include <string>
#include <string_view>

#include "platform/win.h"

std::string GameStateJson();             // one JSON object: the GameState fields and "shell"
HWND ScriptWindow(std::string_view name);  // "main" or "next"; nullptr for anything else
