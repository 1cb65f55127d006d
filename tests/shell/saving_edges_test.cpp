// The table of best results where the game ends or a save fails: a close at
// the name prompt, every way a save can fail, a file with nothing to change,
// and a table read with a line it could not read.
#include <sys/file.h>
#include <sys/resource.h>

#include <cstring>
#include <functional>

#include "program_run.h"

namespace shell_test {
namespace {

// The fixture's directories and settings, open to the cases' own steps.
class SavingRun : public ProgramRun {
public:
    using ProgramRun::config;
    using ProgramRun::dir;
    using ProgramRun::environment;
    using ProgramRun::SeedSettings;
};

// The window manager's close while the name is being typed: the entry takes
// the name typed so far, as Enter would have given it.
TEST_F(SavingRun, ACloseAtTheNamePromptKeepsTheNameTypedSoFar) {
    EXPECT_EQ(Run("closed_at_name.txt"), 0);
    EXPECT_EQ(Value(Dump("prompt.json"), "focus"), "\"dialog:208\"") << "the close came at the name prompt";
    EXPECT_NE(Settings().find("HighScore1=2,1,Zed\n"), std::string::npos) << Settings();
}

struct Place {
    const char* what;
    const char* reason;  // as the player is told
    std::function<void(SavingRun&)> spoil;  // before the program starts
    std::function<void(SavingRun&, pid_t)> mend;
    std::function<void()> cleanUp = [] {};
};

// A process holding the lock of the settings file's folder, stopped as a copy
// of the game stopped mid-save would be.
pid_t lockHolder = -1;

void HoldLock(const std::string& folder) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    lockHolder = fork();
    ASSERT_GE(lockHolder, 0);
    if (lockHolder == 0) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        flock(fd, LOCK_EX);
        (void)!write(ready[1], "r", 1);
        raise(SIGSTOP);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    close(ready[1]);
}

void ReleaseLock() {
    if (lockHolder < 0) return;
    kill(lockHolder, SIGKILL);
    waitpid(lockHolder, nullptr, 0);
    lockHolder = -1;
}

// The tests' library preloaded into the program (ahead of a sanitizer's runtime, which must be told).
void Preload(SavingRun& run) {
    run.environment.push_back({"LD_PRELOAD", FLOXAR_TEST_PRELOAD});
    const char* asan = getenv("ASAN_OPTIONS");
    run.environment.push_back({"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"});
}

// A fault of the preloaded library, on while its flag file exists.
Place Injected(const char* what, const char* error, const char* reason) {
    return Place{what, reason,
                 [error](SavingRun& run) {
                     Preload(run);
                     run.environment.push_back({"FLOXAR_TEST_FAULT", std::string(error) + ":" + run.dir + "/fault"});
                     WriteFile(run.dir + "/fault", "");
                 },
                 [](SavingRun& run, pid_t) { std::filesystem::remove(run.dir + "/fault"); }};
}

// Each place a save can fail: the player is told once in a message box, the
// result stays in the table shown, and it is written in the same run once the
// place can take it. Never mended, the end names the file and the reason, and
// the status is not 0.
TEST_F(SavingRun, EachFailedSaveIsToldAndTheResultWrittenWhenItCanBe) {
    const std::string padding = "; " + std::string(200000, 'p') + "\n";  // larger than the size limit below
    const Place places[] = {
        {"a read-only file", "Kavrel.ini is read-only",
         [](SavingRun& run) {
             run.SeedSettings("[Floxar]\n");
             ASSERT_EQ(chmod((run.config + "/Kavrel.ini").c_str(), 0444), 0);
         },
         [](SavingRun& run, pid_t) { ASSERT_EQ(chmod((run.config + "/Kavrel.ini").c_str(), 0644), 0); }},
        Injected("a full disk", "ENOSPC", "the disk is full"),
        Injected("a read-only mount", "EROFS", "the disk is read-only"),
        Injected("a folder without write permission", "EACCES", "the folder of Kavrel.ini may not be written to"),
        {"a file size limit", "a limit on the size of files stops it",
         [padding](SavingRun& run) {
             run.SeedSettings(padding);
             Preload(run);
             run.environment.push_back({"FLOXAR_TEST_FSIZE", "150000"});  // the dumps fit
         },
         [](SavingRun&, pid_t pid) {
             rlimit none{RLIM_INFINITY, RLIM_INFINITY};
             ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, &none, nullptr), 0);
         }},
        {"the lock held by a stopped copy", "another copy of the game holds Kavrel.ini",
         [](SavingRun& run) { HoldLock(run.config); }, [](SavingRun&, pid_t) { ReleaseLock(); }, ReleaseLock},
        {"a dangling link into a missing folder", "the folder of Kavrel.ini is missing",
         [](SavingRun& run) { ASSERT_EQ(symlink((run.dir + "/gone/away/Kavrel.ini").c_str(), (run.config + "/Kavrel.ini").c_str()), 0); },
         [](SavingRun& run, pid_t) { std::filesystem::create_directories(run.dir + "/gone/away"); }},
    };
    const std::string root = dir;
    int round = 0;
    for (const Place& place : places) {
        for (const bool mended : {true, false}) {
            SCOPED_TRACE(std::string(place.what) + (mended ? ", mended" : ", never mended"));
            dir = root + "/" + std::to_string(++round);
            config = dir + "/config";
            errors = dir + "/errors";
            environment.clear();
            std::filesystem::create_directories(config);
            for (const char* fifo : {"mended.fifo", "go.fifo"}) ASSERT_EQ(mkfifo((dir + "/" + fifo).c_str(), 0600), 0);
            place.spoil(*this);
            const pid_t pid = Start(ScriptPath("save_fails.txt"));
            AwaitDump(dir + "/mended.fifo");
            if (mended) place.mend(*this, pid);
            AwaitDump(dir + "/go.fifo");
            const int status = Wait(pid);
            place.cleanUp();
            const std::string said = ReadFile(errors);

            EXPECT_EQ(Value(Dump("box.json"), "focus"), "\"messagebox\"");
            EXPECT_EQ(Value(Dump("hall.json"), "focus"), "\"dialog:207\"") << "one box, then the Hall of Fame";
            EXPECT_EQ(Value(Dump("hall.json"), "highNames"), "[\"Ann\",\"\",\"\",\"\",\"\"]");
            const bool saved = Settings().find("HighScore1=2,1,Ann\n") != std::string::npos;
            const std::string lost = "floxar: 1 new high score could not be saved in " + config + "/Kavrel.ini: " + place.reason + "; it is lost\n";
            if (mended) {
                EXPECT_EQ(status, 0) << said;
                EXPECT_TRUE(saved) << Settings();
                EXPECT_EQ(said.find("could not be saved"), std::string::npos) << said;
            } else {
                EXPECT_EQ(status, 1) << said;
                EXPECT_FALSE(saved) << Settings();
                EXPECT_NE(said.find(lost), std::string::npos) << said;
            }
            std::filesystem::remove(config + "/Kavrel.ini");
        }
    }
    dir = root;
}

// A --config-dir that is a file would fail every save: refused before the game starts.
TEST_F(SavingRun, AConfigDirThatIsNotAFolderIsRefusedAtStart) {
    WriteFile(dir + "/file", "");
    for (const std::string& bad : {dir + "/file", dir + "/file/below"}) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execl(program.c_str(), program.c_str(), "--headless", "--config-dir", bad.c_str(), "--script", ScriptPath("start_and_quit.txt").c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        EXPECT_EQ(Wait(pid), 2) << bad;
    }
}

// A start and a quit with nothing new leave the file alone: the same inode, a
// hard link still shares it, and a read-only file is no complaint.
TEST_F(SavingRun, AStartAndQuitLeaveTheFileAlone) {
    SeedSettings("[Floxar]\nHighScore1=40,2,Ann\nHighScore2=0,1,\nHighScore3=0,1,\nHighScore4=0,1,\nHighScore5=0,1,\n");
    const std::string file = config + "/Kavrel.ini";
    ASSERT_EQ(link(file.c_str(), (dir + "/link").c_str()), 0);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    struct stat before{};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    errors = dir + "/errors";
    EXPECT_EQ(Run("start_and_quit.txt"), 0);
    struct stat after{};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(ReadFile(errors), "");
}

}  // namespace
}  // namespace shell_test
