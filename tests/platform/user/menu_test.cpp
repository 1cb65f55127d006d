// Menus and accelerators driven through the headless back end and a message
// loop that applies the accelerators as the game's does.
#include "platform/user/frame/frame.h"
#include "platform/user/menus/menu_bar.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

constexpr int kMenu = 960;
constexpr int kAccel = 961;

const MENUITEMTEMPLATE kMenuItems[] = {
    {MF_POPUP, 0, "&Game"},
    {0, 100, "&New\t^N"},
    {MF_GRAYED, 101, "&Pause\tEsc"},
    {0, 103, "&Accel\tA"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, 104, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Option"},
    {MF_END, 110, "&Settings..."},
};

const ACCEL kAccelEntries[] = {
    {0, 14, 100},                 // Ctrl+N
    {FVIRTKEY, 'A', 103},         // A alone
    {FVIRTKEY, VK_ESCAPE, 101},   // Esc, on a greyed item
};

class MenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterMenuResource(kMenu, kMenuItems);
        RegisterAcceleratorResource(kAccel, kAccelEntries);
        main = Keep(MakeOwnerWindow("Menus", kMenu));
        accel = LoadAccelerators(nullptr, kAccel);
    }

    void RunLoop() {
        Then([] { PostQuitMessage(0); });
        MSG m{};
        while (GetMessage(&m, nullptr, 0, 0))
            if (!TranslateAccelerator(main, accel, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        EXPECT_FALSE(stepsLeft());
    }

    // Screen rectangle of the menu bar and the centre of a popup row.
    RECT Bar() {
        const user::Window& w = user::Get(main);
        const RECT outer = user::OuterRectOnScreen(w), bar = user::LayoutFrame(w).menuBar;
        return RECT{outer.left + bar.left, outer.top + bar.top, outer.left + bar.right, outer.top + bar.bottom};
    }
    POINT GameItem() { return POINT{Bar().left + 12, Bar().top + 9}; }
    POINT PopupRow(int rowsAbove, int separatorsAbove) { return POINT{Bar().left + 30, Bar().bottom + 1 + 18 * rowsAbove + 8 * separatorsAbove + 9}; }

    std::vector<UINT>& commands() { return Recorded().commands; }

    HWND main = nullptr;
    HACCEL accel = nullptr;
};

TEST_F(MenuTest, TheMenuCallsReadAndChangeItemsByCommandAndPosition) {
    HMENU bar = GetMenu(main);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    HMENU game = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuItemCount(game), 5);
    EXPECT_EQ(GetMenuItemID(game, 0), 100u);
    EXPECT_EQ(GetMenuItemID(game, 3), 0u);            // separator
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu);    // popup
    EXPECT_EQ(GetSubMenu(bar, 2), nullptr);
    EXPECT_EQ(EnableMenuItem(bar, 100, MF_GRAYED), MF_ENABLED);  // by command, found in the popup
    EXPECT_EQ(EnableMenuItem(bar, 100, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_GRAYED), -1);
    EXPECT_EQ(GetMenuState(game, 1, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
    EXPECT_TRUE(ModifyMenu(bar, 101, MF_BYCOMMAND, 102, "&Resume\tSpace"));
    char text[8];
    EXPECT_EQ(GetMenuString(bar, 102, text, sizeof text, MF_BYCOMMAND), 7);
    EXPECT_STREQ(text, "&Resume");
    EXPECT_EQ(GetMenuState(bar, 101, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_FALSE(ModifyMenu(bar, 101, MF_BYCOMMAND, 1, "x"));
}

TEST_F(MenuTest, KeyboardMnemonicsChooseAndGreyedItemsCannotBeChosen) {
    Then([&] { Key('G', {VK_MENU}); });
    Then([&] {
        Press('P');  // greyed: nothing happens, the popup stays open
        Press(VK_RETURN);
    });
    Then([&] {
        EXPECT_TRUE(commands().empty());
        Press(VK_ESCAPE);  // back to the bar
        Press(VK_ESCAPE);  // and out
        Key('G', {VK_MENU});
        Press('N');
    });
    Then([&] {
        Press(VK_F10);
        Press(VK_RIGHT);
        Press(VK_DOWN);
        Press(VK_RETURN);
    });
    RunLoop();
    EXPECT_EQ(commands(), (std::vector<UINT>{100, 110}));
    EXPECT_EQ(Recorded().initMenus, 3);
}

TEST_F(MenuTest, TheMouseOpensAPopupChoosesAnItemAndAClickOutsideOrAnotherProgramCloses) {
    Then([&] { Click(GameItem()); });
    Then([&] {
        Screenshot("ui_open_menu");
        Click(PopupRow(3, 1));  // Exit
    });
    Then([&] {
        EXPECT_EQ(commands(), std::vector<UINT>{104});
        Click(GameItem());
    });
    Then([&] { Click(PopupRow(1, 0)); });  // Pause is greyed: still open
    Then([&] {
        EXPECT_EQ(menus::HighlightedBarItem(main), 0);
        Click(POINT{600, 460});  // the desktop
    });
    Then([&] {
        EXPECT_EQ(menus::HighlightedBarItem(main), -1);
        Click(GameItem());
    });
    Then([&] {
        // Another program takes the focus, as a click on it does: the menu closes.
        EXPECT_EQ(menus::HighlightedBarItem(main), 0);
        Event(InputEvent::Kind::FocusLost);
    });
    Then([&] {
        EXPECT_EQ(menus::HighlightedBarItem(main), -1);
        Event(InputEvent::Kind::FocusGained);
    });
    RunLoop();
    EXPECT_EQ(commands(), std::vector<UINT>{104});
}

TEST_F(MenuTest, F1OnAHighlightedItemReachesTheOwnersIdleWhileStillDown) {
    Then([&] { Key('G', {VK_MENU}); });
    Then([&] { Press(VK_DOWN); });  // Pause: greyed, so the Enter the owner posts chooses nothing
    Then([&] { Press(VK_F1); });
    Then([&] {
        EXPECT_TRUE(commands().empty());
        EXPECT_EQ(menus::HighlightedBarItem(main), 0) << "the menu is still open";
        Press(VK_DOWN);  // Accel
    });
    Then([&] { Press(VK_F1); });
    RunLoop();
    EXPECT_EQ(Recorded().idleWithF1, 2);
    EXPECT_EQ(commands(), std::vector<UINT>{103});
}

TEST_F(MenuTest, AcceleratorsActOnTheirWindowWhateverHasTheFocus) {
    HWND other = Keep(CreateWindow(MAKEINTATOM(900), "Other", WS_OVERLAPPED | WS_CAPTION, 360, 300, 200, 100, main, nullptr, nullptr, nullptr));
    ShowWindow(other, SW_SHOWNORMAL);
    ASSERT_EQ(GetFocus(), other);
    Then([&] {
        Key('N', {VK_CONTROL});
        Press('A');
        Key('A', {VK_SHIFT});  // Shift+A is no entry
        Press(VK_ESCAPE);      // its item is greyed: not an accelerator now
    });
    Then([&] {
        EnableMenuItem(GetMenu(main), 100, MF_GRAYED);
        Key('N', {VK_CONTROL});
    });
    RunLoop();
    EXPECT_EQ(commands(), (std::vector<UINT>{100, 103}));
}

TEST_F(MenuTest, TheSystemMenusCloseClosesTheWindow) {
    Then([&] { Key(VK_SPACE, {VK_MENU}); });
    Then([&] { Press('C'); });
    Then([&] { EXPECT_FALSE(IsWindow(main)); });
    RunLoop();
    EXPECT_EQ(Recorded().sysCommands.back(), SC_CLOSE);
}

// A popup item with a submenu: Right, Enter or its letter opens it beside the
// item, Left and Esc go back to the popup, and its items are chosen as any.
constexpr int kCascadeMenu = 962;
const MENUITEMTEMPLATE kCascadeItems[] = {
    {MF_POPUP | MF_END, 0, "&Option"},
    {0, 110, "&Settings..."},
    {MF_POPUP | MF_END, 0, "&Volume"},
    {0, 113, "&Mute"},
    {MF_END, 117, "&100 %"},
};

class CascadeTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterMenuResource(kCascadeMenu, kCascadeItems);
        main = Keep(MakeOwnerWindow("Cascade", kCascadeMenu));
    }
    void RunLoop() {
        Then([] { PostQuitMessage(0); });
        MSG m{};
        while (GetMessage(&m, nullptr, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        EXPECT_FALSE(stepsLeft());
    }
    HWND main = nullptr;
};

TEST_F(CascadeTest, ASubmenuOpensBesideItsItemByKeysAndMouse) {
    Then([&] {
        Key('O', {VK_MENU});
        Press(VK_DOWN);   // Volume
        Press(VK_RIGHT);  // opens it on Mute
        Press(VK_LEFT);   // back to Volume
        Press(VK_RETURN); // opens it again
        Press(VK_DOWN);
        Press(VK_RETURN); // 100 %
    });
    Then([&] {
        Key('O', {VK_MENU});
        Press('V');
        Press(VK_ESCAPE);  // back to the popup, still open
        Press('S');
    });
    Then([&] {
        Key('O', {VK_MENU});
        Press('V');
        Press('M');
    });
    RunLoop();
    EXPECT_EQ(Recorded().commands, (std::vector<UINT>{117, 110, 113}));
}

}  // namespace
}  // namespace uitest
