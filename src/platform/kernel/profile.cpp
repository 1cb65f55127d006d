// The private profile services. A call reads the file afresh unless it runs
// inside ReadPrivateProfile or UpdatePrivateProfile, which read it once for all
// their calls; every write goes through the whole-file replacement of
// profile_storage, under a lock on the file's directory.
#include <errno.h>  // program_invocation_short_name
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/journal/journal.h"
#include "platform/kernel/profile_storage.h"
#include "platform/kernel/profile_text.h"
#include "platform/win.h"

namespace {

using kernel::ProfileFile;
using kernel::ProfileText;

std::string_view TrimName(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// One reading of a file shared by the calls inside ReadPrivateProfile or
// UpdatePrivateProfile. In an update, writes change the text and reach the
// disk when the update ends; in a read, they go to the file at once and are
// copied into the text.
struct Batch {
    std::string path;  // as ProfilePath gives it
    ProfileText text;
    bool update = false;
    bool changed = false;
    bool refused = false;  // a write in it was refused: the update is not applied
};
thread_local std::vector<Batch*> batches;

Batch* BatchFor(const std::string& path) {
    for (auto it = batches.rbegin(); it != batches.rend(); ++it)
        if ((*it)->path == path) return *it;
    return nullptr;
}

class OpenBatch {
public:
    explicit OpenBatch(Batch& batch) { batches.push_back(&batch); }
    ~OpenBatch() { batches.pop_back(); }
    OpenBatch(const OpenBatch&) = delete;
    OpenBatch& operator=(const OpenBatch&) = delete;
};

ProfileText ReadFresh(const std::string& path) {
    if (path.empty()) return {};
    ProfileFile read = kernel::ReadProfileFile(path);
    return read.state == ProfileFile::State::Read ? ProfileText(read.text) : ProfileText();
}

// The text a read of the file looks at: the open batch's, or `fresh` filled from the disk.
const ProfileText& TextFor(LPCSTR file, ProfileText& fresh) {
    std::string path = ProfilePath(file);
    if (Batch* batch = path.empty() ? nullptr : BatchFor(path)) return batch->text;
    fresh = ReadFresh(path);
    return fresh;
}

// Copies text into buffer as Windows does: at most size - 1 characters and a
// terminator; returns the number of characters copied.
int CopyOut(std::string_view text, LPSTR buffer, int size) {
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// A list of names, each ending in NUL, the whole list ending in one more NUL.
// Cut short, it still ends in two NULs and the result is size - 2.
int CopyOutList(const std::vector<std::string>& names, LPSTR buffer, int size) {
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    if (list.size() + 1 <= static_cast<std::size_t>(size)) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<int>(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), static_cast<std::size_t>(size - 2));
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// Shows a caller's text on one line of the error stream.
std::string Printable(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '"' || c == '\\') (out += '\\') += c;
        else out += c;
    }
    return out + "\"";
}

BOOL Refuse(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, what.c_str(), why.c_str());
    return FALSE;
}

// What makes a name unwritable: it would not read back as itself, or it would
// turn into another line of the file.
const char* SectionNameProblem(std::string_view section) {
    if (section.find_first_of("\r\n") != std::string_view::npos) return "the section name holds a line break";
    if (section.find(']') != std::string_view::npos) return "the section name holds ']'";
    return nullptr;
}

const char* KeyNameProblem(std::string_view key) {
    if (key.find_first_of("\r\n") != std::string_view::npos) return "the key holds a line break";
    if (key.find('=') != std::string_view::npos) return "the key holds '='";
    if (key.empty()) return "the key is empty";
    if (key.front() == '[') return "the key starts with '['";
    if (key.front() == ';') return "the key starts with ';'";
    return nullptr;
}

}  // namespace

std::string ProfilePath(LPCSTR file) {
    if (!file || !*file) return {};
    if (std::strchr(file, '/')) return file;
    std::string dir = kernel::ConfigDirectory();
    if (dir.empty()) return {};
    return dir + "/" + file;
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR file) {
    if (!buffer || size <= 0) return 0;
    ProfileText fresh;
    const ProfileText& text = TextFor(file, fresh);
    if (!section) return CopyOutList(text.Sections(), buffer, size);
    if (!key) return CopyOutList(text.Keys(TrimName(section)), buffer, size);
    const std::optional<std::string> value = journal::Setting(TrimName(section), TrimName(key), text.Value(TrimName(section), TrimName(key)));
    return CopyOut(value ? std::string_view(*value) : std::string_view(defaultValue ? defaultValue : ""), buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    if (!section || !key) return static_cast<UINT>(defaultValue);
    ProfileText fresh;
    const ProfileText& text = TextFor(file, fresh);
    const std::optional<std::string> value = journal::Setting(TrimName(section), TrimName(key), text.Value(TrimName(section), TrimName(key)));
    if (!value) return static_cast<UINT>(defaultValue);
    std::string_view s = *value;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Leading digits only ("12abc" is 12); past 32 bits the value stays at the top.
    std::uint64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        n = std::min<std::uint64_t>(n * 10 + static_cast<unsigned>(c - '0'), 0xFFFFFFFFu);
    }
    UINT result = static_cast<UINT>(n);
    return negative ? 0u - result : result;
}

namespace {

// Why the text of the file cannot take the edit, or nothing.
std::string EditedProblem(const ProfileText& text) {
    std::string contents = text.Text();
    if (contents.size() > kernel::kMaxProfileFileBytes)
        return "the result would be larger than " + std::to_string(kernel::kMaxProfileFileBytes) + " bytes";
    return {};
}

// What stopped a write, by the errno of the step that failed.
ProfileUpdate FailureOf(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT: return ProfileUpdate::DiskFull;
        case EFBIG: return ProfileUpdate::SizeLimit;
        case EROFS: return ProfileUpdate::ReadOnlyDisk;
        case EACCES:
        case EPERM: return ProfileUpdate::NoPermission;
        case ENOENT:
        case ENOTDIR: return ProfileUpdate::NoFolder;
        default: return ProfileUpdate::NotDone;
    }
}

// The lock, one reading of the file, `edit` on its text, and one replacement
// when the text changed. `what` begins the one line that tells of a failure.
// `edit` gives nothing when it refused (and said why), true when it changed the text.
ProfileUpdate RunUpdate(LPCSTR file, const std::string& what, const std::function<std::optional<bool>(ProfileText&)>& edit) {
    std::string path = ProfilePath(file);
    std::string reason;
    int error = 0;
    if (!std::strchr(file, '/') && !kernel::MakeDirectories(kernel::ConfigDirectory(), &reason, &error)) {
        Refuse(what, reason);
        return FailureOf(error);
    }
    path = kernel::WriteTarget(path);
    kernel::DirectoryLock lock(path);
    if (!lock.Held()) {
        Refuse(what, "another program has held it for " + std::to_string(kernel::kLockWaitMilliseconds / 1000) +
                         " seconds; not written this time");
        return ProfileUpdate::Locked;
    }
    ProfileFile old = kernel::ReadProfileFile(path);
    if (old.state == ProfileFile::State::Unreadable) {
        Refuse(what, old.reason + "; left as it was");
        return ProfileUpdate::FileUnreadable;
    }
    ProfileText text(old.text);
    std::optional<bool> changed = edit(text);
    if (!changed) return ProfileUpdate::NotDone;
    if (!*changed) return ProfileUpdate::Done;

    // Replacing the file needs only the directory's permission; a file its owner
    // made read-only is kept read-only all the same.
    struct stat st{};
    if (old.state == ProfileFile::State::Read && stat(path.c_str(), &st) == 0 && !kernel::WritableByUs(st)) {
        Refuse(what, "the file is read-only; left as it was");
        return ProfileUpdate::ReadOnlyFile;
    }
    if (std::string problem = EditedProblem(text); !problem.empty()) {
        Refuse(what, problem + "; left as it was");
        return ProfileUpdate::NotDone;
    }
    if (!kernel::ReplaceFile(path, text.Text(), &reason, &error)) {
        Refuse(what, reason + "; left as it was");
        return FailureOf(error);
    }
    return ProfileUpdate::Done;
}

std::string WhatFor(LPCSTR file) {
    std::string path = ProfilePath(file);
    return "cannot write profile file " + Printable(path.empty() && file ? file : path);
}

}  // namespace

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    std::string path = ProfilePath(file);
    std::string what = WhatFor(file);
    Batch* batch = path.empty() ? nullptr : BatchFor(path);
    // In an update, one refused write keeps the update's other writes off the disk too.
    auto refuse = [&](const std::string& why) {
        if (batch && batch->update) batch->refused = true;
        return Refuse(what, why);
    };
    if (!section) {
        // All three missing asks to flush a cache; there is none to flush.
        if (!key && !value) return TRUE;
        return refuse("no section given");
    }
    if (path.empty()) return refuse(file && *file ? "no home directory to keep it in" : "no file name given");

    std::string_view sectionName = TrimName(section);
    if (const char* problem = SectionNameProblem(sectionName)) return refuse(std::string(problem) + ": " + Printable(section));
    std::string_view keyName = key ? TrimName(key) : std::string_view();
    if (key) {
        if (const char* problem = KeyNameProblem(keyName)) return refuse(std::string(problem) + ": " + Printable(key));
    }
    if (value && std::strpbrk(value, "\r\n")) return refuse("the value for key " + Printable(keyName) + " holds a line break");
    // A line the reader would skip could not be read back.
    if (!kernel::ProfileLineReadable(std::string("[").append(sectionName).append("]"))) return refuse("the section name would make its line unreadable");
    if (key && value && !kernel::ProfileLineReadable(std::string(keyName) + "=" + value))
        return refuse("the value for key " + Printable(keyName) + " would make its line unreadable");
    // A replayed game keeps its settings in memory, never in the player's file.
    if (key && journal::KeepSetting(sectionName, keyName, value)) return TRUE;
    if (!journal::SettingsWritable()) return TRUE;

    auto edit = [&](ProfileText& text) -> std::optional<bool> {
        return !key ? text.RemoveSection(sectionName) : !value ? text.RemoveKey(sectionName, keyName) : text.Set(sectionName, keyName, value);
    };
    if (batch && batch->update) {
        // Only an edit that really changed the text makes the update replace the file.
        if (const std::optional<bool> changed = edit(batch->text); changed && *changed) batch->changed = true;
        return TRUE;
    }
    if (RunUpdate(file, what, edit) != ProfileUpdate::Done) return FALSE;
    if (batch) edit(batch->text);
    return TRUE;
}

ProfileUpdate UpdatePrivateProfile(LPCSTR file, const std::function<void()>& update) {
    if (!journal::SettingsWritable()) {
        update();  // its reads come from the journal and its writes go nowhere
        return ProfileUpdate::Done;
    }
    std::string path = ProfilePath(file);
    std::string what = WhatFor(file);
    if (path.empty()) {
        Refuse(what, file && *file ? "no home directory to keep it in" : "no file name given");
        return ProfileUpdate::NotDone;
    }
    Batch* outer = BatchFor(path);
    if (outer && outer->update) {
        // Already inside one: part of it.
        update();
        return ProfileUpdate::Done;
    }
    ProfileUpdate result = RunUpdate(file, what, [&](ProfileText& text) -> std::optional<bool> {
        Batch batch{path, std::move(text), true, false, false};
        {
            OpenBatch open(batch);
            update();
        }
        if (batch.refused) return std::nullopt;
        text = std::move(batch.text);
        return batch.changed;
    });
    if (outer) outer->text = ReadFresh(path);  // a reading the update has made stale
    return result;
}

void ReadPrivateProfile(LPCSTR file, const std::function<void()>& read) {
    std::string path = ProfilePath(file);
    if (path.empty() || BatchFor(path)) {
        read();
        return;
    }
    Batch batch{path, ReadFresh(path), false, false, false};
    OpenBatch open(batch);
    read();
}
