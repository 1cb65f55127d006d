// The private profile services. Every call reads the file afresh (the game reads
// its settings once), and every write goes through the whole-file replacement
// of profile_storage, under a lock on the file's directory.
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

ProfileText ReadText(LPCSTR file) {
    std::string path = ProfilePath(file);
    if (path.empty()) return {};
    ProfileFile read = kernel::ReadProfileFile(path);
    return read.state == ProfileFile::State::Read ? ProfileText(read.text) : ProfileText();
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
    ProfileText text = ReadText(file);
    if (!section) return CopyOutList(text.Sections(), buffer, size);
    if (!key) return CopyOutList(text.Keys(TrimName(section)), buffer, size);
    const std::optional<std::string> value = journal::Setting(TrimName(section), TrimName(key), text.Value(TrimName(section), TrimName(key)));
    return CopyOut(value ? std::string_view(*value) : std::string_view(defaultValue ? defaultValue : ""), buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    if (!section || !key) return static_cast<UINT>(defaultValue);
    ProfileText text = ReadText(file);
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

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    std::string path = ProfilePath(file);
    std::string what = "cannot write profile file " + Printable(path.empty() && file ? file : path);
    if (!section) {
        // All three missing asks to flush a cache; there is none to flush.
        if (!key && !value) return TRUE;
        return Refuse(what, "no section given");
    }
    if (path.empty()) return Refuse(what, file && *file ? "no home directory to keep it in" : "no file name given");

    std::string_view sectionName = TrimName(section);
    if (const char* problem = SectionNameProblem(sectionName)) return Refuse(what, std::string(problem) + ": " + Printable(section));
    std::string_view keyName = key ? TrimName(key) : std::string_view();
    if (key) {
        if (const char* problem = KeyNameProblem(keyName)) return Refuse(what, std::string(problem) + ": " + Printable(key));
    }
    if (value && std::strpbrk(value, "\r\n")) return Refuse(what, "the value for key " + Printable(keyName) + " holds a line break");
    // A replayed game keeps its settings in memory, never in the player's file.
    if (key && journal::KeepSetting(sectionName, keyName, value)) return TRUE;
    if (!journal::SettingsWritable()) return TRUE;

    std::string reason;
    if (!std::strchr(file, '/') && !kernel::MakeDirectories(kernel::ConfigDirectory(), &reason)) return Refuse(what, reason);

    // Replace what a symbolic link points at, not the link.
    if (char* real = realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    kernel::DirectoryLock lock(path);

    ProfileFile old = kernel::ReadProfileFile(path);
    if (old.state == ProfileFile::State::Unreadable) return Refuse(what, old.reason + "; left as it was");
    // Replacing the file needs only the directory's permission; a file its owner
    // made read-only is kept read-only all the same.
    if (old.state == ProfileFile::State::Read && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return Refuse(what, std::string(std::strerror(errno)) + "; left as it was");
    ProfileText text(old.text);
    bool changed = !key ? text.RemoveSection(sectionName) : !value ? text.RemoveKey(sectionName, keyName) : text.Set(sectionName, keyName, value);
    if (!changed) return TRUE;

    std::string contents = text.Text();
    if (std::string problem = kernel::ProfileTextProblem(contents); !problem.empty())
        return Refuse(what, "the result would be unreadable (" + problem + "); left as it was");
    if (!kernel::ReplaceFile(path, contents, &reason)) return Refuse(what, reason + "; left as it was");
    return TRUE;
}
