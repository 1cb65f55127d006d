// A game controller plays through the keys: each pad event becomes the key
// events the keyboard would make for the same act.
#pragma once

#include <SDL.h>

#include <optional>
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
    // plugged in as added, so they open like those plugged in later. SDL is
    // told not to read the pads itself: with a pad open it would do so every
    // millisecond inside its event wait, keeping an idle game awake.
    void Start();
    // Reads the pads and looks for pads plugged in or out; their events
    // follow in SDL's queue. Called on every wake-up of the event wait.
    void Poll();
    // How long the event wait may sleep before the pads must be read again:
    // none while no pad is open or the window is in the background (SDL
    // drops a pad's events then anyway).
    std::optional<int> PollIntervalMs(bool focused) const;
    // Opens or closes a pad on SDL's device events; true when it was one.
    bool OnDeviceEvent(const SDL_Event& event);
    // Before SDL quits.
    void CloseAll();

private:
    std::vector<SDL_GameController*> open_;
};

}  // namespace backend
