// The page owns the browser side (web_library.js): the canvas and its scale,
// the mouse, the CSS cursor, the storage and the audio graph. Here are the
// clock, the queue of input and the wait, which is the only place the
// program gives the thread back to the browser: it sleeps there (ASYNCIFY)
// until input arrives or the next timer is due, and nothing runs meanwhile.
#include "platform/backend/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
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
void floxar_show(const std::uint8_t* rgba, int x, int y, int w, int h);
void floxar_cursor(const std::uint8_t* rgba, int hotX, int hotY, unsigned key);
int floxar_audio_open(int sampleRate);
void floxar_audio_resume();
void floxar_audio_close();
int floxar_storage_open(const char* dir, const char* name);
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
        : stepped_(options.steppedClock), startMs_(emscripten_get_now()), rgba_(static_cast<std::size_t>(kWidth) * kHeight * 4, 0xFF) {
        if (options.seconds) seconds_ = *options.seconds;
        theWeb = this;
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnKey);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnFocus);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnFocus);
        emscripten_set_visibilitychange_callback(this, false, OnVisibility);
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
            waiting_ = true;
            floxar_wait(timeout);
            waiting_ = false;
        }
    }

    void Present(const gdi::Surface& screen, const std::vector<RECT>& dirty) override {
        for (const RECT& d : dirty) {
            const int left = std::max<int>(d.left, 0), top = std::max<int>(d.top, 0);
            const int right = std::min<int>({static_cast<int>(d.right), screen.width, kWidth});
            const int bottom = std::min<int>({static_cast<int>(d.bottom), screen.height, kHeight});
            if (right <= left || bottom <= top) continue;
            for (int y = top; y < bottom; ++y) {
                const std::uint32_t* in = screen.Row(y);
                std::uint8_t* out = &rgba_[(static_cast<std::size_t>(y) * kWidth + left) * 4];
                for (int x = left; x < right; ++x, out += 4) {
                    out[0] = static_cast<std::uint8_t>(in[x] >> 16);
                    out[1] = static_cast<std::uint8_t>(in[x] >> 8);
                    out[2] = static_cast<std::uint8_t>(in[x]);
                }
            }
            floxar_show(rgba_.data(), left, top, right - left, bottom - top);
        }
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
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* k, void* self) {
        const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
        const std::string typed = TypedCharacter(k);
        // A letter beyond ASCII (é, or ê after a dead key) is that letter, not
        // the Latin key in its place.
        const int vk = static_cast<unsigned char>(typed[0]) >= 0x80 ? 0 : VirtualKeyOfWebKey(k->key, k->code);
        if (vk != 0) {
            // A held key repeats as on the desktop; the window system makes
            // the characters of the keys it knows (TranslateMessage).
            InputEvent e{down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp};
            e.virtualKey = vk;
            static_cast<Web*>(self)->Queue(e);
            return true;
        }
        // Any other printable character is passed on as typed.
        if (!down || typed.empty()) return false;
        InputEvent e{InputEvent::Kind::Char};
        e.character = static_cast<unsigned char>(typed[0]);
        static_cast<Web*>(self)->Queue(e);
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

    static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
        static_cast<Web*>(self)->Queue(InputEvent{type == EMSCRIPTEN_EVENT_BLUR ? InputEvent::Kind::FocusLost : InputEvent::Kind::FocusGained});
        return false;
    }

    // A hidden page stands still, as a desktop window that lost the focus.
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* v, void* self) {
        if (v->hidden) static_cast<Web*>(self)->Queue(InputEvent{InputEvent::Kind::FocusLost});
        return false;
    }

    bool stepped_;
    double startMs_;
    std::optional<DWORD> seconds_;
    std::uint64_t nowMs_ = 0;                  // the stepped clock
    std::optional<std::uint64_t> advanceTo_;   // where floxarAdvance asked it to go
    std::deque<InputEvent> input_;
    bool waiting_ = false;
    std::vector<std::uint8_t> rgba_;  // the screen as the canvas takes it
    std::uint8_t cursorRgba_[32 * 32 * 4] = {};
    AudioSource* audioSource_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> OpenWeb(const WebOptions& options) { return std::make_unique<Web>(options); }

bool KeepFileInBrowserStorage(const char* dir, const char* name) { return floxar_storage_open(dir, name) != 0; }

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
