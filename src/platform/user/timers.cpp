// Window timers on the platform clock. A timer never piles up ticks: its
// WM_TIMER is made when the loop finds it due, and the next tick is counted
// from that moment.
#include "platform/user/timers.h"

#include <algorithm>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/inspect.h"
#include "platform/journal/journal.h"
#include "platform/user/screen.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

struct Timer {
    HWND window;
    UINT id;
    UINT period;
    DWORD due;
    TIMERPROC proc;
};

struct TimerState : SystemPart {
    std::vector<Timer> timers;  // in the order they were first set
};
std::vector<Timer>& Timers() { return System().Part<TimerState>().timers; }

DWORD Now() { return backend::Current().NowMs(); }

// Clock values wrap after 49 days: compare by difference.
bool Reached(DWORD now, DWORD due) { return static_cast<std::int32_t>(now - due) >= 0; }

// A replay fires a timer only where the journal says, at its time; a tick of
// a timer that is not set is left for the runner to report.
bool TakeJournalTick(MSG* msg) {
    const journal::Entry* tick = journal::NextOf(journal::Entry::Kind::Tick);
    if (tick == nullptr) return false;
    auto it = std::find_if(Timers().begin(), Timers().end(), [tick](const Timer& t) { return t.id == tick->timer; });
    if (it == Timers().end()) return false;
    journal::Take(*tick);
    journal::TickTaken(it->id, Now());
    it->due = Now() + it->period;
    *msg = MSG{it->window, WM_TIMER, it->id, 0, Now(), {}};
    GetCursorPos(&msg->pt);
    return true;
}

}  // namespace

std::optional<DWORD> NextTimerDue() {
    if (Timers().empty()) return std::nullopt;
    const DWORD now = Now();
    DWORD best = Timers().front().due;
    for (const Timer& t : Timers())
        if (static_cast<std::int32_t>(t.due - now) < static_cast<std::int32_t>(best - now)) best = t.due;
    return best;
}

bool TakeDueTimer(MSG* msg) {
    if (journal::Replaying()) return TakeJournalTick(msg);
    const DWORD now = Now();
    Timer* first = nullptr;
    for (Timer& t : Timers())
        if (Reached(now, t.due) && (first == nullptr || static_cast<std::int32_t>(t.due - first->due) < 0)) first = &t;
    if (first == nullptr) return false;
    journal::TickTaken(first->id, now);
    first->due = now + first->period;
    *msg = MSG{first->window, WM_TIMER, first->id, 0, now, {}};
    GetCursorPos(&msg->pt);
    return true;
}

TIMERPROC TimerProcOf(HWND w, UINT id) {
    for (const Timer& t : Timers())
        if (t.window == w && t.id == id) return t.proc;
    return nullptr;
}

void KillWindowTimers(HWND w) {
    Timers().erase(std::remove_if(Timers().begin(), Timers().end(), [w](const Timer& t) { return t.window == w; }), Timers().end());
}

std::vector<std::pair<UINT, UINT>> WindowTimers(HWND w) {
    std::vector<std::pair<UINT, UINT>> out;
    for (const Timer& t : Timers())
        if (t.window == w) out.emplace_back(t.id, t.period);
    return out;
}

}  // namespace user

using namespace user;

UINT SetTimer(HWND w, UINT id, UINT periodMs, TIMERPROC proc) {
    Window* win = Find(w);
    if (win == nullptr || win->destroying) return 0;
    // A period of 0 would make a timer due at every look; the clock's
    // smallest step is the shortest period there is. Times compare by
    // difference, so a due time 2^31 ms or more ahead would read as passed.
    const UINT period = std::clamp(periodMs, 1u, 0x7FFFFFFFu);
    const DWORD due = Now() + period;
    for (Timer& t : Timers()) {
        if (t.window == w && t.id == id) {
            t.period = period;
            t.due = due;
            t.proc = proc;
            return id == 0 ? 1 : id;
        }
    }
    Timers().push_back(Timer{w, id, period, due, proc});
    return id == 0 ? 1 : id;  // 0 would read as a failure
}

BOOL KillTimer(HWND w, UINT id) {
    auto it = std::find_if(Timers().begin(), Timers().end(), [&](const Timer& t) { return t.window == w && t.id == id; });
    if (it == Timers().end()) return FALSE;
    Timers().erase(it);
    return TRUE;
}

DWORD GetTickCount() { return Now(); }

DWORD GetClockSeconds() { return journal::Seconds(backend::Current().NowSeconds()); }
