// One SDL window shows the 640 x 480 virtual screen, scaled by a whole factor
// with nearest-neighbour pixels, letterboxed in fullscreen. Nothing is drawn
// while nothing changes: the thread sleeps in SDL until input arrives or the
// next timer is due. The screen goes through the window's own surface, with
// no GPU stack loaded: only the changed rectangles are scaled, by our own
// loops, and handed to the window system.
#include "platform/backend/sdl/desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "platform/backend/sdl/cursor_picture.h"
#include "platform/backend/sdl/gamepad.h"
#include "platform/backend/sdl/key_map.h"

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

// ALSA writes each error of its configuration to stderr: a machine without
// a sound card would get a dozen lines on the terminal for every try to open
// one. The game says "Cannot open Sound!" itself, so they are dropped, in the
// library SDL loaded (nothing is loaded here that was not there).
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (alsa == nullptr) return;
    using SetHandler = int (*)(decltype(&IgnoreAlsaError));
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
    dlclose(alsa);
}

// Xlib's own handler of a broken display connection ends the program at once,
// before anything could be saved. Ours lets the program save first, says why
// it ends, and ends: Xlib allows no return.
struct DisplayLoss {
    std::function<void()> lastWords;
    std::string display;
};
DisplayLoss& Loss() {
    static DisplayLoss loss;
    return loss;
}

int OnDisplayLost(void*) {
    std::fprintf(stderr, "floxar: the connection to the X display %s was lost (the X server ended or went away); the game ends\n",
                 Loss().display.c_str());
    if (Loss().lastWords) Loss().lastWords();
    std::fflush(stderr);
    _exit(1);
}

// Only an X11 window has such a connection; the handler is set in the Xlib SDL loaded.
void WatchDisplay(SDL_Window* window, std::function<void()> lastWords) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"))) {
        const char* name = std::getenv("DISPLAY");
        Loss() = DisplayLoss{std::move(lastWords), name ? name : ""};
        set(OnDisplayLost);
    }
    dlclose(xlib);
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

// Copies `area` of the screen into `out` (a 32-bit surface), each pixel made
// a `scale` x `scale` block, the picture's top left at (`x0`, `y0`) of `out`.
void ScaleInto(const gdi::Surface& screen, const SDL_Rect& area, SDL_Surface* out, int scale, int x0, int y0) {
    const SDL_PixelFormat* f = out->format;
    const bool same = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF;
    const std::size_t rowBytes = static_cast<std::size_t>(area.w) * scale * 4;
    for (int y = area.y; y < area.y + area.h; ++y) {
        const std::uint32_t* in = screen.Row(y) + area.x;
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

class Desktop final : public DesktopBackend {
public:
    Desktop(SDL_Window* window, int scale, std::function<std::vector<std::uint32_t>()> icon)
        : window_(window), windowScale_(scale), icon_(std::move(icon)) {
        Layout();
    }

    ~Desktop() override {
        CloseAudio();
        cursors_.Clear();
        gamepads_.CloseAll();
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    DWORD NowMs() override { return SDL_GetTicks(); }
    DWORD NowSeconds() override { return static_cast<DWORD>(std::time(nullptr)); }

    bool WaitEvent(InputEvent* event, std::optional<DWORD> deadlineMs) override {
        if (!pending_.empty()) {
            *event = pending_.front();
            pending_.pop_front();
            return true;
        }
        for (;;) {
            const std::optional<int> padMs = gamepads_.PollIntervalMs(SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS);
            SDL_Event e;
            bool got;
            if (deadlineMs) {
                const auto left = static_cast<std::int32_t>(*deadlineMs - NowMs());
                if (left <= 0) {
                    // The message loop looks for input before each message it
                    // hands out: asking the display and the pads once a
                    // millisecond is enough, as it asks again before it sleeps.
                    const Uint32 now = SDL_GetTicks();
                    if (now != lastPumpMs_) {
                        gamepads_.Poll();
                        SDL_PumpEvents();
                    }
                    lastPumpMs_ = now;
                    got = SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
                } else {
                    gamepads_.Poll();
                    got = SDL_WaitEventTimeout(&e, padMs ? std::min<std::int32_t>(left, *padMs) : left);
                }
            } else {
                gamepads_.Poll();
                got = padMs ? SDL_WaitEventTimeout(&e, *padMs) : SDL_WaitEvent(&e);
            }
            if (!got) {
                if (!deadlineMs) continue;  // the pads' turn, or an error in SDL: wait again
                const auto left = static_cast<std::int32_t>(*deadlineMs - NowMs());
                if (left <= 0) return false;
                continue;
            }
            if (Translate(e, event)) return true;
            if (!pending_.empty()) return WaitEvent(event, deadlineMs);
        }
    }

    int WindowScale() const override { return windowScale_; }
    bool Fullscreen() const override { return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP; }

    void Present(const gdi::Surface& screen, const std::vector<RECT>& dirty) override {
        const bool first = screen_ == nullptr;
        screen_ = &screen;
        if (icon_) ShowIcon();
        if (first) {
            // The first picture goes out whole, black border and all, in one
            // update; only then are the pads looked for (SDL scans the
            // devices), so nothing slow stands before it.
            Redraw();
            gamepads_.Start();
            return;
        }
        if (surface_ == nullptr) return;
        shownRects_.clear();
        for (const RECT& d : dirty) {
            const RECT r{std::max<LONG>(d.left, 0), std::max<LONG>(d.top, 0), std::min<LONG>(d.right, std::min(screen.width, kWidth)),
                         std::min<LONG>(d.bottom, std::min(screen.height, kHeight))};
            if (r.right <= r.left || r.bottom <= r.top) continue;
            const SDL_Rect area{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
            ScaleArea(screen, area);
            shownRects_.push_back(SDL_Rect{x0_ + area.x * scale_, y0_ + area.y * scale_, area.w * scale_, area.h * scale_});
        }
        if (!shownRects_.empty()) SDL_UpdateWindowSurfaceRects(window_, shownRects_.data(), static_cast<int>(shownRects_.size()));
    }

    void ShowCursor(const CursorImage* cursor) override { cursors_.Show(cursor, scale_); }

    void PassTime(DWORD ms) override { SDL_Delay(ms); }

    // A paused SDL 2 device still wakes its thread a hundred times a second
    // to play silence, so a device with nothing to play is closed instead, and
    // opened again when a tune starts. Here it is only found: by SDL's list
    // of devices once one has opened in this run, else by opening one (a
    // listed device may still refuse, as on a machine without a sound card).
    bool OpenAudio(AudioSource* source, int sampleRate) override {
        CloseAudio();
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            QuietAlsa();
        }
        audioSource_ = source;
        audioRate_ = sampleRate;
        const int devices = SDL_GetNumAudioDevices(0);
        bool found = devices > 0 && audioOpened_;
        if (!found && devices != 0 && OpenAudioDevice()) {
            CloseAudioDevice();
            found = true;
        }
        if (!found) audioSource_ = nullptr;
        return found;
    }

    void ResumeAudio() override {
        if (audioSource_ == nullptr) return;
        if (audio_ != 0) {
            // The device may have just found the queue dry: it is not any more.
            SDL_LockAudioDevice(audio_);
            audioRanDry_ = false;
            SDL_UnlockAudioDevice(audio_);
            return;
        }
        if (OpenAudioDevice()) SDL_PauseAudioDevice(audio_, 0);
    }

    void CloseAudio() override {
        CloseAudioDevice();
        audioSource_ = nullptr;
    }

private:
    bool OpenAudioDevice() {
        SDL_AudioSpec want{};
        want.freq = audioRate_;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        // About 43 ms a buffer: a tune starts that much later, and the
        // device's thread wakes a quarter as often as with 512.
        want.samples = 2048;
        want.callback = [](void* user, Uint8* stream, int bytes) {
            auto* self = static_cast<Desktop*>(user);
            const bool more = self->audioSource_->Render(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
            // Once: the program's thread closes the device when it reads this.
            if (!more && !self->audioRanDry_) {
                self->audioRanDry_ = true;
                SDL_Event e{};
                e.type = self->audioDryEvent_;
                SDL_PushEvent(&e);
            }
        };
        want.userdata = this;
        SDL_AudioSpec got;
        audioRanDry_ = false;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
        if (audio_ != 0) audioOpened_ = true;
        return audio_ != 0;
    }

    void CloseAudioDevice() {
        if (audio_ == 0) return;
        SDL_CloseAudioDevice(audio_);  // waits for the callback to finish
        audio_ = 0;
    }

    // The device said it ran dry; unless a tune started since, close it.
    void OnAudioDry() {
        if (audio_ == 0) return;
        SDL_LockAudioDevice(audio_);
        const bool dry = audioRanDry_;
        SDL_UnlockAudioDevice(audio_);
        if (dry) CloseAudioDevice();
    }

    // The program registers its icon after the window opens: the first
    // picture it shows comes after that.
    void ShowIcon() {
        std::vector<std::uint32_t> argb = icon_();
        icon_ = nullptr;
        if (argb.size() != 32 * 32) return;
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), 32, 32, 32, 32 * 4, SDL_PIXELFORMAT_ARGB8888);
        if (picture == nullptr) return;
        SDL_SetWindowIcon(window_, picture);
        SDL_FreeSurface(picture);
    }

    void ScaleArea(const gdi::Surface& screen, const SDL_Rect& area) {
        const bool lock = SDL_MUSTLOCK(surface_);
        if (lock && SDL_LockSurface(surface_) != 0) return;
        ScaleInto(screen, area, surface_, scale_, x0_, y0_);
        if (lock) SDL_UnlockSurface(surface_);
    }

    // The window's surface (new after each change of size), the largest whole
    // factor that fits it, and the picture centred on black.
    void Layout() {
        surface_ = SDL_GetWindowSurface(window_);
        if (surface_ == nullptr) return;
        // Its first picture is written at once: no fault for each page.
        gdi::PrefaultForWriting(surface_->pixels, static_cast<std::size_t>(surface_->pitch) * surface_->h);
        scale_ = std::clamp(std::min(surface_->w / kWidth, surface_->h / kHeight), 1, kMaxScale);
        x0_ = std::max(0, (surface_->w - kWidth * scale_) / 2);
        y0_ = std::max(0, (surface_->h - kHeight * scale_) / 2);
        if (surface_->w < kWidth * scale_ || surface_->h < kHeight * scale_) {
            // Smaller than one screen (a window manager squeezed it): show the top left.
            x0_ = y0_ = 0;
        }
    }

    // Everything again: the first picture, and after an expose or a change
    // of size. The window is shown with its first picture: mapped earlier,
    // it would stand empty while the game sets up, and every question the
    // game asks the display meanwhile would wait behind whatever the
    // display does with a new window.
    void Redraw() {
        if (surface_ == nullptr || screen_ == nullptr) return;
        PaintWhole();
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN) {
            SDL_ShowWindow(window_);
            if (SDL_UpdateWindowSurface(window_) == 0) return;
            // Shown in fullscreen, the window took the display's size and
            // its surface went with the old one.
            Layout();
            if (surface_ == nullptr) return;
            PaintWhole();
        }
        SDL_UpdateWindowSurface(window_);
    }

    void PaintWhole() {
        const int w = std::min({kWidth, screen_->width, (surface_->w - x0_) / scale_});
        const int h = std::min({kHeight, screen_->height, (surface_->h - y0_) / scale_});
        // Black only where the picture leaves a border.
        if (x0_ != 0 || y0_ != 0 || w * scale_ != surface_->w || h * scale_ != surface_->h)
            SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
        if (w > 0 && h > 0) ScaleArea(*screen_, SDL_Rect{0, 0, w, h});
    }

    void ToggleFullscreen() {
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (full) SDL_SetWindowSize(window_, kWidth * windowScale_, kHeight * windowScale_);
    }

    // Window pixels back to screen pixels; outside the picture they are
    // clamped onto its edge.
    POINT ScreenPoint(int x, int y) const {
        return POINT{std::clamp((x - x0_) / scale_, 0, kWidth - 1), std::clamp((y - y0_) / scale_, 0, kHeight - 1)};
    }

    InputEvent Mouse(InputEvent::Kind kind, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        InputEvent e{kind};
        const POINT p = ScreenPoint(x, y);
        e.x = p.x;
        e.y = p.y;
        e.button = button == SDL_BUTTON_RIGHT ? 1 : 0;
        return e;
    }

    bool Translate(const SDL_Event& e, InputEvent* out) {
        if (e.type == audioDryEvent_) {
            OnAudioDry();
            return false;
        }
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
                        Layout();
                        cursors_.Rescale(scale_);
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
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                gamepads_.OnDeviceEvent(e);
                return false;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION:
                for (const InputEvent& key : PadKeys(e, &sticks_)) pending_.push_back(key);
                return false;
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
                pending_.push_back(InputEvent{InputEvent::Kind::KeyUp});
                pending_.back().virtualKey = VK_F11;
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
    int windowScale_;  // the factor asked for, kept when leaving fullscreen
    std::function<std::vector<std::uint32_t>()> icon_;  // empty once the icon is shown or cannot be
    SDL_Surface* surface_ = nullptr;  // the window's, owned by SDL
    int scale_ = 1;
    int x0_ = 0, y0_ = 0;  // the picture's top left in the window
    const gdi::Surface* screen_ = nullptr;  // the window system's image, kept alive by it
    std::vector<SDL_Rect> shownRects_;     // kept between presents: no allocation each time
    bool keyMakesCharacter_ = false;
    std::deque<InputEvent> pending_;  // the rest of a pretend key press or a pad's keys
    SDL_AudioDeviceID audio_ = 0;
    AudioSource* audioSource_ = nullptr;
    int audioRate_ = 0;
    bool audioOpened_ = false;  // a device has opened in this run
    std::atomic<bool> audioRanDry_{false};  // set by the device's thread, under its lock
    Uint32 audioDryEvent_ = SDL_RegisterEvents(1);
    Uint32 lastPumpMs_ = 0;  // when a look for input last asked the display
    CursorPictures cursors_;
    Gamepads gamepads_;
    PadSticks sticks_;
};

}  // namespace

std::unique_ptr<DesktopBackend> OpenDesktop(const DesktopOptions& options, std::string* error) {
    // The window's surface is written by the CPU and sent as it is: without
    // this SDL would load a GPU stack just to copy it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    int scale = options.scale > 0 ? std::min(options.scale, kMaxScale) : FittingScale();
    if (options.scale > 0 && options.fitScale) scale = std::min(scale, FittingScale());
    SDL_Window* window = SDL_CreateWindow("Floxar", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale, kHeight * scale,
                                          SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        *error = SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    // Shown with the first picture (Desktop::Redraw).
    if (options.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (SDL_GetWindowSurface(window) == nullptr) {
        *error = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    WatchDisplay(window, options.displayLost);
    SDL_StartTextInput();
    return std::make_unique<Desktop>(window, scale, options.icon);
}

}  // namespace backend
