// One SDL window shows the 640 x 480 virtual screen, scaled by a whole factor
// with nearest-neighbour pixels, letterboxed in fullscreen. Nothing is drawn
// while nothing changes: the thread sleeps in SDL until input arrives or the
// next timer is due, and only the changed rectangle is uploaded.
#include "platform/backend/sdl/desktop.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/backend/sdl/cursor_picture.h"
#include "platform/backend/sdl/key_map.h"
#include "platform/user/screen.h"

namespace backend {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kMaxScale = 8;

// The largest whole factor whose window fits the usable part of the first
// display, leaving room for a title bar.
int FittingScale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    constexpr int kTitleBar = 32;
    const int scale = std::min(usable.w / kWidth, (usable.h - kTitleBar) / kHeight);
    return std::clamp(scale, 1, kMaxScale);
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether the compositor's socket that WAYLAND_DISPLAY names is there. Asked
// first because the Wayland library prints its own complaints to stderr.
bool WaylandSocketExists(const std::string& display) {
    std::string path = display;
    if (path.front() != '/') {
        const std::string runtime = Environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) return false;
        path = runtime + "/" + display;
    }
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The video drivers the environment points at, in SDL's own order. Left to itself SDL
// would end on drivers that show nothing, and a game nobody can see would run
// until killed. Without either variable only the console's own is worth a try.
std::string DriversToTry(const std::string& wayland, const std::string& x11) {
    if (wayland.empty() && x11.empty()) return "kmsdrm";
    std::string drivers;
    if (!x11.empty()) drivers = "x11";
    if (!wayland.empty() && WaylandSocketExists(wayland)) drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

// Why no display could be opened, as the environment tells it.
std::string NoDisplay(const std::string& wayland, const std::string& x11) {
    if (wayland.empty() && x11.empty()) return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    std::string reason;
    if (!wayland.empty()) reason = "no Wayland compositor answers on WAYLAND_DISPLAY=" + wayland;
    if (!x11.empty()) reason += (reason.empty() ? "" : " and ") + std::string("no X server answers on DISPLAY=") + x11;
    return reason;
}

class Desktop final : public Backend {
public:
    Desktop(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture, int scale)
        : window_(window), renderer_(renderer), texture_(texture), windowScale_(scale) {}

    ~Desktop() override {
        CloseAudio();
        cursors_.Clear();
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    DWORD NowMs() override { return SDL_GetTicks(); }
    DWORD NowSeconds() override { return static_cast<DWORD>(std::time(nullptr)); }

    bool WaitEvent(InputEvent* event, std::optional<DWORD> deadlineMs) override {
        if (pending_) {
            *event = *pending_;
            pending_.reset();
            return true;
        }
        for (;;) {
            SDL_Event e;
            bool got;
            if (deadlineMs) {
                const auto left = static_cast<std::int32_t>(*deadlineMs - NowMs());
                got = left <= 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, left);
            } else {
                got = SDL_WaitEvent(&e);
            }
            if (!got) {
                if (!deadlineMs) continue;  // an error in SDL: wait again rather than spin out
                const auto left = static_cast<std::int32_t>(*deadlineMs - NowMs());
                if (left <= 0) return false;
                continue;
            }
            if (Translate(e, event)) return true;
        }
    }

    void Present(const gdi::Surface& screen, const RECT& dirty) override {
        const RECT r{std::max<LONG>(dirty.left, 0), std::max<LONG>(dirty.top, 0), std::min<LONG>(dirty.right, screen.width),
                     std::min<LONG>(dirty.bottom, screen.height)};
        if (r.right <= r.left || r.bottom <= r.top) return;
        const SDL_Rect area{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
        SDL_UpdateTexture(texture_, &area, screen.Row(area.y) + area.x, screen.width * 4);
        shown_ = true;
        Redraw();
    }

    void ShowCursor(HCURSOR cursor) override { cursors_.Show(cursor, CurrentScale()); }

    void PassTime(DWORD ms) override { SDL_Delay(ms); }

    bool OpenAudio(AudioSource* source, int sampleRate) override {
        CloseAudio();
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{};
        want.freq = sampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = [](void* user, Uint8* stream, int bytes) {
            static_cast<AudioSource*>(user)->Render(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
        };
        want.userdata = source;
        SDL_AudioSpec got;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
        if (audio_ == 0) return false;
        SDL_PauseAudioDevice(audio_, 0);
        return true;
    }

    void CloseAudio() override {
        if (audio_ == 0) return;
        SDL_CloseAudioDevice(audio_);  // waits for the callback to finish
        audio_ = 0;
    }

private:
    // The whole factor the screen is drawn at now (in fullscreen: what fits the monitor).
    int CurrentScale() {
        float sx = 1, sy = 1;
        SDL_RenderGetScale(renderer_, &sx, &sy);
        return std::clamp(static_cast<int>(sx + 0.5f), 1, kMaxScale);
    }

    void Redraw() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (shown_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    void ToggleFullscreen() {
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (full) SDL_SetWindowSize(window_, kWidth * windowScale_, kHeight * windowScale_);
    }

    // The renderer maps mouse positions back through its scale and letterbox;
    // outside the picture they are clamped onto its edge.
    static POINT ScreenPoint(int x, int y) { return POINT{std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1)}; }

    InputEvent Mouse(InputEvent::Kind kind, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        InputEvent e{kind};
        const POINT p = ScreenPoint(x, y);
        e.x = p.x;
        e.y = p.y;
        e.button = button == SDL_BUTTON_RIGHT ? 1 : 0;
        return e;
    }

    bool Translate(const SDL_Event& e, InputEvent* out) {
        switch (e.type) {
            case SDL_QUIT:
                *out = InputEvent{InputEvent::Kind::CloseRequest};
                return true;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        *out = InputEvent{InputEvent::Kind::FocusLost};
                        return true;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        *out = InputEvent{InputEvent::Kind::FocusGained};
                        return true;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        cursors_.Rescale(CurrentScale());
                        Redraw();
                        return false;
                    case SDL_WINDOWEVENT_EXPOSED:
                        Redraw();
                        return false;
                    default:
                        return false;
                }
            case SDL_MOUSEMOTION:
                *out = Mouse(InputEvent::Kind::MouseMove, e.motion.x, e.motion.y);
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return false;
                using K = InputEvent::Kind;
                K kind = e.type == SDL_MOUSEBUTTONUP ? K::ButtonUp : K::ButtonDown;
                if (kind == K::ButtonDown && e.button.button == SDL_BUTTON_LEFT && e.button.clicks >= 2 && e.button.clicks % 2 == 0)
                    kind = K::DoubleClick;
                *out = Mouse(kind, e.button.x, e.button.y, e.button.button);
                return true;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                return TranslateKey(e.key, out);
            case SDL_TEXTINPUT: {
                // A key the window system knows makes its own character
                // (TranslateMessage); only the others are passed on as typed.
                const bool fromKey = keyMakesCharacter_;
                keyMakesCharacter_ = false;
                const unsigned char c = static_cast<unsigned char>(e.text.text[0]);
                if (fromKey || c < 0x20 || c >= 0x7F || e.text.text[1] != '\0') return false;
                *out = InputEvent{InputEvent::Kind::Char};
                out->character = c;
                return true;
            }
            default:
                return false;
        }
    }

    bool TranslateKey(const SDL_KeyboardEvent& k, InputEvent* out) {
        const SDL_Keycode sym = k.keysym.sym;
        const bool down = k.type == SDL_KEYDOWN;
        const bool alt = k.keysym.mod & KMOD_ALT;
        if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
            if (down && !k.repeat) ToggleFullscreen();
            if (down && alt) {
                // Alt was let through when it went down: without another key
                // between, its release would open the menu bar. F11 is that key
                // (it means nothing to the window system).
                *out = InputEvent{InputEvent::Kind::KeyDown};
                out->virtualKey = VK_F11;
                pending_ = InputEvent{InputEvent::Kind::KeyUp};
                pending_->virtualKey = VK_F11;
                return true;
            }
            return false;
        }
        const int vk = VirtualKeyOf(sym);
        if (down) keyMakesCharacter_ = vk != 0 && vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU;
        if (vk == 0) return false;
        *out = InputEvent{down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp};
        out->virtualKey = vk;
        return true;
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    int windowScale_;
    bool shown_ = false;
    bool keyMakesCharacter_ = false;
    std::optional<InputEvent> pending_;  // the second half of a pretend key press
    SDL_AudioDeviceID audio_ = 0;
    CursorPictures cursors_;
};

}  // namespace

std::unique_ptr<Backend> OpenDesktop(const DesktopOptions& options, std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Blocking in WaitEvent is how the program sleeps: keep the screen saver's rules.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A driver the player names is theirs to choose, and its error is SDL's.
    const bool chosenDriver = !Environment("SDL_VIDEODRIVER").empty();
    const std::string wayland = Environment("WAYLAND_DISPLAY");
    const std::string x11 = Environment("DISPLAY");
    if (!chosenDriver) {
        const std::string drivers = DriversToTry(wayland, x11);
        if (drivers.empty()) {
            *error = NoDisplay(wayland, x11);
            return nullptr;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = chosenDriver ? SDL_GetError() : NoDisplay(wayland, x11);
        SDL_Quit();
        return nullptr;
    }
    const int scale = options.scale > 0 ? std::min(options.scale, kMaxScale) : FittingScale();
    SDL_Window* window = SDL_CreateWindow("Floxar", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale, kHeight * scale,
                                          SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        *error = SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight) : nullptr;
    if (texture == nullptr) {
        *error = SDL_GetError();
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    if (options.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(window);
    SDL_StartTextInput();
    return std::make_unique<Desktop>(window, renderer, texture, scale);
}

}  // namespace backend
