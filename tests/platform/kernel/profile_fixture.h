// A fresh, empty configuration directory for each profile test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/win.h"

// Points XDG_CONFIG_HOME at a new temporary directory before each test, so that the bare name
// Kavrel.ini resolves to a file in it, then puts the variable back and removes the directory.
// Tests lay down raw bytes with WriteFile, call the profile functions, and check the outcome
// through ReadFile, Entries or Get. They share dir_, which SetUp fills and which PathOf and
// Entries build on.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "floxar-profile-XXXXXX";
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfigHome_ = old;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }

    void TearDown() override {
        if (oldConfigHome_) setenv("XDG_CONFIG_HOME", oldConfigHome_->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string PathOf(const std::string& name = "Kavrel.ini") const { return dir_ + "/" + name; }

    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The names in the directory, the settings file's temporaries included.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string Get(const char* section, const char* key, const char* fallback, const char* file = "Kavrel.ini") {
        char buffer[1024];
        GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, file);
        return buffer;
    }

    std::string dir_;
    // Stays without a value when the variable was unset, so that TearDown unsets it again instead
    // of leaving it set but empty.
    std::optional<std::string> oldConfigHome_;
};
