/*
 * Turns an SDL key symbol into a Windows virtual-key code: letters, digits and function keys by
 * offset within their runs, the rest by a switch.
 */
#include "platform/backend/sdl/key_map.h"

#include "platform/win.h"

namespace backend {

int VirtualKeyOf(SDL_Keycode key) {
    // SDL's letter symbols are lowercase ASCII, virtual keys uppercase: SDLK_c gives 'A' + 2 =
    // 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    switch (key) {
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_TAB: return VK_TAB;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        // Both sides share one code, so callers cannot tell left from right.
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT: return VK_MENU;
        // Punctuation and keypad digits also end here.
        default: return 0;
    }
}

}  // namespace backend
