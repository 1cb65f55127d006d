/*
 * Makes reading and writing a settings file go wrong in several ways and checks that the old file
 * survives each time. The pattern is to put a known file in place, damage it or obstruct the
 * write, attempt one write, then compare contents and directory entries. A refused write has to
 * return false, and where standard error is captured it must give a single line naming the file.
 * Tests that change user or resource limits do so in a forked child, so the test process keeps its
 * own.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "profile_fixture.h"

namespace {

// Sound is 5 here while the tests ask with 3 as the default, so the answer shows whether the file
// was read or the default was used.
const std::string kSettings = "; mine\n[Floxar]\nSound=5\nHighScore1=1520,3,Alice\n\n[Other]\nx=1\n";

// What a file is, for checking that nothing happened to it: the bytes of a
// regular file, the kind of anything else.
std::string Fingerprint(const std::string& path) {
    // lstat looks at the path itself without following a symbolic link. The kinds are sorted out
    // before the open, because opening a FIFO for reading would block until a writer came.
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return "(missing)";
    if (S_ISDIR(st.st_mode)) return "(directory)";
    if (S_ISFIFO(st.st_mode)) return "(fifo)";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes one value while standard error is captured; returns the result and the error text.
std::pair<BOOL, std::string> WriteCapturingErrors(const char* section, const char* key, const char* value, const char* file = "Kavrel.ini") {
    ::testing::internal::CaptureStderr();
    BOOL result = WritePrivateProfileString(section, key, value, file);
    return {result, ::testing::internal::GetCapturedStderr()};
}

// Counting line feeds makes the message exactly one line, so both silence and a repeated report
// fail.
void ExpectOneLineNaming(const std::string& errors, const std::string& path, const std::string& what) {
    EXPECT_NE(errors.find(path), std::string::npos) << what << ": " << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << what << ": " << errors;
}

TEST_F(ProfileTest, ADamagedFileGivesTheDefaultsAndIsNotOverwritten) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"binary junk with NUL bytes",
         [](const std::string& p) {
             // The valid settings come first, so a reader that stopped at the junk but kept what
             // it had would answer 5 and fail.
             std::string junk = kSettings;
             // 7919 is odd, so every run of 256 steps yields each byte value once, NUL included: i
             // = 0 gives 0 and i = 1 gives 239.
             for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
             WriteFile(p, junk);
         }},
        {"a control byte", [](const std::string& p) { WriteFile(p, kSettings + "\x1b[2J\n"); }},
        {"a line of a megabyte", [](const std::string& p) { WriteFile(p, kSettings + std::string(1 << 20, 'a') + "\n"); }},
        {"a huge file",
         [](const std::string& p) {
             // Padding is added until the text passes 4 MiB (4194304 bytes), each line being
             // harmless, so that size is the only fault.
             std::string huge = kSettings;
             while (huge.size() <= (4u << 20)) huge += "[Padding]\nkey=value\n";
             WriteFile(p, huge);
         }},
        {"a directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        // The previous case may have left a directory or a FIFO under this name, which would get
        // in the way of making the next one.
        std::filesystem::remove_all(PathOf());
        c.make(PathOf());
        std::string before = Fingerprint(PathOf());

        EXPECT_EQ(Get("Floxar", "Sound", "3"), "3") << c.what;
        EXPECT_EQ(GetPrivateProfileInt("Floxar", "Sound", 3, "Kavrel.ini"), 3u) << c.what;
        EXPECT_EQ(Get("Floxar", "HighScore1", "0,1,"), "0,1,") << c.what;

        // The writer cannot keep what it cannot read, so it leaves the file alone.
        auto [written, errors] = WriteCapturingErrors("Floxar", "Sound", "7");
        EXPECT_FALSE(written) << c.what;
        ExpectOneLineNaming(errors, PathOf(), c.what);
        // Comparing inside EXPECT_TRUE keeps megabytes of file contents out of a failure message.
        EXPECT_TRUE(Fingerprint(PathOf()) == before) << c.what << ": the file was changed";
        EXPECT_EQ(Entries(), std::vector<std::string>{"Kavrel.ini"}) << c.what;
    }
}

// If "0,1,Eve\n[Floxar]\nSound=0" were written as it is, one value would turn into three lines and
// set Sound as well.
TEST_F(ProfileTest, TextThatWouldBecomeOtherLinesIsRefused) {
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"a line feed in the value", "Floxar", "HighScore1", "0,1,Eve\n[Floxar]\nSound=0"},
        {"a carriage return in the value", "Floxar", "HighScore1", "0,1,Eve\rSound=0"},
        {"a line feed in the key", "Floxar", "Sound\nAutoCursor", "Off"},
        {"a carriage return in the key", "Floxar", "Sound\r", "0"},
        {"'=' in the key", "Floxar", "Sound=0\nX", "1"},
        {"'=' alone in the key", "Floxar", "a=b", "1"},
        {"a key starting with '['", "Floxar", "[Other]", "1"},
        {"a key starting with ';'", "Floxar", ";Sound", "1"},
        {"an empty key", "Floxar", " ", "1"},
        {"']' in the section", "Floxar]\nSound=0\n[x", "Sound", "1"},
        {"a line feed in the section", "Floxar\nSound=0", "Sound", "1"},
        {"a control byte in the value", "Floxar", "HighScore1", "0,1,\x1b[2J"},
        {"a line of a megabyte", "Floxar", "HighScore1", nullptr},
        {"no section", nullptr, "Sound", "1"},
    };
    // The table marks the long value with a null pointer, which the loop swaps for this text, so a
    // null value never reaches the writer here.
    const std::string megabyte(1 << 20, 'n');
    WriteFile(PathOf(), kSettings);
    for (const Case& c : cases) {
        auto [written, errors] = WriteCapturingErrors(c.section, c.key, c.value ? c.value : megabyte.c_str());
        EXPECT_FALSE(written) << c.what;
        ExpectOneLineNaming(errors, PathOf(), c.what);
        EXPECT_EQ(ReadFile(PathOf()), kSettings) << c.what;
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"Kavrel.ini"});
}

TEST_F(ProfileTest, AReadOnlyFileStaysAsItIs) {
    WriteFile(PathOf(), kSettings);
    // The directory is opened to everyone because replacing a file by rename needs rights on the
    // directory, not on the file. That leaves the file's own mode as the reason to refuse.
    ASSERT_EQ(chmod(PathOf().c_str(), 0444), 0);
    // Root may write any file, so the write is tried as an ordinary user.
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    // Giving up root cannot be undone, so it happens in a child and the test process keeps its
    // rights.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to go first, since a process that has dropped its root user id may no
        // longer change its group. Exit status 2 means the rights could not be dropped, 1 that the
        // write succeeded and 0 that it was refused as expected.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        _exit(WritePrivateProfileString("Floxar", "Sound", "7", "Kavrel.ini") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(ReadFile(PathOf()), kSettings);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Kavrel.ini"});
}

// Sets the immutable attribute of a directory for as long as it lives.
class ImmutableDirectory {
public:
    // Setting the attribute needs privilege and a file system that supports it. On failure set_
    // stays false and the caller has to find out by trying. The flags are read first so that the
    // others are kept.
    explicit ImmutableDirectory(const std::string& dir) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY)) {
        int flags = 0;
        if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            set_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // Clears the attribute only if this object set it, and before closing the descriptor the ioctl
    // needs. A directory left immutable could not be cleaned up.
    ~ImmutableDirectory() {
        int flags = 0;
        if (set_ && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) close(fd_);
    }
    // A copy would clear the attribute early and close the same descriptor twice.
    ImmutableDirectory(const ImmutableDirectory&) = delete;
    ImmutableDirectory& operator=(const ImmutableDirectory&) = delete;

private:
    int fd_;
    bool set_ = false;
};

// Tries a real creation instead of reading mode bits, which do not bind root. O_EXCL makes sure
// that the file unlinked afterwards is the one made here.
bool CanCreateFileIn(const std::string& dir) {
    std::string probe = dir + "/probe";
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

TEST_F(ProfileTest, AWriteIntoAReadOnlyDirectoryLeavesTheOldFileWhole) {
    std::string dir = PathOf("locked");
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string path = dir + "/Kavrel.ini";
    WriteFile(path, kSettings);
    ASSERT_EQ(chmod(dir.c_str(), 0500), 0);
    // Declared before the immutable guard and therefore destroyed after it: the mode cannot be
    // changed back while the attribute is still set.
    struct Unlock {
        std::string dir;
        ~Unlock() { chmod(dir.c_str(), 0700); }
    } unlock{dir};
    // Root writes into a read-only directory all the same; an immutable one stops it.
    std::optional<ImmutableDirectory> immutable;
    if (CanCreateFileIn(dir)) immutable.emplace(dir);
    if (CanCreateFileIn(dir)) GTEST_SKIP() << "no way to make a directory read-only for this user here";

    auto [written, errors] = WriteCapturingErrors("Floxar", "Sound", "7", path.c_str());
    EXPECT_FALSE(written);
    ExpectOneLineNaming(errors, path, "read-only directory");
    EXPECT_EQ(ReadFile(path), kSettings);
    // Reading must still work in the locked directory, giving the stored 5 and not the default 3.
    EXPECT_EQ(GetPrivateProfileInt("Floxar", "Sound", 3, path.c_str()), 5u);
    immutable.reset();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Kavrel.ini"});
}

// A disk that fills up while the new file is written, simulated with a file
// size limit: either the write fails (the limit's signal ignored) or the
// process is killed in the middle of it (the signal's default action).
TEST_F(ProfileTest, AFullDiskOrAKillDuringTheWriteLeavesTheOldFileWhole) {
    for (bool killed : {false, true}) {
        WriteFile(PathOf(), kSettings);
        std::string longName(4000, 'n');
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit none{0, 0};
            // The default action of SIGXFSZ also dumps core, which could leave an extra file
            // behind.
            setrlimit(RLIMIT_CORE, &none);
            if (!killed) signal(SIGXFSZ, SIG_IGN);
            // The value alone has over 4000 bytes, so the write crosses the 1024-byte limit
            // partway through. The limit is set after the fork because an ordinary user cannot
            // raise a lowered hard limit again.
            rlimit small{1024, 1024};
            setrlimit(RLIMIT_FSIZE, &small);
            BOOL written = WritePrivateProfileString("Floxar", "HighScore1", ("1520,3," + longName).c_str(), "Kavrel.ini");
            _exit(written ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (killed) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not report its failure";
            // Only a writer that lives to see the failure can tidy up, so the killed case is not
            // held to this.
            EXPECT_EQ(Entries(), std::vector<std::string>{"Kavrel.ini"}) << "the temporary file was left behind";
        }
        EXPECT_EQ(ReadFile(PathOf()), kSettings) << (killed ? "killed" : "disk full");
        EXPECT_EQ(Get("Floxar", "HighScore1", ""), "1520,3,Alice");
        // A killed writer leaves its temporary file; the next write is not hindered by it.
        EXPECT_TRUE(WritePrivateProfileString("Floxar", "Sound", "6", "Kavrel.ini"));
        EXPECT_EQ(GetPrivateProfileInt("Floxar", "Sound", 3, "Kavrel.ini"), 6u);
        for (const std::string& name : Entries())
            if (name != "Kavrel.ini") std::filesystem::remove(PathOf(name));
    }
}

}  // namespace
