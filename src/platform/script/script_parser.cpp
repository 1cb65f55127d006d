/*
 * Reads a runner's script into a list of commands and stops at the first line it cannot accept.
 * ParseScript cuts the text into lines and gives each one that holds words to ParseLine, which
 * chooses by the first word and takes the arguments through a LineReader. Words it does not know
 * go to ParseJournalLine. The helpers fill in only the error's message; ParseScript adds the line
 * number and then checks what no single line can show, such as whether a journal is open and its
 * times go forward.
 */
#include "platform/script/script_parser.h"

#include "platform/script/journal_lines.h"

#include "platform/gdi/code_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace script {
namespace {

constexpr DWORD kLongestWaitMs = 24u * 60 * 60 * 1000;  // far inside the 2^31 ms over which times compare

// Ignores case for ASCII letters only, whatever the locale. The sizes must be compared first,
// since this form of std::equal trusts b to be as long as a.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Turns one key's name into its virtual key code, or nullopt. An empty name matches nothing, which
// is what makes "Ctrl+" fail in ParseKeyChord.
std::optional<int> KeyCode(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, int>, 21> kNamed{{
        {"Space", VK_SPACE}, {"Enter", VK_RETURN}, {"Esc", VK_ESCAPE}, {"Tab", VK_TAB},
        {"F1", VK_F1}, {"F10", VK_F10}, {"Up", VK_UP}, {"Down", VK_DOWN},
        {"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Alt", VK_MENU}, {"Ctrl", VK_CONTROL},
        {"Shift", VK_SHIFT}, {"Backspace", VK_BACK}, {"Delete", VK_DELETE}, {"Home", VK_HOME},
        {"End", VK_END}, {"Escape", VK_ESCAPE}, {"Return", VK_RETURN}, {"Del", VK_DELETE}, {"Pause", VK_PAUSE},
    }};
    // A letter's or digit's code is its upper-case ASCII value, so "a" and "A" both give 65. Other
    // single characters are refused at once, as no name in the table is that short.
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
        return std::nullopt;
    }
    for (const auto& [text, code] : kNamed)
        if (SameLetters(name, text)) return code;
    return std::nullopt;
}

// Gives the same codes as KeyCode does for these names, so that ParseKeyChord can compare a key
// with the modifiers before it.
std::optional<int> ModifierCode(std::string_view name) {
    if (SameLetters(name, "Ctrl")) return VK_CONTROL;
    if (SameLetters(name, "Alt")) return VK_MENU;
    if (SameLetters(name, "Shift")) return VK_SHIFT;
    return std::nullopt;
}

// Parses into a long long and casts only after the range check: 4294967296 for a DWORD is refused,
// not wrapped to 0, and -1 does not become a large number. The range passed in must fit T.
template <typename T>
std::optional<T> WholeNumber(std::string_view token, long long lowest, long long highest) {
    long long value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc() || ptr != end || value < lowest || value > highest) return std::nullopt;
    return static_cast<T>(value);
}

// The words of a line; a word that begins with '#' starts a comment.
std::vector<std::string_view> Words(std::string_view line) {
    // Views into `line`, valid only as long as its text is. An empty result means a blank line or
    // one that is only a comment, and ParseScript skips both.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Tested only where a word starts, so "a#b" is one word while "a #b" is the word "a" and a
        // comment.
        if (i == line.size() || line[i] == '#') break;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Hands out a line's arguments in order and words the errors about them. It borrows the text and
// the ParseError, which must both outlive it.
class LineReader {
public:
    LineReader(std::string_view command, std::vector<std::string_view> words, ParseError* error)
        : command_(command), words_(std::move(words)), error_(error) {}

    // The next argument, or an error naming what is missing.
    std::optional<std::string_view> Next(std::string_view what) {
        if (next_ < words_.size()) return words_[next_++];
        Fail(std::string(command_) + ": missing " + std::string(what));
        return std::nullopt;
    }
    // For an optional argument: running out of words leaves no error behind, unlike Next.
    std::optional<std::string_view> NextIfAny() {
        if (next_ < words_.size()) return words_[next_++];
        return std::nullopt;
    }
    // Succeeds only when all words have been taken, so that a surplus argument is reported and not
    // silently ignored.
    bool Finish() {
        if (next_ == words_.size()) return true;
        return Fail(std::string(command_) + ": unexpected '" + std::string(words_[next_]) + "'");
    }
    bool Fail(std::string message) {
        error_->message = std::move(message);
        return false;
    }
    std::string_view command() const { return command_; }

private:
    std::string_view command_;
    std::vector<std::string_view> words_;
    // Starts at 1 because words_[0] is the command's own name.
    std::size_t next_ = 1;
    ParseError* error_;
};

// Writes *out only on success; otherwise the message is already set and the caller just passes the
// false on.
bool ReadCoordinate(LineReader& in, std::string_view what, int* out) {
    auto word = in.Next(what);
    if (!word) return false;
    auto value = WholeNumber<int>(*word, -32768, 32767);
    if (!value)
        return in.Fail(std::string(in.command()) + ": '" + std::string(*word) + "' is not a coordinate from -32768 to 32767");
    *out = *value;
    return true;
}

bool ReadPoint(LineReader& in, Command* c) {
    // The && fixes the order as well: X must be taken from the reader before Y.
    return ReadCoordinate(in, "X", &c->point.x) && ReadCoordinate(in, "Y", &c->point.y);
}

bool ReadFile(LineReader& in, Command* c) {
    auto word = in.Next("FILE");
    if (!word) return false;
    // Copied, because the word is a view into the script's text and the command may be kept longer
    // than that. As it is a single word, a file name cannot contain blanks.
    c->text = std::string(*word);
    return true;
}

// `type` takes the rest of the line as it stands, '#' and spaces included, in
// UTF-8; the command holds it in the window system's Windows-1252.
bool ReadTypedText(std::string_view line, ParseError* error, Command* c) {
    // ParseLine has already found "type" as the first word, so there is something to find and the
    // four characters added next are that word. With "type  hi" `at` goes from 0 to 4 and then 5,
    // which leaves " hi": one blank separates and the second is typed.
    std::size_t at = line.find_first_not_of(" \t");
    at += 4;  // "type"
    if (at < line.size()) ++at;  // the one separator
    std::string_view text = at < line.size() ? line.substr(at) : std::string_view{};
    if (text.empty()) {
        error->message = "type: missing TEXT";
        return false;
    }
    // The loop has no step of its own; it counts on NextUtf8 to move `at` past the character it
    // read. The whole text is checked before any of it is converted.
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> ch = gdi::NextUtf8(text, &at);
        if (!ch) {
            error->message = "type: the text is not valid UTF-8";
            return false;
        }
        // Covers the codes below 0x20, a tab among them, then 0x7F and the second control block
        // from 0x80 to 0x9F.
        if (*ch < 0x20 || (*ch >= 0x7F && *ch <= 0x9F)) {
            error->message = "type: control characters cannot be typed";
            return false;
        }
    }
    // As on the desktop, a character the window system's set lacks is not taken.
    c->text = gdi::TypedWindows1252(text);
    return true;
}

// The line must hold at least one word, since words[0] is read unchecked; ParseScript has skipped
// the others. After a false return *c may be partly filled.
bool ParseLine(std::string_view line, ParseError* error, Command* c) {
    std::vector<std::string_view> words = Words(line);
    std::string_view name = words[0];
    // The reader gets its own copy of the words, because ParseJournalLine may still need the list
    // below.
    LineReader in(name, words, error);
    using K = Command::Kind;
    if (name == "time") {
        c->kind = K::Time;
        auto word = in.Next("S");
        if (!word) return false;
        auto value = WholeNumber<DWORD>(*word, 0, 0xFFFFFFFFll);
        if (!value) return in.Fail("time: '" + std::string(*word) + "' is not a whole number of seconds from 0 to 4294967295");
        c->number = *value;
    } else if (name == "wait") {
        c->kind = K::Wait;
        auto word = in.Next("MS");
        if (!word) return false;
        auto value = WholeNumber<DWORD>(*word, 0, kLongestWaitMs);
        if (!value)
            return in.Fail("wait: '" + std::string(*word) + "' is not a whole number of milliseconds from 0 to " +
                           std::to_string(kLongestWaitMs));
        c->number = *value;
    } else if (name == "move" || name == "click" || name == "screen-click") {
        c->kind = name == "move" ? K::Move : name == "click" ? K::Click : K::ScreenClick;
        if (!ReadPoint(in, c)) return false;
    } else if (name == "key") {
        c->kind = K::Key;
        auto word = in.Next("NAME");
        if (!word) return false;
        if (!ParseKeyChord(*word, &c->chord)) return in.Fail("key: unknown key '" + std::string(*word) + "'");
    } else if (name == "type") {
        c->kind = K::Type;
        // Returns without Finish, which would report the words of the typed text as unexpected
        // arguments.
        return ReadTypedText(line, error, c);
    } else if (name == "screenshot") {
        c->kind = K::Screenshot;
        if (!ReadFile(in, c)) return false;
        // Without this word c->target keeps the default it was made with.
        if (auto target = in.NextIfAny()) {
            if (*target == "main") c->target = ShotTarget::Main;
            else if (*target == "next") c->target = ShotTarget::Next;
            else if (*target == "screen") c->target = ShotTarget::Screen;
            else return in.Fail("screenshot: unknown target '" + std::string(*target) + "' (main, next or screen)");
        }
    } else if (name == "dump" || name == "sound-log") {
        c->kind = name == "dump" ? K::Dump : K::SoundLog;
        if (!ReadFile(in, c)) return false;
    } else if (name == "end-dump") {
        c->kind = K::EndDump;
        if (!ReadFile(in, c)) return false;
    } else if (name == "quit") {
        c->kind = K::Quit;
    } else if (name == "close") {
        c->kind = K::Close;
    } else {
        // Journal lines return directly in both cases: their parser counts its words itself, and
        // the reader, which has taken none, would call the first argument unexpected.
        switch (ParseJournalLine(name, line, words, c, &error->message)) {
            case JournalLineResult::Parsed: return true;
            case JournalLineResult::Bad: return false;
            case JournalLineResult::NotOne: break;
        }
        return in.Fail("unknown command '" + std::string(name) + "'");
    }
    return in.Finish();
}

}  // namespace

// Takes modifiers off the front at each '+' and treats what is left as the key: "Ctrl+Shift+F1"
// gives the modifiers Ctrl and Shift, in that order, and the key F1. *chord changes only on
// success.
bool ParseKeyChord(std::string_view name, KeyChord* chord) {
    KeyChord result;
    std::size_t plus;
    // "Ctrl+" followed by nothing is no key; a lone "+" is not one either.
    while ((plus = name.find('+')) != std::string_view::npos) {
        auto modifier = ModifierCode(name.substr(0, plus));
        // A modifier given twice is refused, and so is an empty piece, as in "+A".
        if (!modifier || std::find(result.modifiers.begin(), result.modifiers.end(), *modifier) != result.modifiers.end())
            return false;
        result.modifiers.push_back(*modifier);
        name.remove_prefix(plus + 1);
    }
    auto key = KeyCode(name);
    // "Ctrl+Ctrl" fails here, because its key is already held as a modifier; "Ctrl" alone is a
    // valid key with no modifiers.
    if (!key || std::find(result.modifiers.begin(), result.modifiers.end(), *key) != result.modifiers.end()) return false;
    result.key = *key;
    *chord = std::move(result);
    return true;
}

// On failure *commands still holds the commands of the lines before the bad one, so the result may
// be used only when this returns true.
bool ParseScript(std::string_view text, std::vector<Command>* commands, ParseError* error) {
    commands->clear();
    int lineNumber = 0;
    int journalLine = 0;         // the open journal's `journal` line; 0: none is open
    DWORD lastMs = 0;            // the open journal's latest `at`
    auto fail = [&](std::string message) {
        error->line = lineNumber;
        error->message = std::move(message);
        return false;
    };
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline gives npos, and the whole remaining text is removed; npos
        // + 1 would wrap to 0, remove nothing and loop for ever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Lines end with LF or CRLF: a file of CR alone would read as one line.
        if (line.find('\r') != std::string_view::npos) return fail("a carriage return inside the line: lines end with LF or CR LF");
        // Skipped only after lineNumber was raised, so the numbers in messages match the file with
        // its blank lines and comments counted.
        if (Words(line).empty()) continue;

        Command c;
        c.line = lineNumber;
        if (!ParseLine(line, error, &c)) {
            error->line = lineNumber;
            return false;
        }
        using K = Command::Kind;
        if (c.kind == K::JournalEntry && journalLine == 0)
            return fail("journal lines come after a 'journal' line and before its 'journal-end'");
        if (c.kind == K::JournalEnd && journalLine == 0) return fail("journal-end: there is no journal to end");
        if (c.kind == K::JournalStart && journalLine != 0) return fail("journal: the journal of line " + std::to_string(journalLine) + " has not ended");
        // These commands let the clock run or feed input of their own, while inside a journal both
        // come from its entries. Screenshots, dumps, the sound log and quit are let through.
        if (journalLine != 0 && (c.kind == K::Time || c.kind == K::Wait || c.kind == K::Move || c.kind == K::Click ||
                                 c.kind == K::ScreenClick || c.kind == K::Key || c.kind == K::Type || c.kind == K::Close))
            return fail("the journal of line " + std::to_string(journalLine) +
                        " has not ended: 'journal-end' comes before any wait, time or input");
        // Only ticks and input carry a time; `seconds`, `setting` and `audio` lines have none and
        // must not enter the comparison.
        const bool at = c.kind == K::JournalEntry && (c.entry.kind == journal::Entry::Kind::Input || c.entry.kind == journal::Entry::Kind::Tick);
        // Equal times pass, since several events can fall in one millisecond: 500 after 500 is
        // fine, 499 after 500 is not.
        if (at && c.entry.ms < lastMs)
            return fail("at: " + std::to_string(c.entry.ms) + " is earlier than the " + std::to_string(lastMs) +
                        " of an 'at' line before it: a journal's times only go forward");
        if (at) lastMs = c.entry.ms;
        if (c.kind == K::JournalStart) journalLine = lineNumber;
        if (c.kind == K::JournalEnd) {
            journalLine = 0;
            // Each journal has its own times, so a later one in the same script may begin at a
            // smaller MS than this one ended with.
            lastMs = 0;
        }
        commands->push_back(std::move(c));
    }
    // Checked once the text is used up; the error carries the number of the last line, and the
    // message names the line where the journal began.
    if (journalLine != 0)
        return fail("the file ends inside the journal of line " + std::to_string(journalLine) +
                    ": its 'journal-end' line is missing, so it was cut short");
    return true;
}

}  // namespace script
