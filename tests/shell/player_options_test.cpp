// The options this version adds to the Option menu: colour marks and the
// volume, their check marks and their keys in the settings file.
#include "program_run.h"

namespace shell_test {
namespace {

using PlayerOptions = ProgramRun;

// The option menu's entry for a command: [command,"text",checked].
std::string OptionItem(const std::string& dump, int command) {
    const std::string items = Value(dump, "optionMenu");
    const std::size_t at = items.find("[" + std::to_string(command) + ",");
    if (at == std::string::npos) return "<no " + std::to_string(command) + ">";
    return items.substr(at, items.find(']', at) - at + 1);
}

bool Checked(const std::string& dump, int command) { return OptionItem(dump, command).ends_with("true]"); }

TEST_F(PlayerOptions, ColourMarksAreOffUntilChosenAndRemembered) {
    WriteFile(dir + "/toggle.txt", "key Enter\ndump start.json\nkey Alt+O\nkey M\ndump on.json\n");
    ASSERT_EQ(Wait(Start(dir + "/toggle.txt")), 0);
    EXPECT_EQ(OptionItem(Dump("start.json"), 112), "[112,\"Colour &Marks\",false]");
    EXPECT_TRUE(Checked(Dump("on.json"), 112));
    EXPECT_NE(Settings().find("ColourMarks=On\n"), std::string::npos) << Settings();

    // The next run starts with them on; choosing the item again turns them off.
    WriteFile(dir + "/again.txt", "key Enter\ndump start.json\nkey Alt+O\nkey M\ndump off.json\n");
    ASSERT_EQ(Wait(Start(dir + "/again.txt")), 0);
    EXPECT_TRUE(Checked(Dump("start.json"), 112));
    EXPECT_FALSE(Checked(Dump("off.json"), 112));
    EXPECT_NE(Settings().find("ColourMarks=Off\n"), std::string::npos) << Settings();
}

TEST_F(PlayerOptions, OnlyTheExactValueOnTurnsColourMarksOn) {
    for (const char* value : {"on", "1", "yes", ""}) {
        SeedSettings(std::string("[Floxar]\nColourMarks=") + value + "\n");
        WriteFile(dir + "/read.txt", "key Enter\ndump start.json\n");
        ASSERT_EQ(Wait(Start(dir + "/read.txt")), 0);
        EXPECT_FALSE(Checked(Dump("start.json"), 112)) << value;
    }
}

std::vector<int> CheckedVolumes(const std::string& dump) {
    std::vector<int> out;
    for (int command = 113; command <= 117; ++command)
        if (Checked(dump, command)) out.push_back(command);
    return out;
}

// Alt+O V opens the Volume submenu; a digit or M chooses in it.
TEST_F(PlayerOptions, TheVolumeIsARadioChoiceKeptInTheFileAndCtrlMMutesAndComesBack) {
    WriteFile(dir + "/volume.txt",
              "key Enter\nwait 6000\ndump full.json\nkey Alt+O\nkey V\nkey 5\ndump half.json\nkey Ctrl+M\n"
              "click 28 252\nwait 200\ndump muted.json\nkey Ctrl+M\nclick 60 252\nwait 200\ndump back.json\nsound-log sound.txt\n");
    ASSERT_EQ(Wait(Start(dir + "/volume.txt")), 0);
    EXPECT_EQ(CheckedVolumes(Dump("full.json")), std::vector<int>{117}) << "100 % at first";
    EXPECT_EQ(OptionItem(Dump("half.json"), 115), "[115,\"&50 %\",true]");
    EXPECT_EQ(CheckedVolumes(Dump("half.json")), std::vector<int>{115});
    EXPECT_EQ(CheckedVolumes(Dump("muted.json")), std::vector<int>{113});
    EXPECT_EQ(CheckedVolumes(Dump("back.json")), std::vector<int>{115}) << "Ctrl+M goes back to the last level";
    EXPECT_NE(Settings().find("Volume=50\n"), std::string::npos) << Settings();
    // Muted, the device is closed: the piece dropped then queued no note; the one after did.
    const std::string sound = ReadFile(dir + "/sound.txt");
    EXPECT_TRUE(sound.ends_with("36 32\nrest 128\n")) << sound;
    std::size_t places = 0;
    for (std::size_t at = sound.find("36 32\n"); at != std::string::npos; at = sound.find("36 32\n", at + 1)) ++places;
    EXPECT_EQ(places, 1u) << "only the drop after unmuting sounded";

    // The next run starts at the kept level.
    WriteFile(dir + "/again.txt", "key Enter\ndump start.json\n");
    ASSERT_EQ(Wait(Start(dir + "/again.txt")), 0);
    EXPECT_EQ(CheckedVolumes(Dump("start.json")), std::vector<int>{115});
}

TEST_F(PlayerOptions, AVolumeOutOfRangeIsTakenAsFull) {
    SeedSettings("[Floxar]\nVolume=-1\n");
    WriteFile(dir + "/read.txt", "key Enter\ndump start.json\n");
    ASSERT_EQ(Wait(Start(dir + "/read.txt")), 0);
    EXPECT_EQ(CheckedVolumes(Dump("start.json")), std::vector<int>{117});
}

}  // namespace
}  // namespace shell_test
