#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "profile_fixture.h"

namespace {

const std::string kSettings = "; mine\n[Floxar]\nSound=5\nHighScore1=1520,3,Alice\n\n[Other]\nx=1\n";

// What a file is, for checking that nothing happened to it: the bytes of a
// regular file, the kind of anything else.
std::string Fingerprint(const std::string& path) {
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

void ExpectOneLineNaming(const std::string& errors, const std::string& path, const std::string& what) {
    EXPECT_NE(errors.find(path), std::string::npos) << what << ": " << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << what << ": " << errors;
}

// Lines that are not sane text cost only themselves: every other line is read,
// and a write keeps them byte for byte.
TEST_F(ProfileTest, ABadLineCostsOnlyItself) {
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
    std::string huge;
    while (huge.size() <= (4u << 20)) huge += "[Padding]\nkey=value\n";
    const struct {
        const char* what;
        std::string extra;
    } cases[] = {
        {"binary junk with NUL bytes", junk},
        {"a control byte", "\x1b[2J\n"},
        {"a line of a megabyte", std::string(1 << 20, 'a') + "\n"},
        {"a file over 4 MiB", huge},
    };
    for (const auto& c : cases) {
        WriteFile(PathOf(), kSettings + c.extra);
        EXPECT_EQ(Get("Floxar", "Sound", "3"), "5") << c.what;
        EXPECT_EQ(Get("Floxar", "HighScore1", "0,1,"), "1520,3,Alice") << c.what;
        auto [written, errors] = WriteCapturingErrors("Floxar", "Sound", "7");
        EXPECT_TRUE(written) << c.what << ": " << errors;
        std::string expected = kSettings + c.extra;
        expected.replace(expected.find("Sound=5"), 7, "Sound=7");
        EXPECT_TRUE(ReadFile(PathOf()) == expected) << c.what << ": a byte of the file changed";
    }

    // A bad line of a key gives that key's default; a bad section header still
    // ends the section before it.
    const std::string bad = "[Floxar]\nSound=5\x01\nAutoCursor=Off\n[Ot\x02her]\nHighScore1=9,9,Not ours\n";
    WriteFile(PathOf(), bad);
    EXPECT_EQ(Get("Floxar", "Sound", "3"), "3");
    EXPECT_EQ(Get("Floxar", "AutoCursor", "On"), "Off");
    EXPECT_EQ(Get("Floxar", "HighScore1", "0,1,"), "0,1,");
    ASSERT_TRUE(WritePrivateProfileString("Floxar", "Sound", "6", "Kavrel.ini"));
    EXPECT_EQ(ReadFile(PathOf()), "[Floxar]\nSound=5\x01\nAutoCursor=Off\nSound=6\n[Ot\x02her]\nHighScore1=9,9,Not ours\n");
    EXPECT_EQ(Get("Floxar", "Sound", "3"), "6");
}

// Only what cannot be read at all is left alone: defaults, and writes refused.
TEST_F(ProfileTest, AFileThatCannotBeReadAtAllIsNotOverwritten) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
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
        EXPECT_TRUE(Fingerprint(PathOf()) == before) << c.what << ": the file was changed";
        EXPECT_EQ(Entries(), std::vector<std::string>{"Kavrel.ini"}) << c.what;
    }
}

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
    ASSERT_EQ(chmod(PathOf().c_str(), 0444), 0);
    // Its write bits decide, for root as for anyone.
    auto [written, errors] = WriteCapturingErrors("Floxar", "Sound", "7");
    EXPECT_FALSE(written);
    ExpectOneLineNaming(errors, PathOf(), "read-only");
    EXPECT_EQ(ReadFile(PathOf()), kSettings);
    // Root may write any file, so the write is tried as an ordinary user.
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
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
    explicit ImmutableDirectory(const std::string& dir) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY)) {
        int flags = 0;
        if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            set_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~ImmutableDirectory() {
        int flags = 0;
        if (set_ && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) close(fd_);
    }
    ImmutableDirectory(const ImmutableDirectory&) = delete;
    ImmutableDirectory& operator=(const ImmutableDirectory&) = delete;

private:
    int fd_;
    bool set_ = false;
};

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
    EXPECT_EQ(GetPrivateProfileInt("Floxar", "Sound", 3, path.c_str()), 5u);
    immutable.reset();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Kavrel.ini"});
}

// A disk that fills up while the new file is written, simulated with a file
// size limit: the write fails and says so once, the limit's signal (which
// would end the process by default) does no harm, and the old file stays whole.
TEST_F(ProfileTest, AFullDiskLeavesTheOldFileWholeWithOneMessage) {
    WriteFile(PathOf(), kSettings);
    const std::string longName(4000, 'n');
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(errors[1], 2);
        signal(SIGXFSZ, SIG_DFL);
        rlimit small{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &small);
        BOOL written = UpdatePrivateProfile("Kavrel.ini", [&] {
            for (const char* key : {"HighScore1", "HighScore2", "HighScore3"})
                WritePrivateProfileString("Floxar", key, ("1520,3," + longName).c_str(), "Kavrel.ini");
        }) == ProfileUpdate::Done;
        _exit(written ? 1 : 0);
    }
    close(errors[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(errors[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ExpectOneLineNaming(text, PathOf(), "disk full");
    EXPECT_EQ(ReadFile(PathOf()), kSettings);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Kavrel.ini"}) << "the temporary file was left behind";
}

// What a killed writer left behind goes with the next write; what a live one
// is writing stays.
TEST_F(ProfileTest, TheNextWriteRemovesOnlyTheTemporariesOfDeadWriters) {
    WriteFile(PathOf(), kSettings);
    WriteFile(PathOf(".Kavrel.ini.dead01"), "half a file");
    WriteFile(PathOf(".Kavrel.ini.live02"), "being written");
    WriteFile(PathOf(".Kavrel.ini.keep"), "not one of ours");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        int fd = open(PathOf(".Kavrel.ini.live02").c_str(), O_RDWR);
        flock(fd, LOCK_EX);
        (void)!write(ready[1], "r", 1);
        pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_TRUE(WritePrivateProfileString("Floxar", "Sound", "6", "Kavrel.ini"));
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(Entries(), (std::vector<std::string>{".Kavrel.ini.keep", ".Kavrel.ini.live02", "Kavrel.ini"}));
}

// A writer stuck holding the lock holds up a write only for a few seconds;
// then the write is given up with one message and the file stays as it was.
TEST_F(ProfileTest, AWriteGivesUpWaitingForAStuckLock) {
    WriteFile(PathOf(), kSettings);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        int fd = open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
        flock(fd, LOCK_EX);
        (void)!write(ready[1], "r", 1);
        pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ::testing::internal::CaptureStderr();
    ProfileUpdate result = UpdatePrivateProfile("Kavrel.ini", [] { WritePrivateProfileString("Floxar", "Sound", "7", "Kavrel.ini"); });
    std::string errors = ::testing::internal::GetCapturedStderr();
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(result, ProfileUpdate::Locked);
    ExpectOneLineNaming(errors, PathOf(), "stuck lock");
    EXPECT_EQ(ReadFile(PathOf()), kSettings);
    EXPECT_TRUE(WritePrivateProfileString("Floxar", "Sound", "7", "Kavrel.ini")) << "the lock is free again";
}

}  // namespace
