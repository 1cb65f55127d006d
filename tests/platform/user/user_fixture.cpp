/*
 * Backs the window tests with a class whose procedure logs each message, offers it to the test's
 * handler and otherwise passes it to DefWindowProc. The log and the handler are shared by all
 * windows of that class, so SetUp clears both for each test. Tests create windows, let DispatchAll
 * run the message loop until it would block, and then examine the log or the pixels.
 */
#include "user_fixture.h"

#include <algorithm>

#include "platform/backend/backend.h"
#include "platform/start.h"
#include "platform/user/screen.h"

namespace usertest {
namespace {

std::vector<Seen> log;
Handler handler;

LRESULT RecordingProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Logged before the handler runs, so answered messages are recorded too, and messages sent
    // from inside a handler come after the one that caused them.
    log.push_back(Seen{w, msg, wParam, lParam});
    if (handler)
        if (auto answer = handler(w, msg, wParam, lParam)) return *answer;
    return DefWindowProc(w, msg, wParam, lParam);
}

}  // namespace

std::vector<Seen>& UserTest::Log() { return log; }
Handler& UserTest::OnMessage() { return handler; }

void UserTest::SetUp() {
    StartWindowSystem();
    backend::Headless().Reset();
    backend::SetBackend(&backend::Headless());
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = MAKEINTATOM(kRecorderAtom);
    ASSERT_NE(RegisterClass(&wc), 0);
    log.clear();
    handler = nullptr;
}

void UserTest::TearDown() {
    // Handlers may capture a test's locals by reference, and those are gone by now. Destroying the
    // windows still sends messages, so the handler has to go first.
    handler = nullptr;
    // Newest first; windows that a test or their owner already destroyed are skipped.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        if (IsWindow(*it)) DestroyWindow(*it);
    backend::Headless().Reset();
}

std::vector<Seen> UserTest::Received(UINT msg, HWND w) {
    std::vector<Seen> out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out), [&](const Seen& s) { return s.msg == msg && (w == nullptr || s.w == w); });
    return out;
}

std::vector<UINT> UserTest::Sequence(HWND w, std::initializer_list<UINT> kinds) {
    std::vector<UINT> out;
    for (const Seen& s : log)
        if (s.w == w && std::find(kinds.begin(), kinds.end(), s.msg) != kinds.end()) out.push_back(s.msg);
    return out;
}

HWND UserTest::Top(DWORD style, RECT r, HWND owner, LPCSTR title) {
    HWND w = CreateWindow(MAKEINTATOM(kRecorderAtom), title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, owner, nullptr,
                          nullptr, nullptr);
    windows_.push_back(w);
    return w;
}

HWND UserTest::Child(HWND parent, RECT r, int id, DWORD style) {
    // Not added to windows_, since a child is destroyed along with its parent.
    return CreateWindow(MAKEINTATOM(kRecorderAtom), "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
}

MSG UserTest::Next() {
    MSG m{};
    // GetMessage returns FALSE for WM_QUIT, which fails the test here.
    EXPECT_TRUE(GetMessage(&m, nullptr, 0, 0));
    return m;
}

void UserTest::DispatchAll() {
    // Everything waiting is handled; when the loop would block, a marker is
    // posted and ends it.
    constexpr UINT kDone = WM_USER + 0x3FF;
    // Called when GetMessage finds nothing to deliver; Wake makes it look again and find the
    // marker.
    backend::Headless().SetIdleHandler([] {
        PostMessage(nullptr, kDone, 0, 0);
        return backend::HeadlessBackend::IdleResult::Wake;
    });
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        // The marker belongs to no window, so a message with the same number sent to a window is
        // still dispatched. WM_QUIT ends the loop as well.
        if (m.hwnd == nullptr && m.message == kDone) break;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // Otherwise a later GetMessage outside this loop could be handed a marker.
    backend::Headless().SetIdleHandler(nullptr);
}

void UserTest::Input(backend::InputEvent::Kind kind, int x, int y, int vk) {
    backend::InputEvent e{kind};
    e.x = x;
    e.y = y;
    e.virtualKey = vk;
    backend::Headless().QueueInput(e);
}

std::uint32_t ScreenPixel(int x, int y) {
    gdi::Surface s;
    user::ComposeScreen(s, false);
    return s.Row(y)[x];
}

std::uint32_t ClientPixel(HWND w, int x, int y) {
    gdi::Surface s;
    // The top byte is never set in a 0x00RRGGBB colour, so a missing surface or a point outside it
    // cannot match an expected colour.
    if (!user::CopyClientPixels(w, s) || x < 0 || y < 0 || x >= s.width || y >= s.height) return 0xFF000000u;
    return s.Row(y)[x];
}

void FillClient(HWND w, COLORREF colour) {
    HDC dc = GetDC(w);
    RECT r;
    GetClientRect(w, &r);
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(w, dc);
}

}  // namespace usertest
