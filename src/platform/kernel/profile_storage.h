// Where profile files live and how they reach the disk: a careful reader that
// turns anything but a sane text file into "no contents", and a writer that
// replaces a file through a temporary file and an atomic rename, so that the
// old file stays whole whatever happens on the way.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/kernel/profile_text.h"

namespace kernel {

// A profile file larger than this is not read at all. Lines that are not sane
// text are the text's business (profile_text.h): they cost only themselves.
inline constexpr std::size_t kMaxProfileFileBytes = 64u << 20;

// The directory of profile files named without a directory: the one set by
// SetConfigDirectory, else $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config ($HOME when absolute, else the account's home). Empty when there
// is no home.
std::string ConfigDirectory();
// Overrides the directory above for the rest of the run; empty restores it.
void SetConfigDirectory(std::string dir);

struct ProfileFile {
    enum class State { Read, Missing, Unreadable } state = State::Missing;
    std::string text;    // State::Read only
    std::string reason;  // State::Unreadable only
};
ProfileFile ReadProfileFile(const std::string& path);

// Creates dir and its missing parents (mode 0700 for the ones it makes). On
// failure *error is the errno that stopped it (ENOTDIR where a file stands in
// the way).
bool MakeDirectories(const std::string& dir, std::string* reason, int* error = nullptr);

// Where a write to path lands: the file a symbolic link points to, even one
// that does not exist yet, so that the link stays a link.
std::string WriteTarget(const std::string& path);

// Whether the file's own write bits let us replace it. Root too is held to
// them: a file its owner made read-only stays so.
bool WritableByUs(const struct stat& st);

// How long a writer waits for another one to finish before giving up.
inline constexpr int kLockWaitMilliseconds = 3000;

// Holds an exclusive lock on the directory of a file while the file is read,
// changed and replaced, so that two copies of the program writing at once do
// not lose each other's change. A directory that cannot be opened is no
// error; a lock held elsewhere for longer than kLockWaitMilliseconds is (Held
// is false). Taken again by the thread that holds it, it only counts the nesting.
class DirectoryLock {
public:
    explicit DirectoryLock(const std::string& filePath);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    bool Held() const { return !timedOut_; }

private:
    int fd_ = -1;
    bool nested_ = false;  // this thread already held it
    bool timedOut_ = false;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

// Writes contents to a new file beside path, flushes it to the disk and renames
// it over path. On failure path is untouched, the new file is gone, and reason
// says what went wrong. A file size limit makes the write fail, not the process.
// The new file is locked while it exists under its temporary name; the caller
// holds the DirectoryLock, so any such name that nobody has locked is left over
// from a writer that was killed, and is removed first. On failure *error is the
// errno of the step that failed.
bool ReplaceFile(const std::string& path, std::string_view contents, std::string* reason, int* error = nullptr);

// Moves a profile file from an old place to a new one, both given in full,
// when the new place has none: ReplaceFile writes a copy into the new folder
// (made as needed), then the old file is removed. Killed at any point, it
// leaves the whole file at one place or the other, or at both between the
// rename and the removal, which the next call settles by removing the old one.
// The copy keeps the bytes and the permissions. False, with a reason, when the
// file stays at the old place and none is at the new one: the old file is then
// left as it was.
bool MoveProfileFile(const std::string& from, const std::string& to, std::string* reason);

// The browser's storage keeps a profile file as a string: the page stores one
// character for each byte of the file, U+0000 to U+00FF, so that any bytes
// come back as they were. This gives the file back from such a string, as its
// UTF-16 code units. A string holding a unit above U+00FF was not stored so (a
// hand edit in the browser's tools): it is taken as characters and the file is
// their UTF-8, as the program writes names, never each cut to a byte; a
// surrogate without its partner is U+FFFD, as the browser's own UTF-8 has it.
std::string FileOfStoredText(std::u16string_view stored);

}  // namespace kernel
