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
    DWORD NowMs() override { return backend::Headless().NowMs(); }
    DWORD NowSeconds() override { return backend::Headless().NowSeconds(); }
    bool WaitEvent(backend::InputEvent* e, std::optional<DWORD> deadline) override { return backend::Headless().WaitEvent(e, deadline); }
    void Present(const gdi::Surface& screen, const std::vector<RECT>& dirty) override {
        RECT b = dirty.at(0);
        for (const RECT& r : dirty)
            b = RECT{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right), std::max(b.bottom, r.bottom)};
        presents.push_back(b);
        lastPixel = screen.Row(b.top)[b.left];
    }
    void ShowCursor(const backend::CursorImage*) override {}
    void PassTime(DWORD ms) override { backend::Headless().PassTime(ms); }
    bool OpenAudio(backend::AudioSource*, int) override { return false; }
    void ResumeAudio() override {}
    void CloseAudio() override {}

    std::vector<RECT> presents;
    std::uint32_t lastPixel = 0;
};

class Compositor : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        backend::SetBackend(&recorder);
    }
    void TearDown() override {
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

    FillClient(w, RGB(255, 0, 0));
    EXPECT_TRUE(recorder.presents.empty());  // not while the program is busy
    DispatchAll();
    ASSERT_EQ(recorder.presents.size(), 1u);
    const RECT d = recorder.presents[0];
    EXPECT_LE(d.left, 100);
    EXPECT_LE(d.top, 100);
    EXPECT_GE(d.right, 200);
    EXPECT_GE(d.bottom, 150);
    EXPECT_LT(d.right - d.left, 640);  // not the whole screen
    EXPECT_EQ(recorder.lastPixel, 0xFF0000u);
}

TEST_F(Compositor, ACoveredWindowKeepsItsOwnPixels) {
    HWND under = Top(WS_POPUP | WS_VISIBLE, {100, 100, 200, 200});
    HWND over = Top(WS_POPUP | WS_VISIBLE, {50, 50, 250, 250});
    DispatchAll();  // their first paints
    FillClient(under, RGB(0, 0, 255));
    FillClient(over, RGB(0, 255, 0));
    Log().clear();
    EXPECT_EQ(ScreenPixel(150, 150), 0x00FF00u);
    EXPECT_EQ(ClientPixel(under, 50, 50), 0x0000FFu);
    DestroyWindow(over);
    DispatchAll();
    EXPECT_EQ(ScreenPixel(150, 150), 0x0000FFu);
    EXPECT_TRUE(Received(WM_PAINT, under).empty());  // uncovering asks for no repaint
}

TEST_F(Compositor, TheCursorIsDrawnWithItsMasksWhenAsked) {
    static const char* const kCross[32] = {".#o~"};
    RegisterCursorResource(880, CursorPicture{kCross, 0, 0});
    HCURSOR c = LoadCursor(nullptr, 880);
    // Over the desktop the mouse shows the arrow: the cursor is set once it is there.
    Input(backend::InputEvent::Kind::MouseMove, 10, 20);
    DispatchAll();
    const HCURSOR before = SetCursor(c);
    gdi::Surface plain, with;
    user::ComposeScreen(plain, false);
    user::ComposeScreen(with, true);
    const std::uint32_t desktop = plain.Row(20)[10];
    EXPECT_EQ(with.Row(20)[10], desktop);             // transparent
    EXPECT_EQ(with.Row(20)[11], 0x000000u);           // black
    EXPECT_EQ(with.Row(20)[12], 0xFFFFFFu);           // white
    EXPECT_EQ(with.Row(20)[13], desktop ^ 0xFFFFFFu);  // inverted
    SetCursor(before);
    DestroyCursor(c);
}

}  // namespace
}  // namespace usertest
