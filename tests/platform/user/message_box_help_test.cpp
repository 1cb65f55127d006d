// Message boxes, ending every modal as OK, and the help engine.
#include <fstream>

#include "platform/inspect.h"
#include "platform/help/help_file.h"
#include "platform/user/window_table.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Tries handle words from 1 to 1999 in rising order and returns the first that is a message box,
// or null if there is none. With two boxes open it would find the lower handle, which need not be
// the one on top.
HWND OpenBox() {
    for (HWND h = HwndFromWord(1); HandleWord(h) < 2000; h = HwndFromWord(static_cast<WORD>(HandleWord(h) + 1)))
        if (IsMessageBox(h)) return h;
    return nullptr;
}

class MessageBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        owner = Keep(MakeOwnerWindow("Owner", 0));
    }
    HWND owner = nullptr;
};

TEST_F(MessageBoxTest, EnterEscAndClickEndABoxWithOkAndTheOwnerIsDisabledMeanwhile) {
    // MessageBox does not return until its box ends, so each way of ending a box is a function
    // that the queued step runs while the call is still waiting.
    struct Case {
        UINT style;
        std::function<void(HWND)> end;
        int expected;
    };
    // Esc depends on the buttons: it gives IDOK where OK is the only one and IDCANCEL where there
    // is a Cancel. WM_CLOSE on an OK box also counts as OK, and the letter N chooses No without
    // Alt.
    const std::vector<Case> cases = {
        {MB_OK | MB_ICONEXCLAMATION, [&](HWND) { Press(VK_RETURN); }, IDOK},
        {MB_OK | MB_ICONASTERISK, [&](HWND) { Press(VK_ESCAPE); }, IDOK},
        {MB_OK, [&](HWND b) { PostMessage(b, WM_CLOSE, 0, 0); }, IDOK},
        {MB_OK, [&](HWND b) { RECT r; GetWindowRect(GetDlgItem(b, IDOK), &r); Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}); }, IDOK},
        {MB_YESNO, [&](HWND) { Press('N'); }, IDNO},
        {MB_OKCANCEL, [&](HWND) { Press(VK_ESCAPE); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        // Must be queued before the MessageBox call below, which blocks. Capturing c by reference
        // holds because the step runs within the same pass of the loop.
        Then([&] {
            HWND box = OpenBox();
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(IsWindowEnabled(owner));
            EXPECT_EQ(GetActiveWindow(), box);
            RECT r;
            GetWindowRect(box, &r);  // centred on the screen
            // The sum of the two edges is twice the centre, so it is compared with the full screen
            // width. One pixel is allowed for an odd remainder: a box 201 wide on a screen of 640
            // could lie from 219 to 420, a sum of 639.
            EXPECT_LE(std::abs(r.left + r.right - GetSystemMetrics(SM_CXSCREEN)), 1);
            EXPECT_LE(std::abs(r.top + r.bottom - GetSystemMetrics(SM_CYSCREEN)), 1);
            c.end(box);
        });
        EXPECT_EQ(MessageBox(owner, "Stage cleared!\nAre you ready for the next stage?", "Floxar", c.style), c.expected);
        // Once the call has returned, the box must be gone and the owner enabled again, or the
        // next case would start from a wrong state.
        EXPECT_EQ(OpenBox(), nullptr);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(MessageBoxTest, ScreenshotsOfBothIcons) {
    Then([&] {
        Screenshot("ui_message_box_asterisk");
        Press(VK_RETURN);
    });
    MessageBox(owner, "Stage cleared!\nAre you ready for the next stage?", "Floxar", MB_OK | MB_ICONASTERISK);
    // Queued only after the first box has returned, so that each step meets its own box.
    Then([&] {
        Screenshot("ui_message_box_exclamation");
        Press(VK_RETURN);
    });
    MessageBox(owner, "Cannot open Sound!", "Floxar", MB_OK | MB_ICONEXCLAMATION);
}

// A path with no space to break at, longer than the screen is wide, breaks
// into lines; the box stays on the screen with its button.
TEST_F(MessageBoxTest, ALongPathBreaksIntoLinesAndTheBoxFitsTheScreen) {
    // Each piece ends in the length so far, giving /install0/install9/install18 and so on until
    // the path has at least 250 characters, none of them a space.
    std::string path;
    while (path.size() < 250) path += "/install" + std::to_string(path.size());
    const std::string text = "Cannot open help file " + path + "/devizov.hlp\n(No such file or directory)";
    Then([&] {
        HWND box = OpenBox();
        ASSERT_NE(box, nullptr);
        // Both rectangles are in screen coordinates, so the button's can be compared with the
        // box's without conversion.
        RECT r, ok;
        GetWindowRect(box, &r);
        GetWindowRect(GetDlgItem(box, IDOK), &ok);
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
        EXPECT_GT(r.bottom - r.top, 5 * 16) << "several lines of text";
        EXPECT_TRUE(ok.left >= r.left && ok.right <= r.right && ok.bottom <= r.bottom);
        Screenshot("ui_message_box_long_path");
        Press(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(owner, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION), IDOK);
}

// A dialog with a message box over it: both end, the box first.
const DLGITEMTEMPLATE kOkItems[] = {{WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 8, 40, 14}};
// A global because the dialog procedure is a plain function and can capture nothing. The test
// clears it before use.
std::vector<std::string> g_order;

BOOL BoxOverDialogProc(HWND d, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        // Posted rather than handled here, so that the dialog is fully set up and in its own modal
        // loop before the box opens over it.
        PostMessage(d, WM_COMMAND, 500, 0);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == 500) {
        // The entry is added only after MessageBox has returned, so it marks the end of the call,
        // not the opening of the box.
        g_order.push_back("box " + std::to_string(MessageBox(d, "Over the dialog", "Floxar", MB_OKCANCEL)));
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        g_order.push_back("dialog ok");
        EndDialog(d, 5);
        return TRUE;
    }
    return FALSE;
}

TEST_F(MessageBoxTest, EndModalsAsOkEndsTheInnermostFirstAsItsOkButtonWould) {
    RegisterDialogResource(970, DLGTEMPLATE{WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 60, 30, "Dialog", "Helv", 8, kOkItems});
    g_order.clear();
    // Runs inside the box's loop, which is itself nested in the dialog's, so both modals are open
    // when they are told to end.
    Then([&] {
        ASSERT_NE(OpenBox(), nullptr);
        user::EndModalsAsOk();
    });
    // The 5 is what the dialog's IDOK branch hands to EndDialog, which shows that the dialog ended
    // through its own handler.
    EXPECT_EQ(DialogBox(nullptr, 970, owner, BoxOverDialogProc), 5);
    // The dialog handles its IDOK while the MessageBox call inside it has yet to return, so its
    // entry comes first. The box then returns 1, which is IDOK, although it also had a Cancel
    // button.
    EXPECT_EQ(g_order, (std::vector<std::string>{"dialog ok", "box 1"}));
}

// The help engine.
std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = std::string(FLOXAR_BINARY_DIR) + "/" + name;
    // Binary mode keeps the bytes exactly as given. The temporary stream closes at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Covers what a sound file may hold: a # line before @title, list items, links to topics that come
// later, a paragraph spread over two source lines and a link to the index.
const char* const kGoodHelp =
    "# test help\n"
    "@title Test Help\n"
    "@index Contents\n"
    "- [[10|How to Play]]\n"
    "- [[15|Commands]]\n"
    "\n"
    "@topic 10 How to Play\n"
    "Lay pipes from each Start piece to its Finish piece before the liquid\n"
    "arrives. See [[15|the commands]] and the [[index|contents]].\n"
    "\n"
    "@topic 15 Commands\n"
    "New, Pause, Accel and Exit.\n";

// Lines are counted from 1, and an error names the line where the fault shows: a repeated topic is
// reported at its second header, a dead link at the link itself.
TEST(HelpFileTest, DamagedFilesSayWhereAndWhy) {
    struct Case {
        std::string text;
        std::string error;
    };
    // The last case passes its length, 9 + 9 + 6 = 24, because a string built from the bare
    // literal would stop at the null byte and lose the very data under test.
    const std::vector<Case> cases = {
        {"", "no @title line"},
        {"@index Contents\n", "line 1: the file must begin with @title"},
        {"@title T\nsome text\n", "line 2: text before the first topic"},
        {"@title T\n@index I\n@topic x Bad\n", "line 3: @topic needs a context number above 0"},
        {"@title T\n@index I\n@topic 0 Zero\n", "line 3: @topic needs a context number above 0"},
        {"@title T\n@index I\n@topic 5 A\n@topic 5 B\n", "line 4: topic 5 appears twice"},
        {"@title T\n@index I\nsee [[5|five\n", "line 3: a link without its closing ]]"},
        {"@title T\n@index I\nsee [[five]]\n", "line 3: a link must read [[number|text]] or [[index|text]]"},
        {"@title T\n@index I\nsee [[7|seven]]\n", "line 3: link to topic 7, which the file lacks"},
        {"@title T\n@topic 1 One\n", "no @index topic"},
        {"@title T\n@index I\n@chapter 2\n", "line 3: unknown header @chapter"},
        {std::string("@title T\n@index I\nab\0cd\n", 24), "the file holds binary data"},
    };
    for (const Case& c : cases) {
        help::File f;
        std::string error;
        EXPECT_FALSE(help::ParseHelpText(c.text, &f, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A failed parse leaves no topics behind, even when some were read before the error, as
        // with the topic that appears twice.
        EXPECT_TRUE(f.topics.empty());
    }
}

TEST(HelpFileTest, TopicsParagraphsAndLinks) {
    help::File f;
    std::string error;
    ASSERT_TRUE(help::ParseHelpText(kGoodHelp, &f, &error)) << error;
    EXPECT_EQ(f.title, "Test Help");
    ASSERT_EQ(f.topics.size(), 3u);
    const help::Topic* play = f.Find(10);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->title, "How to Play");
    ASSERT_EQ(play->paragraphs.size(), 1u);
    const auto& runs = play->paragraphs[0].runs;
    // The paragraph splits at its links: text, link to 15, text, link to the index, and the
    // closing full stop.
    ASSERT_EQ(runs.size(), 5u);
    // The line break after "liquid" in the source has become one space, and the space before the
    // link is kept.
    EXPECT_EQ(runs[0].text, "Lay pipes from each Start piece to its Finish piece before the liquid arrives. See ");
    EXPECT_EQ(runs[1].text, "the commands");
    EXPECT_EQ(runs[1].link, 15);
    EXPECT_EQ(runs[3].link, help::kIndexContext);
    // A topic's title is not among its paragraphs, and each list line is a paragraph of its own,
    // so number 1 is the Commands item.
    EXPECT_TRUE(f.Find(help::kIndexContext)->paragraphs[1].listItem);
}

class HelpTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        owner = Keep(MakeOwnerWindow("Game", 0));
        good = WriteFile("ui_help_good.hlp", kGoodHelp);
    }
    void TearDown() override {
        // Closes the help window even if a test stopped halfway, so that none is left for the next
        // test. It also runs when the test has already quit the help itself.
        WinHelp(owner, good.c_str(), HELP_QUIT, 0);
        UiTest::TearDown();
    }
    // Runs a WinHelp call that must show a message box, and returns its text.
    std::string Complaint(const std::string& path, UINT command, DWORD data) {
        // Filled by the queued step while WinHelp waits on its box, so it is complete when WinHelp
        // returns. The texts of all the box's children are joined with a bar after each, which is
        // why callers search it rather than compare it whole.
        std::string text;
        Then([&] {
            HWND box = OpenBox();
            ASSERT_NE(box, nullptr);
            const user::Window& w = user::Get(box);
            for (HWND c : w.children) text += GetWindowTextString(c) + "|";
            Press(VK_RETURN);
        });
        EXPECT_FALSE(WinHelp(owner, path.c_str(), command, data));
        return text;
    }
    HWND owner = nullptr;
    std::string good;
};

TEST_F(HelpTest, AMissingOrDamagedFileOrAnUnknownTopicGivesAMessageAndNoWindow) {
    EXPECT_NE(Complaint("/nonexistent/devizov.hlp", HELP_INDEX, 0).find("Cannot open help file /nonexistent/devizov.hlp"), std::string::npos);
    const std::string damaged = WriteFile("ui_help_damaged.hlp", "@title T\n@index I\nsee [[7|seven]]\n");
    EXPECT_NE(Complaint(damaged, HELP_CONTEXT, 10).find("line 3: link to topic 7"), std::string::npos);
    // Here the file itself is sound and only the topic number is unknown, yet no window may open
    // for it either.
    EXPECT_NE(Complaint(good, HELP_CONTEXT, 99).find("Help topic not found."), std::string::npos);
    EXPECT_EQ(help::HelpWindow(), nullptr);
    // -1 means that no topic is shown; the index counts as 0.
    EXPECT_EQ(help::HelpTopicShown(), -1);
}

TEST_F(HelpTest, RequestsReuseTheWindowLinksBackIndexAndQuit) {
    ASSERT_TRUE(WinHelp(owner, good.c_str(), HELP_CONTEXT, 10));
    HWND window = help::HelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(help::HelpTopicShown(), 10);
    EXPECT_EQ(GetWindowTextString(window), "Test Help");
    EXPECT_EQ(GetActiveWindow(), window);
    ASSERT_TRUE(WinHelp(owner, good.c_str(), HELP_INDEX, 0));
    // A second request changes the topic in the window already open instead of making another.
    EXPECT_EQ(help::HelpWindow(), window);
    EXPECT_EQ(help::HelpTopicShown(), 0);
    // Back, then the index again by its button, then a link by a click.
    SendMessage(window, WM_COMMAND, 2, 0);
    EXPECT_EQ(help::HelpTopicShown(), 10);
    SendMessage(window, WM_COMMAND, 1, 0);
    EXPECT_EQ(help::HelpTopicShown(), 0);
    Then([&] { Screenshot("ui_help_window"); });
    Then([&] {
        // The first list item of the index links to topic 10; its line is the second of the text.
        POINT p{8 + 12 + 4, 30 + 1 + 4 + 16 + 6 + 4};
        // The sums above give the client point (24, 61), while Click takes screen coordinates.
        ClientToScreen(window, &p);
        Click(p);
    });
    // A step of its own, so that the click's messages are handled before the topic is checked. It
    // then ends the loop below.
    Then([&] { EXPECT_EQ(help::HelpTopicShown(), 10); PostQuitMessage(0); });
    // WinHelp does not block when it succeeds, so unlike the message box tests this one needs its
    // own loop to run the steps.
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    EXPECT_TRUE(WinHelp(owner, good.c_str(), HELP_QUIT, 0));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(help::HelpTopicShown(), -1);
}

}  // namespace
}  // namespace uitest
