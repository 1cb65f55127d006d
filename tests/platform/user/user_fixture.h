// A desk for the window manager's tests: the headless back end with its
// virtual clock, and windows of a class that writes down every message it
// gets before passing it on (or handing it to the test's own handler).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/user/window_system.h"
#include "platform/win.h"

namespace usertest {

struct Seen {
    HWND w;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Returns a result to answer the message itself, nothing to let the
// recording window pass it to DefWindowProc.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline constexpr ATOM kRecorderAtom = 700;
inline constexpr DWORD kFramed = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

class UserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::vector<Seen>& Log();
    static Handler& OnMessage();

    // Messages of one kind that reached w (nullptr: any window), in order.
    static std::vector<Seen> Received(UINT msg, HWND w = nullptr);
    // The messages w received, in order, of the kinds given.
    static std::vector<UINT> Sequence(HWND w, std::initializer_list<UINT> kinds);

    HWND Top(DWORD style, RECT r, HWND owner = nullptr, LPCSTR title = "Test");
    HWND Child(HWND parent, RECT r, int id, DWORD style = WS_CHILD | WS_VISIBLE);

    static MSG Next();              // GetMessage, which must not be the quit message
    static void DispatchAll();      // handles everything waiting, stops before blocking
    static void Input(backend::InputEvent::Kind kind, int x = 0, int y = 0, int vk = 0);

    user::WindowSystem system_;  // each test starts from no windows, classes, timers or input
    std::vector<HWND> windows_;
};

std::uint32_t ScreenPixel(int x, int y);           // 0x00RRGGBB of the composed screen
std::uint32_t ClientPixel(HWND w, int x, int y);   // of the window's own client pixels
void FillClient(HWND w, COLORREF colour);          // through GetDC

}  // namespace usertest
