// The window manager's own records: registered classes and live windows.
// A window handle is a small number (1..65535) naming a slot of the table;
// freed numbers are handed out again oldest first, so a stale handle is
// unlikely to name a new window soon.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/window_system.h"
#include "platform/win.h"

namespace user {

struct WindowClass {
    ATOM atom = 0;
    std::string name;  // empty for a class registered by integer atom
    UINT style = 0;
    WNDPROC proc = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    int menuId = 0;
};

// What a window's class keeps for each of its windows (a button's check, a
// dialog's procedure): made by the class, freed with the window.
struct ClassData {
    virtual ~ClassData() = default;
};

struct Window {
    HWND handle = nullptr;
    std::uint64_t serial = 0;  // creation order
    const WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    std::string text;
    HWND parent = nullptr;  // child windows only
    HWND owner = nullptr;   // top-level windows only
    int id = 0;             // child windows: the control id
    HMENU menu = nullptr;   // top-level windows: the menu bar
    HINSTANCE instance = nullptr;

    // Outer rectangle: screen coordinates for a top-level window, the
    // parent's client coordinates for a child.
    RECT rect{};
    RECT normalRect{};  // where a minimised window goes back to
    bool destroying = false;
    bool created = false;  // WM_CREATE has been answered

    std::vector<HWND> children;  // bottom of the z-order first

    gdi::Region update;  // client coordinates
    bool eraseWanted = false;
    bool frameDirty = true;

    gdi::Surface surface;  // top-level windows only: the whole outer rectangle

    std::unique_ptr<ClassData> classData;
    HFONT controlFont = nullptr;  // a system control's WM_SETFONT; not ours to delete

    bool Visible() const { return (style & WS_VISIBLE) != 0; }
    bool Enabled() const { return (style & WS_DISABLED) == 0; }
    bool Child() const { return (style & WS_CHILD) != 0; }
    bool Minimised() const { return (style & WS_MINIMIZE) != 0; }
};

// Classes (classes.cpp).
const WindowClass* FindClass(LPCSTR nameOrAtom);

// The window behind a handle, nullptr for anything else (windows.cpp).
Window* Find(HWND w);
Window& Get(HWND w);  // w must be live

// The class data of kind T that window w keeps; nullptr for a window that
// keeps none, or another kind, and for anything that is not a window.
template <class T>
T* ClassDataOf(HWND w) {
    Window* win = Find(w);
    return win ? dynamic_cast<T*>(win->classData.get()) : nullptr;
}

// Gives live window w fresh class data of kind T.
template <class T>
T& MakeClassData(HWND w) {
    auto data = std::make_unique<T>();
    T& made = *data;
    Get(w).classData = std::move(data);
    return made;
}

// Every top-level window, bottom of the z-order first.
const std::vector<HWND>& TopLevelOrder();
void BringToTop(HWND topLevel);  // with its owned windows above it
HWND TopLevelOf(HWND w);
bool IsAncestor(HWND ancestor, HWND w);  // true also when they are the same
bool ReallyVisible(HWND w);              // itself and every ancestor visible

// The window under a screen point: the topmost visible top-level window
// there, then down through its visible children; a disabled child leaves the
// point to its parent. nullptr over the bare desktop.
HWND WindowAt(POINT screen);

// Every live window, parents before their children, top-level windows in
// z-order from the bottom: the order in which windows are painted.
std::vector<HWND> AllWindowsPaintOrder();

}  // namespace user
