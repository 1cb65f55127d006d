// The back end for tests and scripts: a virtual clock that moves only when
// told to, input that is handed in rather than read from a device, and no
// screen or audio device at all (screenshots compose the screen on demand).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "platform/backend/backend.h"

namespace backend {

class HeadlessBackend final : public Backend {
public:
    // What the idle handler did when the program had nothing left to do.
    enum class IdleResult {
        Progress,  // queued input or started a wait: keep waiting
        Wake,      // posted something or ended a modal: let the program look again
    };
    using IdleHandler = std::function<IdleResult()>;

    DWORD NowMs() override { return static_cast<DWORD>(nowMs_); }
    DWORD NowSeconds() override;
    bool WaitEvent(InputEvent* event, std::optional<DWORD> deadlineMs) override;
    void Present(const gdi::Surface&, const std::vector<RECT>& dirty) override {
        if (presented_) presented_->insert(presented_->end(), dirty.begin(), dirty.end());
    }
    void ShowCursor(const CursorImage*) override {}
    void PassTime(DWORD ms) override { nowMs_ += ms; }
    bool OpenAudio(AudioSource* source, int sampleRate) override;
    Extent ScreenSize() const override { return screen_; }
    void ResumeAudio() override {}
    void CloseAudio() override {}

    // Back to the start of a run: clock at 0 ms and 0 s, no input, no wait,
    // no idle handler.
    void Reset();

    // The screen a replay was recorded on (the desktop's, divided by its
    // scale), so that its windows stand where they stood; Reset gives back 640 x 480.
    void SetScreenSize(Extent size) { screen_ = size; }

    // Sets the wall clock; it then goes on with the virtual clock.
    void SetSeconds(DWORD seconds);

    // Moves the millisecond clock on to `ms` (a replay's recorded moment);
    // it never goes back.
    void SetClock(DWORD ms);

    // Input the program receives before it blocks again.
    void QueueInput(const InputEvent& event) { input_.push_back(event); }

    // Lets `ms` of virtual time pass at the program's pace: while the program
    // waits, the clock stops at every deadline it asks for (each due timer)
    // and reaches the end of the wait only when nothing falls due before it.
    void StartWait(DWORD ms);

    // Called whenever the program would block with no input queued and no
    // wait in progress. Without a handler, a deadline is simply reached (a
    // test's timer falls due) and waiting for input alone is a fatal error:
    // nothing could ever end it.
    void SetIdleHandler(IdleHandler handler) { idle_ = std::move(handler); }

    // Every rectangle the program presents from now on is added to `into`
    // (nullptr: none are kept). Reset stops it.
    void RecordPresents(std::vector<RECT>* into) { presented_ = into; }

private:
    // The 32-bit clock the program sees wraps every 49.7 days of virtual
    // time; inside, time runs on, and a deadline is read by its distance.
    std::uint64_t Unwrap(DWORD deadlineMs) const;

    std::uint64_t nowMs_ = 0;
    DWORD secondsBase_ = 0;
    std::uint64_t msAtSecondsBase_ = 0;
    std::deque<InputEvent> input_;
    std::optional<std::uint64_t> waitEnd_;
    IdleHandler idle_;
    std::vector<RECT>* presented_ = nullptr;
    Extent screen_{640, 480};
};

// The one headless back end of the process.
HeadlessBackend& Headless();

}  // namespace backend
