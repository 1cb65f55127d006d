// A pad's buttons and left stick become the keys the keyboard would press.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

// A pad plugged in while the game runs, through SDL's own controller layer
// (a virtual pad stands in for a real one): found at the next poll, its
// buttons and stick reach the keys, and with it open the wait wakes to read
// it only while the window has the focus.
TEST(Gamepad, APadPluggedInWhileRunningIsReadByPolling) {
    backend::Gamepads pads;
    pads.Start();
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
    // Left to SDL, an open pad turns its event wait into a 1 ms poll.
    EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_AUTO_UPDATE_JOYSTICKS, SDL_TRUE));
    EXPECT_EQ(pads.PollIntervalMs(true), std::nullopt);

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);

    // Every event polling brings, handled as the desktop handles it.
    backend::PadSticks sticks;
    auto pollKeys = [&] {
        pads.Poll();
        std::vector<InputEvent> keys;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) pads.OnDeviceEvent(e);
            for (const InputEvent& k : backend::PadKeys(e, &sticks)) keys.push_back(k);
        }
        return Keys(keys);
    };
    EXPECT_EQ(pollKeys(), "");
    EXPECT_EQ(pads.PollIntervalMs(true), 20);
    EXPECT_EQ(pads.PollIntervalMs(false), std::nullopt);

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    EXPECT_EQ(pollKeys(), K(true, VK_RETURN));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    EXPECT_EQ(pollKeys(), K(false, VK_RETURN));
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 30000);
    EXPECT_EQ(pollKeys(), K(true, VK_DOWN));

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    pollKeys();
    EXPECT_EQ(pads.PollIntervalMs(true), std::nullopt);
    pads.CloseAll();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
