#include "platform/backend/sdl/gamepad.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win.h"

namespace backend {
namespace {

// Past this a stick is pushed; back inside the smaller one it is let go. The
// gap keeps a stick held near the edge from pressing again and again.
constexpr int kPushed = 16000;
constexpr int kReleased = 8000;

InputEvent Key(InputEvent::Kind kind, int virtualKey) {
    InputEvent e{kind};
    e.virtualKey = virtualKey;
    return e;
}

void Press(std::vector<InputEvent>* out, bool down, int virtualKey) {
    out->push_back(Key(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, virtualKey));
}

int ButtonKey(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return VK_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return VK_RIGHT;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return VK_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return VK_DOWN;
        case SDL_CONTROLLER_BUTTON_A: return VK_RETURN;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START: return VK_PAUSE;
        case SDL_CONTROLLER_BUTTON_X: return 'A';
        default: return 0;
    }
}

// Moves one axis's held arrow to where the stick now is.
void MoveStick(std::vector<InputEvent>* out, int* held, int value, int lessKey, int moreKey) {
    int now = *held;
    if (value <= -kPushed) now = -1;
    else if (value >= kPushed) now = 1;
    else if (std::abs(value) < kReleased) now = 0;
    if (now == *held) return;
    if (*held != 0) Press(out, false, *held < 0 ? lessKey : moreKey);
    if (now != 0) Press(out, true, now < 0 ? lessKey : moreKey);
    *held = now;
}

}  // namespace

std::vector<InputEvent> PadKeys(const SDL_Event& event, PadSticks* sticks) {
    std::vector<InputEvent> out;
    switch (event.type) {
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
                // Alt+G as typed: the whole chord on the press.
                if (down) {
                    Press(&out, true, VK_MENU);
                    Press(&out, true, 'G');
                    Press(&out, false, 'G');
                    Press(&out, false, VK_MENU);
                }
                break;
            }
            if (const int vk = ButtonKey(event.cbutton.button)) Press(&out, down, vk);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) MoveStick(&out, &sticks->x, event.caxis.value, VK_LEFT, VK_RIGHT);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) MoveStick(&out, &sticks->y, event.caxis.value, VK_UP, VK_DOWN);
            break;
        default:
            break;
    }
    return out;
}

void Gamepads::CloseAll() {
    for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
    open_.clear();
}

// Fast enough that a tap of the d-pad is never missed; slow enough that a
// paused game with a pad plugged in costs next to nothing.
constexpr int kPollMs = 20;

void Gamepads::Start() {
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Poll() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerUpdate();
}

std::optional<int> Gamepads::PollIntervalMs(bool focused) const {
    if (open_.empty() || !focused) return std::nullopt;
    return kPollMs;
}

bool Gamepads::OnDeviceEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) open_.push_back(pad);
        return true;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        const auto gone = std::find_if(open_.begin(), open_.end(), [&](SDL_GameController* pad) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == event.cdevice.which;
        });
        if (gone != open_.end()) {
            SDL_GameControllerClose(*gone);
            open_.erase(gone);
        }
        return true;
    }
    return false;
}

}  // namespace backend
