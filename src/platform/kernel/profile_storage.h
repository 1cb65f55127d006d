// Where profile files live and how they reach the disk: a careful reader that
// turns anything but a sane text file into "no contents", and a writer that
// replaces a file through a temporary file and an atomic rename, so that the
// old file stays whole whatever happens on the way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kernel {

// A profile file is a small text: larger files, longer lines, NUL bytes or other
// control characters (tab, CR and LF aside) make it unreadable.
inline constexpr std::size_t kMaxProfileFileBytes = 4u << 20;
inline constexpr std::size_t kMaxProfileLineBytes = (1u << 20) - 1;

// The directory of profile files named without a directory: the one set by
// SetConfigDirectory, else $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config ($HOME when absolute, else the account's home). Empty when there
// is no home.
std::string ConfigDirectory();
// Overrides the directory above for the rest of the run; empty restores it.
void SetConfigDirectory(std::string dir);

// Empty text when the contents pass; otherwise why they do not.
std::string ProfileTextProblem(std::string_view text);

struct ProfileFile {
    enum class State { Read, Missing, Unreadable } state = State::Missing;
    std::string text;    // State::Read only
    std::string reason;  // State::Unreadable only
};
ProfileFile ReadProfileFile(const std::string& path);

// Creates dir and its missing parents (mode 0700 for the ones it makes).
bool MakeDirectories(const std::string& dir, std::string* reason);

// Holds an exclusive lock on the directory of a file while the file is read,
// changed and replaced, so that two copies of the program writing at once do
// not lose each other's change. A lock that cannot be had is not an error.
// Taken again by the thread that holds it, it only counts the nesting.
class DirectoryLock {
public:
    explicit DirectoryLock(const std::string& filePath);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int fd_ = -1;
    bool nested_ = false;  // this thread already held it
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

// Writes contents to a new file beside path, flushes it to the disk and renames
// it over path. On failure path is untouched, the new file is gone, and reason
// says what went wrong.
bool ReplaceFile(const std::string& path, std::string_view contents, std::string* reason);

}  // namespace kernel
