// Which VK_* code the window system sees for a key on the player's keyboard.
#pragma once

#include <SDL.h>

namespace backend {

// 0 for keys the window system has no use for. Letters and digits follow the
// keyboard layout (the symbol on the key), as the player reads them.
int VirtualKeyOf(SDL_Keycode key);

}  // namespace backend
