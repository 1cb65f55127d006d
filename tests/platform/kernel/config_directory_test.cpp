// Where bare profile names live: only absolute directories from the
// environment count, and a directory chosen on the command line wins.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/kernel/profile_storage.h"

namespace {

// Sets or clears an environment variable for one test and puts it back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string AccountHome() {
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(ConfigDirectory, IgnoresAHomeThatIsNotAnAbsolutePath) {
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    const std::string account = AccountHome();
    ASSERT_FALSE(account.empty());
    for (const char* home : {"relative/home", "", static_cast<const char*>(nullptr)}) {
        ScopedEnv env("HOME", home);
        EXPECT_EQ(kernel::ConfigDirectory(), account + "/.config") << (home ? home : "(unset)");
    }
    ScopedEnv absolute("HOME", "/nonexistent/home");
    EXPECT_EQ(kernel::ConfigDirectory(), "/nonexistent/home/.config");
}

TEST(ConfigDirectory, AChosenDirectoryWinsUntilCleared) {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/from/environment");
    kernel::SetConfigDirectory("/chosen");
    EXPECT_EQ(kernel::ConfigDirectory(), "/chosen");
    kernel::SetConfigDirectory("");
    EXPECT_EQ(kernel::ConfigDirectory(), "/from/environment");
}

}  // namespace
