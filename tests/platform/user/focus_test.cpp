// Focus, activation, capture, mouse routing and cursors.
#include "user_fixture.h"

#include "platform/user/screen.h"

namespace usertest {
namespace {

using Kind = backend::InputEvent::Kind;

// Checks which window gets the focus, activation, the mouse and the cursor, and what the messages
// about it say. Direct calls such as SetFocus have logged their messages by the time they return,
// while queued input does nothing until DispatchAll. Tests therefore clear the log once the
// windows are up, act, and then read what arrived. Mouse input is given in screen points, so
// client points are converted first, and no test needs to know the size of a frame.
class Focus : public UserTest {
protected:
    // Takes the point by value and returns the converted copy, so a literal client point can be
    // passed straight in.
    static POINT ClientToScreenPoint(HWND w, POINT p) {
        ClientToScreen(w, &p);
        return p;
    }
    // Moves the mouse before pressing, as a real mouse would, and returns once the whole click has
    // been handled.
    void ClickAt(POINT screen) {
        Input(Kind::MouseMove, screen.x, screen.y);
        Input(Kind::ButtonDown, screen.x, screen.y);
        Input(Kind::ButtonUp, screen.x, screen.y);
        DispatchAll();
    }
};

TEST_F(Focus, FocusMessagesNameTheOtherWindow) {
    HWND main = Top(kFramed | WS_VISIBLE, {0, 0, 300, 200});
    HWND a = Child(main, {0, 0, 50, 20}, 1);
    HWND b = Child(main, {60, 0, 110, 20}, 2);
    EXPECT_EQ(GetFocus(), main);  // showing it activated it
    Log().clear();

    EXPECT_EQ(SetFocus(a), main);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    const auto kills = Received(WM_KILLFOCUS);
    const auto sets = Received(WM_SETFOCUS);
    ASSERT_EQ(kills.size(), 2u);
    ASSERT_EQ(sets.size(), 2u);
    // The two messages name opposite ends of the change: WM_KILLFOCUS carries the window that gets
    // the focus, WM_SETFOCUS the one that lost it. From main to a, the loser is told of a and the
    // winner of main.
    EXPECT_EQ(kills[0].w, main);
    EXPECT_EQ(kills[0].wParam, HandleWord(a));
    EXPECT_EQ(sets[0].w, a);
    EXPECT_EQ(sets[0].wParam, HandleWord(main));
    EXPECT_EQ(kills[1].w, a);
    EXPECT_EQ(sets[1].wParam, HandleWord(a));
}

TEST_F(Focus, DisablingTheFocusWindowTakesTheFocusAwayAndClicksNoLongerReachIt) {
    HWND main = Top(kFramed | WS_VISIBLE, {0, 0, 300, 200});
    HWND button = Child(main, {10, 10, 60, 30}, 6);
    SetFocus(button);
    // EnableWindow tells whether the window was disabled before the call: FALSE here, and TRUE
    // when it is enabled again at the end.
    EXPECT_FALSE(EnableWindow(button, FALSE));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(Received(WM_ENABLE, button).back().wParam, static_cast<WPARAM>(FALSE));
    // A disabled window is refused the focus, and the null result also fits that nobody had it.
    EXPECT_EQ(SetFocus(button), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    Log().clear();
    // Client point (20, 20) of the main window lies inside the button's 10 to 60 by 10 to 30.
    ClickAt(ClientToScreenPoint(main, {20, 20}));
    EXPECT_TRUE(Received(WM_LBUTTONDOWN, button).empty());
    ASSERT_EQ(Received(WM_LBUTTONDOWN, main).size(), 1u);  // its parent gets it
    EXPECT_TRUE(EnableWindow(button, TRUE));
}

TEST_F(Focus, HidingOrDestroyingTheActiveWindowHandsActivationToItsOwner) {
    HWND main = Top(kFramed | WS_VISIBLE, {0, 0, 300, 200});
    HWND dialog = Top(kFramed | WS_VISIBLE, {50, 50, 200, 150}, main);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetFocus(), dialog);
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);
    const auto activations = Received(WM_ACTIVATE, main);
    ASSERT_FALSE(activations.empty());
    // Activation handed over by the program is WA_ACTIVE; WA_CLICKACTIVE is kept for a mouse
    // click.
    EXPECT_EQ(LOWORD(activations.back().wParam), WA_ACTIVE);

    // This window has no owner and no other window is left, so nothing becomes active.
    ShowWindow(main, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Focus, ClickingAnInactiveWindowActivatesItAndAClickOnADisabledOwnerBringsItsModalForward) {
    HWND main = Top(kFramed | WS_VISIBLE, {0, 0, 300, 200});
    HWND other = Top(kFramed | WS_VISIBLE, {350, 0, 600, 200});
    EXPECT_EQ(GetActiveWindow(), other);
    ClickAt(ClientToScreenPoint(main, {30, 30}));
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(LOWORD(Received(WM_ACTIVATE, main).back().wParam), WA_CLICKACTIVE);
    // The click that activates the window is not used up by that: it still arrives as a button
    // message.
    EXPECT_EQ(Received(WM_LBUTTONDOWN, main).size(), 1u);

    HWND modal = Top(kFramed | WS_VISIBLE, {400, 250, 500, 300}, main);
    EnableWindow(main, FALSE);
    // Makes a third window active first, so that finding the modal one active afterwards proves
    // the click brought it forward.
    SetActiveWindow(other);
    Log().clear();
    ClickAt(ClientToScreenPoint(main, {30, 30}));
    EXPECT_TRUE(Received(WM_LBUTTONDOWN, main).empty());
    EXPECT_EQ(GetActiveWindow(), modal);
    const auto cursor = Received(WM_SETCURSOR, main);
    ASSERT_FALSE(cursor.empty());
    // HTERROR is negative, but LOWORD yields an unsigned 16 bit value. The cast to short brings
    // the sign back: 0xFFFE becomes -2.
    EXPECT_EQ(static_cast<short>(LOWORD(static_cast<DWORD>(cursor.front().lParam))), HTERROR);
}

TEST_F(Focus, TheFocusGoesOutsideAndComesBack) {
    HWND main = Top(kFramed | WS_VISIBLE, {0, 0, 300, 200});
    Log().clear();
    Input(Kind::FocusLost);
    Input(Kind::KeyDown, 0, 0, 'A');  // keys meant for another program never arrive
    DispatchAll();
    EXPECT_EQ(GetFocus(), nullptr);
    ASSERT_EQ(Received(WM_KILLFOCUS, main).size(), 1u);
    // Zero, because no window of this program takes the focus over.
    EXPECT_EQ(Received(WM_KILLFOCUS, main)[0].wParam, 0u);
    EXPECT_TRUE(Received(WM_KEYDOWN).empty());
    // The event names no window; the focus goes back to the one that had it before.
    Input(Kind::FocusGained);
    DispatchAll();
    EXPECT_EQ(GetFocus(), main);
    EXPECT_EQ(Received(WM_SETFOCUS, main).size(), 1u);
}

TEST_F(Focus, MouseMessagesCarryClientPointsAndGoToTheCaptureFirst) {
    HWND main = Top(kFramed | WS_VISIBLE, {100, 100, 400, 300});
    HWND other = Top(kFramed | WS_VISIBLE, {450, 100, 600, 300});
    SetActiveWindow(main);
    const POINT inside = ClientToScreenPoint(main, {5, 7});
    Input(Kind::MouseMove, inside.x, inside.y);
    DispatchAll();
    ASSERT_EQ(Received(WM_MOUSEMOVE, main).size(), 1u);
    EXPECT_EQ(Received(WM_MOUSEMOVE, main)[0].lParam, MAKELPARAM(5, 7));

    // SetCapture returns the previous holder, and there was none.
    EXPECT_EQ(SetCapture(main), nullptr);
    const POINT elsewhere = ClientToScreenPoint(other, {10, 10});
    Input(Kind::MouseMove, elsewhere.x, elsewhere.y);
    DispatchAll();
    EXPECT_TRUE(Received(WM_MOUSEMOVE, other).empty());
    const LPARAM lp = Received(WM_MOUSEMOVE, main).back().lParam;
    POINT expected = elsewhere;
    ScreenToClient(main, &expected);
    // The point lies outside the capturing window but is still given in its client coordinates.
    // Both frames are alike and 350 apart, so x = 10 in the other window is 360 here. Such values
    // may also be negative, hence the cast to short.
    EXPECT_EQ(static_cast<short>(LOWORD(static_cast<DWORD>(lp))), expected.x);
    EXPECT_EQ(GetCapture(), main);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    POINT at;
    GetCursorPos(&at);
    EXPECT_EQ(at.x, elsewhere.x);
}

TEST_F(Focus, SetCursorFromTheClassForAChildWhoseParentDeclines) {
    WNDCLASS wc{};
    // The child runs DefWindowProc alone, which passes WM_SETCURSOR up to the parent before it
    // uses the class cursor.
    wc.lpfnWndProc = DefWindowProc;
    wc.hCursor = LoadCursor(nullptr, IDC_WAIT);
    wc.lpszClassName = MAKEINTATOM(701);
    RegisterClass(&wc);
    HWND main = Top(kFramed | WS_VISIBLE, {0, 0, 300, 200});
    HWND field = CreateWindow(MAKEINTATOM(701), "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, main, nullptr, nullptr, nullptr);
    // No cursor to begin with, so the wait cursor seen later must have been set by the mouse move.
    SetCursor(nullptr);
    const POINT over = ClientToScreenPoint(main, {20, 20});
    Input(Kind::MouseMove, over.x, over.y);
    DispatchAll();
    // The parent was asked first, about the field, then the class cursor went up.
    const auto asked = Received(WM_SETCURSOR, main);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].wParam, HandleWord(field));
    // The low word says which part of the window was hit, the high word which mouse message led to
    // the question.
    EXPECT_EQ(LOWORD(static_cast<DWORD>(asked[0].lParam)), HTCLIENT);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(asked[0].lParam)), WM_MOUSEMOVE);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));

    // A parent that answers TRUE keeps its own choice.
    OnMessage() = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_SETCURSOR) {
            SetCursor(LoadCursor(nullptr, IDC_IBEAM));
            // TRUE ends the matter, so the child's class cursor is not put up over the parent's
            // choice. Other messages return nullopt and are handled as usual.
            return TRUE;
        }
        return std::nullopt;
    };
    Input(Kind::MouseMove, over.x + 1, over.y);
    DispatchAll();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
    DestroyWindow(field);
}

TEST_F(Focus, CursorsFromResourcesAreCopiesAndSystemCursorsCannotBeDestroyed) {
    static const char* const kRing[32] = {"~~~", "~.~", "~~~"};
    RegisterCursorResource(210, CursorPicture{kRing, 1, 1});
    HCURSOR a = LoadCursor(nullptr, 210);
    HCURSOR b = LoadCursor(nullptr, 210);
    ASSERT_NE(a, nullptr);
    // Each load of a resource cursor makes a new handle, so destroying one leaves the other
    // usable.
    EXPECT_NE(a, b);
    EXPECT_EQ(LoadCursor(nullptr, 999), nullptr);

    const HCURSOR before = SetCursor(a);
    // The second cursor replaces the first on show, so the first can be destroyed without taking
    // the shown cursor away.
    EXPECT_EQ(SetCursor(b), a);
    EXPECT_TRUE(DestroyCursor(a));
    EXPECT_FALSE(DestroyCursor(a));
    EXPECT_FALSE(DestroyCursor(LoadCursor(nullptr, IDC_ARROW)));
    user::CursorImage img;
    ASSERT_TRUE(user::GetCursorImage(b, &img));
    EXPECT_EQ(img.hotX, 1);
    // The leftmost column is bit 31, so shifting by 29 leaves the three columns drawn in row 1,
    // "~.~". AND 1 with XOR 0 keeps the screen, and 1 with 1 inverts it, which gives 111 and 101.
    EXPECT_EQ(img.andMask[1] >> 29, 0b111u);  // '~' and '.' keep the screen
    EXPECT_EQ(img.xorMask[1] >> 29, 0b101u);  // '~' inverts it
    EXPECT_TRUE(DestroyCursor(b));
    EXPECT_EQ(GetCursor(), nullptr);  // the cursor on show went with it
    SetCursor(before);
}

}  // namespace
}  // namespace usertest
