// Sending, posting and the message loop. GetMessage hands out, in this
// order: posted messages (first in, first out), input, WM_PAINT for a window
// with something to repaint, WM_TIMER for a due timer; with none of these it
// shows what changed on the screen and blocks in the back end until input
// comes or the next timer falls due.
#include <deque>
#include <optional>

#include "platform/backend/backend.h"
#include "platform/journal/journal.h"
#include "platform/user/frame/frame.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/painting.h"
#include "platform/user/screen_update.h"
#include "platform/user/timers.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

struct QueueState : SystemPart {
    std::deque<MSG> posted;
};
std::deque<MSG>& Posted() { return System().Part<QueueState>().posted; }

bool Wanted(const MSG& m, HWND filter, UINT first, UINT last) {
    if (m.message == WM_QUIT) return true;
    if (filter != nullptr && (m.hwnd == nullptr || !IsAncestor(filter, m.hwnd))) return false;
    return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

char CharOfKey(int vk, bool shift, bool control) {
    if (vk >= 'A' && vk <= 'Z') {
        if (control) return static_cast<char>(vk - 'A' + 1);
        return static_cast<char>(shift ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9') {
        if (control) return 0;
        static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
        return shift ? kShiftedDigits[vk - '0'] : static_cast<char>(vk);
    }
    switch (vk) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_ESCAPE: return 27;
        case VK_BACK: return 8;
        case VK_TAB: return '\t';
        default: return 0;
    }
}

}  // namespace

void PurgePosted(HWND w) {
    std::erase_if(Posted(), [w](const MSG& m) { return m.hwnd == w; });
}

}  // namespace user

using namespace user;

LRESULT SendMessage(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* win = Find(w);
    if (win == nullptr) return 0;
    return win->proc(w, msg, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(w, msg, wParam, lParam) : 0;
}

BOOL PostMessage(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (w != nullptr && Find(w) == nullptr) return FALSE;
    MSG m{w, msg, wParam, lParam, backend::Current().NowMs(), {}};
    GetCursorPos(&m.pt);
    Posted().push_back(m);
    return TRUE;
}

void PostQuitMessage(int exitCode) { PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

BOOL GetMessage(MSG* msg, HWND filter, UINT first, UINT last) {
    auto takePosted = [&] {
        for (auto it = Posted().begin(); it != Posted().end(); ++it) {
            if (!Wanted(*it, filter, first, last)) continue;
            *msg = *it;
            Posted().erase(it);
            return true;
        }
        return false;
    };
    for (;;) {
        if (takePosted()) return msg->message == WM_QUIT ? FALSE : TRUE;
        if (TakeInputMessage(msg)) return TRUE;
        // Routing input may have posted something (a close request): that comes first.
        if (takePosted()) return msg->message == WM_QUIT ? FALSE : TRUE;
        PaintDirtyFrames();
        if (HWND w = WindowNeedingPaint()) {
            *msg = MSG{w, WM_PAINT, 0, 0, backend::Current().NowMs(), {}};
            GetCursorPos(&msg->pt);
            return TRUE;
        }
        if (TakeDueTimer(msg)) return TRUE;
        PresentChanges();
        backend::InputEvent event{};
        // In a replay the journal, not the clock, says when a timer fires.
        const auto deadline = journal::Replaying() ? std::nullopt : NextTimerDue();
        if (backend::Current().WaitEvent(&event, deadline)) QueueRawInput(event);
    }
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const char c = CharOfKey(static_cast<int>(msg->wParam), shift, control);
    if (c == 0) return FALSE;
    // The character comes next, before anything posted earlier.
    MSG m = *msg;
    m.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    m.wParam = static_cast<unsigned char>(c);
    Posted().push_front(m);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) return 0;
    if (msg->message == WM_TIMER) {
        if (TIMERPROC proc = TimerProcOf(msg->hwnd, msg->wParam)) {
            proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
            return 0;
        }
    }
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
