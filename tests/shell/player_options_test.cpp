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

}  // namespace
}  // namespace shell_test
