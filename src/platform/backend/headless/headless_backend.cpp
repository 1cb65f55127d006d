#include "platform/backend/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace backend {

DWORD HeadlessBackend::NowSeconds() {
    // The wall clock moves with the virtual clock, so a stage begun a minute
    // later in a script gets another seed, just as it would for a player.
    return secondsBase_ + (nowMs_ - msAtSecondsBase_) / 1000;
}

void HeadlessBackend::SetSeconds(DWORD seconds) {
    secondsBase_ = seconds;
    msAtSecondsBase_ = nowMs_;
}

void HeadlessBackend::StartWait(DWORD ms) { waitEnd_ = nowMs_ + ms; }

void HeadlessBackend::Reset() {
    nowMs_ = 0;
    secondsBase_ = 0;
    msAtSecondsBase_ = 0;
    input_.clear();
    waitEnd_.reset();
    idle_ = nullptr;
    presented_ = nullptr;
}

bool HeadlessBackend::OpenAudio(AudioSource*, int) {
    // No device and no pull: the sound code keeps time by the clock. Tests
    // that need the "no sound device" path set FLOXAR_NO_AUDIO=1.
    const char* refuse = std::getenv("FLOXAR_NO_AUDIO");
    return !(refuse && std::strcmp(refuse, "1") == 0);
}

bool HeadlessBackend::WaitEvent(InputEvent* event, std::optional<DWORD> deadlineMs) {
    for (;;) {
        if (!input_.empty()) {
            *event = input_.front();
            input_.pop_front();
            return true;
        }
        if (deadlineMs && *deadlineMs <= nowMs_) return false;
        if (waitEnd_) {
            if (deadlineMs && *deadlineMs <= *waitEnd_) {
                nowMs_ = *deadlineMs;
                return false;
            }
            nowMs_ = std::max(nowMs_, *waitEnd_);
            waitEnd_.reset();
        }
        if (!idle_) {
            if (deadlineMs) {
                nowMs_ = *deadlineMs;
                return false;
            }
            std::fprintf(stderr, "floxar: the program waits for input, but no input can come in a headless run\n");
            std::abort();
        }
        if (idle_() == IdleResult::Wake) return false;
        if (input_.empty() && !waitEnd_) {
            std::fprintf(stderr, "floxar: the headless idle handler gave the program nothing to do\n");
            std::abort();
        }
    }
}

HeadlessBackend& Headless() {
    static HeadlessBackend instance;
    return instance;
}

}  // namespace backend
