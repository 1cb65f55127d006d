// The status line: the 3D frame, the caption and the number of each field.
#include <gtest/gtest.h>

#include <string>

#include "draw/status_fields.h"
#include "draw_fixture.h"
#include "platform/user/screen.h"
#include "shell/commands.h"

namespace {

// The fields are set on teal here, so that the text cells (in the button-face
// colour) and the white lines show against it.
constexpr std::uint32_t kTeal = 0x008080;
// The three colours go through Pixel because GetSysColor's COLORREF keeps red in the low byte, and
// the tests compare them directly with surface pixels.
const std::uint32_t kShadow = Pixel(GetSysColor(COLOR_BTNSHADOW));
const std::uint32_t kFace = Pixel(GetSysColor(COLOR_BTNFACE));
const std::uint32_t kInk = Pixel(GetSysColor(COLOR_BTNTEXT));

// Each call takes the next class atom, 0x7E11 first because of the pre-increment, so every window
// gets a class bound to its own procedure. UpdateWindow paints before the return, so callers can
// read pixels at once. The caller destroys the window.
HWND MakeWindow(WNDPROC proc, const char* text, int width, int height) {
    static ATOM next = 0x7E10;
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    // A system colour index plus one stands for a class brush; the frame test expects this one to
    // fill with kTeal.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BACKGROUND + 1));
    wc.lpszClassName = MAKEINTATOM(++next);
    RegisterClass(&wc);
    HWND w = CreateWindow(MAKEINTATOM(next), text, WS_POPUP | WS_VISIBLE, 10, 10, width, height, nullptr, nullptr, nullptr, nullptr);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    return w;
}

gdi::Surface Client(HWND w) {
    gdi::Surface s;
    user::CopyClientPixels(w, s);
    return s;
}

// Text as TextOut writes it on teal, aligned at (x, y); for comparing cells.
gdi::Surface Reference(int width, int height, UINT align, int x, int y, const std::string& text) {
    Canvas c(width, height);
    for (auto& p : c.Surface().pixels) p = kTeal;
    SetTextColor(c.dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(c.dc, GetSysColor(COLOR_BTNFACE));
    // With TA_BOTTOM, y is the edge below the cell: for y = 16 the lowest text row is 15.
    SetTextAlign(c.dc, align | TA_BOTTOM);
    TextOut(c.dc, x, y, text.c_str(), static_cast<int>(text.size()));
    return c.Surface();
}

// The pixels of `got` where `reference` has text, compared.
::testing::AssertionResult SameText(const gdi::Surface& got, const gdi::Surface& reference) {
    int cell = 0;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            // Teal in the reference means no text there, so the frame or a second text elsewhere
            // in `got` does not count. `got` must be at least as large as the reference.
            if (reference.Row(y)[x] == kTeal) continue;
            ++cell;
            if (got.Row(y)[x] != reference.Row(y)[x]) return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ")";
        }
    // Without this, a reference that drew nothing would match any window.
    if (cell == 0) return ::testing::AssertionFailure() << "no text";
    return ::testing::AssertionSuccess();
}

TEST(StatusFields, ThePanelFrameOnA100By20Field) {
    HWND panel = MakeWindow(PanelWindowProc, "", 100, 20);
    const gdi::Surface s = Client(panel);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool shadow = (y == 3 && x >= 2 && x <= 97) || (x == 2 && y >= 3 && y <= 17) || y == 19;
            // At (97, 3) both conditions hold and white is expected; at (2, 17) only the shadow
            // one does, since the white row starts at x = 3.
            const bool white = (y == 17 && x >= 3 && x <= 97) || (x == 97 && y >= 3 && y <= 17) || y == 0;
            // Where a white line crosses a shadow line drawn before it, white wins.
            const std::uint32_t want = white ? 0xFFFFFF : shadow ? kShadow : kTeal;
            ASSERT_EQ(s.Row(y)[x], want) << x << ", " << y;
        }
    DestroyWindow(panel);
}

TEST(StatusFields, CaptionAtTheLeftAndNumberAtTheRight) {
    game = GameState{};
    game.score = 4711;
    HWND field = MakeWindow(FieldWindowProc, "Score", 100, 20);
    // The slot is filled before the refresh because the number a field shows depends on which
    // shell member holds its handle.
    shell.scoreField = field;
    SendMessage(field, WM_COMMAND, FIELD_REFRESH, 0);
    const gdi::Surface s = Client(field);
    auto inCell = [&](int x, int y) { return s.Row(y)[x] == kFace || s.Row(y)[x] == kInk; };
    // Caption: bottom-left corner of its cell at (5, 16); number: bottom-right at (95, 16).
    EXPECT_TRUE(inCell(5, 15));
    // The left edge 5 belongs to the cell, but the right edge 95 and the bottom edge 16 do not:
    // the cells end at column 94 and row 15.
    EXPECT_FALSE(inCell(4, 15));
    EXPECT_FALSE(inCell(5, 16));
    EXPECT_TRUE(inCell(94, 15));
    EXPECT_FALSE(inCell(95, 15));
    EXPECT_FALSE(inCell(94, 16));
    EXPECT_TRUE(SameText(s, Reference(100, 20, TA_LEFT, 5, 16, "Score")));
    EXPECT_TRUE(SameText(s, Reference(100, 20, TA_RIGHT, 95, 16, "4711")));
    DestroyWindow(field);
    // The shell is shared by all tests, so the slot must not keep the handle of a destroyed
    // window.
    shell.scoreField = nullptr;
}

TEST(StatusFields, EachFieldShowsItsOwnNumber) {
    struct Case {
        HWND ShellState::*slot;
        std::string shown;
    };
    // The three values differ, so a field showing another's number fails. The stage is shown one
    // higher than stored, 15 as "16".
    for (const Case& c : {Case{&ShellState::stageField, "16"}, Case{&ShellState::highScoreField, "65535"},
                          Case{&ShellState::scoreField, "300"}}) {
        game = GameState{};
        game.stage = 15;
        game.bestScore = 65535;
        game.score = 300;
        HWND field = MakeWindow(FieldWindowProc, "", 100, 20);
        shell.*c.slot = field;
        SendMessage(field, WM_COMMAND, FIELD_REFRESH, 0);
        EXPECT_TRUE(SameText(Client(field), Reference(100, 20, TA_RIGHT, 95, 16, c.shown))) << c.shown;
        DestroyWindow(field);
        shell.*c.slot = nullptr;
    }
}

TEST(StatusFields, AShorterNumberLeavesTheOldLeadingDigitsUntilTheNextPaint) {
    game = GameState{};
    HWND field = MakeWindow(FieldWindowProc, "", 100, 20);
    shell.scoreField = field;
    game.score = 12345;
    SendMessage(field, WM_COMMAND, FIELD_REFRESH, 0);
    game.score = 7;
    SendMessage(field, WM_COMMAND, FIELD_REFRESH, 0);
    gdi::Surface both = Reference(100, 20, TA_RIGHT, 95, 16, "12345");
    {
        Canvas c(100, 20);
        // Starting from the first number's pixels lets the second TextOut cover only its own cell,
        // as in the window. With digits of equal width the result looks like "12347".
        c.Surface() = both;
        SetTextColor(c.dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(c.dc, GetSysColor(COLOR_BTNFACE));
        SetTextAlign(c.dc, TA_RIGHT | TA_BOTTOM);
        TextOut(c.dc, 95, 16, "7", 1);
        both = c.Surface();
    }
    EXPECT_TRUE(SameText(Client(field), both));
    DestroyWindow(field);
    shell.scoreField = nullptr;
}

TEST(StatusFields, ALongCaptionIsCutTo28Characters) {
    const std::string caption = "A caption far longer than any field has room for";
    HWND field = MakeWindow(FieldWindowProc, caption.c_str(), 400, 20);
    // The cut falls inside the word "any": 28 characters end in "an", 29 in "any". The second
    // comparison must fail, which shows that the last letter is really gone.
    EXPECT_TRUE(SameText(Client(field), Reference(400, 20, TA_LEFT, 5, 16, caption.substr(0, 28))));
    const gdi::Surface longer = Reference(400, 20, TA_LEFT, 5, 16, caption.substr(0, 29));
    EXPECT_FALSE(SameText(Client(field), longer));
    DestroyWindow(field);
}

TEST(StatusFields, OtherCommandsGoToTheDefaultProcedure) {
    game = GameState{};
    HWND field = MakeWindow(FieldWindowProc, "", 100, 20);
    shell.scoreField = field;
    // The new score is never refreshed, so if the field took CMD_NEW for a refresh, 99 would
    // appear and the pixels would differ.
    game.score = 99;
    const gdi::Surface before = Client(field);
    SendMessage(field, WM_COMMAND, CMD_NEW, 0);
    EXPECT_EQ(Client(field).pixels, before.pixels);
    DestroyWindow(field);
    shell.scoreField = nullptr;
}

}  // namespace
