// Timers as the message loop needs them.
#pragma once

#include <optional>

#include "platform/win.h"

namespace user {

std::optional<DWORD> NextTimerDue();
// A WM_TIMER for the timer that is due first; its next tick is scheduled one
// period from now, so a long block never leaves a backlog.
bool TakeDueTimer(MSG* msg);
TIMERPROC TimerProcOf(HWND w, UINT id);
void KillWindowTimers(HWND w);

}  // namespace user
