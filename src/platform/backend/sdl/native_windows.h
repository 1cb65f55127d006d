// The game's top-level windows shown as windows of the desktop: each one a
// borderless SDL window of its own with exactly its pixels, enlarged by a
// whole scale. The virtual screen is the display's usable area divided by
// the scale, its top left at the area's top left.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace backend {

// Copies `area` of `picture` into `out` (a 32-bit surface), each pixel made a
// `scale` x `scale` block, the picture's top left at (`x0`, `y0`) of `out`.
void ScaleInto(const gdi::Surface& picture, const SDL_Rect& area, SDL_Surface* out, int scale, int x0, int y0);

class NativeWindows {
public:
    NativeWindows(const SDL_Rect& usable, int scale) : usable_(usable), scale_(scale) {}
    ~NativeWindows();
    NativeWindows(const NativeWindows&) = delete;
    NativeWindows& operator=(const NativeWindows&) = delete;

    int Scale() const { return scale_; }
    Backend::Extent ScreenSize() const { return Backend::Extent{usable_.w / scale_, usable_.h / scale_}; }

    // Makes the SDL windows match the list: new ones made and shown with their
    // first picture, gone ones destroyed, moved, minimised, restored, raised
    // when they become active, and the changed pixels sent.
    void Present(const std::vector<TopLevel>& windows, const std::vector<RECT>& dirty);

    // The program's icon for the windows of the task bar (32 x 32, 0xAARRGGBB).
    void SetIcon(std::vector<std::uint32_t> argb);

    // The window system's id of an SDL window; 0 when it is none of ours.
    std::uint32_t IdOf(Uint32 sdlWindow) const;
    // A point in an SDL window's pixels, on the virtual screen.
    std::optional<POINT> ScreenPoint(Uint32 sdlWindow, int x, int y) const;
    // The desktop minimised or restored an SDL window of the task bar: its
    // id, or 0 when that is no news to the game (its own doing, an owned window).
    std::uint32_t MinimisedByDesktop(Uint32 sdlWindow, bool minimised);
    // The SDL window was moved by the desktop: its new outer top left on the
    // virtual screen, or nothing when it stands where it was put.
    std::optional<POINT> Moved(Uint32 sdlWindow);
    // Whether the desktop's focus on an SDL window makes the game's window
    // active: only for the windows of the task bar (the main window, help).
    // The window manager hands the focus to owned windows as it shows or
    // restores them; the game activates those itself (a click, a dialog).
    bool ActivatedByFocus(Uint32 sdlWindow) const;
    // The SDL window's pixels are sent again as they are.
    void Expose(Uint32 sdlWindow);
    // Every shown window brought to the front, in the game's order, the
    // active one last with the keyboard.
    void RaiseAll();
    // The SDL window whose caption a press drags; the hit test asks.
    bool Drags(SDL_Window* window, const SDL_Point& at) const;

private:
    struct Native {
        std::uint32_t id = 0;
        SDL_Window* window = nullptr;
        TopLevel::Kind kind = TopLevel::Kind::Main;
        std::uint32_t owner = 0;
        RECT rect{};     // as last handed over, on the virtual screen
        POINT at{};      // where the SDL window stands, on the virtual screen
        RECT drag{};
        bool enabled = true;
        bool active = false;
        bool minimised = false;  // as the game last had it
        bool shownMinimised = false;  // as the window manager has it, as far as we know
        bool hidden = true;  // not mapped: before its first picture, or with its minimised owner
        std::string title;
        bool seen = false;  // in the latest list
        bool gone = false;  // hidden for good, destroyed at the next present
    };

    Native* Find(std::uint32_t id);
    const Native* FindSdl(Uint32 sdlWindow) const;
    Native* Make(const TopLevel& t);
    void Paint(Native& n, const TopLevel& t, const RECT& area);  // area: window pixels
    POINT Place(POINT screen) const { return POINT{usable_.x + screen.x * scale_, usable_.y + screen.y * scale_}; }

    SDL_Rect usable_;
    int scale_;
    std::vector<Native> natives_;  // in the order of the latest list, bottom first
    std::vector<std::uint32_t> icon_;
    std::vector<SDL_Rect> rects_;  // kept between presents: no allocation each time
};

}  // namespace backend
