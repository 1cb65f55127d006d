// The settings file read and written in this process: the scan of a
// high-score value, the defaults, the round trip of odd values, and the merge
// with a table another copy wrote meanwhile.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "program_run.h"
#include "rules/game_state.h"
#include "shell/settings_file.h"

namespace {

using shell_test::ReadFile;
using shell_test::WriteFile;

struct ScanCase {
    const char* value;
    bool hasScore;
    int score;
    bool hasStage;
    int stage;
    bool hasName;
    const char* name;
};

// Names each case by its value (the test's name would otherwise carry the
// case's bytes, pointers among them, and change from build to build).
void PrintTo(const ScanCase& c, std::ostream* out) { *out << '"' << c.value << '"'; }

class HighScoreScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(HighScoreScan, ReadsScoreStageAndName) {
    const ScanCase& c = GetParam();
    const HighScoreValue v = ScanHighScoreValue(c.value);
    EXPECT_EQ(v.hasScore, c.hasScore);
    if (c.hasScore) { EXPECT_EQ(v.score, c.score); }
    EXPECT_EQ(v.hasStage, c.hasStage);
    if (c.hasStage) { EXPECT_EQ(v.stage, c.stage); }
    EXPECT_EQ(v.hasName, c.hasName);
    if (c.hasName) { EXPECT_EQ(v.name, c.name); }
}

INSTANTIATE_TEST_SUITE_P(
    Values, HighScoreScan,
    ::testing::Values(ScanCase{"980,2,Bob, Jr.", true, 980, true, 2, true, "Bob, Jr."},
                      ScanCase{"980 ,, 2 ,Bob", true, 980, true, 2, true, "Bob"},
                      ScanCase{"1520,3,", true, 1520, true, 3, false, ""},
                      ScanCase{"1520,3", true, 1520, true, 3, false, ""},
                      ScanCase{"-25536,16,Neg", true, -25536, true, 16, true, "Neg"},
                      ScanCase{"  +7 ,, , 4 ,, ,  two  words ", true, 7, true, 4, true, "two  words "},
                      ScanCase{"12 3Ann", true, 12, true, 3, true, "Ann"},  // an empty run does not stop the scan
                      ScanCase{"500,,Ann", true, 500, false, 0, false, ""},
                      ScanCase{"abc", false, 0, false, 0, false, ""},
                      ScanCase{"-,1,x", false, 0, false, 0, false, ""},
                      ScanCase{"", false, 0, false, 0, false, ""},
                      // Out of range: clamped to what the 16-bit words hold, never overflowing.
                      ScanCase{"4,-2147483648,x", true, 4, true, -32767, true, "x"},
                      ScanCase{"99999999999999,2147483648,y", true, 65535, true, 32768, true, "y"},
                      ScanCase{"-40000,1,z", true, -32768, true, 1, true, "z"}));

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/floxar-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const char* old = getenv("XDG_CONFIG_HOME");
        oldConfig_ = old ? old : "";
        hadConfig_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        std::memset(&game, 0, sizeof game);
    }
    void TearDown() override {
        if (hadConfig_) setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir_);
    }
    std::string Path() const { return dir_ + "/Kavrel.ini"; }
    void Seed(const std::string& text) const { WriteFile(Path(), text); }
    std::string File() const { return ReadFile(Path()); }

    // A finished game entering the table as the rules do it.
    static void Enter(int place, uword score, word stage, const char* name) {
        for (int j = HIGH_SCORE_ENTRIES - 1; j > place; --j) {
            game.highScores[j] = game.highScores[j - 1];
            game.highStages[j] = game.highStages[j - 1];
            std::strcpy(game.highNames[j], game.highNames[j - 1]);
        }
        game.highScores[place] = score;
        game.highStages[place] = stage;
        std::strcpy(game.highNames[place], name);
        HighScoreEntered(place);
    }

    std::string dir_;
    std::string oldConfig_;
    bool hadConfig_ = false;
};

TEST_F(SettingsFile, NoFileGivesTheDefaultsAndSavingWritesAllFiveEntries) {
    LoadSettings();
    EXPECT_EQ(game.autoCursor, 1);
    EXPECT_EQ(game.soundFlags, 3);
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        EXPECT_EQ(game.highScores[i], 0);
        EXPECT_EQ(game.highStages[i], 0);
        EXPECT_STREQ(game.highNames[i], "");
    }
    SaveHighScores();
    EXPECT_EQ(File(), "[Floxar]\nHighScore1=0,1,\nHighScore2=0,1,\nHighScore3=0,1,\nHighScore4=0,1,\nHighScore5=0,1,\n");
}

TEST_F(SettingsFile, ReadsTheOddValuesAsTheTableWasWritten) {
    Seed("[Floxar]\nAutoCursor=off\nSound=5\nHighScore1=-25536,16,Neg\nHighScore2=980,2,Bob, Jr.\nHighScore3=980 ,, 2 ,Bob\n"
         "HighScore4=700,0,Zero\nHighScore5=600\n");
    LoadSettings();
    EXPECT_EQ(game.autoCursor, 1) << "only Off, exactly, turns the cursor off";
    EXPECT_EQ(game.soundFlags, 5);
    EXPECT_EQ(game.highScores[0], 40000);
    EXPECT_EQ(game.highStages[0], 15);
    EXPECT_STREQ(game.highNames[1], "Bob, Jr.");
    EXPECT_STREQ(game.highNames[2], "Bob");
    EXPECT_EQ(game.highStages[2], 1);
    EXPECT_EQ(game.highStages[3], -1) << "stage 0 in the file";
    EXPECT_EQ(game.highScores[4], 600);
    EXPECT_EQ(game.highStages[4], 0) << "no readable stage counts as stage 1";

    Seed("[Floxar]\nAutoCursor=Off\n");
    LoadSettings();
    EXPECT_EQ(game.autoCursor, 0);
}

// An entered name becomes at once what the file will give back, so the table
// shown is the table saved and read again.
TEST_F(SettingsFile, ANameIsKeptAsTheFileGivesItBack) {
    LoadSettings();
    const std::string name(250, 'n');
    Enter(0, 40000, 3, "Big");  // above 32767: written as a negative number
    Enter(1, 12345, 15, name.c_str());
    Enter(2, 100, 0, ", ,Lead\tand trail \t ");
    Enter(3, 90, 0, (std::string(240, 'c') + "          " + "tail").c_str());  // the cut falls in the blanks
    EXPECT_EQ(std::strlen(game.highNames[1]), 246u) << "a value is read as 255 characters";
    EXPECT_STREQ(game.highNames[2], "Lead\tand trail");
    EXPECT_EQ(std::string(game.highNames[3]), std::string(240, 'c'));
    SaveHighScores();
    const std::string file = File();
    EXPECT_NE(file.find("HighScore1=-25536,4,Big\n"), std::string::npos) << file;
    EXPECT_NE(file.find("HighScore2=12345,16," + std::string(246, 'n') + "\n"), std::string::npos) << file;

    char shown[HIGH_SCORE_ENTRIES][HIGH_NAME_SIZE];
    std::memcpy(shown, game.highNames, sizeof shown);
    std::memset(&game, 0, sizeof game);
    LoadSettings();
    EXPECT_EQ(game.highScores[0], 40000);
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) EXPECT_STREQ(game.highNames[i], shown[i]) << i;
}

// A line skipped for a bad byte, or a key missing, leaves no hole: the entries
// read close up in their order, and a small new result goes below them.
TEST_F(SettingsFile, AnEntryThatCannotBeReadLeavesNoHole) {
    Seed("[Floxar]\nHighScore1=50,1,A\nHighScore2=45,1,\x01" "Bad\nHighScore3=40,2,C\nHighScore5=30,3,E\n");
    LoadSettings();
    EXPECT_EQ(game.highScores[1], 40);
    EXPECT_STREQ(game.highNames[1], "C");
    EXPECT_EQ(game.highScores[2], 30);
    EXPECT_EQ(game.highScores[3], 0);
    Enter(3, 2, 0, "Small");
    SaveHighScores();
    std::memset(&game, 0, sizeof game);
    LoadSettings();
    const char* names[] = {"A", "C", "E", "Small", ""};
    const uword scores[] = {50, 40, 30, 2, 0};
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        EXPECT_STREQ(game.highNames[i], names[i]) << i;
        EXPECT_EQ(game.highScores[i], scores[i]) << i;
    }
}

TEST_F(SettingsFile, SavingMergesTheEntriesAnotherCopyWroteMeanwhile) {
    Seed("; the player's own note\n[Floxar]\nHighScore1=900,3,Old\n[Other]\nKey=Value\n");
    LoadSettings();
    Enter(0, 1000, 4, "Mine");
    EXPECT_TRUE(HighScoresChanged());

    // Another copy, started from the same file, ended first with two results.
    Seed("; the player's own note\n[Floxar]\nHighScore1=1000,2,Theirs\nHighScore2=950,1,Also\nHighScore3=900,3,Old\n"
         "HighScore4=0,1,\nHighScore5=0,1,\n[Other]\nKey=Value\n");
    SaveHighScores();
    EXPECT_FALSE(HighScoresChanged());
    EXPECT_EQ(File(),
              "; the player's own note\n[Floxar]\nHighScore1=1000,2,Theirs\nHighScore2=1000,5,Mine\nHighScore3=950,1,Also\n"
              "HighScore4=900,3,Old\nHighScore5=0,1,\n[Other]\nKey=Value\n");
    EXPECT_STREQ(game.highNames[1], "Mine") << "the merged table is the one in memory";
    EXPECT_STREQ(game.highNames[0], "Theirs");

    // Saving again adds nothing twice.
    SaveHighScores();
    EXPECT_EQ(File().find("Mine"), File().rfind("Mine"));

    // Our entry pushed out of the file by better ones stays out.
    Seed("[Floxar]\nHighScore1=5000,1,A\nHighScore2=5000,1,B\nHighScore3=5000,1,C\nHighScore4=5000,1,D\nHighScore5=5000,1,E\n");
    SaveHighScores();
    EXPECT_EQ(File().find("Mine"), std::string::npos);
}

}  // namespace

namespace {

// Another process writing while a read-change-write holds the file waits for it to end.
TEST(ProfileUpdate, HoldsOffAnotherProcessesWriteUntilItEnds) {
    char pattern[] = "/tmp/floxar-update-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/update.ini";
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    if (child == 0) {
        char c;
        if (read(go[0], &c, 1) != 1) _exit(1);
        _exit(WritePrivateProfileString("S", "X", "other", file.c_str()) ? 0 : 1);
    }
    UpdatePrivateProfile(file.c_str(), [&] {
        if (write(go[1], "g", 1) != 1) return;
        usleep(300 * 1000);  // the other process tries to write meanwhile
        WritePrivateProfileString("S", "X", "ours", file.c_str());
    });
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    char value[16];
    GetPrivateProfileString("S", "X", "", value, sizeof value, file.c_str());
    EXPECT_STREQ(value, "other") << "the other write came after ours, not in the middle";
    close(go[0]);
    close(go[1]);
    std::filesystem::remove_all(pattern);
}

}  // namespace
