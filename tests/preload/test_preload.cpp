// Preloaded into the program by tests (LD_PRELOAD), to put it where a test
// cannot otherwise put it for sure:
//   FLOXAR_TEST_SECONDS=N    the clock's seconds (time()) are N, so a desktop
//                            run deals the stages of a known second;
//   FLOXAR_TEST_FAULT=E:FILE while FILE exists, the new copy of the settings
//                            file (a name holding "/.Kavrel.ini.") fails with
//                            errno E (ENOSPC, EDQUOT, EROFS or EACCES): a full
//                            disk at its writes, the others at its creation;
//   FLOXAR_TEST_FSIZE=N      the soft file size limit is N bytes from the start
//                            (the hard one stays), for the test to raise later.
// Nothing of this is in the program itself.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace {

const char kOurCopy[] = "/.Kavrel.ini.";

int FaultNow() {
    const char* fault = std::getenv("FLOXAR_TEST_FAULT");
    if (fault == nullptr) return 0;
    const char* colon = std::strchr(fault, ':');
    if (colon == nullptr || access(colon + 1, F_OK) != 0) return 0;
    const std::size_t n = static_cast<std::size_t>(colon - fault);
    if (n == 6 && std::strncmp(fault, "ENOSPC", n) == 0) return ENOSPC;
    if (n == 6 && std::strncmp(fault, "EDQUOT", n) == 0) return EDQUOT;
    if (n == 5 && std::strncmp(fault, "EROFS", n) == 0) return EROFS;
    if (n == 6 && std::strncmp(fault, "EACCES", n) == 0) return EACCES;
    return 0;
}

int IsOurCopy(int fd) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return 0;
    target[n] = '\0';
    return std::strstr(target, kOurCopy) != nullptr;
}

int OpenWith(const char* name, const char* path, int flags, va_list args) {
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
    const int fault = (flags & O_CREAT) && std::strstr(path, kOurCopy) ? FaultNow() : 0;
    if (fault != 0 && fault != ENOSPC && fault != EDQUOT) {
        errno = fault;
        return -1;
    }
    auto real = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, name));
    return real(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    int fd = OpenWith("open", path, flags, args);
    va_end(args);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    int fd = OpenWith("open64", path, flags, args);
    va_end(args);
    return fd;
}

ssize_t write(int fd, const void* data, size_t size) {
    const int fault = FaultNow();
    if ((fault == ENOSPC || fault == EDQUOT) && IsOurCopy(fd)) {
        errno = fault;
        return -1;
    }
    auto real = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(dlsym(RTLD_NEXT, "write"));
    return real(fd, data, size);
}

time_t time(time_t* out) noexcept {
    const char* seconds = std::getenv("FLOXAR_TEST_SECONDS");
    time_t now;
    if (seconds != nullptr) {
        now = static_cast<time_t>(std::strtoll(seconds, nullptr, 10));
    } else {
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        now = ts.tv_sec;
    }
    if (out != nullptr) *out = now;
    return now;
}

}  // extern "C"

namespace {

__attribute__((constructor)) void LimitFileSize() {
    const char* bytes = std::getenv("FLOXAR_TEST_FSIZE");
    struct rlimit limit;
    if (bytes == nullptr || getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
    limit.rlim_cur = static_cast<rlim_t>(std::strtoull(bytes, nullptr, 10));
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace
