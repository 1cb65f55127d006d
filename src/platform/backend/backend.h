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
    // The last four come only from a back end that shows each top-level
    // window on its own (Backend::ShowsWindows), about one of them: the
    // desktop moved it (to x, y), asked it to close, minimised or restored it.
    enum class Kind {
        MouseMove, ButtonDown, ButtonUp, DoubleClick, KeyDown, KeyUp, Char, FocusLost, FocusGained, CloseRequest,
        WindowMoved, WindowMinimised, WindowRestored
    };
    Kind kind;
    int x = 0, y = 0;        // virtual-screen point (mouse events, WindowMoved's new outer top left)
    int button = 0;          // 0 left, 1 right
    int virtualKey = 0;      // VK_* (key events)
    unsigned character = 0;  // typed character (Char)
    // The top-level window meant (TopLevel::id): for WindowMoved, WindowMinimised and
    // WindowRestored, and for FocusGained and CloseRequest when the desktop names one.
    // 0: none named (CloseRequest is then the main window's; FocusGained the program's).
    std::uint32_t window = 0;
};

// One top-level window of the window system, as a back end that shows each
// one on its own sees it.
struct TopLevel {
    enum class Kind {
        Main,   // owned by no window: the program's own windows in the task bar (the main window, help)
        Owned,  // a window with a caption that belongs to `owner` (the Next window, dialogs, message boxes)
        Popup,  // a window without a caption that belongs to `owner` (an open menu)
    };
    std::uint32_t id = 0;     // stable for the window's life and never used again in the run
    std::uint32_t owner = 0;  // the id of the top-level window it belongs to; 0 for Main
    Kind kind = Kind::Main;
    RECT rect{};     // outer edges on the virtual screen (where it is shown while a move is tracked)
    RECT drag{};     // window pixels: the caption a press moves the window by; empty when none
    bool minimised = false;  // shown as nothing: the desktop keeps it (rect is then its period icon's)
    bool active = false;     // the active window of the window system
    bool enabled = true;     // false while a modal dialog of its own is up
    const gdi::Surface* pixels = nullptr;  // the whole outer rectangle, frame and caption included
    const char* title = "";  // its caption's text, valid until the next present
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

    // The virtual screen's size (SM_CXSCREEN, SM_CYSCREEN), the same for the
    // back end's life: 640 x 480, the period desktop's, unless the back end
    // shows the windows on a display of its own.
    struct Extent {
        int width, height;
    };
    virtual Extent ScreenSize() const { return Extent{640, 480}; }

    // True: the back end shows each top-level window on its own and is handed
    // them by PresentWindows; Present is then never called, and no period
    // desktop (its colour, icons, a move's outline) is drawn anywhere.
    virtual bool ShowsWindows() const { return false; }

    // Every visible top-level window, bottom of the z-order first; a window not
    // in the list is no longer shown (hidden or destroyed). Pixels changed only
    // inside `dirty` (virtual-screen rectangles) since the last call, apart from
    // windows new to the list or of a new size, which are changed throughout.
    virtual void PresentWindows(const std::vector<TopLevel>& /*windows*/, const std::vector<RECT>& /*dirty*/) {}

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
