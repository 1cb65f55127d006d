// Real windows for the drawing tests that need them: a main window of the
// game's client size and the Next window, on the headless window system.
#pragma once

#include <cstdint>

#include "draw/board_painting.h"
#include "draw/flight.h"
#include "draw_fixture.h"
#include "platform/user/screen.h"

// Sets up a main window and a Next window owned by it, and publishes their handles, the status
// height and a save-under bitmap in the global shell. The counters and the shell are shared, so
// only one instance should exist at a time. Posted messages wait until HandlePosted dispatches
// them, and MainProc records the ones tests ask about.
struct TestWindows {
    static constexpr ATOM kMainAtom = 0x7D01;
    static constexpr ATOM kNextAtom = 0x7D02;
    static constexpr int kStatusHeight = 24;
    static inline int setupDoneCount = 0;
    static inline bool sentinelSeen = false;

    static LRESULT MainProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_COMMAND && wParam == 142) ++setupDoneCount;  // CMD_SETUP_DONE
        if (msg == WM_USER) sentinelSeen = true;
        if (msg == WM_PAINT) {
            PaintBoard();
            return 0;
        }
        return DefWindowProc(w, msg, wParam, lParam);
    }

    TestWindows() {
        // Window classes outlive the fixture, so later instances reuse them instead of registering
        // the same atoms again.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = MainProc;
            wc.lpszClassName = MAKEINTATOM(kMainAtom);
            RegisterClass(&wc);
            wc.lpfnWndProc = NextWindowProc;
            wc.lpszClassName = MAKEINTATOM(kNextAtom);
            RegisterClass(&wc);
            registered = true;
        }
        LoadPictures();
        shell.statusHeight = kStatusHeight;
        main = CreateWindow(MAKEINTATOM(kMainAtom), "Floxar", WS_POPUP | WS_VISIBLE, 0, 0, 504, 280 + kStatusHeight, nullptr,
                            nullptr, nullptr, nullptr);
        shell.mainWindow = main;
        next = CreateWindow(MAKEINTATOM(kNextAtom), "Next", WS_POPUP | WS_VISIBLE, 560, 100, 56, 160, main, nullptr, nullptr,
                            nullptr);
        shell.nextWindow = next;
        HDC dc = GetDC(main);
        shell.saveUnderBitmap = CreateCompatibleBitmap(dc, 32, 32);
        ReleaseDC(main, dc);
        setupDoneCount = 0;
    }
    ~TestWindows() {
        DeleteObject(shell.saveUnderBitmap);
        shell.saveUnderBitmap = nullptr;
        // The Next window goes first: destroying its owner would destroy it too, and its handle
        // would then be stale.
        DestroyWindow(next);
        DestroyWindow(main);
        shell.mainWindow = shell.nextWindow = nullptr;
    }
    TestWindows(const TestWindows&) = delete;
    TestWindows& operator=(const TestWindows&) = delete;

    static gdi::Surface Client(HWND w) {
        gdi::Surface s;
        user::CopyClientPixels(w, s);
        return s;
    }

    // Handles what has been posted, up to a marker posted now.
    void HandlePosted() {
        // Posted messages come out in order, so once MainProc sees WM_USER, everything posted
        // earlier has been handled. Messages posted by those handlers land behind the marker and
        // stay queued.
        sentinelSeen = false;
        PostMessage(main, WM_USER, 0, 0);
        MSG msg;
        while (!sentinelSeen && GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    }

    HWND main = nullptr;
    HWND next = nullptr;
};
