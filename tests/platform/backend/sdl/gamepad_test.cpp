// A pad's buttons and left stick become the keys the keyboard would press.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/sdl/gamepad.h"
#include "platform/win.h"

namespace {

using backend::InputEvent;

// "+K" for a key going down, "-K" for it coming up, K the virtual key code.
std::string Keys(const std::vector<InputEvent>& events) {
    std::string text;
    for (const InputEvent& e : events) {
        if (e.kind != InputEvent::Kind::KeyDown && e.kind != InputEvent::Kind::KeyUp) return "not a key";
        text += (e.kind == InputEvent::Kind::KeyDown ? "+" : "-") + std::to_string(e.virtualKey) + " ";
    }
    return text;
}

std::string K(bool down, int vk) { return (down ? "+" : "-") + std::to_string(vk) + " "; }

SDL_Event Button(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event Axis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

TEST(Gamepad, ButtonsPressAndReleaseTheirKeys) {
    struct Case {
        Uint8 button;
        int key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_LEFT}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_RIGHT},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, VK_UP},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_DOWN},
        {SDL_CONTROLLER_BUTTON_A, VK_RETURN},       {SDL_CONTROLLER_BUTTON_B, VK_PAUSE},
        {SDL_CONTROLLER_BUTTON_START, VK_PAUSE},    {SDL_CONTROLLER_BUTTON_X, 'A'},
    };
    backend::PadSticks sticks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Keys(backend::PadKeys(Button(c.button, true), &sticks)), K(true, c.key));
        EXPECT_EQ(Keys(backend::PadKeys(Button(c.button, false), &sticks)), K(false, c.key));
    }
    for (Uint8 other : {SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_LEFTSHOULDER})
        EXPECT_TRUE(backend::PadKeys(Button(other, true), &sticks).empty());
}

TEST(Gamepad, BackTypesAltGOnThePressOnly) {
    backend::PadSticks sticks;
    EXPECT_EQ(Keys(backend::PadKeys(Button(SDL_CONTROLLER_BUTTON_BACK, true), &sticks)),
              K(true, VK_MENU) + K(true, 'G') + K(false, 'G') + K(false, VK_MENU));
    EXPECT_TRUE(backend::PadKeys(Button(SDL_CONTROLLER_BUTTON_BACK, false), &sticks).empty());
}

// A stick's path, one axis event after another, and the keys it made.
TEST(Gamepad, StickPressesOncePerPushPastTheDeadZone) {
    struct Step {
        Uint8 axis;
        Sint16 value;
        std::string keys;
    };
    const Step steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 6000, ""},                                 // inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, K(true, VK_RIGHT)},                 // pushed
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, ""},                                // further: no repeat
        {SDL_CONTROLLER_AXIS_LEFTX, 12000, ""},                                // between the limits: still held
        {SDL_CONTROLLER_AXIS_LEFTX, 17000, ""},                                // so no second press
        {SDL_CONTROLLER_AXIS_LEFTX, 3000, K(false, VK_RIGHT)},                 // back
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, K(true, VK_LEFT)},                 // the other way
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, K(false, VK_LEFT) + K(true, VK_RIGHT)},  // flicked across
        {SDL_CONTROLLER_AXIS_LEFTY, -20000, K(true, VK_UP)},                   // the other axis on its own
        {SDL_CONTROLLER_AXIS_LEFTY, 0, K(false, VK_UP)},
        {SDL_CONTROLLER_AXIS_LEFTY, 25000, K(true, VK_DOWN)},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, ""},                               // the right stick does nothing
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, ""},
    };
    backend::PadSticks sticks;
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(Keys(backend::PadKeys(Axis(s.axis, s.value), &sticks)), s.keys);
    }
}

}  // namespace
