// The page owns the browser side (web_library.js): the canvas and its scale,
// the mouse and touch, the CSS cursor, the focus, the storage and the audio
// graph. Here are the keys, the clock, the queue of input and the wait, which is the only place the
// program gives the thread back to the browser: it sleeps there (ASYNCIFY)
// until input arrives or the next timer is due, and nothing runs meanwhile.
#include "platform/backend/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/cursor_image.h"
#include "platform/backend/web/key_map.h"
#include "platform/gdi/code_page.h"

extern "C" {
// web_library.js
int floxar_wait(int timeoutMs);  // 1: woken by floxar_wake, 0: timed out
void floxar_wake();
void floxar_view(int x, int y, int w, int h);
void floxar_show(const std::uint8_t* rgba, int x, int y, int w, int h);
void floxar_cursor(const std::uint8_t* rgba, int hotX, int hotY, unsigned key);
int floxar_audio_open(int sampleRate);
void floxar_audio_resume();
void floxar_audio_close();
int floxar_storage_open(const char* dir, const char* name);
void floxar_hints(int wantsText);
void floxar_announce(const char* text);
void floxar_end(int status);
}

namespace backend {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class Web;
Web* theWeb = nullptr;  // for the page's calls into the program

class Web final : public Backend {
public:
    explicit Web(const WebOptions& options)
        : stepped_(options.steppedClock), hints_(options.hints), startMs_(emscripten_get_now()) {
        if (options.seconds) seconds_ = *options.seconds;
        theWeb = this;
        // Keys reach the game only while the page's focus is on it: on the
        // canvas, or on the text field that stands in for an edit control.
        emscripten_set_keydown_callback("#canvas", this, false, OnKey);
        emscripten_set_keyup_callback("#canvas", this, false, OnKey);
        emscripten_set_keydown_callback("#text", this, false, OnTextKey);
        emscripten_set_keyup_callback("#text", this, false, OnTextKey);
    }

    ~Web() override {
        CloseAudio();
        emscripten_html5_remove_all_event_listeners();
        theWeb = nullptr;
    }

    DWORD NowMs() override { return stepped_ ? static_cast<DWORD>(nowMs_) : static_cast<DWORD>(emscripten_get_now() - startMs_); }

    DWORD NowSeconds() override {
        // A given start moves on with the clock, as the headless one does.
        if (seconds_) return *seconds_ + NowMs() / 1000;
        return static_cast<DWORD>(std::time(nullptr));
    }

    bool WaitEvent(InputEvent* event, std::optional<DWORD> deadlineMs) override {
        for (;;) {
            if (!input_.empty()) {
                *event = input_.front();
                input_.pop_front();
                return true;
            }
            int timeout = -1;
            if (deadlineMs) {
                const auto left = static_cast<std::int32_t>(*deadlineMs - NowMs());
                if (left <= 0) return false;
                if (stepped_ && advanceTo_) {
                    // Stop at every deadline on the way, as the headless clock does.
                    const std::uint64_t deadline = nowMs_ + static_cast<std::uint64_t>(left);
                    if (deadline <= *advanceTo_) {
                        nowMs_ = deadline;
                        return false;
                    }
                }
                if (!stepped_) timeout = left;
            }
            if (stepped_ && advanceTo_) {
                nowMs_ = std::max(nowMs_, *advanceTo_);
                advanceTo_.reset();
            }
            TellPage();
            waiting_ = true;
            floxar_wait(timeout);
            waiting_ = false;
        }
    }

    void Present(const gdi::Surface& screen, const std::vector<RECT>& dirty) override {
        screen_ = &screen;
        for (const RECT& d : dirty) Show(d);
    }

    void ShowCursor(const CursorImage* cursor) override {
        if (cursor == nullptr) {
            floxar_cursor(nullptr, 0, 0, 0);
            return;
        }
        const CursorImage& image = *cursor;
        // Black where the masks say black, white where white, nothing where
        // the screen shows through; a pixel that inverts the screen is black.
        std::uint32_t key = 2166136261u;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const std::uint32_t bit = 1u << (31 - x);
                const bool andBit = image.andMask[y] & bit, xorBit = image.xorMask[y] & bit;
                std::uint8_t* p = &cursorRgba_[static_cast<std::size_t>(y * 32 + x) * 4];
                const std::uint8_t level = !andBit && xorBit ? 0xFF : 0;
                p[0] = p[1] = p[2] = level;
                p[3] = andBit && !xorBit ? 0 : 0xFF;
                key = (key ^ (p[0] + 2u * p[3])) * 16777619u;
            }
        }
        key = (key ^ static_cast<std::uint32_t>(image.hotX * 32 + image.hotY)) * 16777619u;
        floxar_cursor(cursorRgba_, image.hotX, image.hotY, key);
    }

    void PassTime(DWORD ms) override {
        if (stepped_)
            nowMs_ += ms;
        else
            emscripten_sleep(ms);
    }

    bool OpenAudio(AudioSource* source, int sampleRate) override {
        CloseAudio();
        if (!floxar_audio_open(sampleRate)) return false;
        audioSource_ = source;
        return true;
    }
    void ResumeAudio() override {
        if (audioSource_) floxar_audio_resume();
    }
    void CloseAudio() override {
        if (!audioSource_) return;
        floxar_audio_close();
        audioSource_ = nullptr;
    }

    // Calls from the page.
    void Typed(unsigned code) {
        // Printable characters of the window system's set (Windows-1252).
        if (code < 0x20 || code == 0x7F || code > 0xFF) return;
        InputEvent e{InputEvent::Kind::Char};
        e.character = code;
        Queue(e);
    }
    void Queue(const InputEvent& e) {
        input_.push_back(e);
        floxar_wake();
    }
    void Advance(DWORD ms) {
        if (!stepped_) return;
        advanceTo_ = std::max<std::uint64_t>(advanceTo_.value_or(nowMs_), nowMs_) + ms;
        floxar_wake();
    }
    bool Idle() const { return waiting_ && input_.empty() && !advanceTo_; }
    bool Render(std::int16_t* samples, int frames) { return audioSource_ && audioSource_->Render(samples, frames); }

private:
    // The part `area` of the screen copied to the page, where it is in view:
    // the windows' pixels, black for the desktop between and around them.
    void Show(const RECT& area) {
        if (!screen_) return;
        const int left = std::max<int>({static_cast<int>(area.left), static_cast<int>(view_.left), 0});
        const int top = std::max<int>({static_cast<int>(area.top), static_cast<int>(view_.top), 0});
        const int right = std::min<int>({static_cast<int>(area.right), static_cast<int>(view_.right), screen_->width});
        const int bottom = std::min<int>({static_cast<int>(area.bottom), static_cast<int>(view_.bottom), screen_->height});
        if (right <= left || bottom <= top) return;
        const int width = view_.right - view_.left;
        for (int y = top; y < bottom; ++y) {
            const std::uint32_t* in = screen_->Row(y);
            std::uint8_t* out = &rgba_[(static_cast<std::size_t>(y - view_.top) * width + (left - view_.left)) * 4];
            for (int x = left; x < right; ++x, out += 4) {
                const bool shown = std::any_of(shown_.begin(), shown_.end(), [&](const RECT& r) {
                    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                });
                const std::uint32_t p = shown ? in[x] : 0;
                out[0] = static_cast<std::uint8_t>(p >> 16);
                out[1] = static_cast<std::uint8_t>(p >> 8);
                out[2] = static_cast<std::uint8_t>(p);
            }
        }
        floxar_show(rgba_.data(), left - view_.left, top - view_.top, right - left, bottom - top);
    }

    // The windows on show changed: the page shows their bounding box, whole.
    void ShowWindows(const std::vector<RECT>& shown) {
        shown_.clear();
        RECT view{kWidth, kHeight, 0, 0};
        for (const RECT& r : shown) {
            const RECT on{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, kWidth), std::min<LONG>(r.bottom, kHeight)};
            if (on.right <= on.left || on.bottom <= on.top) continue;
            shown_.push_back(on);
            view = RECT{std::min(view.left, on.left), std::min(view.top, on.top), std::max(view.right, on.right), std::max(view.bottom, on.bottom)};
        }
        if (shown_.empty()) view = RECT{0, 0, kWidth, kHeight};
        if (view.left != view_.left || view.top != view_.top || view.right != view_.right || view.bottom != view_.bottom) {
            view_ = view;
            rgba_.assign(static_cast<std::size_t>(view.right - view.left) * (view.bottom - view.top) * 4, 0xFF);
            floxar_view(view.left, view.top, view.right - view.left, view.bottom - view.top);
        }
        Show(view_);
    }

    // What the page should know now that the program has done all it could.
    void TellPage() {
        if (!hints_) return;
        PageHints hints;
        hints_(&hints);
        const auto same = [](const RECT& a, const RECT& b) { return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom; };
        if (!std::equal(hints.shown.begin(), hints.shown.end(), windows_.begin(), windows_.end(), same)) {
            windows_ = hints.shown;
            ShowWindows(windows_);
        }
        tabInside_ = hints.tabInside;
        if (hints.wantsText != wantsText_) floxar_hints(hints.wantsText);
        wantsText_ = hints.wantsText;
        if (!hints.announcement.empty()) floxar_announce(hints.announcement.c_str());
    }

    // A key of the text field: the printable ones arrive as its text instead
    // (web_library.js), which is how on-screen keyboards type.
    static EM_BOOL OnTextKey(int type, const EmscriptenKeyboardEvent* k, void* self) {
        const bool printable = k->key[0] != '\0' && k->key[1] == '\0';
        if (printable && !k->ctrlKey && !k->altKey && !k->metaKey) return false;
        return OnKey(type, k, self);
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* k, void* self) {
        Web* web = static_cast<Web*>(self);
        if (BrowserKeepsKey(k->code, k->ctrlKey, k->altKey, k->metaKey)) return false;
        // Outside a dialog, Tab leaves the game for the rest of the page.
        if (std::strcmp(k->code, "Tab") == 0 && !web->tabInside_) return false;
        const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
        const std::string typed = TypedCharacter(k);
        // A letter beyond ASCII (é, or ê after a dead key) is that letter, not
        // the Latin key in its place.
        const int vk = !typed.empty() && static_cast<unsigned char>(typed[0]) >= 0x80 ? 0 : VirtualKeyOfWebKey(k->key, k->code);
        if (vk != 0) {
            // A held key repeats as on the desktop; the window system makes
            // the characters of the keys it knows (TranslateMessage).
            InputEvent e{down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp};
            e.virtualKey = vk;
            web->Queue(e);
            return true;
        }
        // Any other printable character is passed on as typed.
        if (!down || typed.empty()) return false;
        web->Typed(static_cast<unsigned char>(typed[0]));
        return true;
    }

    // The key's character in Windows-1252 when the key types one (named keys,
    // "Dead" and the like are longer than one character) and that set has it;
    // empty otherwise, and with Ctrl or the Command key held.
    static std::string TypedCharacter(const EmscriptenKeyboardEvent* k) {
        if (k->ctrlKey || k->metaKey) return {};
        const std::string_view key(k->key);
        std::size_t end = 0;
        if (key.empty() || !gdi::NextUtf8(key, &end) || end != key.size()) return {};
        return gdi::TypedWindows1252(key);
    }

    bool stepped_;
    std::function<void(PageHints*)> hints_;
    bool tabInside_ = false;
    bool wantsText_ = false;
    double startMs_;
    std::optional<DWORD> seconds_;
    std::uint64_t nowMs_ = 0;                  // the stepped clock
    std::optional<std::uint64_t> advanceTo_;   // where floxarAdvance asked it to go
    std::deque<InputEvent> input_;
    bool waiting_ = false;
    const gdi::Surface* screen_ = nullptr;  // the screen last presented
    std::vector<RECT> windows_;             // the windows on show, as the hints gave them
    std::vector<RECT> shown_;               // their parts on the screen
    RECT view_{0, 0, 0, 0};                 // their bounding box: what the canvas shows
    std::vector<std::uint8_t> rgba_;        // the view as the canvas takes it
    std::uint8_t cursorRgba_[32 * 32 * 4] = {};
    AudioSource* audioSource_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> OpenWeb(const WebOptions& options) { return std::make_unique<Web>(options); }

bool KeepFileInBrowserStorage(const char* dir, const char* name) { return floxar_storage_open(dir, name) != 0; }

void EndPage(int status) { floxar_end(status); }

}  // namespace backend

// The page's calls into the program (web_library.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE void floxar_web_mouse(int kind, int x, int y, int button) {
    using K = backend::InputEvent::Kind;
    static constexpr K kKinds[] = {K::MouseMove, K::ButtonDown, K::ButtonUp, K::DoubleClick};
    if (!backend::theWeb || kind < 0 || kind > 3) return;
    backend::InputEvent e{kKinds[kind]};
    e.x = std::clamp(x, 0, backend::kWidth - 1);
    e.y = std::clamp(y, 0, backend::kHeight - 1);
    e.button = button == 2 ? 1 : 0;
    backend::theWeb->Queue(e);
}

// The page's text field typed a character (code point); one beyond
// Windows-1252 is not taken, as on the desktop.
EMSCRIPTEN_KEEPALIVE void floxar_web_char(unsigned code) {
    const auto byte = gdi::Windows1252Of(static_cast<char32_t>(code));
    if (backend::theWeb && byte) backend::theWeb->Typed(*byte);
}

// A key the text field took for the edit control (an on-screen keyboard's
// Backspace or Enter), pressed and let go.
EMSCRIPTEN_KEEPALIVE void floxar_web_key(int virtualKey) {
    if (!backend::theWeb) return;
    backend::InputEvent e{backend::InputEvent::Kind::KeyDown};
    e.virtualKey = virtualKey;
    backend::theWeb->Queue(e);
    e.kind = backend::InputEvent::Kind::KeyUp;
    backend::theWeb->Queue(e);
}

// The page's focus came to the game (on its canvas or text field, the tab
// shown and the browser window active) or left it.
EMSCRIPTEN_KEEPALIVE void floxar_web_focus(int focused) {
    if (backend::theWeb) backend::theWeb->Queue(backend::InputEvent{focused ? backend::InputEvent::Kind::FocusGained : backend::InputEvent::Kind::FocusLost});
}

EMSCRIPTEN_KEEPALIVE void floxar_web_advance(int ms) {
    if (backend::theWeb && ms > 0) backend::theWeb->Advance(static_cast<DWORD>(ms));
}

EMSCRIPTEN_KEEPALIVE int floxar_web_idle() { return backend::theWeb && backend::theWeb->Idle(); }

// Pulled by the audio graph between the program's turns: the program is
// asleep in its wait then, never halfway through anything.
EMSCRIPTEN_KEEPALIVE int floxar_web_render(std::int16_t* samples, int frames) {
    return backend::theWeb && backend::theWeb->Render(samples, frames);
}
}
