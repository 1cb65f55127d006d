// Runs the real program on a script from tests/shell/scripts, in a fresh
// directory of its own with its own settings directory, and reads what the
// script wrote there. Dumps are read by key: the dump is compact JSON whose
// keys are unique enough for a plain search ("score" is not "bestScore").
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace shell_test {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The raw text of the value of the first "key": in a dump.
inline std::string Value(const std::string& json, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    std::size_t p = json.find(tag);
    if (p == std::string::npos) return "<no " + key + ">";
    p += tag.size();
    std::size_t q = p;
    int depth = 0;
    bool inString = false;
    for (; q < json.size(); ++q) {
        char c = json[q];
        if (inString) {
            if (c == '\\') ++q;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') ++depth;
        else if (c == ']' || c == '}') {
            if (depth == 0) break;
            --depth;
        } else if (c == ',' && depth == 0) break;
    }
    return json.substr(p, q - p);
}

inline long Number(const std::string& json, const std::string& key) { return std::stol(Value(json, key)); }

// Every integer in a value, in order ("[[1,30]]" gives 1, 30).
inline std::vector<long> Numbers(const std::string& value) {
    std::vector<long> out;
    for (std::size_t i = 0; i < value.size();) {
        if (std::isdigit(static_cast<unsigned char>(value[i])) || (value[i] == '-' && i + 1 < value.size() && std::isdigit(static_cast<unsigned char>(value[i + 1])))) {
            std::size_t used = 0;
            out.push_back(std::stol(value.substr(i), &used));
            i += used;
        } else {
            ++i;
        }
    }
    return out;
}

// The piece on square (column, row) of a dump.
inline long PieceAt(const std::string& json, int column, int row) { return Numbers(Value(json, "board"))[(column * 8 + row) * 2]; }
inline long MarksAt(const std::string& json, int column, int row) { return Numbers(Value(json, "board"))[(column * 8 + row) * 2 + 1]; }

// A screenshot read back as 0xRRGGBB pixels, row after row; empty when unreadable.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

inline Picture ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) p.pixels.push_back((rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2]);
    return p;
}

// Reads a FIFO the program writes a dump into: returns once the program has got that far.
inline void AwaitDump(const std::string& fifo) {
    int fd = open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/floxar-shell-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        config = dir + "/config";
        std::filesystem::create_directories(config);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static std::string ScriptPath(const std::string& name) { return std::string(FLOXAR_SOURCE_DIR) + "/tests/shell/scripts/" + name; }

    // Starts the program on a script; the caller waits for it.
    pid_t Start(const std::string& script) const {
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            if (!errors.empty()) {
                const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
            }
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
            execl(program.c_str(), program.c_str(), "--headless", "--script", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }

    static int Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs a script to its end; the exit status.
    int Run(const std::string& script) const { return Wait(Start(ScriptPath(script))); }

    std::string Dump(const std::string& name) const { return ReadFile(dir + "/" + name); }
    std::string Settings() const { return ReadFile(config + "/Kavrel.ini"); }
    void SeedSettings(const std::string& text) const { WriteFile(config + "/Kavrel.ini", text); }

    // Runs a copy of the program from `directory` under `name`, with the help file beside it or not.
    void InstallCopy(const std::string& directory, const std::string& name, bool withHelp) {
        std::filesystem::create_directories(directory);
        program = directory + "/" + name;
        std::filesystem::copy_file(std::string(FLOXAR_BINARY_DIR) + "/floxar", program);
        if (withHelp) std::filesystem::copy_file(std::string(FLOXAR_BINARY_DIR) + "/devizov.hlp", directory + "/devizov.hlp");
    }

    std::string dir;
    std::string config;
    std::vector<std::pair<std::string, std::string>> environment;  // added to the program's own
    std::string errors;  // where the program's standard error goes, when set
    std::string program = std::string(FLOXAR_BINARY_DIR) + "/floxar";
};

}  // namespace shell_test
