// Dialogs driven through the headless back end: the modal loop, the keyboard
// interface and the controls.
#include <array>
#include <cstdint>

#include "platform/user/controls/system_classes.h"
#include "ui_fixture.h"
#include "user_fixture.h"

namespace uitest {
namespace {

// Runs modal dialogs built from templates and plays a user's part in them. A test first lines up
// its steps with Then and afterwards calls Run, which stays inside DialogBox while the steps are
// carried out in order. The dialog procedure notes the dialog's handle and its commands in one
// shared log, through which the steps reach the controls. Some step has to close the dialog, by
// key, button or EndDialog, or Run does not return; its result and the logged commands are checked
// after that.
constexpr int kSample = 950;
constexpr int kEdits = 951;
constexpr int kBroken = 952;
// The same number as the sample dialog, without a clash: icons and dialogs are registered
// separately. The "#950" static in the sample refers to this icon.
constexpr int kIcon = 950;

// The order of the rows is the keyboard order. WS_TABSTOP marks where Tab stops, so 107 is passed
// over by Tab and reached by arrows. WS_GROUP starts a group that runs to the next such row: 106
// and 107 form one, ended by the "N&ame:" text. Moving a row or a flag changes what the keyboard
// tests expect.
const DLGITEMTEMPLATE kSampleItems[] = {
    {WC_BUTTON, "Sound", -1, BS_GROUPBOX, 12, 8, 48, 40},
    {WC_BUTTON, "&Music", 101, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 16, 20, 36, 12},
    {WC_BUTTON, "&Effect", 102, BS_AUTOCHECKBOX | WS_TABSTOP, 16, 32, 36, 12},
    {WC_BUTTON, "Tone", -1, BS_GROUPBOX, 72, 8, 48, 40},
    {WC_BUTTON, "H&igh", 106, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 76, 20, 40, 12},
    {WC_BUTTON, "&Normal", 107, BS_AUTORADIOBUTTON, 76, 32, 40, 12},
    {WC_STATIC, "N&ame:", -1, SS_LEFT | WS_GROUP, 12, 56, 28, 8},
    {WC_EDIT, "", 110, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 42, 54, 78, 12},
    {WC_STATIC, "Right", -1, SS_RIGHT, 12, 72, 40, 8},
    {WC_STATIC, "Grey text", 111, SS_LEFTNOWORDWRAP, 56, 72, 64, 8},
    {WC_STATIC, "#950", -1, SS_ICON, 136, 56, 18, 20},
    {WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 136, 8, 40, 14},
    {WC_BUTTON, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 136, 28, 40, 14},
    {WC_BUTTON, "&Help", 802, BS_PUSHBUTTON | WS_TABSTOP, 136, 84, 40, 14},
};

// The two fields differ in ES_AUTOHSCROLL: 201 scrolls and takes text beyond its width, 202 stops
// when it is full.
const DLGITEMTEMPLATE kEditItems[] = {
    {WC_EDIT, "", 201, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 40, 12},
    {WC_EDIT, "", 202, WS_BORDER | WS_TABSTOP, 8, 24, 40, 12},
    {WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 60, 8, 40, 14},
};

// A template that is found but cannot be built, because no window class has this name.
const DLGITEMTEMPLATE kBrokenItems[] = {
    {"nosuchclass", "", 1, WS_TABSTOP, 8, 8, 40, 12},
};

struct DialogLog {
    // The control id of every WM_COMMAND, in order. The notification code is dropped, so an edit
    // field's change looks the same as a button's click.
    std::vector<int> commands;
    // What the procedure answers to WM_INITDIALOG. SetUp resets the log, so a test that wants
    // false must set it in its own body, before Run.
    bool initReturnsTrue = true;
    // Set at WM_INITDIALOG and not cleared when the dialog ends, which lets a test check
    // afterwards that the window is gone.
    HWND dialog = nullptr;
};
// A global, because the dialog procedure is a plain function with no access to the fixture.
DialogLog g_log;

// Disables Help and the grey text at the start, then logs each command. OK ends the dialog with 10
// and Cancel with 20, so Run's result tells which way it was closed.
BOOL SampleProc(HWND d, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        g_log.dialog = d;
        EnableWindow(GetDlgItem(d, 802), FALSE);
        EnableWindow(GetDlgItem(d, 111), FALSE);
        // Focus is set here just for the FALSE answer, which tells the dialog to leave it alone.
        // With TRUE the dialog picks the first tab stop itself.
        if (!g_log.initReturnsTrue) SetFocus(GetDlgItem(d, 102));
        return g_log.initReturnsTrue;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    g_log.commands.push_back(id);
    if (id == IDOK || id == IDCANCEL) EndDialog(d, id == IDOK ? 10 : 20);
    return TRUE;
}

const std::array<const char*, 32> kIconRows = [] {
    std::array<const char*, 32> rows{};
    // Rows 0 to 3 and 28 to 31 are blank, which leaves 24 rows with the blue block.
    for (int i = 0; i < 32; ++i) rows[static_cast<std::size_t>(i)] = i < 4 || i >= 28 ? "                                " : "  bbbbbbbbbbbbbbbbbbbbbbbbbbbb  ";
    return rows;
}();
const std::pair<char, COLORREF> kIconPalette[] = {{'b', RGB(0, 0, 255)}};

class DialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterDialogResource(kSample, DLGTEMPLATE{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 186, 104, "Sample", "Helv", 8, kSampleItems});
        RegisterDialogResource(kEdits, DLGTEMPLATE{WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 110, 44, "Edits", "Helv", 8, kEditItems});
        RegisterDialogResource(kBroken, DLGTEMPLATE{WS_POPUP | WS_CAPTION, 0, 0, 60, 30, "Broken", "Helv", 8, kBrokenItems});
        RegisterIconResource(kIcon, IconPicture{kIconRows.data(), kIconPalette});
        // The log outlives a test, so it starts afresh here; otherwise commands from the previous
        // test would be counted.
        g_log = DialogLog{};
        owner = Keep(MakeOwnerWindow("Owner", 0));
    }

    // Blocks until the dialog ends, so the steps must be queued before this call. A dialog that
    // cannot be made gives -1.
    int Run(int id = kSample) { return DialogBox(nullptr, id, owner, SampleProc); }
    int FocusId() { return GetDlgCtrlID(GetFocus()); }
    // Asks the logged dialog, so it is meant for steps that run while that dialog is open.
    bool Checked(int id) { return IsDlgButtonChecked(g_log.dialog, id) == 1; }

    HWND owner = nullptr;
};

// One key press with the keys held down during it, and the id of the control that should have the
// focus afterwards.
struct KeyStep {
    int vk;
    std::vector<int> modifiers;
    int focusAfter;
};

TEST_F(DialogTest, TabAndShiftTabFollowTheTabStopsSkippingDisabledControls) {
    const std::vector<KeyStep> steps = {
        {VK_TAB, {}, 102},  {VK_TAB, {}, 106}, {VK_TAB, {}, 110},           {VK_TAB, {}, IDOK},
        {VK_TAB, {}, IDCANCEL}, {VK_TAB, {}, 101},  // Help is disabled: skipped, and the order wraps
        {VK_TAB, {VK_SHIFT}, IDCANCEL}, {VK_TAB, {VK_SHIFT}, IDOK},
    };
    Then([&] { EXPECT_EQ(FocusId(), 101) << "WM_INITDIALOG returned TRUE: the first tab stop"; });
    // The key and its check are separate steps, so the dialog handles the key in between. The
    // lambdas refer to the entries of steps, which therefore has to live until Run returns.
    for (const KeyStep& s : steps) {
        Then([&] { Key(s.vk, s.modifiers); });
        Then([&] { EXPECT_EQ(FocusId(), s.focusAfter) << "after key " << s.vk; });
    }
    Then([&] { Press(VK_ESCAPE); });
    EXPECT_EQ(Run(), 20);
    // Moving the focus sends no command, so Escape's is the only one logged.
    EXPECT_EQ(g_log.commands, std::vector<int>{IDCANCEL});
}

TEST_F(DialogTest, ArrowsMoveWithinAGroupAndCheckAutoRadioButtons) {
    Then([&] {
        EXPECT_FALSE(Checked(106));
        Key('I', {VK_MENU});  // H&igh by its mnemonic: focused and checked
    });
    Then([&] {
        EXPECT_EQ(FocusId(), 106);
        EXPECT_TRUE(Checked(106));
        Press(VK_DOWN);
    });
    Then([&] {
        EXPECT_EQ(FocusId(), 107);
        EXPECT_TRUE(Checked(107));
        EXPECT_FALSE(Checked(106));
        Press(VK_DOWN);  // the group has two buttons: back to the first
    });
    Then([&] {
        EXPECT_EQ(FocusId(), 106);
        EXPECT_TRUE(Checked(106));
        EXPECT_FALSE(Checked(107));
        // Two steps back over the tab stops, from 106 to 102 and on to 101.
        Key(VK_TAB, {VK_SHIFT});
        Key(VK_TAB, {VK_SHIFT});
    });
    Then([&] {
        EXPECT_EQ(FocusId(), 101);
        Press(VK_DOWN);  // the group box between is no stop; check boxes are not checked by arrows
    });
    Then([&] {
        EXPECT_EQ(FocusId(), 102);
        EXPECT_FALSE(Checked(102));
        Press(VK_UP);
    });
    Then([&] {
        EXPECT_EQ(FocusId(), 101);
        // The focus is on a check box, not a push button, so Enter goes to the default button, OK,
        // and Run gives 10.
        Press(VK_RETURN);
    });
    EXPECT_EQ(Run(), 10);
}

TEST_F(DialogTest, MnemonicsSpaceAndEnterAsAPlayerUsesThem) {
    Then([&] { Key('M', {VK_MENU}); });
    Then([&] {
        EXPECT_TRUE(Checked(101));
        Press('E');  // a bare letter works while the focus is not in an edit field
    });
    Then([&] {
        EXPECT_EQ(FocusId(), 102);
        EXPECT_TRUE(Checked(102));
        Press(VK_SPACE);
    });
    Then([&] {
        EXPECT_FALSE(Checked(102));
        Key('A', {VK_MENU});  // a static text's mnemonic goes to the control after it
    });
    Then([&] {
        EXPECT_EQ(FocusId(), 110);
        Press('M');  // in the edit field a letter is typed
        Key('H', {VK_MENU});  // the Help button is disabled
    });
    Then([&] {
        // The key went in without Shift, so a small letter is typed. Music, whose mnemonic it is,
        // stays checked, which shows that the letter was not used twice.
        EXPECT_EQ(GetWindowTextString(GetDlgItem(g_log.dialog, 110)), "m");
        EXPECT_TRUE(Checked(101));
        EXPECT_EQ(FocusId(), 110);
        Press(VK_RETURN);  // the default button
    });
    EXPECT_EQ(Run(), 10);
    // Alt+M gives 101, then E and Space give 102 twice, the typed letter gives 110, and Enter
    // gives OK. Alt+A only moves the focus and Alt+H meets a disabled button, so neither adds an
    // entry.
    EXPECT_EQ(g_log.commands, (std::vector<int>{101, 102, 102, 110 /* EN_CHANGE */, IDOK}));
}

TEST_F(DialogTest, EnterPressesTheFocusedPushButtonInsteadOfTheDefault) {
    // Back from the first tab stop wraps to the end, where Help is disabled, so the focus lands on
    // Cancel.
    Then([&] { Key(VK_TAB, {VK_SHIFT}); });
    Then([&] {
        EXPECT_EQ(FocusId(), IDCANCEL);
        Press(VK_RETURN);
    });
    EXPECT_EQ(Run(), 20);
}

// The heavy outline's inner line runs down the button's second column.
bool LooksDefault(HWND button) { return usertest::ClientPixel(button, 1, 5) == 0x000000u; }

TEST_F(DialogTest, TheHeavyOutlineFollowsTheFocusToAPushButtonOnlyInADialog) {
    Then([&] {
        EXPECT_TRUE(LooksDefault(GetDlgItem(g_log.dialog, IDOK)));
        EXPECT_FALSE(LooksDefault(GetDlgItem(g_log.dialog, IDCANCEL)));
        Key(VK_TAB, {VK_SHIFT});
    });
    Then([&] {
        EXPECT_FALSE(LooksDefault(GetDlgItem(g_log.dialog, IDOK)));
        EXPECT_TRUE(LooksDefault(GetDlgItem(g_log.dialog, IDCANCEL)));
        Press(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), 20);

    // Outside a dialog a focused push button keeps its plain outline.
    HWND push = CreateWindow(WC_BUTTON, "Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 8, 8, 60, 20, owner,
                             reinterpret_cast<HMENU>(std::uintptr_t{1}), nullptr, nullptr);
    SetFocus(push);
    // Marks the button as stale and paints it at once, so the pixel read next shows how it looks
    // with the focus.
    InvalidateRect(push, nullptr, FALSE);
    UpdateWindow(push);
    EXPECT_FALSE(LooksDefault(push));
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRunsAndActiveAfter) {
    ASSERT_EQ(GetActiveWindow(), owner);
    Then([&] {
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(GetActiveWindow(), g_log.dialog);
        EXPECT_EQ(GetDialogTemplateId(g_log.dialog), kSample);
        EXPECT_EQ(GetDialogTemplateId(owner), 0);
        // Ends the dialog from outside its procedure; whatever number is given here becomes the
        // result of DialogBox.
        EndDialog(g_log.dialog, 77);
    });
    EXPECT_EQ(Run(), 77);
    EXPECT_FALSE(IsWindow(g_log.dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
}

TEST_F(DialogTest, ADialogThatCannotBeMadeGivesMinusOneAndLeavesTheOwnerAlone) {
    // Two ways to fail: no template has this number, and the next one has a template with an
    // unknown control class. No steps are queued, as no dialog ever runs them.
    EXPECT_EQ(Run(4242), -1);
    EXPECT_EQ(Run(kBroken), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(DialogTest, InitDialogReturningFalseKeepsTheFocusTheProcedureSet) {
    g_log.initReturnsTrue = false;
    Then([&] {
        EXPECT_EQ(FocusId(), 102);
        // Close reaches the procedure as an IDCANCEL command, so the result is 20, just as with
        // Escape.
        PostMessage(g_log.dialog, WM_SYSCOMMAND, SC_CLOSE, 0);  // the system menu's Close
    });
    EXPECT_EQ(Run(), 20);
    EXPECT_EQ(g_log.commands, std::vector<int>{IDCANCEL});
}

TEST_F(DialogTest, TheEditFieldTypesMovesDeletesAndKeepsItsLimits) {
    Then([&] {
        EXPECT_EQ(FocusId(), 201);
        Type("Hello");
        Press(VK_LEFT);
        Press(VK_LEFT);
        Press(VK_BACK);  // "Helo", caret after "He"
        Press(VK_HOME);
        Press(VK_DELETE);  // "elo"
        Press(VK_END);
        Type("!");
        Press(VK_RIGHT);  // nothing beyond the end
        Type("?");
    });
    Then([&] {
        HWND d = g_log.dialog;
        EXPECT_EQ(GetWindowTextString(GetDlgItem(d, 201)), "elo!?");
        // Room for three characters and the terminator: "elo!?" is cut to "elo", and the returned
        // 3 leaves the terminator out.
        char small[4];
        EXPECT_EQ(GetDlgItemText(d, 201, small, sizeof small), 3);
        EXPECT_STREQ(small, "elo");
        // Longer than the field: the scrolling field keeps it all, the other one stops when full.
        SetDlgItemText(d, 201, "");
        Type(std::string(40, 'w'));
        Press(VK_TAB);
        Type(std::string(40, 'w'));
    });
    Then([&] {
        HWND d = g_log.dialog;
        EXPECT_EQ(GetWindowTextLength(GetDlgItem(d, 201)), 40);
        // How many letters fit depends on the font and the field's width, so the count is only
        // bounded, above 0 and below 40.
        const int fixed = GetWindowTextLength(GetDlgItem(d, 202));
        EXPECT_GT(fixed, 0);
        EXPECT_LT(fixed, 40);
        // The field is full and still has the focus from the Tab. It is emptied before the limit
        // of 3 is set, so that "abc" is what gets in out of "abcdef".
        SendDlgItemMessage(d, 202, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        SendDlgItemMessage(d, 202, EM_LIMITTEXT, 3, 0);
        Type("abcdef");
    });
    Then([&] {
        EXPECT_EQ(GetWindowTextString(GetDlgItem(g_log.dialog, 202)), "abc");
        Press(VK_RETURN);
    });
    EXPECT_EQ(Run(kEdits), 10);
}

TEST_F(DialogTest, SampleDialogScreenshot) {
    Then([&] {
        HWND d = g_log.dialog;
        CheckDlgButton(d, 101, 1);
        // Checks 107 and clears the rest of the range 106 to 107.
        CheckRadioButton(d, 106, 107, 107);
        SetDlgItemText(d, 110, "Player One");
        Key(VK_TAB);  // focus on Effect: a dotted rectangle
    });
    Then([&] {
        EXPECT_TRUE(Checked(107));
        // Taken one step after the changes, so the dialog has handled the Tab before the picture
        // is made.
        Screenshot("ui_sample_dialog");
        Press(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), 20);
}

}  // namespace
}  // namespace uitest
