#include "platform/kernel/profile_storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gdi/code_page.h"

namespace kernel {
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// The account's home from the user database, looked up once: the database may
// be a network service, and the answer does not change while we run.
const std::string& AccountHome() {
    static const std::string home = [] {
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir && found->pw_dir[0] == '/')
            return std::string(found->pw_dir);
        return std::string();
    }();
    return home;
}

// $HOME when it is an absolute path (a relative one would follow the current
// directory about), otherwise the account's home.
std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    return AccountHome();
}

std::string& ChosenConfigDirectory() {
    static std::string dir;
    return dir;
}

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name no other writer (another copy of the program included) is using.
std::string TemporaryNameFor(const std::string& path, unsigned attempt) {
    static unsigned counter = 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long mix = static_cast<unsigned long>(now.tv_nsec) * 2654435761ul ^ (static_cast<unsigned long>(getpid()) << 20) ^ (++counter * 40503ul) ^ attempt;
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
        suffix += kDigits[mix % 36];
        mix /= 36;
    }
    return DirectoryOf(path) + "/." + BaseName(path) + "." + suffix;
}

// ".Kavrel.ini." and six letters or digits, as TemporaryNameFor makes them.
bool IsTemporaryNameFor(const std::string& name, const std::string& base) {
    const std::string prefix = "." + base + ".";
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// Removes the temporary files of writers that died before their rename: a live
// writer keeps a lock on its own, so only files nobody has locked go.
void RemoveStaleTemporaries(const std::string& path) {
    const std::string dir = DirectoryOf(path);
    const std::string base = BaseName(path);
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        if (!IsTemporaryNameFor(name, base)) continue;
        const std::string full = dir + "/" + name;
        int fd = open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st{};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(full.c_str());
        close(fd);
    }
    closedir(d);
}

// Makes the latest change to a directory's entries durable.
void SyncDirectory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool WriteAll(int fd, std::string_view data, std::string* reason, int* error) {
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = errno;
            *reason = ErrnoText(errno);
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

void SetConfigDirectory(std::string dir) { ChosenConfigDirectory() = std::move(dir); }

std::string ConfigDirectory() {
    if (!ChosenConfigDirectory().empty()) return ChosenConfigDirectory();
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    std::string home = HomeDirectory();
    if (home.empty()) return {};
    return home + "/.config";
}

ProfileFile ReadProfileFile(const std::string& path) {
    ProfileFile file;
    auto unreadable = [&](std::string reason) {
        file.state = ProfileFile::State::Unreadable;
        file.text.clear();
        file.reason = std::move(reason);
        return file;
    };
    // Non-blocking, so that a FIFO standing in the file's place cannot hang us.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return file;
        return unreadable(ErrnoText(errno));
    }
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return unreadable("not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxProfileFileBytes) {
        close(fd);
        return unreadable("larger than " + std::to_string(kMaxProfileFileBytes) + " bytes");
    }
    // Room for what fstat reported and one byte more, growing should the file
    // grow meanwhile, never past the limit plus the byte that tells it was passed.
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    while (true) {
        if (got == text.size()) {
            if (text.size() > kMaxProfileFileBytes) break;
            text.resize(std::min(text.size() * 2, kMaxProfileFileBytes + 1));
        }
        ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            close(fd);
            return unreadable(ErrnoText(error));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    text.resize(got);
    if (text.size() > kMaxProfileFileBytes) return unreadable("larger than " + std::to_string(kMaxProfileFileBytes) + " bytes");
    file.state = ProfileFile::State::Read;
    file.text = std::move(text);
    return file;
}

bool MakeDirectories(const std::string& dir, std::string* reason, int* error) {
    struct stat st{};
    if (stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        *reason = dir + " is not a directory";
        if (error) *error = ENOTDIR;
        return false;
    }
    std::string parent = DirectoryOf(dir);
    if (parent != dir && !MakeDirectories(parent, reason, error)) return false;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = errno;
        *reason = "cannot create " + dir + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

namespace {
// The directories this thread holds locked, by device and inode: a lock taken
// again inside a read-change-write (UpdatePrivateProfile) must not wait for itself.
struct HeldDirectory {
    unsigned long long device;  // as DirectoryLock keeps them: dev_t is narrower on some systems
    unsigned long long inode;
    int depth;
};
thread_local std::vector<HeldDirectory> heldDirectories;

HeldDirectory* FindHeld(unsigned long long device, unsigned long long inode) {
    for (HeldDirectory& h : heldDirectories)
        if (h.device == device && h.inode == inode) return &h;
    return nullptr;
}
}  // namespace

DirectoryLock::DirectoryLock(const std::string& filePath) {
    fd_ = open(DirectoryOf(filePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    struct stat st{};
    if (fstat(fd_, &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
        if (HeldDirectory* held = FindHeld(device_, inode_)) {
            ++held->depth;
            close(fd_);
            fd_ = -1;
            nested_ = true;
            return;
        }
    }
    // Another writer holds it only for the moment of a write; one that holds it
    // longer is stuck, and waiting on it would hang the game.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMilliseconds);
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) break;  // no locks here: go on without
        if (std::chrono::steady_clock::now() >= giveUp) {
            timedOut_ = true;
            close(fd_);
            fd_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    heldDirectories.push_back(HeldDirectory{device_, inode_, 1});
}

DirectoryLock::~DirectoryLock() {
    HeldDirectory* held = (fd_ >= 0 || nested_) ? FindHeld(device_, inode_) : nullptr;
    if (held && --held->depth == 0) std::erase_if(heldDirectories, [](const HeldDirectory& h) { return h.depth == 0; });
    if (fd_ >= 0) close(fd_);  // closing drops the lock
}

std::string WriteTarget(const std::string& path) {
    if (char* real = realpath(path.c_str(), nullptr)) {
        std::string resolved = real;
        std::free(real);
        return resolved;
    }
    // Follow the links by hand to a target that does not exist yet.
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st{};
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        char target[PATH_MAX];
        ssize_t n = readlink(at.c_str(), target, sizeof target - 1);
        if (n <= 0) return at;
        target[n] = '\0';
        at = target[0] == '/' ? std::string(target) : DirectoryOf(at) + "/" + target;
    }
    return at;
}

bool WritableByUs(const struct stat& st) {
    if (geteuid() == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (st.st_uid == geteuid()) return (st.st_mode & S_IWUSR) != 0;
    bool inGroup = st.st_gid == getegid();
    if (!inGroup) {
        std::vector<gid_t> groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
        int n = getgroups(static_cast<int>(groups.size()), groups.data());
        inGroup = n > 0 && std::find(groups.begin(), groups.begin() + n, st.st_gid) != groups.begin() + n;
    }
    return (st.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) != 0;
}

bool ReplaceFile(const std::string& path, std::string_view contents, std::string* reason, int* error) {
    int ignored = 0;
    if (!error) error = &ignored;
    // Past a file size limit a write fails with EFBIG; the signal that comes
    // with it would otherwise end the game.
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
    RemoveStaleTemporaries(path);

    struct stat old{};
    bool hadOld = stat(path.c_str(), &old) == 0;

    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(path, attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            *error = errno;
            *reason = "cannot create a temporary file beside it: " + ErrnoText(errno);
            return false;
        }
    }
    if (fd < 0) {
        *error = EEXIST;
        *reason = "cannot find a free temporary file name beside it";
        return false;
    }
    // Locked until the rename gives it its real name: a lock on it says its writer lives.
    (void)flock(fd, LOCK_EX | LOCK_NB);
    auto fail = [&](std::string why, int errorNumber) {
        *error = errorNumber;
        close(fd);
        unlink(temporary.c_str());
        *reason = std::move(why);
        return false;
    };
    if (hadOld) {
        // The new file takes the old one's owner and permissions. Only root can
        // hand a file to someone else; anyone else keeps their own ownership.
        if ((old.st_uid != geteuid() || old.st_gid != getegid()) && geteuid() == 0) (void)!fchown(fd, old.st_uid, old.st_gid);
        if (fchmod(fd, old.st_mode & 07777) != 0) return fail("cannot set permissions: " + ErrnoText(errno), errno);
    }
    std::string why;
    int writeError = 0;
    if (!WriteAll(fd, contents, &why, &writeError)) return fail(why, writeError);
    if (fsync(fd) != 0) return fail(ErrnoText(errno), errno);
    if (rename(temporary.c_str(), path.c_str()) != 0) return fail(ErrnoText(errno), errno);
    close(fd);
    SyncDirectory(DirectoryOf(path));  // the rename itself; the new contents are in place already
    return true;
}

bool MoveProfileFile(const std::string& from, const std::string& to, std::string* reason) {
    struct stat old{};
    if (stat(from.c_str(), &old) != 0) return true;  // nothing to move
    const ProfileFile moving = ReadProfileFile(from);
    struct stat present{};
    if (lstat(to.c_str(), &present) == 0) {
        // The same file at both places is a move cut short before its last step.
        const ProfileFile now = ReadProfileFile(to);
        if (moving.state == ProfileFile::State::Read && now.state == ProfileFile::State::Read && now.text == moving.text)
            unlink(from.c_str());
        return true;
    }
    if (moving.state != ProfileFile::State::Read) {
        *reason = "cannot read " + from + ": " + moving.reason;
        return false;
    }
    if (!MakeDirectories(DirectoryOf(to), reason)) return false;
    DirectoryLock lock(to);
    if (!lock.Held()) {
        *reason = "another copy of the program holds " + DirectoryOf(to) + " locked";
        return false;
    }
    if (lstat(to.c_str(), &present) == 0) return true;  // another copy moved it meanwhile
    std::string why;
    if (!ReplaceFile(to, moving.text, &why)) {
        *reason = "cannot write " + to + ": " + why;
        return false;
    }
    (void)chmod(to.c_str(), old.st_mode & 07777);
    if (unlink(from.c_str()) == 0) SyncDirectory(DirectoryOf(from));
    return true;
}

std::string FileOfStoredText(std::u16string_view stored) {
    std::string file;
    file.reserve(stored.size());
    if (std::all_of(stored.begin(), stored.end(), [](char16_t unit) { return unit <= 0xFF; })) {
        for (char16_t unit : stored) file += static_cast<char>(unit);
        return file;
    }
    for (std::size_t i = 0; i < stored.size(); ++i) {
        char32_t c = stored[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < stored.size() && stored[i + 1] >= 0xDC00 && stored[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (stored[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        gdi::AppendUtf8(file, c);
    }
    return file;
}

}  // namespace kernel
