// What the window system needs from a machine: a clock, input, a place to show
// the screen image, a cursor and an audio device. Two back ends implement it:
// headless/ (tests and scripts, a virtual clock) and sdl/ (the desktop).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/backend/cursor_image.h"
#include "platform/gdi/surface.h"
#include "platform/win.h"

namespace backend {

struct InputEvent {
    enum class Kind { MouseMove, ButtonDown, ButtonUp, DoubleClick, KeyDown, KeyUp, Char, FocusLost, FocusGained, CloseRequest };
    Kind kind;
    int x = 0, y = 0;        // virtual-screen point (mouse events)
    int button = 0;          // 0 left, 1 right
    int virtualKey = 0;      // VK_* (key events)
    unsigned character = 0;  // typed character (Char)
};

// Pulled by an audio device from its own thread: must never block or allocate.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Fills `frames` mono samples. False when nothing is left to play after
    // them: the back end then pauses the device until ResumeAudio.
    virtual bool Render(std::int16_t* samples, int frames) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual DWORD NowMs() = 0;       // the platform clock in milliseconds
    virtual DWORD NowSeconds() = 0;  // wall-clock seconds

    // Blocks until input arrives (true, *event filled) or the clock reaches
    // `deadlineMs` (false). Without a deadline it waits for input only.
    // It may also return false sooner when something was posted or ended from
    // inside it (the scripted runner does so): the caller looks at its queues
    // again and waits anew. A deadline already reached makes it a poll.
    virtual bool WaitEvent(InputEvent* event, std::optional<DWORD> deadlineMs) = 0;

    // The composed screen changed inside the rectangles of `dirty`
    // (virtual-screen pixels, apart from one another); elsewhere it did not.
    virtual void Present(const gdi::Surface& screen, const std::vector<RECT>& dirty) = 0;

    // The cursor over the screen changed to this picture (nullptr: none).
    virtual void ShowCursor(const CursorImage* cursor) = 0;

    // Lets time pass without handling anything (waiting for sound to play out):
    // the headless back end moves its virtual clock on, the desktop sleeps.
    virtual void PassTime(DWORD ms) = 0;

    // Audio. The sound code keeps time by the clock; a device only makes the
    // notes heard. An opened device stays paused, using nothing, until
    // ResumeAudio, and pauses again once the source has run dry.
    virtual bool OpenAudio(AudioSource* source, int sampleRate) = 0;  // false: no device
    virtual void ResumeAudio() = 0;  // the source has something to play
    virtual void CloseAudio() = 0;
};

void SetBackend(Backend* b);  // not owned
Backend& Current();           // the headless back end until another is set

}  // namespace backend
