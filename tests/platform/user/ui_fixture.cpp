/*
 * Makes a top-level window whose procedure notes commands, system commands, menu openings and F1
 * presses in one record shared by the whole process. MakeOwnerWindow empties that record before it
 * creates the window, so a test reads only what its own window was told. The screenshot helper
 * composes the screen into a surface and writes it as a PNG.
 */
#include "ui_fixture.h"

#include "platform/backend/headless/png_file.h"
#include "platform/user/screen.h"

namespace uitest {

Recorder& Recorded() {
    static Recorder r;
    return r;
}

namespace {

LRESULT OwnerProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        Recorded().commands.push_back(wParam);
        return 0;
    case WM_INITMENU:
        ++Recorded().initMenus;
        return 0;
    case WM_ENTERIDLE:
        // As the game does it: F1 on a highlighted item chooses it.
        if (wParam == MSGF_MENU && GetKeyState(VK_F1) < 0) {
            ++Recorded().idleWithF1;
            PostMessage(w, WM_KEYDOWN, VK_RETURN, 0);
        }
        return 0;
    case WM_SYSCOMMAND:
        Recorded().sysCommands.push_back(wParam);
        return DefWindowProc(w, msg, wParam, lParam);
    default:
        return DefWindowProc(w, msg, wParam, lParam);
    }
}

}  // namespace

HWND MakeOwnerWindow(LPCSTR caption, int menuId, int x, int y, int width, int height) {
    // Kept across calls so that the class is registered only once.
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_APPWORKSPACE + 1));
        wc.lpszClassName = MAKEINTATOM(900);
        atom = RegisterClass(&wc);
    }
    Recorded() = Recorder{};
    HMENU menu = menuId ? LoadMenu(nullptr, menuId) : nullptr;
    HWND w = CreateWindow(MAKEINTATOM(900), caption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, width, height, nullptr,
                          menu, nullptr, nullptr);
    ShowWindow(w, SW_SHOWNORMAL);
    return w;
}

void UiTest::Screenshot(const std::string& name) {
    gdi::Surface screen;
    user::ComposeScreen(screen, false);
    script::WritePng(std::string(FLOXAR_BINARY_DIR) + "/" + name + ".png", screen);
}

}  // namespace uitest
