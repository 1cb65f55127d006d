// Classes, creating and destroying windows, their text and relations.
#include "user_fixture.h"

#include <cstring>

namespace usertest {
namespace {

class Windows : public UserTest {};

TEST_F(Windows, ClassesAreFoundByAtomOrByNameAndRegisteredOnce) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Plain";
    const ATOM named = RegisterClass(&wc);
    EXPECT_NE(named, 0);
    EXPECT_EQ(RegisterClass(&wc), 0);  // the name is taken
    wc.lpszClassName = MAKEINTATOM(kRecorderAtom);
    EXPECT_EQ(RegisterClass(&wc), 0);  // so is the atom

    // Class names are compared without regard to case: "PLAIN" finds "Plain".
    HWND byName = CreateWindow("PLAIN", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Created without Top, so it has to be added by hand for TearDown to destroy it.
    windows_.push_back(byName);
    EXPECT_NE(byName, nullptr);
    EXPECT_EQ(GetClassAtom(byName), 0);  // named classes report no integer atom
    HWND byAtom = Top(WS_POPUP, {0, 0, 10, 10});
    EXPECT_EQ(GetClassAtom(byAtom), kRecorderAtom);
    // No class has this atom, so creation fails.
    EXPECT_EQ(CreateWindow(MAKEINTATOM(4321), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    // Handle values must fit in 16 bits.
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(byAtom), 0xFFFFu);
}

TEST_F(Windows, ANewWindowSystemStartsEmptyAndTheOldOneComesBack) {
    HWND outer = Top(kFramed, {10, 10, 200, 100});
    SetFocus(outer);
    PostMessage(outer, WM_USER, 0, 0);
    {
        // While it lives, this object takes the place of the fixture's window system, with its own
        // windows, classes, focus and queue. The end of the scope brings the outer one back.
        user::WindowSystem inner;
        EXPECT_FALSE(IsWindow(outer));
        EXPECT_EQ(GetFocus(), nullptr);
        PostQuitMessage(3);
        MSG m{};
        // WM_USER was posted before the quit, so a shared queue would deliver it first and
        // GetMessage would return TRUE.
        EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));  // the quit comes first: the outer post is not here
        EXPECT_EQ(m.wParam, 3u);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = MAKEINTATOM(kRecorderAtom);
        EXPECT_NE(RegisterClass(&wc), 0);  // the atom is free again
        HWND w = CreateWindow(MAKEINTATOM(kRecorderAtom), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w), 1u);  // handles count from the start
        DestroyWindow(w);
    }
    EXPECT_TRUE(IsWindow(outer));
    EXPECT_EQ(GetFocus(), outer);
    // The message posted before the inner system existed is still waiting in the outer queue.
    EXPECT_EQ(Next().message, WM_USER);
}

TEST_F(Windows, CreateWindowDeliversWmCreateBeforeItReturnsThenSizeAndMove) {
    bool sawCreateInside = false;
    HWND made = nullptr;
    OnMessage() = [&](HWND w, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_CREATE) {
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // made is still null only while CreateWindow has not returned, which proves the
            // message arrives inside the call. The width is 210 - 10 = 200.
            sawCreateInside = made == nullptr && IsWindow(w) && std::strcmp(cs->lpszName, "Hello") == 0 && cs->cx == 200;
        }
        return std::nullopt;
    };
    made = Top(kFramed, {10, 20, 210, 120}, nullptr, "Hello");
    EXPECT_TRUE(sawCreateInside);
    // Equality also demands that each of the three arrives exactly once.
    EXPECT_EQ(Sequence(made, {WM_CREATE, WM_SIZE, WM_MOVE}), (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE}));
    RECT client;
    GetClientRect(made, &client);
    const Seen size = Received(WM_SIZE, made).front();
    // WM_SIZE carries the client size, not the window size: width in the low word, height in the
    // high word.
    EXPECT_EQ(LOWORD(static_cast<DWORD>(size.lParam)), client.right);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(size.lParam)), client.bottom);
}

TEST_F(Windows, RefusingWmCreateLeavesNoWindow) {
    HWND refused = nullptr;
    OnMessage() = [&](HWND w, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CREATE) {
            // CreateWindow will return null, so this is the only chance to learn the handle.
            refused = w;
            // Answering -1 to WM_CREATE makes CreateWindow destroy the window and fail.
            return -1;
        }
        return std::nullopt;
    };
    EXPECT_EQ(Top(kFramed | WS_VISIBLE, {0, 0, 100, 100}), nullptr);
    EXPECT_FALSE(IsWindow(refused));
    // The log keeps the handle after the window is gone, so its last message can still be checked.
    EXPECT_EQ(Received(WM_NCDESTROY, refused).size(), 1u);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(Windows, ClosingTheWindowDuringWmCreateMakesCreateWindowFail) {
    OnMessage() = [&](HWND w, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // DefWindowProc answers WM_CLOSE by destroying the window. WM_CREATE itself is not refused
        // here, yet CreateWindow must notice that the window is gone and return null.
        if (msg == WM_CREATE) SendMessage(w, WM_CLOSE, 0, 0);
        return std::nullopt;
    };
    EXPECT_EQ(Top(kFramed, {0, 0, 100, 100}), nullptr);
}

TEST_F(Windows, DestroyingAWindowTakesItsChildrenAndOwnedWindows) {
    HWND main = Top(kFramed | WS_VISIBLE, {0, 0, 300, 200});
    HWND field = Child(main, {0, 0, 50, 20}, 1);
    HWND inner = Child(field, {0, 0, 10, 10}, 2);
    // Owned by main rather than a child of it, while stranger below has no tie to main and must
    // survive.
    HWND next = Top(WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, {300, 0, 360, 180}, main, "Next");
    HWND stranger = Top(kFramed, {0, 0, 50, 50});
    SetTimer(field, 1, 10, nullptr);
    Log().clear();

    EXPECT_TRUE(DestroyWindow(main));
    for (HWND w : {main, field, inner, next}) {
        EXPECT_FALSE(IsWindow(w));
        EXPECT_EQ(Sequence(w, {WM_DESTROY, WM_NCDESTROY}), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    }
    EXPECT_TRUE(IsWindow(stranger));
    // The owned window first, then the window itself, then its children inside out.
    std::vector<HWND> destroyed;
    for (const Seen& s : Received(WM_DESTROY)) destroyed.push_back(s.w);
    // WM_DESTROY reaches a parent before its child: main, then field, then inner.
    EXPECT_EQ(destroyed, (std::vector<HWND>{next, main, field, inner}));
    // The handle is no longer valid, so a second call fails.
    EXPECT_FALSE(DestroyWindow(main));
}

TEST_F(Windows, ChildrenAndOwnersAreToldApart) {
    HWND main = Top(kFramed, {0, 0, 300, 200});
    HWND control = Child(main, {0, 0, 50, 20}, 6);
    HWND owned = Top(kFramed, {0, 0, 50, 50}, control);  // the owner is always a top-level window
    EXPECT_EQ(GetParent(control), main);
    EXPECT_EQ(GetDlgCtrlID(control), 6);
    // The child control was passed as owner, but the top-level window above it is recorded.
    EXPECT_EQ(GetOwner(owned), main);
    // Owning is not parenthood: an overlapped window with an owner still has no parent.
    EXPECT_EQ(GetParent(owned), nullptr);
    EXPECT_EQ(GetDlgCtrlID(main), 0);
    EXPECT_EQ(Child(nullptr, {0, 0, 1, 1}, 1), nullptr);  // a child needs a parent
}

TEST_F(Windows, TextGoesThroughTheWindowProcedureAndIsCutToTheBuffer) {
    HWND w = Top(kFramed, {0, 0, 100, 100}, nullptr, "Floxar");
    SetWindowText(w, "Stage cleared");
    // The log was not cleared after creation, so this also shows that the initial title sends no
    // WM_SETTEXT.
    EXPECT_EQ(Received(WM_SETTEXT, w).size(), 1u);
    EXPECT_EQ(GetWindowTextString(w), "Stage cleared");
    char small[6];
    // The size counts the terminating null, so six bytes hold five characters, and the return
    // value is what was copied.
    EXPECT_EQ(GetWindowText(w, small, sizeof small), 5);
    EXPECT_STREQ(small, "Stage");
    // The full length of "Stage cleared", whatever buffer was used before.
    EXPECT_EQ(GetWindowTextLength(w), 13);
    // With no room even for the terminator, nothing is copied.
    EXPECT_EQ(GetWindowText(w, small, 0), 0);
}

TEST_F(Windows, DefaultPlacesAndEmptySizesAreAllowed) {
    HWND a = CreateWindow(MAKEINTATOM(kRecorderAtom), "", kFramed, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(a);
    RECT r;
    GetWindowRect(a, &r);
    // CW_USEDEFAULT must be replaced by a real position on the screen.
    EXPECT_GE(r.left, 0);
    EXPECT_LT(r.left, 640);
    EXPECT_EQ(r.right, r.left);
    RECT client;
    GetClientRect(a, &client);
    // The frame is larger than the empty window, yet the client size stops at zero instead of
    // going negative.
    EXPECT_EQ(client.right, 0);
    EXPECT_EQ(client.bottom, 0);
}

TEST_F(Windows, ActivationRaisesAWindowWithTheWindowsItOwnsAboveIt) {
    HWND owner = Top(kFramed | WS_VISIBLE, {0, 0, 200, 200}, nullptr, "Owner");
    HWND owned = Top(kFramed | WS_VISIBLE, {100, 100, 300, 300}, owner, "Owned");
    HWND other = Top(kFramed | WS_VISIBLE, {50, 50, 400, 400}, nullptr, "Other");
    // All three windows cover this point; the one created last is on top.
    EXPECT_EQ(WindowFromPoint({150, 150}), other);
    SetActiveWindow(owner);
    EXPECT_EQ(WindowFromPoint({150, 150}), owned);  // the owned window stays above its owner
    // Only owner and other cover this point, so it shows that owner itself rose above other.
    EXPECT_EQ(WindowFromPoint({50, 50}), owner);
    // Outside both raised windows, so other is still the one found here.
    EXPECT_EQ(WindowFromPoint({350, 350}), other);
}

}  // namespace
}  // namespace usertest
