// Each top-level window of the game in an SDL window of its own. The windows
// have no frame from the window manager: the period frame and caption are in
// their pixels. A press on the period caption is handed to the window
// manager as the start of a move (the hit test), so it moves the window as
// any window of the desktop is moved; where it lands comes back as a move.
#include "platform/backend/sdl/native_windows.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace backend {
namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Rounds towards minus infinity: a window may stand left of or above the screen.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point* at, void* data) {
    return static_cast<const NativeWindows*>(data)->Drags(window, *at) ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

const TopLevel* InList(const std::vector<TopLevel>& windows, std::uint32_t id) {
    for (const TopLevel& t : windows)
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace

void ScaleInto(const gdi::Surface& picture, const SDL_Rect& area, SDL_Surface* out, int scale, int x0, int y0) {
    const SDL_PixelFormat* f = out->format;
    const bool same = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF;
    const std::size_t rowBytes = static_cast<std::size_t>(area.w) * scale * 4;
    for (int y = area.y; y < area.y + area.h; ++y) {
        const std::uint32_t* in = picture.Row(y) + area.x;
        auto* first = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(out->pixels) + static_cast<std::ptrdiff_t>(y0 + y * scale) * out->pitch) +
                      x0 + area.x * scale;
        std::uint32_t* o = first;
        for (int x = 0; x < area.w; ++x) {
            const std::uint32_t p = same ? in[x] : SDL_MapRGB(f, static_cast<Uint8>(in[x] >> 16), static_cast<Uint8>(in[x] >> 8), static_cast<Uint8>(in[x]));
            for (int k = 0; k < scale; ++k) *o++ = p;
        }
        for (int k = 1; k < scale; ++k)
            std::memcpy(reinterpret_cast<Uint8*>(first) + static_cast<std::ptrdiff_t>(k) * out->pitch, first, rowBytes);
    }
}

NativeWindows::~NativeWindows() {
    // Owned windows first: their owners outlive them.
    for (auto it = natives_.rbegin(); it != natives_.rend(); ++it) SDL_DestroyWindow(it->window);
}

NativeWindows::Native* NativeWindows::Find(std::uint32_t id) {
    for (Native& n : natives_)
        if (!n.gone && n.id == id) return &n;
    return nullptr;
}

const NativeWindows::Native* NativeWindows::FindSdl(Uint32 sdlWindow) const {
    for (const Native& n : natives_)
        if (!n.gone && SDL_GetWindowID(n.window) == sdlWindow) return &n;
    return nullptr;
}

NativeWindows::Native* NativeWindows::Make(const TopLevel& t) {
    const int width = static_cast<int>(t.rect.right - t.rect.left), height = static_cast<int>(t.rect.bottom - t.rect.top);
    const POINT at = Place(POINT{t.rect.left, t.rect.top});
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    using Kind = TopLevel::Kind;
    // Only the program's own windows stand in the task bar; an open menu is
    // no window of the window manager's at all.
    if (t.kind == Kind::Owned) flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (t.kind == Kind::Popup) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU;
    SDL_Window* window = SDL_CreateWindow(t.title, at.x, at.y, std::max(1, width * scale_), std::max(1, height * scale_), flags);
    if (window == nullptr) return nullptr;
    if (t.kind != Kind::Main)
        if (Native* owner = Find(t.owner)) SDL_SetWindowModalFor(window, owner->window);  // transient for its owner
    SDL_SetWindowHitTest(window, HitTest, this);
    if (t.kind == Kind::Main && icon_.size() == 32 * 32) {
        if (SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(icon_.data(), 32, 32, 32, 32 * 4, SDL_PIXELFORMAT_ARGB8888)) {
            SDL_SetWindowIcon(window, picture);
            SDL_FreeSurface(picture);
        }
    }
    Native n;
    n.id = t.id;
    n.window = window;
    n.kind = t.kind;
    n.owner = t.owner;
    n.rect = t.rect;
    n.at = POINT{t.rect.left, t.rect.top};
    n.title = t.title;
    natives_.push_back(std::move(n));
    return &natives_.back();
}

void NativeWindows::SetIcon(std::vector<std::uint32_t> argb) {
    icon_ = std::move(argb);
    if (icon_.size() != 32 * 32) return;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(icon_.data(), 32, 32, 32, 32 * 4, SDL_PIXELFORMAT_ARGB8888);
    if (picture == nullptr) return;
    for (const Native& n : natives_)
        if (n.kind == TopLevel::Kind::Main) SDL_SetWindowIcon(n.window, picture);
    SDL_FreeSurface(picture);
}

void NativeWindows::Paint(Native& n, const TopLevel& t, const RECT& area) {
    SDL_Surface* surface = SDL_GetWindowSurface(n.window);
    if (surface == nullptr || t.pixels == nullptr) return;
    const RECT r = Intersect(area, RECT{0, 0, std::min(t.pixels->width, surface->w / scale_), std::min(t.pixels->height, surface->h / scale_)});
    if (Empty(r)) return;
    const SDL_Rect a{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) != 0) return;
    ScaleInto(*t.pixels, a, surface, scale_, 0, 0);
    if (lock) SDL_UnlockSurface(surface);
    rects_.push_back(SDL_Rect{a.x * scale_, a.y * scale_, a.w * scale_, a.h * scale_});
}

void NativeWindows::Present(const std::vector<TopLevel>& windows, const std::vector<RECT>& dirty) {
    // Windows hidden at the last present go now. Destroyed at once, one could
    // still be the window another thread of SDL wakes this one through (a
    // sound device that ran dry) and the X server would refuse the message.
    for (auto it = natives_.rbegin(); it != natives_.rend(); ++it)
        if (it->gone) SDL_DestroyWindow(it->window);
    std::erase_if(natives_, [](const Native& n) { return n.gone; });
    for (Native& n : natives_) n.seen = false;
    std::vector<std::uint32_t> order;
    order.reserve(windows.size());
    for (const TopLevel& t : windows) {
        Native* n = Find(t.id);
        const bool fresh = n == nullptr;
        if (fresh) n = Make(t);
        if (n == nullptr) continue;
        n->seen = true;
        order.push_back(t.id);
        const int width = static_cast<int>(t.rect.right - t.rect.left), height = static_cast<int>(t.rect.bottom - t.rect.top);
        bool whole = fresh;
        if (!t.minimised) {
            int w = 0, h = 0;
            SDL_GetWindowSize(n->window, &w, &h);
            if (w != width * scale_ || h != height * scale_) {
                SDL_SetWindowSize(n->window, std::max(1, width * scale_), std::max(1, height * scale_));
                whole = true;
            }
            if (t.rect.left != n->at.x || t.rect.top != n->at.y) {
                const POINT at = Place(POINT{t.rect.left, t.rect.top});
                SDL_SetWindowPosition(n->window, at.x, at.y);
                n->at = POINT{t.rect.left, t.rect.top};
            }
            n->rect = t.rect;
        }
        n->drag = t.drag;
        n->enabled = t.enabled;
        if (n->title != t.title) {
            n->title = t.title;
            SDL_SetWindowTitle(n->window, t.title);
        }

        // Owned windows go with their owner to the task bar and back.
        const TopLevel* owner = t.kind == TopLevel::Kind::Main ? nullptr : InList(windows, t.owner);
        const bool ownerAway = owner != nullptr && owner->minimised;
        rects_.clear();
        if (!t.minimised) {
            if (whole) {
                Paint(*n, t, RECT{0, 0, width, height});
            } else {
                for (const RECT& d : dirty) {
                    const RECT r = Intersect(d, t.rect);
                    if (!Empty(r)) Paint(*n, t, RECT{r.left - t.rect.left, r.top - t.rect.top, r.right - t.rect.left, r.bottom - t.rect.top});
                }
            }
        }
        // Only a change the game made is passed on: the window manager may
        // have gone ahead of a game that has not yet heard of its change.
        if (t.minimised && !n->minimised) {
            if (n->hidden) {
                SDL_ShowWindow(n->window);
                n->hidden = false;
            }
            if (!n->shownMinimised) SDL_MinimizeWindow(n->window);
            n->minimised = n->shownMinimised = true;
        } else if (!t.minimised && n->minimised) {
            if (n->shownMinimised) SDL_RestoreWindow(n->window);
            n->minimised = n->shownMinimised = false;
            SDL_UpdateWindowSurface(n->window);
        } else if (!t.minimised && n->hidden && !ownerAway) {
            // Shown with its first picture, never empty.
            SDL_ShowWindow(n->window);
            n->hidden = false;
            SDL_UpdateWindowSurface(n->window);
        } else if (ownerAway && !n->hidden) {
            SDL_HideWindow(n->window);
            n->hidden = true;
        } else if (!rects_.empty() && !n->hidden) {
            SDL_UpdateWindowSurfaceRects(n->window, rects_.data(), static_cast<int>(rects_.size()));
        }
        // The window the game makes active comes to the front with the keyboard.
        if (t.active && (!n->active || fresh) && !n->hidden && !t.minimised) SDL_RaiseWindow(n->window);
        n->active = t.active;
    }
    // Gone: hidden or destroyed by the game; taken off the screen now, destroyed at the next present.
    for (Native& n : natives_) {
        if (n.seen) continue;
        SDL_HideWindow(n.window);
        n.hidden = n.gone = true;
    }
    std::stable_sort(natives_.begin(), natives_.end(), [&order](const Native& a, const Native& b) {
        return std::find(order.begin(), order.end(), a.id) < std::find(order.begin(), order.end(), b.id);
    });
}

std::uint32_t NativeWindows::IdOf(Uint32 sdlWindow) const {
    const Native* n = FindSdl(sdlWindow);
    return n ? n->id : 0;
}

std::optional<POINT> NativeWindows::ScreenPoint(Uint32 sdlWindow, int x, int y) const {
    const Native* n = FindSdl(sdlWindow);
    if (n == nullptr) return std::nullopt;
    return POINT{n->at.x + FloorDiv(x, scale_), n->at.y + FloorDiv(y, scale_)};
}

std::optional<POINT> NativeWindows::Moved(Uint32 sdlWindow) {
    for (Native& n : natives_) {
        if (SDL_GetWindowID(n.window) != sdlWindow) continue;
        if (n.minimised || n.hidden) return std::nullopt;
        int x = 0, y = 0;
        SDL_GetWindowPosition(n.window, &x, &y);
        const POINT at{FloorDiv(x - usable_.x, scale_), FloorDiv(y - usable_.y, scale_)};
        if (at.x == n.at.x && at.y == n.at.y) return std::nullopt;
        n.at = at;
        return at;
    }
    return std::nullopt;
}

std::uint32_t NativeWindows::MinimisedByDesktop(Uint32 sdlWindow, bool minimised) {
    for (Native& n : natives_) {
        if (SDL_GetWindowID(n.window) != sdlWindow) continue;
        if (n.gone || n.kind != TopLevel::Kind::Main || n.shownMinimised == minimised) return 0;
        n.shownMinimised = minimised;
        return n.id;
    }
    return 0;
}

bool NativeWindows::ActivatedByFocus(Uint32 sdlWindow) const {
    const Native* n = FindSdl(sdlWindow);
    return n != nullptr && n->kind == TopLevel::Kind::Main;
}

void NativeWindows::Expose(Uint32 sdlWindow) {
    if (const Native* n = FindSdl(sdlWindow); n && !n->hidden) SDL_UpdateWindowSurface(n->window);
}

void NativeWindows::RaiseAll() {
    const Native* active = nullptr;
    for (const Native& n : natives_) {
        if (n.hidden || n.minimised) continue;
        if (n.active) active = &n;
        else SDL_RaiseWindow(n.window);
    }
    if (active) SDL_RaiseWindow(active->window);
}

bool NativeWindows::Drags(SDL_Window* window, const SDL_Point& at) const {
    for (const Native& n : natives_) {
        if (n.window != window) continue;
        const int x = at.x / scale_, y = at.y / scale_;
        return n.enabled && !Empty(n.drag) && x >= n.drag.left && x < n.drag.right && y >= n.drag.top && y < n.drag.bottom;
    }
    return false;
}

}  // namespace backend
