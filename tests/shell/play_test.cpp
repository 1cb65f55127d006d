// The game as the shell runs it: the game timer's period in each state, the
// Game menu and the Accelerate button, clicks and the Next column's scroll,
// what a tick paints, the cleared stage, the end of a game and the table of five.
#include <algorithm>
#include <array>
#include <cstring>

#include "play_fixture.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/inspect.h"
#include "platform/user/screen_update.h"
#include "rules/placement.h"
#include "rules/progression.h"
#include "rules/random.h"
#include "shell/commands.h"
#include "shell/play.h"

namespace {

using ProgressionTest = PlayTest;
using TimerList = std::vector<std::pair<UINT, UINT>>;
const TimerList FAST{{GAME_TIMER, FAST_PERIOD_MS}}, NORMAL{{GAME_TIMER, NORMAL_PERIOD_MS}}, NONE{};

TEST_F(ProgressionTest, SetupStageMakesTheLayoutOfTheClocksSeconds) {
    struct Case { DWORD seconds; word stage; std::vector<PlacementEntry> placements; std::vector<word> queue; uword passes; };
    const Case cases[] = {
        {1, 0, {{10, 7, 9}, {4, 3, 9}, {1, 5, 12}, {9, 0, 16}}, {9, 9, 12, 16, 3, 7}, 0},
        {65536 + 1, 0, {{10, 7, 9}, {4, 3, 9}, {1, 5, 12}, {9, 0, 16}}, {9, 9, 12, 16, 3, 7}, 0},  // low 16 bits only
        {100, 15, {{13, 1, 9}, {14, 1, 9}, {6, 6, 10}, {6, 3, 11}, {9, 5, 12}, {3, 0, 13}, {3, 2, 14}, {7, 7, 15},
                   {2, 3, 16}, {9, 3, 17}, {12, 4, 18}, {3, 5, 19}, {6, 4, 20}, {9, 4, 21}, {10, 7, 22}, {6, 0, 23}},
         {9, 9, 10, 11, 12, 13}, 0x3C0},
    };
    for (const Case& c : cases) {
        backend::Headless().SetSeconds(c.seconds);
        game.stage = c.stage;
        game.accelerated = 1;
        SetupStage();
        ASSERT_EQ(game.placementCount, static_cast<word>(c.placements.size()));
        for (std::size_t i = 0; i < c.placements.size(); ++i) {
            EXPECT_EQ(game.placements[i].col, c.placements[i].col) << i;
            EXPECT_EQ(game.placements[i].row, c.placements[i].row) << i;
            EXPECT_EQ(game.placements[i].piece, c.placements[i].piece) << i;
        }
        EXPECT_EQ(std::vector<word>(game.queue, game.queue + 6), c.queue);
        EXPECT_EQ(game.pendingPassMask, c.passes);
        EXPECT_EQ(game.flows[0].headCol, c.placements[game.placementCount - stageTable.liquids[c.stage] * 2 - stageTable.passes[c.stage]].col);
        EXPECT_EQ(game.settingUp, 1);
        EXPECT_EQ(game.flightReady, 1);
        EXPECT_EQ(game.placementIndex, 0);
        EXPECT_EQ(game.accelerated, 0);
        EXPECT_EQ(game.startDelay, 80);
        EXPECT_EQ(Timers(), FAST);
    }
    EXPECT_EQ(LastLayoutAttempts(), 1418);
}

TEST_F(ProgressionTest, TheGameTimerRunsAtThePeriodEachStateAsksFor) {
    MoveMouseTo(100, 100);
    NewGame();
    EXPECT_EQ(Timers(), FAST) << "setup flight";
    EXPECT_TRUE(NewItemGrayed());
    EXPECT_FALSE(IsWindowEnabled(shell.accelButton));

    game.settingUp = 0;  // the last piece has landed
    SetupDone();
    EXPECT_EQ(Timers(), NORMAL);
    EXPECT_TRUE(NewItemGrayed());
    HandlePosted();  // CMD_STAGE_START
    EXPECT_EQ(Count("command:140"), 1);
    EXPECT_FALSE(NewItemGrayed());
    EXPECT_TRUE(IsWindowEnabled(shell.accelButton));

    PauseGame();
    EXPECT_EQ(Timers(), NONE);
    EXPECT_EQ(PauseItemText(), "102:&Resume\tSpace");
    PauseGame();  // already paused: nothing
    EXPECT_EQ(PauseItemText(), "102:&Resume\tSpace");
    ResumeGame();
    EXPECT_EQ(Timers(), NORMAL);
    EXPECT_EQ(PauseItemText(), "101:&Pause\tEsc");
    ResumeGame();  // not paused: nothing
    EXPECT_EQ(Timers(), NORMAL);

    game.startDelay = 40;
    PauseGame();
    AccelerateGame();  // resumes first
    EXPECT_EQ(game.paused, 0);
    EXPECT_EQ(PauseItemText(), "101:&Pause\tEsc");
    EXPECT_EQ(game.startDelay, 0);
    EXPECT_EQ(Timers(), FAST);
    PauseGame();
    ResumeGame();
    EXPECT_EQ(Timers(), FAST) << "accelerated stays in force";

    // Without the focus the timer is not started.
    KillTimer(shell.mainWindow, GAME_TIMER);
    SetFocus(shell.nextWindow);
    StartGameTimer();
    EXPECT_EQ(Timers(), NONE);
}

TEST_F(ProgressionTest, ANewGameChosenWhilePausedEndsThePause) {
    game.stage = 5;
    game.score = 300;
    PauseGame();
    ASSERT_EQ(Timers(), NONE);
    NewGame();
    EXPECT_EQ(game.paused, 0);
    EXPECT_EQ(PauseItemText(), "101:&Pause\tEsc");
    EXPECT_EQ(Timers(), FAST);
    EXPECT_EQ(game.stage, 0);
    EXPECT_EQ(game.score, 0);
    PauseGame();  // and the new game can be paused as any other
    EXPECT_EQ(game.paused, 1);
    EXPECT_EQ(Timers(), NONE);
}

TEST_F(ProgressionTest, RefreshCursorOnlyOverTheBoardAndStatusLine) {
    struct Case { int x, y; bool sent; };
    const Case cases[] = {{0, 0, true}, {503, 303, true}, {504, 100, false}, {100, 304, false}, {-1, 100, false}, {100, -1, false}};
    for (const Case& c : cases) {
        MoveMouseTo(c.x, c.y);
        RefreshCursor();
        EXPECT_EQ(Count("cursor"), c.sent ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST_F(ProgressionTest, ClearingAStageAddsAHundredAndMovesOn) {
    struct Case { word stage, next; uword score, best, scoreAfter, bestAfter; word accelerated; };
    const Case cases[] = {
        {0, 1, 40, 1000, 140, 1000, 0},
        {15, 0, 250, 300, 350, 350, 1},      // the sixteenth stage leads to the first; accelerated or not
        {7, 8, 65500, 65500, 65535, 65535, 0},  // a score stops at 65535 instead of wrapping
        {7, 8, 65535, 65535, 65535, 65535, 0},
    };
    for (const Case& c : cases) {
        log.clear();
        scoreRefreshes = highScoreRefreshes = 0;
        game.stage = c.stage;
        game.score = c.score;
        game.bestScore = c.best;
        game.accelerated = c.accelerated;
        StageCleared();
        EXPECT_EQ(game.stage, c.next);
        EXPECT_EQ(game.score, c.scoreAfter);
        EXPECT_EQ(game.bestScore, c.bestAfter);
        EXPECT_EQ(scoreRefreshes, 1);
        EXPECT_EQ(highScoreRefreshes, c.bestAfter != c.best ? 1 : 0);
        EXPECT_EQ(Count("messagebox"), 1);
        EXPECT_EQ(game.settingUp, 1) << "the next stage's flight starts after OK";
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// Where the table goes is the rules' (tests/rules); here, what the player sees of it.
TEST_F(ProgressionTest, AFinishedGameIsNamedThenShownInTheTable) {
    game.highScores[0] = 500;
    std::strcpy(game.highNames[0], "Ann");
    std::strcpy(shell.enteredName, "Zed");
    game.score = 100;
    game.stage = 9;
    OfferHighScorePlace();
    EXPECT_EQ(log, (std::vector<std::string>{"modal:208", "command:111"})) << "the Hall of Fame follows the name";
    EXPECT_STREQ(game.highNames[1], shell.enteredName) << "the name the dialog left";
    EXPECT_EQ(game.highStages[1], 9);

    log.clear();
    game.score = 0;  // beats nothing: no dialog at all
    OfferHighScorePlace();
    EXPECT_TRUE(log.empty());
}

// At stage start cellProgress is 16: the first move comes on the 17th tick,
// then one every 32 ticks.
constexpr int FIRST_MOVE = 17, CYCLE = 32;

bool GameTimerRuns() {
    for (auto [id, period] : user::WindowTimers(shell.mainWindow))
        if (id == GAME_TIMER) return true;
    return false;
}

TEST_F(ProgressionTest, ASpillEndsTheGameThreeTicksLaterAndItsDialogStartsAnew) {
    LayBoard({"S#"});
    SetTimer(shell.mainWindow, GAME_TIMER, 250, nullptr);
    Ticks(FIRST_MOVE + 2);
    EXPECT_EQ(game.flows[0].spillStage, 3);
    EXPECT_TRUE(GameTimerRuns());
    EXPECT_EQ(Count("command:100"), 0);
    Ticks(1);  // the third spill picture completes the spill: game over
    EXPECT_FALSE(GameTimerRuns());
    HandlePosted();
    EXPECT_EQ(Count("command:100"), 1);  // the Game-over dialog's Start (or no dialog) starts anew
}

TEST_F(ProgressionTest, AGameOverAsksForTheNameThenShowsTheTableThenItsDialog) {
    LayBoard({"S-F",
              "",
              "P"});
    game.score = 0;
    Ticks(FIRST_MOVE + CYCLE + 21 + 12);  // the Finish spills with the Pass pending
    EXPECT_EQ(game.flows[0].spillStage, 3);
    log.clear();
    Ticks(1);  // game over: 2 points enter the empty table
    EXPECT_EQ(game.highScores[0], 2);
    EXPECT_EQ(log, (std::vector<std::string>{"modal:208", "command:111", "modal:204"}));
}

TEST_F(ProgressionTest, ATickShowsOnlyTheHeadSquare) {
    LayBoard({"S---"});
    Ticks(FIRST_MOVE + 3);  // the head is in square (1, 0)
    ASSERT_EQ(game.flows[0].headCol, 1);
    user::PresentChanges();
    std::vector<RECT> shown;
    backend::Headless().RecordPresents(&shown);
    Ticks(1);
    user::PresentChanges();
    backend::Headless().RecordPresents(nullptr);

    POINT square{12 + 32, 12};
    ClientToScreen(shell.mainWindow, &square);
    ASSERT_FALSE(shown.empty());
    for (const RECT& r : shown) {
        EXPECT_GE(r.left, square.x);
        EXPECT_GE(r.top, square.y);
        EXPECT_LE(r.right, square.x + 32);
        EXPECT_LE(r.bottom, square.y + 32);
    }
}

TEST_F(ProgressionTest, TwoHeadsMovingInOneTickArePaintedInColourOrder) {
    LayBoard({"S--",
              "s--"});
    Ticks(FIRST_MOVE - 1);
    MoveMouseTo(300, 200);
    struct Seen { int bluePainted, redPainted; };
    std::vector<Seen> seen;
    onCursor = [&] { seen.push_back({PixelsOfColour(1, 0, 0x00FFFF), PixelsOfColour(1, 1, 0xFF0000)}); };
    Ticks(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].bluePainted, 0);
    // Red's advance begins after blue has been painted in its new square.
    EXPECT_GT(seen[1].bluePainted, 0);
    EXPECT_EQ(seen[1].redPainted, 0);
    EXPECT_GT(PixelsOfColour(1, 1, 0xFF0000), 0);
}

struct ClickTest : PlayTest {
    void SetUp() override {
        PlayTest::SetUp();
        LayBoard({});
        std::array<word, 6> q{2, 3, 4, 5, 6, 7};
        std::copy(q.begin(), q.end(), game.queue);
        game.queueScroll = -1;
        game.settingUp = 0;
        SeedRandom(99);
    }
    bool ScrollTimerRuns() const {
        auto t = Timers();
        return std::find(t.begin(), t.end(), std::pair<UINT, UINT>{SCROLL_TIMER, SCROLL_PERIOD_MS}) != t.end();
    }
};

TEST_F(ClickTest, ClicksWaitForTheScrollWhichEndsWithTheCursorChosenAnew) {
    MoveMouseTo(200, 100);
    PlaceQueuedPiece(20, 20);
    ASSERT_EQ(game.board[0][0].piece, PIECE_HORIZONTAL);
    EXPECT_EQ(game.queueScroll, 0);
    EXPECT_TRUE(ScrollTimerRuns());
    // Three scroll ticks: still moving, a second click is refused.
    for (int s = 1; s <= 3; ++s) {
        OnGameTimer(SCROLL_TIMER);
        EXPECT_EQ(game.queueScroll, s);
        PlaceQueuedPiece(52, 20);
        EXPECT_EQ(game.board[1][0].piece, PIECE_EMPTY);
    }
    EXPECT_EQ(Count("cursor"), 0);
    OnGameTimer(SCROLL_TIMER);
    EXPECT_EQ(game.queueScroll, -1);
    EXPECT_FALSE(ScrollTimerRuns());
    EXPECT_EQ(Count("cursor"), 1);  // clicks are welcome again: the cursor is chosen anew
    PlaceQueuedPiece(52, 20);
    EXPECT_EQ(game.board[1][0].piece, PIECE_VERTICAL);
}

TEST_F(ClickTest, WithoutAScrollTimerTheShiftIsShownAtOnce) {
    // A window that is gone cannot hold a timer.
    HWND gone = CreateWindow(WC_STATIC, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    HWND main = shell.mainWindow;
    shell.mainWindow = gone;
    PlaceQueuedPiece(20, 20);
    EXPECT_EQ(game.board[0][0].piece, PIECE_HORIZONTAL);
    EXPECT_EQ(game.queueScroll, -1);
    PlaceQueuedPiece(52, 20);  // the next click is not held up
    EXPECT_EQ(game.board[1][0].piece, PIECE_VERTICAL);
    shell.mainWindow = main;
}

}  // namespace
