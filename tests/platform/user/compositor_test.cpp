// The composed screen: what a back end is shown and when, covered windows,
// the cursor.
#include "user_fixture.h"

#include <algorithm>

#include "platform/backend/backend.h"
#include "platform/user/screen.h"

namespace usertest {
namespace {

// The headless back end, with a note of every Present (the bounds of what it showed).
class PresentRecorder : public backend::Backend {
public:
    // Time and input stay with the headless back end, so events queued there still arrive while
    // this recorder is installed.
    DWORD NowMs() override { return backend::Headless().NowMs(); }
    DWORD NowSeconds() override { return backend::Headless().NowSeconds(); }
    bool WaitEvent(backend::InputEvent* e, std::optional<DWORD> deadline) override { return backend::Headless().WaitEvent(e, deadline); }
    // Joins the dirty rectangles into one bounding box and keeps that. {0, 0, 10, 10} and {20, 5,
    // 30, 15}, for instance, become {0, 0, 30, 15}. The list must not be empty: at(0) throws if it
    // is.
    void Present(const gdi::Surface& screen, const std::vector<RECT>& dirty) override {
        RECT b = dirty.at(0);
        for (const RECT& r : dirty)
            b = RECT{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right), std::max(b.bottom, r.bottom)};
        presents.push_back(b);
        // The pixel at the joined box's top left corner. With several dirty rectangles that corner
        // may lie in none of them.
        lastPixel = screen.Row(b.top)[b.left];
    }
    void ShowCursor(const backend::CursorImage*) override {}
    void PassTime(DWORD ms) override { backend::Headless().PassTime(ms); }
    bool OpenAudio(backend::AudioSource*, int) override { return false; }
    void ResumeAudio() override {}
    void CloseAudio() override {}

    // One joined box per Present, in call order. Tests clear it between steps, so its size counts
    // the calls since then.
    std::vector<RECT> presents;
    // Overwritten by every Present. It starts at 0, the same value as black, so it means something
    // only once presents has an entry.
    std::uint32_t lastPixel = 0;
};

class Compositor : public UserTest {
protected:
    void SetUp() override {
        // The base set-up comes first, so whichever back end it leaves in place, the recorder is
        // the one in use when the test body starts.
        UserTest::SetUp();
        backend::SetBackend(&recorder);
    }
    void TearDown() override {
        // The base cleans up while the recorder is still installed. Then the headless back end
        // takes over, because the recorder is a member and dies with the fixture, and the address
        // given to SetBackend must not be used after that.
        UserTest::TearDown();
        backend::SetBackend(&backend::Headless());
    }
    PresentRecorder recorder;
};

TEST_F(Compositor, TheBackEndIsShownOnlyWhatChangedAndOnlyWhenTheProgramWaits) {
    HWND w = Top(WS_POPUP | WS_VISIBLE, {100, 100, 200, 150});
    DispatchAll();
    ASSERT_FALSE(recorder.presents.empty());
    recorder.presents.clear();
    DispatchAll();  // nothing changed: nothing shown
    EXPECT_TRUE(recorder.presents.empty());

    // Drawing alone must not reach the back end. The change waits until DispatchAll lets the
    // program go idle, and then goes out in a single Present.
    FillClient(w, RGB(255, 0, 0));
    EXPECT_TRUE(recorder.presents.empty());  // not while the program is busy
    DispatchAll();
    ASSERT_EQ(recorder.presents.size(), 1u);
    const RECT d = recorder.presents[0];
    // The box has to contain the window but need not match it: anything from {100, 100, 200, 150}
    // outwards passes, as long as it is narrower than 640.
    EXPECT_LE(d.left, 100);
    EXPECT_LE(d.top, 100);
    EXPECT_GE(d.right, 200);
    EXPECT_GE(d.bottom, 150);
    EXPECT_LT(d.right - d.left, 640);  // not the whole screen
    // RGB(255, 0, 0) is the COLORREF 0x0000FF, with red in the low byte. Screen pixels hold red in
    // the high one of the three, hence 0xFF0000.
    EXPECT_EQ(recorder.lastPixel, 0xFF0000u);
}

TEST_F(Compositor, ACoveredWindowKeepsItsOwnPixels) {
    HWND under = Top(WS_POPUP | WS_VISIBLE, {100, 100, 200, 200});
    // Created later, so it lies on top, and its 50 to 250 square hides the whole 100 to 200 square
    // of the window below.
    HWND over = Top(WS_POPUP | WS_VISIBLE, {50, 50, 250, 250});
    DispatchAll();  // their first paints
    FillClient(under, RGB(0, 0, 255));
    FillClient(over, RGB(0, 255, 0));
    // Forgets the first paints, so a WM_PAINT found at the end can only come from the uncovering.
    Log().clear();
    EXPECT_EQ(ScreenPixel(150, 150), 0x00FF00u);
    // The same spot as the screen pixel above: a bare popup's client area starts at the window
    // corner, so 100 + 50 is 150. The screen shows green there while the covered window still
    // holds its blue.
    EXPECT_EQ(ClientPixel(under, 50, 50), 0x0000FFu);
    DestroyWindow(over);
    DispatchAll();
    EXPECT_EQ(ScreenPixel(150, 150), 0x0000FFu);
    EXPECT_TRUE(Received(WM_PAINT, under).empty());  // uncovering asks for no repaint
}

TEST_F(Compositor, TheCursorIsDrawnWithItsMasksWhenAsked) {
    // Only the first row is given; the other 31 pointers are null. Its four characters stand for
    // transparent, black, white and inverted, in that order.
    static const char* const kCross[32] = {".#o~"};
    RegisterCursorResource(880, CursorPicture{kCross, 0, 0});
    HCURSOR c = LoadCursor(nullptr, 880);
    // Over the desktop the mouse shows the arrow: the cursor is set once it is there.
    Input(backend::InputEvent::Kind::MouseMove, 10, 20);
    DispatchAll();
    const HCURSOR before = SetCursor(c);
    gdi::Surface plain, with;
    // Composed twice with the mouse at the same place, so the cursor is the one difference between
    // the two surfaces.
    user::ComposeScreen(plain, false);
    user::ComposeScreen(with, true);
    // The mouse is at (10, 20) and the hot spot at (0, 0), so mask columns 0 to 3 land on x = 10
    // to 13 of row 20. This one desktop pixel is also the reference for x = 13, which relies on
    // the desktop having one colour there.
    const std::uint32_t desktop = plain.Row(20)[10];
    EXPECT_EQ(with.Row(20)[10], desktop);             // transparent
    EXPECT_EQ(with.Row(20)[11], 0x000000u);           // black
    EXPECT_EQ(with.Row(20)[12], 0xFFFFFFu);           // white
    EXPECT_EQ(with.Row(20)[13], desktop ^ 0xFFFFFFu);  // inverted
    // The old cursor goes back before the new one is destroyed, so the cursor on show is never a
    // destroyed one.
    SetCursor(before);
    DestroyCursor(c);
}

// A back end that shows each top-level window on its own, on an 800 x 600 display.
class WindowsRecorder : public PresentRecorder {
public:
    Extent ScreenSize() const override { return Extent{800, 600}; }
    // Selects PresentWindows in place of Present, which here fails the test if it is called at
    // all.
    bool ShowsWindows() const override { return true; }
    void Present(const gdi::Surface&, const std::vector<RECT>&) override { ADD_FAILURE() << "the screen image is never composed"; }
    // Copies both lists so that tests can read them after the call. An entry's pixels member is
    // still a pointer, so the image itself is not copied.
    void PresentWindows(const std::vector<backend::TopLevel>& windows, const std::vector<RECT>& dirty) override {
        shown = windows;
        lastDirty = dirty;
        ++calls;
    }
    std::vector<backend::TopLevel> shown;
    std::vector<RECT> lastDirty;
    int calls = 0;
};

class WindowsOnTheirOwn : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        backend::SetBackend(&recorder);
    }
    void TearDown() override {
        UserTest::TearDown();
        backend::SetBackend(&backend::Headless());
    }
    // Finds a window in the latest list by id, or gives null if it was not shown. The pointer
    // reaches into that list, which the next PresentWindows replaces, so look the window up again
    // after each DispatchAll.
    const backend::TopLevel* Shown(std::uint32_t id) const {
        for (const auto& t : recorder.shown)
            if (t.id == id) return &t;
        return nullptr;
    }
    WindowsRecorder recorder;
};

TEST_F(WindowsOnTheirOwn, EachVisibleTopLevelWindowIsHandedOverWithItsOwnPixelsKindAndCaption) {
    // The metrics follow the installed back end's ScreenSize.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    HWND main = Top(kFramed | WS_VISIBLE, {700, 50, 900, 200});  // partly off the screen
    HWND owned = Top(WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, {100, 300, 160, 400}, main);
    HWND popup = Top(WS_POPUP | WS_BORDER | WS_VISIBLE, {20, 20, 80, 90}, main);
    HWND hidden = Top(kFramed, {0, 0, 50, 50});
    (void)hidden;
    DispatchAll();
    // Four windows were made, but the one without WS_VISIBLE is left out. The rest come in the
    // order they were created.
    ASSERT_EQ(recorder.shown.size(), 3u);
    using Kind = backend::TopLevel::Kind;
    const backend::TopLevel& m = recorder.shown[0];
    EXPECT_EQ(m.kind, Kind::Main);
    EXPECT_EQ(m.owner, 0u);
    EXPECT_EQ(m.rect.left, 700);
    EXPECT_EQ(m.rect.right, 900);
    EXPECT_STREQ(m.title, "Test");
    ASSERT_NE(m.pixels, nullptr);
    // The image covers the whole window, 900 - 700 = 200 wide, although just 100 of those columns
    // fit on the 800 wide display.
    EXPECT_EQ(m.pixels->width, 200);
    EXPECT_EQ(m.pixels->height, 150);
    // The caption between the system menu box and the minimise box moves the window.
    EXPECT_EQ(m.drag.left, 1 + 18);
    EXPECT_EQ(m.drag.top, 1);
    EXPECT_EQ(m.drag.bottom, 1 + 18);
    // The drag area is in window coordinates: a border of 1 and a box of 18 at either end leave x
    // = 19 to 181 of the 200.
    EXPECT_EQ(m.drag.right, 200 - 1 - 18);
    EXPECT_EQ(recorder.shown[1].kind, Kind::Owned);
    EXPECT_EQ(recorder.shown[1].owner, m.id);
    // This window has no minimise box, so its caption can be dragged right up to the border: 60 -
    // 1 = 59.
    EXPECT_EQ(recorder.shown[1].drag.right, 60 - 1);
    EXPECT_EQ(recorder.shown[2].kind, Kind::Popup);
    EXPECT_TRUE(recorder.shown[2].drag.right <= recorder.shown[2].drag.left) << "no caption to drag";
    EXPECT_TRUE(recorder.shown[2].active) << "the newest shown window is the active one";

    // A change off the screen's edge is still passed on: the window is seen there.
    FillClient(main, RGB(255, 0, 0));
    DispatchAll();
    ASSERT_EQ(recorder.lastDirty.size(), 1u);
    EXPECT_GT(recorder.lastDirty[0].right, 800);
    // Column 150, row 100 of the window is (850, 150) on the desktop, beyond the 800 wide display,
    // and it still has to be painted.
    EXPECT_EQ(recorder.shown[0].pixels->Row(100)[150], 0xFF0000u);

    DestroyWindow(popup);
    ShowWindow(owned, SW_HIDE);
    DispatchAll();
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].id, m.id);
}

TEST_F(WindowsOnTheirOwn, WhatTheDesktopDoesToAWindowReachesItAsItsOwnMessages) {
    HWND main = Top(kFramed | WS_VISIBLE, {100, 100, 300, 200});
    HWND other = Top(kFramed | WS_VISIBLE, {400, 100, 500, 200});
    DispatchAll();
    // Windows are followed by id from here on, so the checks do not depend on their places in the
    // list.
    const std::uint32_t mainId = recorder.shown.at(0).id, otherId = recorder.shown.at(1).id;
    Log().clear();
    // Queues the event on the headless back end, which is where the recorder's WaitEvent reads.
    // The id says which window the desktop acted on.
    auto event = [](backend::InputEvent::Kind kind, std::uint32_t id, int x = 0, int y = 0) {
        backend::InputEvent e{kind};
        e.window = id;
        e.x = x;
        e.y = y;
        backend::Headless().QueueInput(e);
    };
    using K = backend::InputEvent::Kind;
    event(K::WindowMoved, mainId, 40, 30);
    DispatchAll();
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    // The size is kept: the window was 300 - 100 = 200 wide, so its right edge is now 40 + 200 =
    // 240.
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(Received(WM_MOVE, main).size(), 1u);
    EXPECT_EQ(Received(WM_SIZE, main).size(), 0u) << "a move is no change of size";
    EXPECT_EQ(Shown(mainId)->rect.left, 40);

    // The other window was shown last and so was active; the event has to move activation to the
    // one it names.
    event(K::FocusGained, mainId);
    DispatchAll();
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_TRUE(Shown(mainId)->active);

    event(K::WindowMinimised, mainId);
    DispatchAll();
    EXPECT_TRUE(IsIconic(main));
    EXPECT_TRUE(Shown(mainId)->minimised);
    event(K::WindowRestored, mainId);
    DispatchAll();
    EXPECT_FALSE(IsIconic(main));
    EXPECT_EQ(Received(WM_SIZE, main).size(), 2u) << "minimised, then restored";

    event(K::CloseRequest, otherId);
    DispatchAll();
    // For this window the request arrives as the system menu's Close, and the default handling
    // then destroys it.
    ASSERT_EQ(Received(WM_SYSCOMMAND, other).size(), 1u);
    EXPECT_EQ(Received(WM_SYSCOMMAND, other)[0].wParam, static_cast<WPARAM>(SC_CLOSE));
    EXPECT_FALSE(IsWindow(other));
    EXPECT_TRUE(IsWindow(main)) << "only the window the desktop closed";
    // The main window's close is its WM_CLOSE, as the one window's close always was.
    event(K::CloseRequest, mainId);
    DispatchAll();
    EXPECT_EQ(Received(WM_CLOSE, main).size(), 1u);
    EXPECT_EQ(Received(WM_SYSCOMMAND, main).size(), 2u) << "minimise and restore only";
}

}  // namespace
}  // namespace usertest
