// The real program played by scripts: start-up, a whole stage, a spill with
// its table entry, pause and acceleration, the cursor, F1 in the menus, and
// the settings file as players leave it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "program_run.h"

namespace shell_test {
namespace {

using ScriptedRun = ProgramRun;

// Gives the menu as the raw text of the dump, so callers search it with the JSON escapes written
// out: "\\t" in a test is a backslash and a t. The third field of an entry is true while the item
// is disabled, as New is during the first flight, and false once it can be chosen.
std::string GameMenu(const std::string& dump) { return Value(dump, "menu"); }

// The script runs to its end first and the dumps are examined afterwards, each one a snapshot of a
// moment the script chose. ASSERT on the run stops the test there, so no dump of a failed run is
// judged.
TEST_F(ScriptedRun, StartsWithTheAboutBoxThenFliesTheFirstStage) {
    SeedSettings("[Floxar]\nHighScore1=1234,5,Ann\n");
    ASSERT_EQ(Run("start_up.txt"), 0);

    const std::string about = Dump("about.json");
    EXPECT_EQ(Value(about, "focus"), "\"dialog:203\"");
    EXPECT_EQ(Value(about, "timers"), "[]") << "no game before the About box is closed";

    const std::string setup = Dump("setup.json");
    EXPECT_EQ(Number(setup, "settingUp"), 1);
    EXPECT_EQ(Value(setup, "focus"), "\"main\"");
    EXPECT_EQ(Value(setup, "cursor"), "\"wait\"");
    // The timers are [id, period] pairs read as a flat list of numbers, so index 1 is the period
    // of the first timer: 30 ms during the flight, against the 250 ms of play below.
    EXPECT_EQ(Numbers(Value(setup, "timers"))[1], 30);
    EXPECT_NE(GameMenu(setup).find("[100,\"&New\\t^N\",true]"), std::string::npos) << GameMenu(setup);
    EXPECT_EQ(Number(setup, "stage"), 0);
    EXPECT_EQ(Number(setup, "score"), 0);
    // The best score comes from the seeded HighScore1 line, not from the running score, which is
    // still 0.
    EXPECT_EQ(Number(setup, "bestScore"), 1234);
    EXPECT_EQ(Number(Dump("setup_button.json"), "accelerated"), 0) << "the Accelerate button is disabled during the flight";

    const std::string play = Dump("play.json");
    EXPECT_EQ(Number(play, "settingUp"), 0);
    // The whole list is compared, so the flight's 30 ms timer must be gone as well as the game
    // timer be running.
    EXPECT_EQ(Value(play, "timers"), "[[1,250]]");
    EXPECT_NE(GameMenu(play).find("[100,\"&New\\t^N\",false]"), std::string::npos);
    EXPECT_EQ(Number(play, "bestScore"), 1234);
}

// Follows one score through two dumps: reached when the stage is cleared, then found again in the
// setup of the next stage.
TEST_F(ScriptedRun, PlaysAWholeStageAndCarriesTheScoreOn) {
    ASSERT_EQ(Run("whole_stage.txt"), 0);
    const std::string cleared = Dump("cleared.json");
    EXPECT_EQ(Value(cleared, "focus"), "\"messagebox\"");
    EXPECT_EQ(Number(cleared, "flowsRunning"), 0);
    // Ten squares at 2 points each make 20, and the bonus of 100 brings the score to 120.
    EXPECT_EQ(Number(cleared, "score"), 100 + 10 * 2) << "ten squares accelerated and the bonus";

    const std::string next = Dump("next_stage.json");
    EXPECT_EQ(Number(next, "stage"), 1);
    // The 120 of the cleared stage carries over, whereas a new game starts from 0, as the spill
    // test checks.
    EXPECT_EQ(Number(next, "score"), 120);
    EXPECT_EQ(Number(next, "settingUp"), 1);
    EXPECT_EQ(Number(next, "accelerated"), 0);
    EXPECT_NE(GameMenu(next).find("[100,\"&New\\t^N\",false]"), std::string::npos) << "a next stage leaves New enabled";
    EXPECT_EQ(Number(Dump("next_stage_play.json"), "settingUp"), 0);
}

// An empty edit field on the screen: a black outline at least 150 pixels wide
// and 12 to 30 high, white inside.
bool HasFieldBorder(const Picture& p) {
    // Black is matched exactly, so a dark grey pixel breaks an outline.
    auto black = [&](int x, int y) { return p.At(x, y) == 0; };
    // The tallest field tried has its bottom edge at y + 30, and this bound keeps that row inside
    // the picture.
    for (int y = 0; y + 30 < p.height; ++y) {
        // Walks the row from one black run to the next; x0 is moved on at the end of the body, not
        // in the loop's head.
        for (int x0 = 0; x0 < p.width;) {
            int x1 = x0;
            while (x1 < p.width && black(x1, y)) ++x1;
            // x1 is one past the run's last black pixel, so x1 - x0 is its length. The pixel
            // diagonally inside the corner must be white, which rules out solid black bars and
            // thicker frames.
            if (x1 - x0 >= 150 && p.At(x0 + 1, y + 1) == 0xFFFFFF) {
                // h is the distance from the top row to the bottom row. Each height is tried in
                // turn, since only the top edge is known so far.
                for (int h = 12; h <= 30; ++h) {
                    bool outline = true;
                    // The bottom edge must be black over the full width of the top one.
                    for (int x = x0; x < x1 && outline; ++x) outline = black(x, y + h);
                    // Both sides are followed from the top row to the bottom row, corners
                    // included; x1 - 1 is the right-hand column.
                    for (int yy = y; yy <= y + h && outline; ++yy) outline = black(x0, yy) && black(x1 - 1, yy);
                    if (outline) return true;
                }
            }
            // x1 is either a pixel already found not black or the end of the row, so the search
            // goes on one beyond it.
            x0 = x1 + 1;
        }
    }
    return false;
}

// One way to leave the game-over dialog; programEnds also picks which further files the test
// reads.
struct SpillCase {
    const char* script;
    bool programEnds;
};

// Joins the fixture that runs the program to a parameter, so the body below runs once for each
// SpillCase in a fresh fixture.
class SpillRun : public ProgramRun, public ::testing::WithParamInterface<SpillCase> {};

// Follows the dialogs in the order a player meets them: 208 for the name, 207 with the table, 204
// asking about another game. The new entry is checked both in the table shown and in the settings
// file.
TEST_P(SpillRun, NamesTheEntryShowsTheTableThenAsksForAnotherGame) {
    ASSERT_EQ(Run(GetParam().script), 0);
    // The game-over tune, as its table stores it, ends what was played.
    const std::string after = ReadFile(dir + "/after.txt");
    const std::string tune = "40 12\n39 12\n37 12\n39 12\n37 12\n35 12\n37 12\n35 12\n33 12\n32 4\n42 4\n39 4\n40 4\nrest 128\n";
    EXPECT_TRUE(after.ends_with(tune)) << after;

    EXPECT_EQ(Value(Dump("name_entry.json"), "focus"), "\"dialog:208\"");
    // The picture is read in the case that ends the program; the other case relies on the dump's
    // focus alone.
    if (GetParam().programEnds) {
        EXPECT_TRUE(HasFieldBorder(ReadPng(dir + "/name_entry.png"))) << "the name field's frame shows before any typing";
    }
    const std::string hall = Dump("hall_of_fame.json");
    EXPECT_EQ(Value(hall, "focus"), "\"dialog:207\"");
    EXPECT_EQ(Value(hall, "highNames"), "[\"Zed\",\"\",\"\",\"\",\"\"]");
    // Scores and names are parallel lists, so index 0 here belongs to "Zed" above and the pair
    // matches the line HighScore1=2,1,Zed in the file.
    EXPECT_EQ(Numbers(Value(hall, "highScores"))[0], 2);
    EXPECT_EQ(Value(Dump("game_over.json"), "focus"), "\"dialog:204\"");
    EXPECT_NE(Settings().find("HighScore1=2,1,Zed\n"), std::string::npos) << Settings();

    // Where the script starts another game, its dump must show the flight running again and the
    // score back at 0 from 2.
    if (!GetParam().programEnds) {
        const std::string fresh = Dump("new_game.json");
        EXPECT_EQ(Number(fresh, "settingUp"), 1);
        EXPECT_EQ(Number(fresh, "score"), 0);
        EXPECT_EQ(Value(fresh, "focus"), "\"main\"");
    }
}

// Each value becomes a test of its own. A further case needs a script that writes after.txt and
// the name_entry, hall_of_fame and game_over dumps, with name_entry.png as well if programEnds is
// true and new_game.json if it is false.
INSTANTIATE_TEST_SUITE_P(ExitOrStart, SpillRun,
                         ::testing::Values(SpillCase{"spill_then_exit.txt", true}, SpillCase{"spill_then_start.txt", false}));

TEST_F(ScriptedRun, PausesResumesAndAcceleratesEveryWay) {
    ASSERT_EQ(Run("pause_and_accelerate.txt"), 0);
    // Both dumps get the same checks, so a second pause must leave the game paused and not switch
    // it back.
    for (const char* name : {"paused.json", "paused_twice.json"}) {
        const std::string d = Dump(name);
        EXPECT_EQ(Number(d, "paused"), 1) << name;
        EXPECT_EQ(Value(d, "timers"), "[]") << name;
        EXPECT_EQ(Value(d, "cursor"), "\"ring\"") << name;
        // The menu entry itself changes with the state: 102 Resume stands here while paused, 101
        // Pause once the game goes on.
        EXPECT_NE(GameMenu(d).find("[102,\"&Resume\\tSpace\",false]"), std::string::npos) << name;
    }
    // The mirror of the loop above: resumed for a second time, the game must still be running with
    // a single timer of 250 ms.
    for (const char* name : {"resumed.json", "resumed_twice.json"}) {
        const std::string d = Dump(name);
        EXPECT_EQ(Number(d, "paused"), 0) << name;
        EXPECT_EQ(Value(d, "timers"), "[[1,250]]") << name;
        EXPECT_NE(GameMenu(d).find("[101,\"&Pause\\tEsc\",false]"), std::string::npos) << name;
    }
    const std::string clicked = Dump("clicked.json");
    EXPECT_EQ(Number(clicked, "paused"), 0);
    EXPECT_EQ(PieceAt(clicked, 8, 6), 7) << "the click that resumed also placed the head of the queue";

    // One dump for each way to accelerate, and all must end in the same state. That includes a
    // game no longer paused and no start delay left to wait out.
    for (const char* name : {"accel_key.json", "accel_ctrl.json", "accel_menu.json", "accel_button.json"}) {
        const std::string d = Dump(name);
        EXPECT_EQ(Number(d, "accelerated"), 1) << name;
        EXPECT_EQ(Number(d, "paused"), 0) << name;
        EXPECT_EQ(Number(d, "startDelay"), 0) << name;
        // The timer keeps its id 1 and its period falls from 250 to 30 ms, so the game ticks about
        // eight times as fast.
        EXPECT_EQ(Value(d, "timers"), "[[1,30]]") << name;
        EXPECT_EQ(Value(d, "focus"), "\"main\"") << name << ": the keys must reach the accelerators again";
    }
}

TEST_F(ScriptedRun, ChoosesTheCursorOverTheBoard) {
    ASSERT_EQ(Run("cursor.txt"), 0);
    EXPECT_EQ(Value(Dump("during_setup.json"), "cursor"), "\"wait\"");
    const std::string free = Dump("free_square.json");
    // The expected name is built from the head of the queue in the same dump, so a 7 there asks
    // for "piece7". The check holds whatever piece the queue begins with.
    EXPECT_EQ(Value(free, "cursor"), "\"piece" + std::to_string(Numbers(Value(free, "queue"))[0]) + "\"");
    EXPECT_EQ(Value(Dump("fixed_piece.json"), "cursor"), "\"noEntry\"");
    const std::string filled = Dump("filled_square.json");
    // Establishes that the square holds liquid before its cursor is judged; without it, the next
    // check could pass on a square the script did not mean.
    EXPECT_NE(MarksAt(filled, 4, 2), 0) << "the liquid has entered the pipe";
    EXPECT_EQ(Value(filled, "cursor"), "\"noEntry\"");
    EXPECT_EQ(Value(Dump("paused.json"), "cursor"), "\"ring\"");
    EXPECT_EQ(Value(Dump("desktop.json"), "cursor"), "\"arrow\"") << "the desktop shows the arrow, not the ring it came from";
}

TEST_F(ScriptedRun, F1OnAGameMenuItemOpensItsHelpWithoutRunningIt) {
    ASSERT_EQ(Run("help_keys.txt"), 0);
    const std::string d = Dump("game_menu.json");
    // A help topic opened from a menu item is dumped as a bare number, while the help index is the
    // quoted string "index". The value is compared as text, so the quotes matter.
    EXPECT_EQ(Value(d, "help"), "16");
    EXPECT_EQ(Number(d, "paused"), 0);
    // Opening the topic must also end the help mode, or the next choice in the menu would be taken
    // as another question.
    EXPECT_EQ(Number(d, "helpMode"), 0);
}

TEST_F(ScriptedRun, F1OnTheSettingsItemOpensTheOptionMenuHelp) {
    ASSERT_EQ(Run("help_settings.txt"), 0);
    const std::string d = Dump("option_menu.json");
    EXPECT_EQ(Value(d, "help"), "17");
    // Null means that no dialog is open; had the item been carried out, its settings dialog would
    // show here as 206.
    EXPECT_EQ(Value(d, "dialog"), "null");
}

// A help mode left on after F1 could swallow the commands the game sends itself at the end of the
// flight. The dump taken after the flight therefore has to show play under way: no setup, the 250
// ms timer and New enabled.
TEST_F(ScriptedRun, F1ThatChoosesNothingLeavesTheGamesOwnCommandsAlone) {
    ASSERT_EQ(Run("help_no_choice.txt"), 0);
    const std::string d = Dump("after_flight.json");
    EXPECT_EQ(Number(d, "settingUp"), 0);
    EXPECT_EQ(Value(d, "timers"), "[[1,250]]") << "setup done and stage start both ran";
    EXPECT_NE(GameMenu(d).find("[100,\"&New\\t^N\",false]"), std::string::npos);
    EXPECT_EQ(Number(d, "helpMode"), 0);
}

TEST_F(ScriptedRun, KeysInTheHelpWindowStayThereAndKeysInTheNextWindowReachTheGame) {
    ASSERT_EQ(Run("help_window_keys.txt"), 0);
    const std::string help = Dump("help_keys.json");
    EXPECT_EQ(Value(help, "focus"), "\"help\"");
    EXPECT_EQ(Value(help, "help"), "\"index\"");
    // The text after each check names the key that would have caused the change: A would set
    // accelerated, Esc would set paused and Ctrl+N would start a new flight.
    EXPECT_EQ(Number(help, "accelerated"), 0) << "A";
    EXPECT_EQ(Number(help, "paused"), 0) << "Esc";
    const std::string help2 = Dump("help_new.json");
    EXPECT_EQ(Value(help2, "focus"), "\"help\"");
    EXPECT_EQ(Number(help2, "settingUp"), 0) << "Ctrl+N";
    const std::string next = Dump("next_keys.json");
    // The contrast to the help window: with the focus in the Next window, Esc does reach the game.
    EXPECT_EQ(Value(next, "focus"), "\"next\"");
    EXPECT_EQ(Number(next, "paused"), 1) << "Esc in the Next window pauses the game";
}

TEST_F(ScriptedRun, FindsTheHelpFileBesideAProgramWhoseNameHoldsAColonOrABackslash) {
    for (const char* name : {"floxar:old", "floxar\\old"}) {
        // Index 6 is the character right after "floxar", so the colon's copy goes into folder 1
        // and the backslash's into folder 2, and neither finds the other's files.
        const std::string place = dir + "/" + std::to_string(name[6] == ':' ? 1 : 2);
        // The last argument puts the help file beside the copy; the next test passes false to
        // leave it out.
        InstallCopy(place, name, true);
        ASSERT_EQ(Run("help_index.txt"), 0) << name;
        const std::string d = Dump("help.json");
        EXPECT_EQ(Value(d, "help"), "\"index\"") << name;
        EXPECT_EQ(Value(d, "focus"), "\"help\"") << name;
    }
}

// Installed 250 characters deep without its help file: the message box naming
// the path breaks it into lines and stays narrower than the screen, its active
// caption bar ending short of both edges.
TEST_F(ScriptedRun, TheMessageBoxAboutAMissingHelpFileFitsTheScreenForALongPath) {
    // Grows by 41 characters a turn, a slash and forty letters, until it is at least 250 long.
    // Many short folder names are used because a single file name may not exceed 255 bytes on
    // common Linux file systems.
    std::string place = dir;
    while (place.size() < 250) place += "/" + std::string(40, 'd');
    InstallCopy(place, "floxar", false);
    ASSERT_EQ(Run("help_index.txt"), 0);
    EXPECT_EQ(Value(Dump("help.json"), "focus"), "\"messagebox\"");
    const Picture shot = ReadPng(dir + "/help.png");
    // The columns used below, 320 for the middle and 0 and 639 for the edges, are right only for
    // this width.
    ASSERT_EQ(shot.width, 640);
    constexpr std::uint32_t caption = 0x000080;  // the active caption's dark blue
    int captionRows = 0;
    // Any row whose middle pixel has the caption's colour counts as part of a caption bar, and
    // such a row must show another colour at both edges.
    for (int y = 0; y < shot.height; ++y) {
        if (shot.At(320, y) != caption) continue;
        ++captionRows;
        EXPECT_NE(shot.At(0, y), caption) << "row " << y;
        EXPECT_NE(shot.At(639, y), caption) << "row " << y;
    }
    // Without this the test would pass on a picture with no caption at all, as the checks in the
    // loop would not run.
    EXPECT_GT(captionRows, 10);
}

// The main window moves while the Next window stays, so the start of the flights, kept relative to
// the main window, has to change by the opposite amount.
TEST_F(ScriptedRun, MovingTheMainWindowLeavesTheNextWindowWhereItStandsAndTheFlightsStartFromIt) {
    ASSERT_EQ(Run("move_main.txt"), 0);
    struct Place {
        std::vector<long> main, next;
        long startX, startY;
    };
    // The two windows lie nested under "windows", so their values are taken from that part of the
    // dump; the flight's start lies at the top level.
    auto place = [&](const char* name) {
        const std::string d = Dump(name);
        const std::string windows = Value(d, "windows");
        return Place{Numbers(Value(windows, "main")), Numbers(Value(windows, "next")), Number(d, "flightStartX"), Number(d, "flightStartY")};
    };
    const Place before = place("before.json"), moved = place("moved.json"), atEdge = place("at_edge.json"), pastEdge = place("past_edge.json");
    // The checks below index these lists up to 3, so their length is settled first.
    ASSERT_EQ(before.main.size(), 4u);
    ASSERT_EQ(before.next.size(), 4u);
    EXPECT_EQ(before.next[0], before.main[2]) << "placed beside the main window at the start";
    EXPECT_EQ(moved.main[0], before.main[0] - 16);
    EXPECT_EQ(moved.main[1], before.main[1] + 16);
    // A move beyond the screen's edge still shifts the window by its full 8 pixels; it is not held
    // back at the edge.
    EXPECT_EQ(pastEdge.main[0], atEdge.main[0] + 8);
    for (const Place* p : {&moved, &atEdge, &pastEdge}) EXPECT_EQ(p->next, before.next) << "only a change of size places the Next window";
    const long statusHeight = 24;
    // The relation must hold at all four positions. In moved.json the main window is 16 further
    // left and the Next window unmoved, so startX is 16 larger than before.
    for (const Place* p : {&before, &moved, &atEdge, &pastEdge}) {
        EXPECT_EQ(p->startX, p->next[0] - p->main[0]);
        EXPECT_EQ(p->startY, p->next[3] - p->main[3] + statusHeight + 248);
    }
}

TEST_F(ScriptedRun, MinimisedTheGameStandsStillAndAClickOnTheIconOpensItsSystemMenu) {
    ASSERT_EQ(Run("icon.txt"), 0);
    // The reference for the checks that follow: the later dumps are compared with its window
    // position to tell an icon from a restored window.
    const std::string minimised = Dump("minimised.json");
    EXPECT_EQ(Value(minimised, "timers"), "[]");
    const std::string clicked = Dump("icon_clicked.json");
    EXPECT_EQ(Value(clicked, "timers"), "[]") << "the game timer does not start for a click on the icon";
    EXPECT_EQ(Value(clicked, "focus"), "\"none\"");
    EXPECT_EQ(Value(Value(clicked, "windows"), "main"), Value(Value(minimised, "windows"), "main")) << "still an icon";
    // White at this point is the menu's background; the picture is needed because the menu is
    // judged by where it is drawn.
    EXPECT_EQ(ReadPng(dir + "/icon_menu.png").At(40, 400), 0xFFFFFFu) << "the system menu stands above the icon";
    EXPECT_EQ(Value(Dump("menu_closed.json"), "timers"), "[]");
    // The files are compared byte for byte, so a menu that differs in a single pixel fails.
    EXPECT_EQ(ReadFile(dir + "/icon_keys.png"), ReadFile(dir + "/icon_menu.png")) << "Alt+Space opens the same menu in the same place";
    const std::string restored = Dump("restored.json");
    EXPECT_NE(Value(Value(restored, "windows"), "main"), Value(Value(minimised, "windows"), "main")) << "Restore in the icon's system menu";
    EXPECT_EQ(Value(restored, "focus"), "\"main\"");
    EXPECT_EQ(Value(restored, "timers"), "[[1,250]]");
}

// Four runs share one settings file, and each starts from what the last one left, so their order
// matters: OK without a change, Cancel, cursor off, sounds off.
TEST_F(ScriptedRun, TheSettingsDialogWritesSoundEveryTimeAndAutoCursorOnlyWhenChanged) {
    const std::string other = "; kept as it is\n[Other]\nKey = Value\n\n";
    // The spaces and the doubled comma are deliberate: the entry must still be read as 980, 2,
    // Bob, and is found below in its plain form.
    SeedSettings(other + "[Floxar]\nHighScore1=980 ,, 2 ,Bob\n");

    ASSERT_EQ(Run("settings_ok.txt"), 0);
    EXPECT_EQ(Value(Dump("opened.json"), "focus"), "\"dialog:206\"");
    std::string file = Settings();
    EXPECT_TRUE(file.starts_with(other)) << file;
    // The seeded file has no Sound line, so its presence shows that OK writes it even when nothing
    // was changed, while AutoCursor stays out.
    EXPECT_NE(file.find("Sound=3\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("AutoCursor"), std::string::npos) << file;
    EXPECT_NE(file.find("HighScore1=980,2,Bob\n"), std::string::npos) << file;
    EXPECT_NE(file.find("HighScore5=0,1,"), std::string::npos) << file;

    ASSERT_EQ(Run("settings_cancel.txt"), 0);
    // Compared with the whole text kept from the run before, so not even a rewritten table line
    // would go unnoticed.
    EXPECT_EQ(Settings(), file) << "Cancel writes nothing";
    EXPECT_EQ(Number(Dump("cancelled.json"), "soundFlags"), 3);

    ASSERT_EQ(Run("settings_cursor_off.txt"), 0);
    file = Settings();
    EXPECT_NE(file.find("AutoCursor=Off\n"), std::string::npos) << file;
    const std::string off = Dump("cursor_off.json");
    EXPECT_EQ(Number(off, "autoCursor"), 0);
    EXPECT_EQ(Value(off, "cursor"), "\"arrow\"") << "over a free square without the automatic cursor";

    ASSERT_EQ(Run("settings_sounds_off.txt"), 0);
    EXPECT_EQ(Value(Dump("both_off.json"), "dialog"), "206");
    EXPECT_EQ(Number(Dump("silent.json"), "soundFlags"), 0);
    file = Settings();
    EXPECT_NE(file.find("Sound=0\n"), std::string::npos) << file;
    // After all the runs, the other section still begins the file unchanged, down to its comment
    // and the spaces around its equals sign.
    EXPECT_TRUE(file.starts_with(other)) << file;
}

TEST_F(ScriptedRun, WithoutASoundDeviceSaysSoOnceAndPlaysOnSilently) {
    SeedSettings("[Floxar]\nSound=3\n");
    environment = {{"FLOXAR_NO_AUDIO", "1"}};
    ASSERT_EQ(Run("no_sound_device.txt"), 0);

    EXPECT_EQ(Value(Dump("refused.json"), "focus"), "\"messagebox\"");
    const std::string silent = Dump("silent.json");
    EXPECT_EQ(Value(silent, "focus"), "\"main\"");
    // The refusal turns sound off for the running game. The file is checked at the end and must
    // still say Sound=3, so the player's choice outlives a run without a device.
    EXPECT_EQ(Number(silent, "soundFlags"), 0);
    EXPECT_EQ(Number(silent, "settingUp"), 0) << "the game went on";
    const std::string back = Dump("focus_back.json");
    EXPECT_EQ(Value(back, "focus"), "\"main\"") << "no second box when the focus returns";
    EXPECT_EQ(Number(back, "soundFlags"), 0);
    EXPECT_EQ(ReadFile(dir + "/notes.txt"), "");
    EXPECT_NE(Settings().find("Sound=3\n"), std::string::npos) << Settings();
}

TEST_F(ScriptedRun, AnEntryNamedJustBeforeTheProgramIsKilledIsKept) {
    // Opening a FIFO to write waits for a reader, so a dump into one holds the program until the
    // test reads it. Nothing here reads hold.fifo, so a program that dumps there stays put until
    // it is killed.
    ASSERT_EQ(mkfifo((dir + "/named.fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir + "/hold.fifo").c_str(), 0600), 0);
    pid_t pid = Start(ScriptPath("killed_after_name.txt"));
    AwaitDump(dir + "/named.fifo");
    // SIGKILL cannot be caught, so no save at the program's end can help: the entry must already
    // be in the file.
    kill(pid, SIGKILL);
    // Wait gives -1 for a program ended by a signal, which shows that it was still running when
    // killed.
    EXPECT_EQ(Wait(pid), -1);
    EXPECT_NE(Settings().find("HighScore1=2,1,Zed\n"), std::string::npos) << Settings();
}

TEST_F(ScriptedRun, TwoCopiesRunningAtOnceKeepEachOthersEntries) {
    // An entry of another run equal to Bob's: his own is kept below it all the same.
    SeedSettings("[Floxar]\nHighScore1=2,1,Bob\n");
    ASSERT_EQ(mkfifo((dir + "/started_a.fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir + "/started_b.fifo").c_str(), 0600), 0);
    pid_t a = Start(ScriptPath("two_copies_a.txt"));
    pid_t b = Start(ScriptPath("two_copies_b.txt"));
    // Both have read the (missing) settings file before either plays.
    AwaitDump(dir + "/started_a.fifo");
    // The first copy runs to its end before the second one's FIFO is read, so the entries are made
    // in a fixed order, Ann and then Bob.
    EXPECT_EQ(Wait(a), 0);
    AwaitDump(dir + "/started_b.fifo");
    EXPECT_EQ(Wait(b), 0);
    // The seeded Bob keeps row 1, Ann goes below him, and the second Bob below her. The second
    // copy's save must therefore take in the line the first one wrote, and may not treat its own
    // Bob as a duplicate of the seeded one.
    const std::string file = Settings();
    // Equal scores: the older entry stays above.
    EXPECT_NE(file.find("HighScore1=2,1,Bob\nHighScore2=2,1,Ann\nHighScore3=2,1,Bob\nHighScore4=0,1,\n"), std::string::npos) << file;
}

// SIGKILL at random moments of a table save: the file holds the old table or
// the new one, whole, and every other byte as it was.
TEST_F(ScriptedRun, AKillDuringATableSaveLeavesTheOldTableOrTheNew) {
    // At least 2 MiB of comment lines make the save long enough for a kill to land inside it. Each
    // line has its own number, so lost or misplaced parts show up in the comparison.
    std::string padding;
    for (int i = 0; padding.size() < (2u << 20); ++i) padding += "; the player's line " + std::to_string(i) + "\n";
    const std::string head = padding + "[Floxar]\nSound=5\n";
    const std::string tail = "[Other]\nx=1\n";
    const std::string oldText = head + "HighScore1=1,1,A\nHighScore2=1,1,B\nHighScore3=1,1,C\nHighScore4=1,1,D\nHighScore5=1,1,E\n" + tail;
    // Zed's 2 points go above the five entries of 1 point; A to D move down one row and E drops
    // out. Everything outside the five lines is the same in both texts.
    const std::string newText = head + "HighScore1=2,1,Zed\nHighScore2=1,1,A\nHighScore3=1,1,B\nHighScore4=1,1,C\nHighScore5=1,1,D\n" + tail;
    ASSERT_EQ(mkfifo((dir + "/ready.fifo").c_str(), 0600), 0);

    // One run to its end measures how long the rest of it takes.
    SeedSettings(oldText);
    pid_t pid = Start(ScriptPath("killed_while_saving.txt"));
    AwaitDump(dir + "/ready.fifo");
    // Timing starts once the program has been let go at the FIFO, the same point from which the
    // delays below are counted.
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(pid), 0);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin).count();
    // Compared inside ASSERT_TRUE so that a failure does not print two texts of over 2 MiB.
    ASSERT_TRUE(Settings() == newText);

    // Printed with the result, since the seed and the measured span together determine the delays
    // that were tried.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    int oldTables = 0, newTables = 0, others = 0;
    // The counter hides the function of the same name inside the loop, which is why the call below
    // is written ::kill.
    for (int kill = 0; kill < 20; ++kill) {
        // Restored each round, because the round before may have left the new table in place.
        SeedSettings(oldText);
        pid = Start(ScriptPath("killed_while_saving.txt"));
        AwaitDump(dir + "/ready.fifo");
        // The delay may be anything from 0 to the full measured time, so kills fall before, during
        // and after the save.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long>(0, span)(random)));
        ::kill(pid, SIGKILL);
        // The result is not checked, because the program may have finished on its own before the
        // signal. The wait also collects the process before the next round begins.
        Wait(pid);
        const std::string file = Settings();
        if (file == oldText) ++oldTables;
        else if (file == newText) ++newTables;
        else ++others;
    }
    std::printf("kills during a table save over %ld us (seed %u): old %d, new %d, anything else %d\n", static_cast<long>(span), seed,
                oldTables, newTables, others);
    // How many old and new tables turn up depends on timing, so only a file that is neither one
    // counts as a failure.
    EXPECT_EQ(others, 0);
}

// However large the settings file, a run reads it once to load and once to save.
TEST_F(ScriptedRun, ALargeSettingsFileIsReadOncePerLoad) {
    // All five table lines are already in the form the program writes, so the save at the end has
    // nothing to change; the padding then takes the file to 4 MiB.
    std::string text = "[Floxar]\nSound=5\nHighScore1=7,2,Ann\nHighScore2=0,1,\nHighScore3=0,1,\nHighScore4=0,1,\nHighScore5=0,1,\n";
    while (text.size() < (4u << 20)) text += "[Padding]\nkey=value\n";
    SeedSettings(text);
    // Non-blocking, so the reading loop below ends when the queue is empty and does not wait for
    // further events.
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The folder is watched, not the file, so that an event carries the file's name. The watch is
    // added after the seeding, whose own opening must not be counted.
    ASSERT_GE(inotify_add_watch(watch, config.c_str(), IN_OPEN), 0);
    ASSERT_EQ(Run("start_and_quit.txt"), 0);
    int opens = 0;
    // The buffer is read through inotify_event pointers and needs that type's alignment.
    alignas(inotify_event) char buffer[4096];
    // One read can return several events, so the inner loop takes them apart.
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(p);
            // The length is 0 when an event carries no name, as for the folder itself; the name is
            // looked at only after that test.
            if (event->len && std::string(event->name) == "Kavrel.ini") ++opens;
            // Events vary in size: the fixed part is followed by len bytes of name, padding
            // included.
            p += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    EXPECT_EQ(opens, 2) << "one reading to load the settings, one to save the table";
    EXPECT_TRUE(Settings() == text) << "a table unchanged is not written";
}

// A settings file that cannot be read at all is left alone; the player is told
// once, and the table is kept to be written when the file can be.
TEST_F(ScriptedRun, AnUnreadableSettingsFileIsToldOnceAndTheTableWrittenLater) {
    // A folder in the file's place cannot be read as a file by any user, whereas permission bits
    // would not stop root.
    ASSERT_EQ(mkdir((config + "/Kavrel.ini").c_str(), 0700), 0);
    for (const char* fifo : {"mended.fifo", "go.fifo"}) ASSERT_EQ(mkfifo((dir + "/" + fifo).c_str(), 0600), 0);
    pid_t pid = Start(ScriptPath("unreadable_settings.txt"));
    AwaitDump(dir + "/mended.fifo");
    EXPECT_EQ(Value(Dump("box.json"), "focus"), "\"messagebox\"");
    EXPECT_EQ(Value(Dump("hall1.json"), "highNames"), "[\"Ann\",\"\",\"\",\"\",\"\"]");
    const std::string hall2 = Dump("hall2.json");
    // The second result fails to save as well, but the player goes straight to the table, which
    // still holds both names.
    EXPECT_EQ(Value(hall2, "focus"), "\"dialog:207\"") << "no second message box";
    EXPECT_EQ(Value(hall2, "highNames"), "[\"Ann\",\"Bob\",\"\",\"\",\"\"]");
    // Must come before go.fifo is read: the program is released only once the way is clear for its
    // next save.
    std::filesystem::remove(config + "/Kavrel.ini");
    AwaitDump(dir + "/go.fifo");
    EXPECT_EQ(Wait(pid), 0);
    // The whole file is compared: both results kept in memory arrive together, the empty rows are
    // filled in and no other setting is added.
    EXPECT_EQ(Settings(), "[Floxar]\nHighScore1=2,1,Ann\nHighScore2=2,1,Bob\nHighScore3=0,1,\nHighScore4=0,1,\nHighScore5=0,1,\n");
}

// The names in a dump's table, each as the file gives it back.
std::string TableText(const std::vector<std::string>& names) {
    // Always five lines: {"Bob"} gives HighScore1=2,1,Bob and four rows of 0,1, with no name.
    // Every named row has the same score, so these tables differ in names alone.
    std::string text;
    for (std::size_t i = 0; i < 5; ++i)
        text += "HighScore" + std::to_string(i + 1) + "=" + (i < names.size() ? "2,1," + names[i] : std::string("0,1,")) + "\n";
    return text;
}

TEST_F(ScriptedRun, EachFinishedGameIsOneEntryAsTheFileGivesItBack) {
    const std::string before = "; kept as it is\n[Floxar]\nSound=3\n";
    const std::string after = "[Other]\nx=1\n";
    // An entry of another run, equal in everything to the first game's.
    SeedSettings(before + TableText({"Bob"}) + after);
    for (const char* fifo : {"saved1.fifo", "saved2.fifo", "saved3.fifo", "go.fifo"}) ASSERT_EQ(mkfifo((dir + "/" + fifo).c_str(), 0600), 0);
    pid_t pid = Start(ScriptPath("table_entries.txt"));
    // The value's leading "2,1," takes 4 characters, and 4 + 251 = 255.
    const std::string longName(251, 'x');  // 300 typed, 254 taken by the field, 251 fit a value of 255
    const std::vector<std::vector<std::string>> tables = {
        {"Bob", "Bob"},                    // "Bob " below the other run's equal entry
        {"Bob", "Bob", "Bob"},             // ",Bob"
        {"Bob", "Bob", "Bob", longName},  // the long name, once
    };
    // The test and the program move in step: reading savedN.fifo shows that game N is saved, the
    // file and the dump are checked, and reading go.fifo lets the next game begin.
    for (int i = 0; i < 3; ++i) {
        AwaitDump(dir + "/saved" + std::to_string(i + 1) + ".fifo");
        const std::vector<std::string>& names = tables[static_cast<std::size_t>(i)];
        EXPECT_EQ(Settings(), before + TableText(names) + after) << "after game " << i + 1;
        // The table shown is the table saved.
        std::string shown = "[";
        // Builds the list as the dump writes it, with all five places: two names give
        // ["Bob","Bob","","",""].
        for (std::size_t j = 0; j < 5; ++j) shown += std::string(j ? "," : "") + "\"" + (j < names.size() ? names[j] : "") + "\"";
        EXPECT_EQ(Value(Dump("hall" + std::to_string(i + 1) + ".json"), "highNames"), shown + "]") << "game " << i + 1;
        AwaitDump(dir + "/go.fifo");
    }
    EXPECT_EQ(Wait(pid), 0);
    // The file must equal the table after the third game, so an entry already saved is not added
    // again when the program ends.
    EXPECT_EQ(Settings(), before + TableText(tables.back()) + after) << "the save at the end adds nothing";
}

TEST_F(ScriptedRun, AGameGoesOnAcrossTheMillisecondClocksWrap) {
    ASSERT_EQ(Run("clock_wrap.txt"), 0);
    const std::string play = Dump("play.json");
    EXPECT_EQ(Number(play, "settingUp"), 0) << "the setup flight ended past the wrap";
    EXPECT_EQ(Value(play, "timers"), "[[1,250]]");
    // The start delay falls by one with each tick of the 250 ms timer, and 8 x 250 ms is 2
    // seconds. A timer that stalled or raced at the wrap would give another difference.
    EXPECT_EQ(Number(play, "startDelay") - Number(Dump("later.json"), "startDelay"), 8) << "eight ticks in two seconds";
}

}  // namespace
}  // namespace shell_test
