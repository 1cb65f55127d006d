// One SDL window shows the 640 x 480 virtual screen, scaled by a whole factor
// with nearest-neighbour pixels, letterboxed in fullscreen. Nothing is drawn
// while nothing changes: the thread sleeps in SDL until input arrives or the
// next timer is due. The screen goes through the window's own surface, with
// no GPU stack loaded: only the changed rectangles are scaled, by our own
// loops, and handed to the window system.
#include "platform/backend/sdl/desktop.h"

#include <SDL.h>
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
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "platform/backend/sdl/cursor_picture.h"
#include "platform/backend/sdl/gamepad.h"
#include "platform/backend/sdl/key_map.h"
#include "platform/backend/sdl/native_windows.h"
#include "platform/gdi/code_page.h"

namespace backend {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kMaxScale = 8;

// The usable part of the first display: without panels and task bars.
SDL_Rect UsableArea() {
    SDL_Rect usable{0, 0, kWidth, kHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) SDL_GetDisplayBounds(0, &usable);
    return usable;
}

// The largest whole factor at which `width` x `height` (virtual pixels, and
// room for a title bar for the box's window) fits the usable area.
int FittingScale(int width, int height, int titleBar) {
    const SDL_Rect usable = UsableArea();
    const int scale = std::min(usable.w / width, (usable.h - titleBar) / height);
    return std::clamp(scale, 1, kMaxScale);
}

// The scale asked for, or the largest that fits where none was, or where a
// remembered one no longer fits.
int ChosenScale(const DesktopOptions& options, int width, int height, int titleBar) {
    const int fitting = FittingScale(width, height, titleBar);
    if (options.scale <= 0) return fitting;
    const int scale = std::min(options.scale, kMaxScale);
    return options.fitScale ? std::min(scale, fitting) : scale;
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

// SDL wakes the thread waiting for events from another thread (a sound device
// that ran dry) with a message to its newest window, over a connection of its
// own. When the game has just let that window go (a menu closed), the X
// server refuses the message to a window that is no more, and Xlib's default
// handler would end the program for it; the waiting thread is awake anyway.
// Every other error goes to the handler that was there. Taken from the Xlib
// SDL loaded, as for ALSA: nothing is loaded here that was not there.
// (Xlib's header is not included: its macros would name half of this file.)
struct XErrorEvent {  // Xlib's, as far as it is read here
    int type;
    void* display;
    unsigned long resourceid;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
};
using XErrorHandler = int (*)(void*, XErrorEvent*);
XErrorHandler xErrorsBefore = nullptr;

int IgnoreWakeToGoneWindow(void* display, XErrorEvent* error) {
    constexpr unsigned char kBadWindow = 3, kSendEvent = 25;
    if (error->error_code == kBadWindow && error->request_code == kSendEvent) return 0;
    return xErrorsBefore ? xErrorsBefore(display, error) : 0;
}

void SurviveWakeToGoneWindow() {
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"))) xErrorsBefore = set(IgnoreWakeToGoneWindow);
    dlclose(xlib);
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
void WatchDisplay(std::function<void()> lastWords) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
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

class Desktop final : public DesktopBackend {
public:
    // The box: one window showing the whole virtual screen.
    Desktop(SDL_Window* window, int scale, std::function<std::vector<std::uint32_t>()> icon)
        : window_(window), windowScale_(scale), icon_(std::move(icon)) {
        Layout();
    }
    // Each window of the game a window of the desktop.
    Desktop(std::unique_ptr<NativeWindows> natives, std::function<std::vector<std::uint32_t>()> icon)
        : windowScale_(natives->Scale()), icon_(std::move(icon)), natives_(std::move(natives)) {
        scale_ = windowScale_;
    }

    ~Desktop() override {
        CloseAudio();
        cursors_.Clear();
        gamepads_.CloseAll();
        natives_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    Extent ScreenSize() const override { return natives_ ? natives_->ScreenSize() : Extent{kWidth, kHeight}; }
    bool ShowsWindows() const override { return natives_ != nullptr; }

    void StartFullscreen() override { startFullscreen_ = true; }

    void PresentWindows(const std::vector<TopLevel>& windows, const std::vector<RECT>& dirty) override {
        if (icon_) {
            natives_->SetIcon(icon_());
            icon_ = nullptr;
        }
        const bool first = !presented_;
        presented_ = true;
        natives_->Present(windows, dirty);
        if (first) {
            if (startFullscreen_) ToggleBackdrop();
            // Pads are looked for only once the first picture is out (SDL scans the devices).
            gamepads_.Start();
        }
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
            const std::optional<int> padMs = gamepads_.PollIntervalMs(HasFocus());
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
    bool Fullscreen() const override {
        return natives_ ? backdrop_ != nullptr : (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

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
    // One of the program's windows has the keyboard.
    bool HasFocus() const {
        if (window_) return SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS;
        SDL_Window* focus = SDL_GetKeyboardFocus();
        return focus != nullptr && natives_->IdOf(SDL_GetWindowID(focus)) != 0;
    }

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
        if (natives_) {
            ToggleBackdrop();
            return;
        }
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (full) SDL_SetWindowSize(window_, kWidth * windowScale_, kHeight * windowScale_);
    }

    // Window pixels back to screen pixels; outside the picture they are
    // clamped onto its edge.
    POINT ScreenPoint(int x, int y) const {
        return POINT{std::clamp((x - x0_) / scale_, 0, kWidth - 1), std::clamp((y - y0_) / scale_, 0, kHeight - 1)};
    }

    // False for a point of a window that is not (or no longer) the game's.
    bool Mouse(InputEvent::Kind kind, Uint32 window, int x, int y, Uint8 button, InputEvent* out) const {
        InputEvent e{kind};
        std::optional<POINT> p;
        if (natives_)
            p = natives_->ScreenPoint(window, x, y);
        else
            p = ScreenPoint(x, y);
        if (!p) return false;
        e.x = p->x;
        e.y = p->y;
        e.button = button == SDL_BUTTON_RIGHT ? 1 : 0;
        *out = e;
        return true;
    }

    // The black window that stands behind the game's windows in fullscreen,
    // over the whole display. It is never in front of them: it gives the
    // keyboard back to the game whenever it gets it.
    void ToggleBackdrop() {
        if (backdrop_) {
            SDL_DestroyWindow(backdrop_);
            backdrop_ = nullptr;
            return;
        }
        SDL_Rect display;
        if (SDL_GetDisplayBounds(0, &display) != 0) return;
        backdrop_ = SDL_CreateWindow("", display.x, display.y, display.w, display.h,
                                     SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_HIDDEN);
        if (backdrop_ == nullptr) return;
        if (SDL_Surface* surface = SDL_GetWindowSurface(backdrop_)) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
            SDL_ShowWindow(backdrop_);
            SDL_UpdateWindowSurface(backdrop_);
        }
        natives_->RaiseAll();
    }

    // Whether a window's focus goes to another of the program's windows: the
    // desktop takes it from one and gives it to the other in one go.
    bool FocusStaysWithUs() {
        for (int tries = 0; tries < 10; ++tries) {
            SDL_PumpEvents();
            SDL_Event queued[32];
            const int n = SDL_PeepEvents(queued, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
            for (int i = 0; i < n; ++i)
                if (queued[i].window.event == SDL_WINDOWEVENT_FOCUS_GAINED) return true;
            if (HasFocus()) return true;
            SDL_Delay(10);
        }
        return false;
    }

    // An event about one of the desktop's windows of the game.
    bool TranslateWindowEvent(const SDL_WindowEvent& w, InputEvent* out) {
        const std::uint32_t id = natives_->IdOf(w.windowID);
        if (backdrop_ && w.windowID == SDL_GetWindowID(backdrop_)) {
            if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED || w.event == SDL_WINDOWEVENT_EXPOSED) natives_->RaiseAll();
            if (w.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(backdrop_);
            return false;
        }
        if (id == 0) return false;
        using K = InputEvent::Kind;
        switch (w.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (FocusStaysWithUs()) return false;
                *out = InputEvent{K::FocusLost};
                return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                *out = InputEvent{K::FocusGained};
                if (natives_->ActivatedByFocus(w.windowID)) out->window = id;
                return true;
            case SDL_WINDOWEVENT_HIT_TEST:
                // A press on the period caption went to the window manager as
                // the start of a move: the window it was pressed on becomes
                // the active one, as a click on it does.
                *out = InputEvent{K::FocusGained};
                out->window = id;
                return true;
            case SDL_WINDOWEVENT_CLOSE:
                *out = InputEvent{K::CloseRequest};
                out->window = id;
                return true;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_RESTORED: {
                const bool minimised = w.event == SDL_WINDOWEVENT_MINIMIZED;
                const std::uint32_t news = natives_->MinimisedByDesktop(w.windowID, minimised);
                if (news == 0) return false;
                *out = InputEvent{minimised ? K::WindowMinimised : K::WindowRestored};
                out->window = news;
                return true;
            }
            case SDL_WINDOWEVENT_MOVED:
                if (const auto at = natives_->Moved(w.windowID)) {
                    *out = InputEvent{K::WindowMoved};
                    out->window = id;
                    out->x = at->x;
                    out->y = at->y;
                    return true;
                }
                return false;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                natives_->Expose(w.windowID);
                return false;
            default:
                return false;
        }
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
                if (natives_) return TranslateWindowEvent(e.window, out);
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
                return Mouse(InputEvent::Kind::MouseMove, e.motion.windowID, e.motion.x, e.motion.y, SDL_BUTTON_LEFT, out);
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return false;
                using K = InputEvent::Kind;
                K kind = e.type == SDL_MOUSEBUTTONUP ? K::ButtonUp : K::ButtonDown;
                if (kind == K::ButtonDown && e.button.button == SDL_BUTTON_LEFT && e.button.clicks >= 2 && e.button.clicks % 2 == 0)
                    kind = K::DoubleClick;
                return Mouse(kind, e.button.windowID, e.button.x, e.button.y, e.button.button, out);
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
                // (TranslateMessage); only the others are passed on as typed,
                // each character of the text (an input method gives several at
                // once) that Windows-1252 has.
                const bool fromKey = keyMakesCharacter_;
                keyMakesCharacter_ = false;
                if (fromKey) return false;
                for (char c : gdi::TypedWindows1252(e.text.text)) {
                    pending_.push_back(InputEvent{InputEvent::Kind::Char});
                    pending_.back().character = static_cast<unsigned char>(c);
                }
                return false;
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

    SDL_Window* window_ = nullptr;  // the box; nullptr when each window is shown on its own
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
    std::unique_ptr<NativeWindows> natives_;  // each window on its own; nullptr for the box
    SDL_Window* backdrop_ = nullptr;          // the black behind them in fullscreen
    bool presented_ = false;
    bool startFullscreen_ = false;  // the backdrop goes up with the first picture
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
    SDL_StartTextInput();
    // Only X11 lets a program place its own windows; SDL's Wayland driver
    // (and the console's) cannot, and there the box is shown.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options.boxed && driver == "x11" && options.fitWidth > 0 && options.fitHeight > 0) {
        const int scale = ChosenScale(options, options.fitWidth, options.fitHeight, 0);
        SurviveWakeToGoneWindow();
        WatchDisplay(options.displayLost);
        // Closing a window is the game's business, not the end of the program.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // A click that brings one of the game's windows the focus is a click
        // in it as well: the window system activates the window it lands on.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        auto desktop = std::make_unique<Desktop>(std::make_unique<NativeWindows>(UsableArea(), scale), options.icon);
        if (options.fullscreen) desktop->StartFullscreen();
        return desktop;
    }
    if (!options.boxed) std::fprintf(stderr, "floxar: showing the game in one window: SDL's %s driver cannot place the game's windows\n", driver.c_str());
    if (driver == "wayland") {
        // SDL 2's Wayland driver has no window surface of its own: it gives
        // one only through its GL renderer, which Mesa runs without a GPU.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    }
    constexpr int kTitleBar = 32;
    const int scale = ChosenScale(options, kWidth, kHeight, kTitleBar);
    // Centred, but never with its title bar above the usable area.
    const SDL_Rect usable = UsableArea();
    const int x = usable.x + (usable.w - kWidth * scale) / 2;
    const int y = std::max(usable.y + kTitleBar, usable.y + (usable.h - kHeight * scale) / 2);
    SDL_Window* window = SDL_CreateWindow("Floxar", x, y, kWidth * scale, kHeight * scale, SDL_WINDOW_HIDDEN);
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
    WatchDisplay(options.displayLost);
    return std::make_unique<Desktop>(window, scale, options.icon);
}

}  // namespace backend
