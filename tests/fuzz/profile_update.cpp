// The profile services' write path over an existing file. The input is a flag
// byte (bit 0: all edits in one UpdatePrivateProfile), the file's bytes up to
// the first NUL, then edits separated by NUL: "section\1key\1value" sets a key,
// "section\1key" removes it. Names and values are the game's Windows-1252.
//
// The result is held against a small model of the file: the lines no edit
// touches come back byte for byte (comments, unknown lines, line endings, a
// byte-order mark); a changed line keeps its key as the file spelt it and
// takes the new value in UTF-8; added lines are only a blank line, a section
// header or "key=value" of an edit. Each edited key reads back as its last edit
// left it, in Windows-1252 again, and an edit that asks for what is already
// there leaves the file alone: the same bytes, the same inode. So does an
// edit made a second time.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fuzz_files.h"
#include "platform/win.h"

namespace {

[[noreturn]] void Mismatch(const std::string& what) {
    std::fprintf(stderr, "profile_update: %s\n", what.c_str());
    std::abort();
}

// Windows-1252 as UTF-8, written out here apart from the program's own table:
// 0x80 to 0x9F are the typographic marks (the five undefined bytes their
// control characters), the rest Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string Utf8(std::string_view game) {
    std::string out;
    for (char ch : game) {
        const unsigned char b = static_cast<unsigned char>(ch);
        const char32_t c = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : b;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string_view TrimNameBlanks(std::string_view s) {  // as a caller's name is taken
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string_view TrimLineBlanks(std::string_view s) {  // as the file's text is read
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool Readable(std::string_view line) {
    for (char c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t' && u != '\r') return false;
    }
    return true;
}

struct Edit {
    std::string section, key;        // the game's spelling
    std::optional<std::string> value;  // nothing: remove the key
    // The file's spelling, names trimmed.
    std::string fileSection, fileKey, fileValue;
    bool accepted = false;
};

// Whether the services must refuse the edit.
bool Refusable(const Edit& e) {
    const std::string_view s = e.fileSection, k = e.fileKey;
    if (s.find_first_of("\r\n]") != std::string_view::npos) return true;
    if (k.find_first_of("\r\n=") != std::string_view::npos || k.empty() || k.front() == '[' || k.front() == ';') return true;
    if (!Readable("[" + e.fileSection + "]")) return true;
    if (e.value) {
        if (e.value->find_first_of("\r\n") != std::string::npos) return true;
        if (!Readable(e.fileKey + "=" + e.fileValue)) return true;
    }
    return false;
}

struct Line {
    std::string content;  // without its ending
    std::string ending;   // "\n", "\r\n" or ""
    bool operator==(const Line&) const = default;
};

std::vector<Line> Lines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            lines.push_back({std::string(text.substr(pos)), ""});
            break;
        }
        std::size_t end = nl;
        if (end > pos && text[end - 1] == '\r') --end;
        lines.push_back({std::string(text.substr(pos, end - pos)), std::string(text.substr(end, nl + 1 - end))});
        pos = nl + 1;
    }
    return lines;
}

// The key a line of the old file names, folded; nothing for any other line.
std::optional<std::string> KeyOf(const Line& line, bool first) {
    std::string_view s = line.content;
    if (first && s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
    const std::string_view rest = TrimLineBlanks(s);
    if (rest.empty() || rest.front() == ';' || rest.front() == '[') return std::nullopt;
    const std::size_t eq = s.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return Folded(TrimLineBlanks(s.substr(0, eq)));
}

// Whether `after` can come from `before` by the edits: each old line kept,
// given a new value or (for a removed key) dropped; new lines added only as a
// blank line, a header or a key line of an edit, all with the file's newline.
bool FollowsModel(std::string_view before, std::string_view after, const std::vector<Edit>& edits) {
    const std::vector<Line> old = Lines(before), now = Lines(after);
    // The file's newline: its first line ending, "\n" where it has none. A
    // file of one line ending in CR without LF reads as CRLF once a write has
    // given that line an ending, and later edits follow that.
    std::vector<std::string> newlines{"\n"};
    for (const Line& l : old)
        if (!l.ending.empty()) {
            newlines = {l.ending};
            break;
        }
    if (old.size() == 1 && old[0].ending.empty() && old[0].content.ends_with('\r')) newlines.push_back("\r\n");
    const std::string& newline = newlines.front();
    std::unordered_set<std::string> setKeys, removedKeys;
    std::vector<Line> inserts;
    std::vector<const std::string*> values;
    for (const std::string& nl : newlines) inserts.push_back({"", nl});
    for (const Edit& e : edits) {
        if (!e.accepted) continue;
        (e.value ? setKeys : removedKeys).insert(Folded(e.fileKey));
        if (!e.value) continue;
        for (const std::string& nl : newlines) inserts.push_back({"[" + e.fileSection + "]", nl});
        values.push_back(&e.fileValue);
    }
    // A key line of an edit: its key, '=', any blanks an earlier value of it
    // brought, and a value of an edit.
    auto keyLine = [&](const Line& n) {
        if (std::find(newlines.begin(), newlines.end(), n.ending) == newlines.end()) return false;
        for (const Edit& e : edits) {
            if (!e.accepted || !e.value || !n.content.starts_with(e.fileKey + "=")) continue;
            std::string_view rest = std::string_view(n.content).substr(e.fileKey.size() + 1);
            for (const std::string* v : values) {
                if (!rest.ends_with(*v)) continue;
                const std::string_view blanks = rest.substr(0, rest.size() - v->size());
                if (blanks.find_first_not_of(" \t") == std::string_view::npos) return true;
            }
        }
        return false;
    };
    // The endings an old line may come back with: its own; a last line that had
    // none may gain the file's newline, after CRs of its own that then read as
    // part of a CRLF, or lose those CRs with its old value.
    auto endings = [&](std::size_t i) {
        std::vector<std::string> out{old[i].ending};
        if (i + 1 == old.size() && old[i].ending.empty()) {
            out.push_back(newline);
            for (std::string crs = "\r"; old[i].content.ends_with(crs); crs += '\r') out.push_back(crs + newline);
        }
        return out;
    };
    // An old line as it was, byte for byte, or given one of the edits' values
    // after its key and its '='.
    auto fits = [&](std::size_t i, const Line& n, bool revalue) {
        const std::string bytes = n.content + n.ending;
        for (const std::string& e : endings(i)) {
            if (bytes == old[i].content + e) return true;
            if (!revalue) continue;
            for (const std::string* v : values) {
                const std::string tail = *v + e;
                if (!bytes.ends_with(tail)) continue;
                // The key and '=' as the old line had them, then blanks: the
                // old line's spacing (CR is one), or an earlier value's own
                // leading blanks.
                std::string_view prefix = std::string_view(bytes).substr(0, bytes.size() - tail.size());
                while (!prefix.empty() && (prefix.back() == ' ' || prefix.back() == '\t' || prefix.back() == '\r')) prefix.remove_suffix(1);
                if (prefix.ends_with('=') && prefix.find('=') + 1 == prefix.size() && std::string_view(old[i].content).starts_with(prefix))
                    return true;
            }
        }
        return false;
    };
    std::unordered_set<std::uint64_t> seen;
    std::vector<std::pair<std::size_t, std::size_t>> todo{{0, 0}};
    while (!todo.empty()) {
        const auto [i, j] = todo.back();
        todo.pop_back();
        if (!seen.insert((std::uint64_t{i} << 32) | j).second) continue;
        if (i == old.size() && j == now.size()) return true;
        if (j < now.size() && (std::find(inserts.begin(), inserts.end(), now[j]) != inserts.end() || keyLine(now[j]))) todo.emplace_back(i, j + 1);
        if (i == old.size()) continue;
        const std::optional<std::string> key = KeyOf(old[i], i == 0);
        if (key && removedKeys.count(*key)) todo.emplace_back(i + 1, j);
        if (j < now.size() && fits(i, now[j], key && setKeys.count(*key))) todo.emplace_back(i + 1, j + 1);
    }
    return false;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ino_t InodeOf(const std::string& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) Mismatch("the file is gone");
    return st.st_ino;
}

constexpr const char* kMissing = "\x7F(missing)";

// What the services read for a key now, in the game's spelling.
std::string ReadBack(const std::string& section, const std::string& key, const std::string& path) {
    static std::vector<char> buffer(1 << 16);
    GetPrivateProfileString(section.c_str(), key.c_str(), kMissing, buffer.data(), static_cast<int>(buffer.size()), path.c_str());
    return buffer.data();
}

// What the game reads after the edit: the value as written less its blanks.
std::string Expected(const Edit& e) { return e.value ? std::string(TrimNameBlanks(*e.value)) : kMissing; }

// True when the edit asks for what the file already says.
bool AlreadyThere(const Edit& e, const std::string& path) {
    const std::string now = ReadBack(e.section, e.key, path);
    return e.value ? now == *e.value : now == kMissing;
}

std::string Shown(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        char hex[5];
        if (c >= 0x20 && c < 0x7F && c != '\\') out += static_cast<char>(c);
        else std::snprintf(hex, sizeof hex, "\\x%02X", c), out += hex;
    }
    return "\"" + out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool oneUpdate = (data[0] & 1) != 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t end = input.find('\0');
    const std::string before(input.substr(0, end));
    constexpr std::size_t kMaxEdits = 16;
    std::vector<Edit> edits;
    while (end != std::string_view::npos && edits.size() < kMaxEdits) {
        const std::size_t start = end + 1;
        end = input.find('\0', start);
        const std::string_view record = input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::size_t a = record.find('\1');
        if (a == std::string_view::npos) continue;
        const std::size_t b = record.find('\1', a + 1);
        Edit e;
        e.section = record.substr(0, a);
        e.key = record.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
        if (b != std::string_view::npos) e.value = std::string(record.substr(b + 1));
        e.fileSection = std::string(TrimNameBlanks(Utf8(e.section)));
        e.fileKey = std::string(TrimNameBlanks(Utf8(e.key)));
        if (e.value) e.fileValue = Utf8(*e.value);
        edits.push_back(std::move(e));
    }

    const std::string path = fuzz::ScratchDirectory() + "/update.ini";
    fuzz::WriteScratchFile(path, before);
    const ino_t inode = InodeOf(path);

    auto write = [&](Edit& e) {
        const bool refusable = Refusable(e);
        const BOOL written = WritePrivateProfileString(e.section.c_str(), e.key.c_str(), e.value ? e.value->c_str() : nullptr, path.c_str());
        if (written == refusable)
            Mismatch(std::string(written ? "took" : "refused") + " the edit [" + Shown(e.section) + "] " + Shown(e.key) + " = " +
                     (e.value ? Shown(*e.value) : "(remove)"));
        e.accepted = written;
    };

    bool anyRefused = false, allThere = true;
    if (oneUpdate) {
        const ProfileUpdate result = UpdatePrivateProfile(path.c_str(), [&] {
            for (Edit& e : edits) {
                if (!Refusable(e) && !AlreadyThere(e, path)) allThere = false;
                write(e);
                anyRefused = anyRefused || !e.accepted;
            }
        });
        if (result != (anyRefused ? ProfileUpdate::NotDone : ProfileUpdate::Done)) Mismatch("the update's result");
        if (anyRefused) {
            // One refusal keeps the whole update off the disk.
            if (ReadAll(path) != before || InodeOf(path) != inode) Mismatch("a refused update changed the file");
            return 0;
        }
    } else {
        for (Edit& e : edits) {
            const std::string was = ReadAll(path);
            const ino_t wasInode = InodeOf(path);
            const bool there = !Refusable(e) && AlreadyThere(e, path);
            write(e);
            if ((there || !e.accepted) && (ReadAll(path) != was || InodeOf(path) != wasInode))
                Mismatch("an edit that changes nothing replaced the file: [" + Shown(e.section) + "] " + Shown(e.key));
            if (!there) allThere = false;
            if (!e.accepted || there) continue;
            // The same edit again finds its value there.
            const std::string done = ReadAll(path);
            const ino_t doneInode = InodeOf(path);
            if (ReadBack(e.section, e.key, path) != Expected(e)) Mismatch("[" + Shown(e.section) + "] " + Shown(e.key) + " does not read back as just written");
            write(e);
            if (ReadAll(path) != done || InodeOf(path) != doneInode)
                Mismatch("writing [" + Shown(e.section) + "] " + Shown(e.key) + " twice changed the file the second time");
        }
    }
    const std::string after = ReadAll(path);
    if (allThere && (after != before || InodeOf(path) != inode)) Mismatch("edits that change nothing replaced the file");

    if (!FollowsModel(before, after, edits)) Mismatch("the file changed beyond its edits:\n" + Shown(before) + "\nbecame\n" + Shown(after));

    // Each edited key as the last edit of it left it.
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const Edit* last = nullptr;
        for (std::size_t k = 0; k < edits.size(); ++k) {
            const Edit& o = edits[k];
            if (o.accepted && Folded(o.fileSection) == Folded(edits[i].fileSection) && Folded(o.fileKey) == Folded(edits[i].fileKey)) last = &o;
        }
        if (!last) continue;
        const std::string read = ReadBack(last->section, last->key, path);
        if (read != Expected(*last))
            Mismatch("[" + Shown(last->section) + "] " + Shown(last->key) + " reads " + Shown(read) + ", not " + Shown(Expected(*last)));
    }
    return 0;
}
