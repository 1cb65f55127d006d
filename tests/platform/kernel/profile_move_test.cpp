// Moving a settings file from the old place into the program's own folder:
// all of it or none of it, whatever stops the move.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "platform/kernel/profile_storage.h"
#include "profile_fixture.h"

namespace {

const std::string kSettings =
    "; mine\n[Floxar]\nAutoCursor=Off\nSound=5\nColourMarks=On\nVolume=50\nHighScore1=1520,3,Bob, Jr.\n"
    "HighScore2=980,2,Ann\nHighScore3=0,1,\nHighScore4=0,1,\nHighScore5=0,1,\n\n[Other]\nx=1\n";

class ProfileMove : public ProfileTest {
protected:
    std::string Old() const { return PathOf(); }
    std::string New() const { return PathOf("floxar/Kavrel.ini"); }
    bool Exists(const std::string& path) const { return access(path.c_str(), F_OK) == 0; }
    std::vector<std::string> NewFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(PathOf("floxar"))) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool Move(std::string* reason = nullptr) const {
        std::string ignored;
        return kernel::MoveProfileFile(Old(), New(), reason ? reason : &ignored);
    }
};

TEST_F(ProfileMove, MovesTheWholeFileWithItsPermissionsAndLeavesNothingBehind) {
    WriteFile(Old(), kSettings);
    ASSERT_EQ(chmod(Old().c_str(), 0640), 0);
    ASSERT_TRUE(Move());
    EXPECT_FALSE(Exists(Old()));
    EXPECT_TRUE(ReadFile(New()) == kSettings);
    struct stat st{};
    ASSERT_EQ(stat(New().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(NewFolder(), std::vector<std::string>{"Kavrel.ini"});
    EXPECT_EQ(Entries(), std::vector<std::string>{"floxar"});
}

TEST_F(ProfileMove, AFileAlreadyInTheFolderWins) {
    const struct {
        const char* what;
        std::string old;
        bool oldStays;
    } cases[] = {
        {"another file at the old place stays there", "[Floxar]\nSound=0\n", true},
        {"the same file at the old place is a move cut short: it goes", kSettings, false},
    };
    for (const auto& c : cases) {
        std::filesystem::create_directories(PathOf("floxar"));
        WriteFile(New(), kSettings);
        WriteFile(Old(), c.old);
        EXPECT_TRUE(Move()) << c.what;
        EXPECT_TRUE(ReadFile(New()) == kSettings) << c.what;
        EXPECT_EQ(Exists(Old()), c.oldStays) << c.what;
    }
    std::filesystem::remove(Old());
    EXPECT_TRUE(Move()) << "nothing to move";
    EXPECT_TRUE(ReadFile(New()) == kSettings);
}

// Nothing is lost where the move cannot be made: the old file stays as it
// was, the folder holds no settings file and no temporary, and the reason names it.
TEST_F(ProfileMove, AMoveThatCannotBeMadeLeavesTheOldFileAlone) {
    WriteFile(Old(), kSettings);
    WriteFile(PathOf("floxar"), "a file where the folder goes");
    std::string reason;
    EXPECT_FALSE(Move(&reason));
    EXPECT_NE(reason.find(PathOf("floxar")), std::string::npos) << reason;
    EXPECT_TRUE(ReadFile(Old()) == kSettings);
    std::filesystem::remove(PathOf("floxar"));

    // The disk fills up while the copy is written, as a file size limit makes it.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_DFL);
        rlimit small{64, 64};
        setrlimit(RLIMIT_FSIZE, &small);
        std::string why;
        _exit(kernel::MoveProfileFile(Old(), New(), &why) ? 1 : why.find("cannot write " + New()) == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(ReadFile(Old()) == kSettings);
    EXPECT_EQ(NewFolder(), std::vector<std::string>{});
}

// Killed at a random moment of the move, again and again: the whole file is at
// one place or the other (or at both, just before the old one goes), and the
// next move ends with it at the new place alone.
TEST_F(ProfileMove, AKillAtAnyPointLeavesTheWholeFile) {
    std::string big = kSettings;
    while (big.size() < (2u << 20)) big += "[Padding]\nkey=value\n";
    auto startMove = [&] {
        pid_t child = fork();
        if (child == 0) {
            std::string why;
            _exit(kernel::MoveProfileFile(Old(), New(), &why) ? 0 : 1);
        }
        return child;
    };
    auto reset = [&] {
        std::filesystem::remove_all(PathOf("floxar"));
        WriteFile(Old(), big);
    };
    reset();
    const auto begin = std::chrono::steady_clock::now();
    pid_t child = startMove();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const long span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin).count();

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    int atOld = 0, atNew = 0, atBoth = 0;
    for (int kill = 0; kill < 20; ++kill) {
        reset();
        child = startMove();
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long>(0, span)(random)));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const bool oldWhole = Exists(Old()) && ReadFile(Old()) == big;
        const bool newWhole = Exists(New()) && ReadFile(New()) == big;
        ASSERT_EQ(oldWhole, Exists(Old())) << "a part of the old file (seed " << seed << ")";
        ASSERT_EQ(newWhole, Exists(New())) << "a part of the new file (seed " << seed << ")";
        ASSERT_TRUE(oldWhole || newWhole) << "the file is lost (seed " << seed << ")";
        (oldWhole && newWhole ? atBoth : oldWhole ? atOld : atNew)++;
        ASSERT_TRUE(Move());
        EXPECT_FALSE(Exists(Old()));
        EXPECT_TRUE(ReadFile(New()) == big);
        EXPECT_EQ(NewFolder(), std::vector<std::string>{"Kavrel.ini"}) << "a temporary file was left (seed " << seed << ")";
    }
    std::printf("kills during a move over %ld us (seed %u): old place %d, new place %d, both %d\n", span, seed, atOld, atNew, atBoth);
}

}  // namespace
