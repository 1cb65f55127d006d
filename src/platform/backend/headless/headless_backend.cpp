#include "platform/backend/headless/headless_backend.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace backend {

DWORD HeadlessBackend::NowSeconds() {
    // The wall clock moves with the virtual clock, so a stage begun a minute
    // later in a script gets another seed, just as it would for a player.
    return secondsBase_ + static_cast<DWORD>((nowMs_ - msAtSecondsBase_) / 1000);
}

std::uint64_t HeadlessBackend::Unwrap(DWORD deadlineMs) const {
    // A deadline up to 2^31 ms behind the clock has passed: it is now.
    const auto ahead = static_cast<std::int32_t>(deadlineMs - static_cast<DWORD>(nowMs_));
    return ahead > 0 ? nowMs_ + static_cast<std::uint64_t>(ahead) : nowMs_;
}

void HeadlessBackend::SetSeconds(DWORD seconds) {
    secondsBase_ = seconds;
    msAtSecondsBase_ = nowMs_;
}

void HeadlessBackend::SetClock(DWORD ms) {
    if (static_cast<std::int32_t>(ms - nowMs_) > 0) nowMs_ = ms;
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
    screen_ = Extent{640, 480};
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
        const bool hasDeadline = deadlineMs.has_value();
        const std::uint64_t deadline = hasDeadline ? Unwrap(*deadlineMs) : 0;
        if (hasDeadline && deadline <= nowMs_) return false;
        if (waitEnd_) {
            if (hasDeadline && deadline <= *waitEnd_) {
                nowMs_ = deadline;
                return false;
            }
            nowMs_ = std::max(nowMs_, *waitEnd_);
            waitEnd_.reset();
        }
        if (!idle_) {
            if (hasDeadline) {
                nowMs_ = deadline;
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
