// A game recorded with --record (here on a scripted run) replays from its
// journal to the state its FILE.json holds, with the settings and the sound
// device it was recorded with and none of the replaying player's, and writes
// no settings; a recording that cannot be written costs the game nothing but
// fails the run.
#include <fcntl.h>

#include "program_run.h"

namespace shell_test {
namespace {

class Recording : public ProgramRun {
protected:
    // Runs floxar with ARGS (and `environment`) in the test's directory; the exit status, standard error in *errors.
    int RunWith(const std::vector<std::string>& args, const std::string& configDir, std::string* errors) const {
        const std::string errFile = dir + "/stderr.txt";
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
            for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
            const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
            const std::string program = std::string(FLOXAR_BINARY_DIR) + "/floxar";
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        const int status = Wait(pid);
        *errors = ReadFile(errFile);
        return status;
    }
};

TEST_F(Recording, ReplaysToTheRecordedStateWithTheRecordedSettingsAndWritesNone) {
    SeedSettings("[Floxar]\nHighScore1=1,1,Ann\nSound=0\n");
    std::string errors;
    ASSERT_EQ(RunWith({"--headless", "--script", ScriptPath("named_game.txt"),
                       "--record", "game.txt"},
                      config, &errors),
              0)
        << errors;
    const std::string journal = ReadFile(dir + "/game.txt");
    const std::string recorded = ReadFile(dir + "/game.txt.json");
    EXPECT_NE(journal.find("\nsetting Floxar HighScore1=1,1,Ann\n"), std::string::npos) << journal;
    EXPECT_NE(Value(recorded, "highNames").find("\"Zed\""), std::string::npos) << Value(recorded, "highNames");
    EXPECT_NE(Value(recorded, "highNames").find("\"Ann\""), std::string::npos) << Value(recorded, "highNames");

    // Another player's settings, which the replay must neither see nor change.
    const std::string other = dir + "/other";
    std::filesystem::create_directories(other + "/floxar");
    WriteFile(other + "/floxar/Kavrel.ini", "[Floxar]\nHighScore1=900,9,Other\n");
    WriteFile(dir + "/replay.txt", journal + "end-dump replay.json\n");
    ASSERT_EQ(RunWith({"--headless", "--script", "replay.txt"}, other, &errors), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(ReadFile(dir + "/replay.json"), recorded);
    EXPECT_EQ(ReadFile(other + "/floxar/Kavrel.ini"), "[Floxar]\nHighScore1=900,9,Other\n");
}

// The journal tells what made the recorded game go its way, and nothing in
// it comes from anywhere but the game.
TEST_F(Recording, ReplaysToTheRecordedStateWhateverTheSoundDeviceAndTheFileName) {
    const struct {
        const char* why;
        const char* script;
        std::string file;
        const char* settings;
        bool noAudio;
        std::string inJournal;
    } cases[] = {
        // The recorded game showed "Cannot open Sound!" and Enter closed it;
        // the replaying machine's device opens.
        {"a refusing sound device", "no_sound_device.txt", "game.txt", "[Floxar]\nSound=3\n", true, "\naudio refused\n"},
        // A name that would be the lines "quit" and "#" if written as it is.
        {"a name of several lines", "named_game.txt", "a\nquit\n#.txt", "[Floxar]\nSound=3\n", false,
         "\n#   floxar --headless --script $'a\\x0Aquit\\x0A#.txt'\n"},
    };
    for (const auto& c : cases) {
        SeedSettings(c.settings);
        environment.clear();
        if (c.noAudio) environment = {{"FLOXAR_NO_AUDIO", "1"}};
        std::string errors;
        ASSERT_EQ(RunWith({"--headless", "--script", ScriptPath(c.script), "--record", c.file}, config, &errors), 0) << errors;
        const std::string journal = ReadFile(dir + "/" + c.file);
        EXPECT_NE(journal.find(c.inJournal), std::string::npos) << c.why << ":\n" << journal;
        EXPECT_EQ(journal.find("\nquit\n"), std::string::npos) << c.why;

        environment.clear();
        const std::string other = dir + "/other";
        std::filesystem::create_directories(other);
        WriteFile(dir + "/replay.txt", journal + "end-dump replay.json\n");
        ASSERT_EQ(RunWith({"--headless", "--script", "replay.txt"}, other, &errors), 0) << c.why << ": " << errors;
        EXPECT_EQ(errors, "") << c.why;
        EXPECT_EQ(ReadFile(dir + "/replay.json"), ReadFile(dir + "/" + c.file + ".json")) << c.why;
    }
}

TEST_F(Recording, APlaceThatCannotBeWrittenIsNamedAndTheGameGoesOnButTheRunFails) {
    std::string errors;
    EXPECT_EQ(RunWith({"--headless", "--script", ScriptPath("pause_and_accelerate.txt"), "--record", dir + "/none/game.txt"}, config,
                      &errors),
              1);
    EXPECT_NE(errors.find("floxar: cannot record to '" + dir + "/none/game.txt'"), std::string::npos) << errors;
    EXPECT_NE(errors.find("floxar: cannot write the recording '" + dir + "/none/game.txt.json'"), std::string::npos) << errors;
    EXPECT_NE(Settings().find("[Floxar]"), std::string::npos) << "the game did not save its settings as usual";
}

}  // namespace
}  // namespace shell_test
