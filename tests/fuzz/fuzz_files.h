// A scratch directory of the fuzzing process's own, for the harnesses that
// must reach their reader through a file on disk. It is made in memory where
// the system has a place for that: a harness that writes files flushes each
// one to the disk, thousands of times a second.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

inline const std::string& ScratchDirectory() {
    // A plain array: it outlives every object, so the removal at exit can read it.
    static char name[] = "/dev/shm/floxar-fuzz-XXXXXX";
    static const std::string dir = [] {
        if (!std::filesystem::is_directory("/dev/shm")) std::strcpy(name, "/tmp/floxar-fuzz-XXXXXX");
        if (!mkdtemp(name)) {
            std::perror("floxar fuzz: mkdtemp");
            abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(name, ignored);
        });
        return std::string(name);
    }();
    return dir;
}

inline void WriteScratchFile(const std::string& path, std::string_view contents) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        abort();
    }
    std::fwrite(contents.data(), 1, contents.size(), f);
    std::fclose(f);
}

}  // namespace fuzz
