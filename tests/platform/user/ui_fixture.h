// A small desktop for the window-system UI tests: the headless back end
// driven step by step. Each step runs when the program would block (inside
// whatever modal loop is running) and usually queues some input.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/start.h"
#include "platform/user/modal.h"
#include "platform/win.h"

namespace uitest {

using backend::InputEvent;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartWindowSystem();
        backend::Headless().Reset();
        backend::SetBackend(&backend::Headless());
        backend::Headless().SetIdleHandler([this] { return Idle(); });
    }

    void TearDown() override {
        backend::Headless().SetIdleHandler(nullptr);
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
            if (IsWindow(*it)) DestroyWindow(*it);
        // Let go of keys a test left down.
        for (int vk : {VK_MENU, VK_CONTROL, VK_SHIFT})
            if (GetKeyState(vk) < 0) Event(InputEvent::Kind::KeyUp, vk);
    }

    // A step runs once the program has handled everything queued before it.
    void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }

    void Event(InputEvent::Kind kind, int vk = 0, unsigned ch = 0, int x = 0, int y = 0) {
        InputEvent e{kind};
        e.virtualKey = vk;
        e.character = ch;
        e.x = x;
        e.y = y;
        backend::Headless().QueueInput(e);
    }
    void Press(int vk) {
        Event(InputEvent::Kind::KeyDown, vk);
        Event(InputEvent::Kind::KeyUp, vk);
    }
    // "Alt+G", "Shift+Tab", "Ctrl+N": modifiers held around the key.
    void Key(int vk, std::vector<int> modifiers = {}) {
        for (int m : modifiers) Event(InputEvent::Kind::KeyDown, m);
        Press(vk);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) Event(InputEvent::Kind::KeyUp, *it);
    }
    void Type(const std::string& text) {
        for (char c : text) Event(InputEvent::Kind::Char, 0, static_cast<unsigned char>(c));
    }
    void Click(POINT screen) {
        Event(InputEvent::Kind::MouseMove, 0, 0, screen.x, screen.y);
        Event(InputEvent::Kind::ButtonDown, 0, 0, screen.x, screen.y);
        Event(InputEvent::Kind::ButtonUp, 0, 0, screen.x, screen.y);
    }

    HWND Keep(HWND w) {
        windows_.push_back(w);
        return w;
    }

    // Writes the composed screen beside the test binaries, for a person to look at.
    void Screenshot(const std::string& name);

    bool stepsLeft() const { return !steps_.empty(); }

private:
    backend::HeadlessBackend::IdleResult Idle() {
        if (steps_.empty()) {
            ADD_FAILURE() << "the program waited with no step left; ending its modal loops";
            user::EndModalsAsOk();
            PostQuitMessage(0);
            return backend::HeadlessBackend::IdleResult::Wake;
        }
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
        return backend::HeadlessBackend::IdleResult::Wake;  // a step may queue nothing: look again either way
    }

    std::deque<std::function<void()>> steps_;
    std::vector<HWND> windows_;
};

// A plain top-level window that keeps what it was told.
struct Recorder {
    std::vector<UINT> commands;
    std::vector<UINT> sysCommands;
    int idleWithF1 = 0;
    int initMenus = 0;
};
Recorder& Recorded();
HWND MakeOwnerWindow(LPCSTR caption, int menuId, int x = 40, int y = 40, int width = 300, int height = 200);

}  // namespace uitest
