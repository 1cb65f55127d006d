// Frames: their size agrees with AdjustWindowRect, captions are dragged,
// the minimise box makes an icon that a double click restores.
#include "user_fixture.h"

#include "platform/user/menus/menu_bar.h"

namespace usertest {
namespace {

using Kind = backend::InputEvent::Kind;

// Checks window frames by their measured size, by hit codes, by pixels of the composed screen and
// by how they answer the mouse and the keyboard. Windows are placed at fixed rectangles, so the
// probe and input points are plain screen numbers. Queued input acts in DispatchAll, while a
// command given through SendMessage has taken effect when the call returns. Colours are compared
// as 0xRRGGBB, so a COLORREF, which has red in its low byte, is turned round first: RGB(255, 0, 0)
// is 0x0000FF and becomes 0xFF0000.
std::uint32_t PixelOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
// Red and blue are equal, so the value reads the same in both byte orders and needs no conversion.
constexpr std::uint32_t kMagenta = 0xFF00FF;

class Frames : public UserTest {};

TEST_F(Frames, AdjustWindowRectAgreesWithTheFramesOnTheScreen) {
    // A flat list with two levels: the first MF_END closes the menu bar, the second closes the
    // popup that belongs to "&Game".
    static const MENUITEMTEMPLATE kMenu[] = {{MF_POPUP | MF_END, 0, "&Game"}, {MF_END, 100, "&New"}};
    RegisterMenuResource(770, kMenu);
    struct Case {
        const char* name;
        DWORD style;
        bool menu;
    };
    const Case cases[] = {
        {"caption", kFramed, false},
        {"caption and menu", kFramed, true},
        {"caption only", WS_OVERLAPPED | WS_CAPTION, false},
        {"bordered popup", WS_POPUP | WS_BORDER, false},
        {"modal dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, false},
        {"bare popup", WS_POPUP, false},
    };
    for (const Case& c : cases) {
        // The wanted client area. AdjustWindowRect grows it outwards, so left and top become zero
        // or negative, and the differences give the window size to ask for.
        RECT r{0, 0, 120, 80};
        AdjustWindowRect(&r, c.style, c.menu);
        HWND w = CreateWindow(MAKEINTATOM(kRecorderAtom), "Floxar", c.style | WS_VISIBLE, 200, 150, r.right - r.left, r.bottom - r.top, nullptr,
                              c.menu ? LoadMenu(nullptr, 770) : nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr) << c.name;
        DispatchAll();
        RECT client;
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, 120) << c.name;
        EXPECT_EQ(client.bottom, 80) << c.name;
        FillClient(w, RGB(255, 0, 255));
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        // The offset of the client area is what AdjustWindowRect added on the left: with r.left at
        // -1, the client starts at 201.
        EXPECT_EQ(origin.x, 200 - r.left) << c.name;
        EXPECT_EQ(origin.y, 150 - r.top) << c.name;
        // The client fills exactly its rectangle; the frame lies around it.
        EXPECT_EQ(ScreenPixel(origin.x, origin.y), kMagenta) << c.name;
        EXPECT_EQ(ScreenPixel(origin.x + 119, origin.y + 79), kMagenta) << c.name;
        // A bare popup has no frame, so its neighbours are plain desktop and the checks on the
        // outline do not apply.
        if (c.style != WS_POPUP) {
            EXPECT_NE(ScreenPixel(origin.x - 1, origin.y + 40), kMagenta) << c.name;
            EXPECT_NE(ScreenPixel(origin.x + 120, origin.y + 40), kMagenta) << c.name;
            EXPECT_NE(ScreenPixel(origin.x + 40, origin.y - 1), kMagenta) << c.name;
            EXPECT_NE(ScreenPixel(origin.x + 40, origin.y + 80), kMagenta) << c.name;
            // The window's bottom left corner pixel, on the last row inside its height, belongs to
            // the outline.
            EXPECT_EQ(ScreenPixel(200, 150 + (r.bottom - r.top) - 1), PixelOf(GetSysColor(COLOR_WINDOWFRAME))) << c.name;
        }
        // One pixel up and left of the window must be desktop, so the frame is no larger than the
        // calculation said.
        EXPECT_EQ(ScreenPixel(199, 149), PixelOf(GetSysColor(COLOR_BACKGROUND))) << c.name;
        // The cases share one place on the screen, so each window goes before the next is made.
        DestroyWindow(w);
    }
}

TEST_F(Frames, TheActiveCaptionIsDarkBlueAndTheOthersAreNot) {
    HWND a = Top(kFramed | WS_VISIBLE, {10, 10, 210, 110}, nullptr, "A");
    HWND b = Top(kFramed | WS_VISIBLE, {300, 10, 500, 110}, nullptr, "B");
    DispatchAll();
    EXPECT_EQ(GetActiveWindow(), b);
    // A point in the caption between the system menu box and the title.
    EXPECT_EQ(ScreenPixel(310 + 22, 10 + 3), PixelOf(GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_EQ(ScreenPixel(10 + 22, 10 + 3), PixelOf(GetSysColor(COLOR_INACTIVECAPTION)));
    // Both captions are checked again, because the window that loses activation has to be redrawn
    // as well.
    SetActiveWindow(a);
    EXPECT_EQ(ScreenPixel(10 + 22, 10 + 3), PixelOf(GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_EQ(ScreenPixel(300 + 22, 10 + 3), PixelOf(GetSysColor(COLOR_INACTIVECAPTION)));
}

TEST_F(Frames, HitTestingFindsEachPartOfTheFrame) {
    HWND w = Top(kFramed | WS_VISIBLE, {100, 100, 300, 200});
    // Screen points with the code expected for each. The border is one pixel wide: x = 100 still
    // hits it, x = 99 is outside the window.
    const struct {
        POINT p;
        int hit;
    } probes[] = {{{105, 105}, HTSYSMENU}, {{200, 105}, HTCAPTION}, {{290, 105}, HTMINBUTTON},
                  {{150, 150}, HTCLIENT},  {{100, 150}, HTBORDER},  {{99, 150}, HTNOWHERE}};
    for (const auto& probe : probes)
        EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(probe.p.x, probe.p.y)), probe.hit) << probe.p.x << "," << probe.p.y;
}

TEST_F(Frames, DraggingTheCaptionMovesTheWindowWhenTheButtonIsLetGo) {
    HWND w = Top(kFramed | WS_VISIBLE, {100, 100, 300, 200});
    DispatchAll();
    // Forgets the messages from creating and first painting the window, so the counts below belong
    // to the drag.
    Log().clear();
    Input(Kind::MouseMove, 200, 105);
    Input(Kind::ButtonDown, 200, 105);
    Input(Kind::MouseMove, 220, 120);
    Input(Kind::MouseMove, 240, 135);
    Input(Kind::ButtonUp, 240, 135);
    DispatchAll();
    RECT r;
    GetWindowRect(w, &r);
    // The mouse went from (200, 105) to (240, 135), so the window moves by 40 and 30: left 100
    // becomes 140, top 100 becomes 130.
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.top, 130);
    EXPECT_EQ(r.right, 340);
    EXPECT_EQ(Received(WM_MOVE, w).size(), 1u);  // once, at the end
    EXPECT_EQ(Received(WM_SIZE, w).size(), 0u) << "a move is no change of size";
    EXPECT_EQ(Received(WM_PAINT, w).size(), 0u) << "the window keeps its pixels";
    // The drag must give the mouse back when it ends, or later clicks would still go to this
    // window.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Frames, TheSystemMenusMoveTakesTheArrowKeysAndSendsWmMoveAlone) {
    HWND w = Top(kFramed | WS_VISIBLE, {100, 100, 300, 200});
    DispatchAll();
    Log().clear();
    // The keys are queued before the command is sent, because the move reads them while
    // SendMessage is still running. Without the Return nothing here would end it.
    for (int vk : {VK_RIGHT, VK_RIGHT, VK_UP, VK_RETURN}) {
        Input(Kind::KeyDown, 0, 0, vk);
        Input(Kind::KeyUp, 0, 0, vk);
    }
    SendMessage(w, WM_SYSCOMMAND, SC_MOVE, 0);
    DispatchAll();
    RECT r;
    GetWindowRect(w, &r);
    // Each arrow press moves by 8: two to the right make 100 + 16 = 116, one up makes 100 - 8 =
    // 92.
    EXPECT_EQ(r.left, 116);
    EXPECT_EQ(r.top, 92);
    EXPECT_EQ(r.right, 316);
    ASSERT_EQ(Received(WM_MOVE, w).size(), 1u);
    EXPECT_EQ(Received(WM_SIZE, w).size(), 0u);
    // Sizing is another matter: MoveWindow sends both, whatever changed.
    MoveWindow(w, 116, 92, 200, 100, TRUE);
    EXPECT_EQ(Received(WM_SIZE, w).size(), 1u);
}

TEST_F(Frames, TheMinimiseBoxMakesAnIconThatADoubleClickRestores) {
    HWND w = Top(kFramed | WS_VISIBLE, {100, 100, 300, 200});
    DispatchAll();
    RECT before;
    GetWindowRect(w, &before);
    // This point is in the minimise box, as the hit test on the same rectangle shows.
    Input(Kind::MouseMove, 290, 105);
    Input(Kind::ButtonDown, 290, 105);
    Input(Kind::ButtonUp, 290, 105);
    DispatchAll();
    ASSERT_TRUE(IsIconic(w));
    const Seen minimised = Received(WM_SIZE, w).back();
    EXPECT_EQ(minimised.wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    EXPECT_EQ(minimised.lParam, 0);
    RECT icon;
    GetWindowRect(w, &icon);
    EXPECT_EQ(icon.right - icon.left, 32);
    EXPECT_GT(icon.top, 400);  // along the bottom of the desktop
    // The window's old place must no longer show its background colour; after the restore the same
    // pixel has it again.
    EXPECT_NE(ScreenPixel(before.left + 50, before.top + 50), PixelOf(GetSysColor(COLOR_WINDOW)));

    Input(Kind::MouseMove, icon.left + 16, icon.top + 16);
    // A double click arrives as its own event in place of a second button press. The + 16 aims at
    // the middle of the 32 pixel icon.
    Input(Kind::DoubleClick, icon.left + 16, icon.top + 16);
    Input(Kind::ButtonUp, icon.left + 16, icon.top + 16);
    DispatchAll();
    EXPECT_FALSE(IsIconic(w));
    RECT after;
    GetWindowRect(w, &after);
    EXPECT_EQ(after.left, before.left);
    // Left and bottom together show that both the position and the height came back.
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(Received(WM_SIZE, w).back().wParam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(ScreenPixel(before.left + 50, before.top + 50), PixelOf(GetSysColor(COLOR_WINDOW)));
}

// As on the period desktop: a click on an icon makes it active without the
// focus and opens its system menu; a double click restores the window, which
// takes the focus back.
TEST_F(Frames, AClickOnAnIconOpensItsSystemMenuWithoutTheFocusAndADoubleClickRestores) {
    HWND w = Top(kFramed | WS_VISIBLE, {100, 100, 300, 200});
    HWND other = Top(kFramed | WS_VISIBLE, {350, 100, 500, 200});
    ShowWindow(w, SW_MINIMIZE);
    DispatchAll();
    // Minimising passed the focus to the other window, so the later check for no focus at all
    // tests the click.
    ASSERT_EQ(GetFocus(), other);
    RECT icon;
    GetWindowRect(w, &icon);
    const int x = icon.left + 16, y = icon.top + 16;
    Log().clear();
    Input(Kind::MouseMove, x, y);
    Input(Kind::ButtonDown, x, y);
    Input(Kind::ButtonUp, x, y);
    Input(Kind::KeyDown, 0, 0, VK_ESCAPE);  // leaves the menu
    Input(Kind::KeyUp, 0, 0, VK_ESCAPE);
    DispatchAll();
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_TRUE(Received(WM_SETFOCUS, w).empty());
    const std::vector<Seen> popups = Received(WM_INITMENUPOPUP, w);
    ASSERT_EQ(popups.size(), 1u);
    // The high word of WM_INITMENUPOPUP's lParam is 1 for the system menu and 0 for an ordinary
    // popup.
    EXPECT_EQ(HIWORD(static_cast<DWORD>(popups[0].lParam)), 1) << "the system menu";

    // A full double click: press, release, double click, release. The first press acts on the icon
    // as before, and that must not keep the double click from restoring the window.
    Input(Kind::ButtonDown, x, y);
    Input(Kind::ButtonUp, x, y);
    Input(Kind::DoubleClick, x, y);
    Input(Kind::ButtonUp, x, y);
    DispatchAll();
    EXPECT_FALSE(IsIconic(w));
    EXPECT_EQ(GetFocus(), w);
    // The log has not been cleared since before the first click, so this one message covers both
    // rounds: none from the single click, one from the restore.
    EXPECT_EQ(Received(WM_SETFOCUS, w).size(), 1u);
}

TEST_F(Frames, SystemCommandsCloseMinimiseAndRestore) {
    HWND w = Top(kFramed | WS_VISIBLE, {100, 100, 300, 200});
    SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(w));
    SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(w));
    SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The log keeps the entry although the window is gone by now: closing asks with WM_CLOSE, and
    // the default answer destroys it.
    EXPECT_EQ(Received(WM_CLOSE, w).size(), 1u);
    EXPECT_FALSE(IsWindow(w));
}

}  // namespace
}  // namespace usertest
