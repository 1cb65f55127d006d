/*
 * Checks that GetModuleFileName returns the absolute path of the running program, however long.
 * The second test places this same executable deep under a temporary directory and runs it there;
 * that child runs only the first test, which writes its path to the file named in the environment
 * for the parent to compare.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win.h"

namespace {

namespace fs = std::filesystem;

// Run as a child of the test below: report where this program finds itself.
constexpr const char* kReportTo = "FLOXAR_TEST_REPORT_MODULE_PATH_TO";

TEST(ModuleFileName, IsTheFullPathOfTheRunningProgram) {
    std::string path = GetModuleFileName(nullptr);
    if (const char* report = std::getenv(kReportTo)) {
        std::ofstream(report) << path;
        return;
    }
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(fs::path(path), fs::canonical("/proc/self/exe"));
}

// An install path far beyond the 128 bytes the old desktop allowed.
TEST(ModuleFileName, HasNoLengthLimit) {
    if (std::getenv(kReportTo)) GTEST_SKIP();
    std::string pattern = ::testing::TempDir() + "floxar-module-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path root = pattern;
    fs::path dir = root;
    // Twelve names of 60 characters, each with a slash, add 12 * 61 = 732 bytes, hence the check
    // for more than 700 below; one name stays within the usual 255-byte limit.
    for (int i = 0; i < 12; ++i) dir /= std::string(60, static_cast<char>('a' + i));
    fs::create_directories(dir);
    fs::path self = fs::canonical("/proc/self/exe");
    fs::path copy = dir / "floxar-program";
    std::error_code linked;
    fs::create_hard_link(self, copy, linked);  // cheap when on one file system
    if (linked) fs::copy_file(self, copy);
    fs::path report = root / "report";

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv(kReportTo, report.c_str(), 1);
        execl(copy.c_str(), copy.c_str(), "--gtest_filter=ModuleFileName.IsTheFullPathOfTheRunningProgram", static_cast<char*>(nullptr));
        // Reached only if execl fails; the nonzero status fails the parent's check, and _exit
        // skips the exit handlers inherited from it.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(report);
    std::string reported((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GT(reported.size(), 700u);
    EXPECT_EQ(reported, copy.string());
    fs::remove_all(root);
}

}  // namespace
