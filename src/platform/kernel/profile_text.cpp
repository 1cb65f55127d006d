/*
 * Splits a profile text into lines and answers lookups and edits by parsing those lines afresh on
 * each call; no index of sections or keys is kept. Lookups and Set find a header with FindSection
 * and walk the lines up to SectionEnd. The only parse result stored with a line is its readable
 * flag, so code that changes a line's content must work the flag out again. Text joins the stored
 * lines back together.
 */
#include "platform/kernel/profile_text.h"

#include <algorithm>

namespace kernel {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t npos = std::string::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

// Both name and value are views into the parsed line, so a Parsed is good only until that line is
// edited or lines_ grows or shrinks.
struct ProfileText::Parsed {
    // Barrier: an unreadable line that looks like a section header; it ends the
    // section before it and is no section itself.
    enum Kind { Other, Section, Key, Barrier } kind = Other;
    std::string_view name;
    std::size_t valueBegin = 0;  // Key: offset of the value's first character in the line
    std::string_view value;
};

namespace {

using Parsed = ProfileText::Parsed;

Parsed Parse(std::string_view line) {
    Parsed p;
    std::string_view rest = line;
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    if (rest.empty() || rest.front() == ';') return p;
    if (rest.front() == '[') {
        std::size_t close = rest.find(']');
        // A '[' with no ']' leaves the line as Other, even if it holds an '=', so it neither ends
        // a section nor counts as a key. Text after the first ']' is ignored.
        if (close != npos) {
            p.kind = Parsed::Section;
            p.name = Trim(rest.substr(1, close - 1));
        }
        return p;
    }
    // The first '=' splits the line, so a value may hold more of them. In "key = 5 " it is at 4,
    // valueBegin becomes 6, the name is "key" and the value "5".
    std::size_t eq = line.find('=');
    if (eq == npos) return p;
    p.kind = Parsed::Key;
    p.name = Trim(line.substr(0, eq));
    std::size_t begin = eq + 1;
    while (begin < line.size() && IsBlank(line[begin])) ++begin;
    p.valueBegin = begin;
    p.value = Trim(line.substr(begin));
    return p;
}

}  // namespace

bool ProfileLineReadable(std::string_view line) {
    if (line.size() > kMaxProfileLineBytes) return false;
    return std::none_of(line.begin(), line.end(), [](char c) {
        // Taken as unsigned char, bytes from 0x80 up stay above 0x20 even where char is signed, so
        // UTF-8 text passes.
        unsigned char u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t' && u != '\r');
    });
}

ProfileText::Parsed ProfileText::ParseLine(std::size_t index) const {
    std::string_view content = Content(index);
    if (lines_[index].readable) return Parse(content);
    Parsed p;
    while (!content.empty() && IsBlank(content.front())) content.remove_prefix(1);
    if (content.starts_with('[')) p.kind = Parsed::Barrier;
    return p;
}

// The text "a\r\nb" becomes the line "a" with ending "\r\n" and the line "b" with an empty ending.
// A final line break adds no empty line after it, so Text gives back exactly what came in.
ProfileText::ProfileText(std::string_view text) {
    std::size_t pos = 0;
    bool endingChosen = false;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        Line line;
        if (nl == npos) {
            line.content = std::string(text.substr(pos));
            pos = text.size();
        } else {
            std::size_t end = nl;
            // The end > pos test keeps a line break at the very start of the text from reading
            // before it.
            if (end > pos && text[end - 1] == '\r') --end;
            line.content = std::string(text.substr(pos, end - pos));
            line.ending = std::string(text.substr(end, nl + 1 - end));
            pos = nl + 1;
            if (!endingChosen) {
                newline_ = line.ending;
                endingChosen = true;
            }
        }
        line.readable = ProfileLineReadable(line.content);
        lines_.push_back(std::move(line));
    }
}

std::string_view ProfileText::Content(std::size_t index) const {
    std::string_view s = lines_[index].content;
    // The mark is hidden from the parser so that a header on the first line is still seen, but it
    // stays in the stored content and so in Text.
    if (index == 0 && s.starts_with(kByteOrderMark)) s.remove_prefix(kByteOrderMark.size());
    return s;
}

std::size_t ProfileText::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Parsed p = ParseLine(i);
        if (p.kind == Parsed::Section && SameName(p.name, section)) return i;
    }
    return npos;
}

std::size_t ProfileText::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    for (; i < lines_.size(); ++i) {
        Parsed::Kind kind = ParseLine(i).kind;
        if (kind == Parsed::Section || kind == Parsed::Barrier) break;
    }
    return i;
}

// The view points into lines_ and lasts only until the next edit. A key with nothing after '='
// gives an empty value, not nullopt.
std::optional<std::string_view> ProfileText::Value(std::string_view section, std::string_view key) const {
    std::size_t header = FindSection(section);
    if (header == npos) return std::nullopt;
    std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        Parsed p = ParseLine(i);
        if (p.kind == Parsed::Key && SameName(p.name, key)) return p.value;
    }
    return std::nullopt;
}

std::vector<std::string> ProfileText::Sections() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Parsed p = ParseLine(i);
        if (p.kind != Parsed::Section) continue;
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, p.name); }))
            names.emplace_back(p.name);
    }
    return names;
}

std::vector<std::string> ProfileText::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    std::size_t header = FindSection(section);
    if (header == npos) return keys;
    std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        Parsed p = ParseLine(i);
        if (p.kind != Parsed::Key) continue;
        if (std::none_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameName(k, p.name); }))
            keys.emplace_back(p.name);
    }
    return keys;
}

bool ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::string keyLine = std::string(key) + "=" + std::string(value);
    std::size_t header = FindSection(section);
    if (header == npos) {
        // A new section goes to the end, set off by a blank line unless the last line is already
        // blank. Setting k to 1 in section s of "a=0" gives "a=0\n\n[s]\nk=1\n".
        if (!lines_.empty()) {
            if (lines_.back().ending.empty()) lines_.back().ending = newline_;
            if (!Trim(lines_.back().content).empty()) lines_.push_back({"", newline_});
        }
        std::string headerLine = std::string("[").append(section).append("]");
        bool headerReadable = ProfileLineReadable(headerLine);
        lines_.push_back({std::move(headerLine), newline_, headerReadable});
        bool readable = ProfileLineReadable(keyLine);
        lines_.push_back({std::move(keyLine), newline_, readable});
        return true;
    }
    std::size_t end = SectionEnd(header);
    // Starting at the header puts the first key of a section right under it; otherwise a new key
    // follows the last one, ahead of trailing blank lines and comments.
    std::size_t lastKey = header;
    for (std::size_t i = header + 1; i < end; ++i) {
        Parsed p = ParseLine(i);
        if (p.kind != Parsed::Key) continue;
        if (SameName(p.name, key)) {
            // Keep the key as the file spells it and the spacing around '=';
            // a value that brings blanks of its own takes their place, so that
            // writing it again finds it there.
            std::string& content = lines_[i].content;
            // valueBegin counts from the start of Content; the difference in sizes turns it into
            // an offset in the stored line. With "key = 5", writing "7" keeps six characters and
            // gives "key = 7"; writing " 7" keeps only "key =" and gives the same.
            std::size_t begin = p.valueBegin + (content.size() - Content(i).size());
            if (!value.empty() && IsBlank(value.front())) begin = content.find('=') + 1;
            std::string replaced = content.substr(0, begin) + std::string(value);
            if (replaced == content) return false;
            content = std::move(replaced);
            lines_[i].readable = ProfileLineReadable(content);
            return true;
        }
        lastKey = i;
    }
    // The line above may be the file's last and lack an ending; without one the new key would run
    // on in the same line.
    if (lines_[lastKey].ending.empty()) lines_[lastKey].ending = newline_;
    bool readable = ProfileLineReadable(keyLine);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastKey + 1), Line{std::move(keyLine), newline_, readable});
    return true;
}

bool ProfileText::RemoveKey(std::string_view section, std::string_view key) {
    std::size_t header = FindSection(section);
    if (header == npos) return false;
    std::size_t end = SectionEnd(header);
    bool changed = false;
    // Going backwards, an erase moves only lines already visited, so the indices still to come
    // stay right.
    for (std::size_t i = end; i-- > header + 1;) {
        Parsed p = ParseLine(i);
        if (p.kind == Parsed::Key && SameName(p.name, key)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
    }
    return changed;
}

bool ProfileText::RemoveSection(std::string_view section) {
    bool changed = false;
    // The search starts over after each erase because the indices have moved; each pass removes at
    // least the header, so the loop ends. Comments and blank lines up to the next header go with
    // the section.
    for (std::size_t header = FindSection(section); header != npos; header = FindSection(section)) {
        std::size_t end = SectionEnd(header);
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header), lines_.begin() + static_cast<std::ptrdiff_t>(end));
        changed = true;
    }
    return changed;
}

std::string ProfileText::Text() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.content;
        text += line.ending;
    }
    return text;
}

}  // namespace kernel
