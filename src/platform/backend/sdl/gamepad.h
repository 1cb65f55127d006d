// A game controller plays through the keys: each pad event becomes the key
// events the keyboard would make for the same act.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/backend/backend.h"

namespace backend {

// Which arrow each stick axis holds down, so a push past the dead zone is one
// press and the stick must come back before the next.
struct PadSticks {
    int x = 0;  // -1 left, 0 centre, 1 right
    int y = 0;  // -1 up, 0 centre, 1 down
};

// The key events for one SDL controller event (none for events that are not
// a pad's buttons or left stick). D-pad and stick: arrows; A: Enter; B and
// Start: Pause; X: A (accelerate); Back: Alt+G (the Game menu).
std::vector<InputEvent> PadKeys(const SDL_Event& event, PadSticks* sticks);

// Open pads, found at start and when plugged in.
class Gamepads {
public:
    Gamepads() = default;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's controller support; SDL then reports the pads already
    // plugged in as added, so they open like those plugged in later.
    void Start();
    // Opens or closes a pad on SDL's device events; true when it was one.
    bool OnDeviceEvent(const SDL_Event& event);
    // Before SDL quits.
    void CloseAll();

private:
    std::vector<SDL_GameController*> open_;
};

}  // namespace backend
