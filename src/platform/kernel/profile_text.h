// The text of a private profile file ("[section]" lines followed by
// "key=value" lines), held line by line with each line's own ending, so that
// an edit rewrites only the lines it must and everything else (comments, blank
// lines, unknown lines, CRLF or LF endings) comes back out byte for byte.
//
// Section and key names compare without regard to ASCII case; names and values
// are read with surrounding spaces and tabs trimmed. Only the first section of
// a name is looked at, and within it only the first line of a key.
//
// A line that is not sane text (a control byte other than tab and CR, or a
// line too long) cannot be read: it is kept as it is and otherwise ignored, so
// its key reads as missing. One that starts with '[' still ends the section
// before it, lest the keys after it be taken for that section's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kernel {

inline constexpr std::size_t kMaxProfileLineBytes = (1u << 20) - 1;

// Whether a line (without its ending) can be read.
bool ProfileLineReadable(std::string_view line);

class ProfileText {
public:
    ProfileText() = default;
    explicit ProfileText(std::string_view text);

    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;
    std::vector<std::string> Sections() const;                    // each name once, in file order
    std::vector<std::string> Keys(std::string_view section) const;  // each key once, in file order

    // Each returns true when the text changed.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool RemoveKey(std::string_view section, std::string_view key);  // every line of it in the section
    bool RemoveSection(std::string_view section);                    // every section of that name

    std::string Text() const;

    struct Parsed;  // what a line is: a section header, a key, or neither

private:
    struct Line {
        std::string content;  // without its ending
        std::string ending;   // "\n", "\r\n", or "" for a last line without one
        bool readable = true;
    };
    Parsed ParseLine(std::size_t index) const;

    std::size_t FindSection(std::string_view section) const;  // header index, or npos
    std::size_t SectionEnd(std::size_t header) const;         // index of the next header or the end
    std::string_view Content(std::size_t index) const;        // a first line's byte-order mark left out

    std::vector<Line> lines_;
    std::string newline_ = "\n";  // what the file uses, for lines we add
};

}  // namespace kernel
