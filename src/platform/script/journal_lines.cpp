/*
 * Turns journal entries into lines of text and such lines back into entries. Reading starts in
 * ParseJournalLine, which picks a parser by the line's first word; that parser fills the Command's
 * entry and, when it refuses, leaves a message through Fail. Writing goes the other way, from
 * JournalText through JournalLine to the helpers that spell keys, characters and settings. Key
 * names in both directions rest on ParseKeyChord, so the script's `key` command and the journal
 * share one vocabulary. Rules that span several lines, such as times that never go back, are kept
 * by ParseScript and not here.
 */
#include "platform/script/journal_lines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace script {
namespace {

using backend::InputEvent;
using journal::Entry;

// Keys the desktop can send that have names in `key`; others are written vkN.
constexpr std::array<std::string_view, 17> kKeyNames{"Space", "Enter", "Esc",  "Tab",   "F1",        "F10",    "Up",   "Down", "Left",
                                                     "Right", "Alt",   "Ctrl", "Shift", "Backspace", "Delete", "Home", "End"};

// Takes the word only if it is a number to its last character: "12a", an empty word, a sign or a
// value above `highest` gives nullopt. A value too large for a DWORD is refused by from_chars
// itself, so 0xFFFFFFFF as `highest` means the full range.
std::optional<DWORD> Number(std::string_view word, DWORD highest) {
    DWORD value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || value > highest) return std::nullopt;
    return value;
}

// Same strictness as Number, but signed and held to the 16-bit range: "-32768" is taken, while
// "32768" and "+5" are not, since from_chars knows no leading plus.
std::optional<int> Coordinate(std::string_view word) {
    int value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || value < -32768 || value > 32767) return std::nullopt;
    return value;
}

// Reads what KeyName writes. The vkN form is tried first and decides alone: "vk0" and "vk256" are
// refused without being looked up as names. The prefix must be in lower case.
std::optional<int> KeyOf(std::string_view word) {
    if (word.size() > 2 && word.starts_with("vk")) {
        auto n = Number(word.substr(2), 255);
        if (n && *n > 0) return static_cast<int>(*n);
        return std::nullopt;
    }
    // ParseKeyChord would also take "Ctrl+A", but a journal event is one key going down or up, so
    // a chord with modifiers is refused. A lone "Ctrl" is a key and passes.
    KeyChord chord;
    if (!ParseKeyChord(word, &chord) || !chord.modifiers.empty()) return std::nullopt;
    return chord.key;
}

// Letters and digits have their own ASCII code as virtual key, so 65 gives "A". For the rest, each
// known name is parsed and its code compared, which keeps the codes in ParseKeyChord's table
// alone. A key without a name in kKeyNames, such as F2 (113), comes out as "vk113".
std::string KeyName(int vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, static_cast<char>(vk));
    for (std::string_view name : kKeyNames) {
        KeyChord chord;
        if (ParseKeyChord(name, &chord) && chord.key == vk) return std::string(name);
    }
    return "vk" + std::to_string(vk);
}

// A character stands for itself unless a reader could mistake it: space,
// '#' and anything outside printable ASCII are written as their code.
std::string CharacterText(unsigned c) {
    // Words would split the line at a space and drop a word that begins with '#', so '#' is
    // written as 35 and a space as 32.
    if (c > 0x20 && c < 0x7F && c != '#') return std::string(1, static_cast<char>(c));
    return std::to_string(c);
}

// The length is tested first, so a one-character word is that character even when it is a digit:
// "5" gives 53, while "65" is read as a code and gives 'A'. The unsigned cast keeps a byte above
// 0x7F from turning into a huge value by sign extension.
std::optional<unsigned> CharacterOf(std::string_view word) {
    if (word.size() == 1) return static_cast<unsigned char>(word[0]);
    auto n = Number(word, 0xFFFF);
    if (!n) return std::nullopt;
    return *n;
}

// Returns false so that a parser can leave with `return Fail(...)` or chain it after `||`. `error`
// must not be null.
bool Fail(std::string* error, std::string message) {
    *error = std::move(message);
    return false;
}

// A setting's section, key or value as a journal line holds it.
std::string Escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Compared as unsigned, because a byte of 0x80 and above would be negative in a signed
        // char and pass for a control character. Such bytes are copied unchanged.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            // High half first, and always two digits, as Unescaped demands: a line feed (0x0A)
            // becomes \x0A.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

// Undoes Escaped. A backslash must be followed by another one or by x and two hexadecimal digits
// in either case; anything else makes the whole text nullopt, so that a damaged line is refused
// and not half read.
std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
        } else if (text.substr(i + 1, 1) == "\\") {
            out += '\\';
            ++i;
        } else {
            unsigned byte = 0;
            // substr throws when its start lies beyond the end, which i + 2 does when the
            // backslash is the last character; std::min holds it at the end, and the size test
            // below then refuses the empty piece.
            const std::string_view hex = text.substr(std::min(i + 2, text.size()), 2);
            auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), byte, 16);
            // The check on ptr catches a second character that is no digit: for "\x4g" from_chars
            // succeeds but stops after the 4.
            if (text.substr(i + 1, 1) != "x" || hex.size() != 2 || ec != std::errc() || ptr != hex.data() + 2) return std::nullopt;
            out += static_cast<char>(byte);
            // The escape is four characters long; the loop's own ++i steps over the fourth.
            i += 3;
        }
    }
    return out;
}

// The rest of `line` after its first `skip` words and one separator.
std::string_view RestOfLine(std::string_view line, int skip) {
    // After each round `at` stands on the blank that ends a word. For "setting A B=1" with a skip
    // of 2 it stops at index 9, and the result is "B=1". A line that ends with the last skipped
    // word gives an empty rest.
    std::size_t at = 0;
    for (int i = 0; i < skip; ++i) {
        at = line.find_first_not_of(" \t", at);
        at = line.find_first_of(" \t", at);
        if (at == std::string_view::npos) return {};
    }
    return line.substr(at + 1);
}

// Works on the raw line for KEY and VALUE, since `words` has lost the spacing and anything from a
// '#' on, both of which may belong to a value. Only the section is taken from `words`.
bool ParseSetting(std::string_view line, const std::vector<std::string_view>& words, Command* c, std::string* error) {
    if (words.size() < 3) return Fail(error, "setting: missing SECTION and KEY");
    Entry& e = c->entry;
    e.kind = Entry::Kind::Setting;
    std::string_view rest = RestOfLine(line, 2);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    // The first '=' divides, so a value may contain more of them: "K=a=b" has the key K and the
    // value "a=b". Without any, npos makes the whole rest the key.
    const std::size_t equals = rest.find('=');
    std::string_view key = rest.substr(0, equals);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    if (key.empty()) return Fail(error, "setting: missing KEY");
    auto section = Unescaped(words[1]);
    auto keyText = Unescaped(key);
    // Left empty when the line has no '=', meaning the setting was not there; "K=" holds an empty
    // string instead, a setting that is there but blank. The blanks around a value are kept, while
    // those before the '=' were taken off the key.
    std::optional<std::string> value;
    if (equals != std::string_view::npos) value = Unescaped(rest.substr(equals + 1));
    // An empty `value` is an error only if there was a '=' to read it after; otherwise it is the
    // normal mark of an unset key.
    if (!section || !keyText || (equals != std::string_view::npos && !value))
        return Fail(error, "setting: a backslash stands for \\\\ or \\xHH (two hexadecimal digits) only");
    e.section = std::move(*section);
    e.key = std::move(*keyText);
    e.value = std::move(value);
    return true;
}

// `what` is the event's word and `args` the words after it. The kind is set before the arguments
// are checked, so after a false return *e may be half filled and must not be used.
bool ParseInput(std::string_view what, const std::vector<std::string_view>& args, Entry* e, std::string* error) {
    // Has to come before any use of args[...], because neither `point` nor `window` checks that
    // its words exist. The && chains below depend on that order, and the first failure's message
    // is the one that stays.
    auto expect = [&](std::size_t n) {
        return args.size() == n || Fail(error, "at: " + std::string(what) + " takes " + std::to_string(n) + " argument(s)");
    };
    auto point = [&](std::size_t from) {
        auto x = Coordinate(args[from]);
        auto y = Coordinate(args[from + 1]);
        if (!x || !y) return Fail(error, "at: " + std::string(what) + ": '" + std::string(args[from]) + " " + std::string(args[from + 1]) + "' is not a point");
        e->input.x = *x;
        e->input.y = *y;
        return true;
    };
    using K = InputEvent::Kind;
    InputEvent& in = e->input;
    if (what == "move") {
        in.kind = K::MouseMove;
        return expect(2) && point(0);
    }
    if (what == "down" || what == "up" || what == "double") {
        in.kind = what == "down" ? K::ButtonDown : what == "up" ? K::ButtonUp : K::DoubleClick;
        if (!expect(3)) return false;
        if (args[0] != "left" && args[0] != "right") return Fail(error, "at: " + std::string(what) + ": the button is left or right");
        // 1 is the right button and 0 the left; JournalLine writes them back by the same rule.
        in.button = args[0] == "right" ? 1 : 0;
        return point(1);
    }
    if (what == "key-down" || what == "key-up") {
        in.kind = what == "key-down" ? K::KeyDown : K::KeyUp;
        if (!expect(1)) return false;
        auto key = KeyOf(args[0]);
        if (!key) return Fail(error, "at: unknown key '" + std::string(args[0]) + "'");
        in.virtualKey = *key;
        return true;
    }
    if (what == "char") {
        in.kind = K::Char;
        if (!expect(1)) return false;
        auto ch = CharacterOf(args[0]);
        if (!ch) return Fail(error, "at: char: '" + std::string(args[0]) + "' is neither one character nor a character code");
        in.character = *ch;
        return true;
    }
    // A window the desktop names (its id) is optional for these two.
    auto window = [&](std::size_t at) {
        auto id = Number(args[at], 0xFFFFFFFFu);
        if (!id) return Fail(error, "at: " + std::string(what) + ": '" + std::string(args[at]) + "' is not a window's id");
        in.window = *id;
        return true;
    };
    if (what == "focus-lost") {
        in.kind = K::FocusLost;
        return expect(0);
    }
    if (what == "focus-gained" || what == "close") {
        in.kind = what == "focus-gained" ? K::FocusGained : K::CloseRequest;
        // With no argument in.window keeps the value it had, and JournalLine leaves out an id of 0
        // in the same way. Two or more arguments fall through to expect(0) and are refused.
        if (args.size() == 1) return window(0);
        return expect(0);
    }
    if (what == "window-moved") {
        in.kind = K::WindowMoved;
        return expect(3) && window(0) && point(1);
    }
    if (what == "minimised" || what == "restored") {
        in.kind = what == "minimised" ? K::WindowMinimised : K::WindowRestored;
        return expect(1) && window(0);
    }
    return Fail(error, "at: unknown event '" + std::string(what) + "'");
}

// words[0] is "at", words[1] the time and words[2] the event. The size check also makes
// words.begin() + 3 valid; with exactly three words the arguments are simply empty.
bool ParseAt(const std::vector<std::string_view>& words, Command* c, std::string* error) {
    if (words.size() < 3) return Fail(error, "at: missing MS and what was taken");
    auto ms = Number(words[1], 0xFFFFFFFFu);
    if (!ms) return Fail(error, "at: '" + std::string(words[1]) + "' is not a millisecond of the clock");
    Entry& e = c->entry;
    e.ms = *ms;
    const std::vector<std::string_view> args(words.begin() + 3, words.end());
    if (words[2] == "tick") {
        e.kind = Entry::Kind::Tick;
        if (args.size() != 1) return Fail(error, "at: tick takes the timer's ID");
        auto id = Number(args[0], 0xFFFFFFFFu);
        if (!id) return Fail(error, "at: tick: '" + std::string(args[0]) + "' is not a timer ID");
        e.timer = *id;
        return true;
    }
    e.kind = Entry::Kind::Input;
    return ParseInput(words[2], args, &e, error);
}

}  // namespace

// On NotOne neither *c nor *error has been touched, so the caller can go on to report an unknown
// command in its own words. On Bad the command may be partly filled.
JournalLineResult ParseJournalLine(std::string_view name, std::string_view line, const std::vector<std::string_view>& words,
                                   Command* c, std::string* error) {
    bool ok = true;
    if (name == "journal" || name == "seconds") {
        c->kind = name == "journal" ? Command::Kind::JournalStart : Command::Kind::JournalEntry;
        // A `journal` line gets its entry filled like a `seconds` line; c->kind is what tells the
        // two apart.
        c->entry.kind = Entry::Kind::Seconds;
        // A journal may name the screen it was recorded on after its seconds.
        const bool screen = name == "journal" && words.size() == 4;
        // Any other count of words ends in the same nullopt as a bad number, so "seconds" alone
        // and "seconds 1 2" both get the message about the clock's seconds. Three words are
        // refused too: a width needs its height.
        auto s = words.size() == 2 || screen ? Number(words[1], 0xFFFFFFFFu) : std::nullopt;
        // Read as plain numbers, 0 for none: GCC's optimiser takes a pair of
        // optionals here for possibly unset under the sanitizers.
        const unsigned w = screen ? Number(words[2], 8192).value_or(0) : 0;
        const unsigned h = screen ? Number(words[3], 8192).value_or(0) : 0;
        if (!s) ok = Fail(error, std::string(name) + ": takes the clock's seconds, a whole number from 0 to 4294967295");
        else if (screen && (w < 1 || h < 1)) ok = Fail(error, "journal: the screen's width and height are whole numbers from 1 to 8192");
        else c->number = c->entry.seconds = *s;
        // Without a size on the line c->point is left alone, which is how a reader of the command
        // can tell that none was named.
        if (ok && screen) c->point = POINT{static_cast<LONG>(w), static_cast<LONG>(h)};
    } else if (name == "setting") {
        c->kind = Command::Kind::JournalEntry;
        ok = ParseSetting(line, words, c, error);
    } else if (name == "audio") {
        c->kind = Command::Kind::JournalEntry;
        c->entry.kind = Entry::Kind::Audio;
        if (words.size() != 2 || (words[1] != "opened" && words[1] != "refused"))
            ok = Fail(error, "audio: takes what the sound device did, opened or refused");
        else c->entry.opened = words[1] == "opened";
    } else if (name == "at") {
        c->kind = Command::Kind::JournalEntry;
        ok = ParseAt(words, c, error);
    } else if (name == "journal-end") {
        c->kind = Command::Kind::JournalEnd;
        if (words.size() != 1) ok = Fail(error, "journal-end: unexpected '" + std::string(words[1]) + "'");
    } else {
        return JournalLineResult::NotOne;
    }
    return ok ? JournalLineResult::Parsed : JournalLineResult::Bad;
}

// Four kinds are complete in the first switch and return there; only Input goes on to the second,
// which adds the event after the time. A move to (10, -3) at 1500 gives "at 1500 move 10 -3".
std::string JournalLine(const Entry& e) {
    switch (e.kind) {
        case Entry::Kind::Seconds: return "seconds " + std::to_string(e.seconds);
        // The '=' is written only with a value, so that an unset key and an empty value stay
        // different when ParseSetting reads them.
        case Entry::Kind::Setting: return "setting " + Escaped(e.section) + " " + Escaped(e.key) + (e.value ? "=" + Escaped(*e.value) : "");
        case Entry::Kind::Audio: return e.opened ? "audio opened" : "audio refused";
        case Entry::Kind::Tick: return "at " + std::to_string(e.ms) + " tick " + std::to_string(e.timer);
        case Entry::Kind::Input: break;
    }
    const InputEvent& in = e.input;
    const std::string point = " " + std::to_string(in.x) + " " + std::to_string(in.y);
    const std::string window = in.window ? " " + std::to_string(in.window) : "";
    std::string what;
    using K = InputEvent::Kind;
    switch (in.kind) {
        case K::MouseMove: what = "move" + point; break;
        case K::ButtonDown: what = std::string("down ") + (in.button == 1 ? "right" : "left") + point; break;
        case K::ButtonUp: what = std::string("up ") + (in.button == 1 ? "right" : "left") + point; break;
        case K::DoubleClick: what = std::string("double ") + (in.button == 1 ? "right" : "left") + point; break;
        case K::KeyDown: what = "key-down " + KeyName(in.virtualKey); break;
        case K::KeyUp: what = "key-up " + KeyName(in.virtualKey); break;
        case K::Char: what = "char " + CharacterText(in.character); break;
        case K::FocusLost: what = "focus-lost"; break;
        case K::FocusGained: what = "focus-gained" + window; break;
        case K::CloseRequest: what = "close" + window; break;
        case K::WindowMoved: what = "window-moved" + window + point; break;
        case K::WindowMinimised: what = "minimised" + window; break;
        case K::WindowRestored: what = "restored" + window; break;
    }
    return "at " + std::to_string(e.ms) + " " + what;
}

}  // namespace script

namespace script {

std::string JournalText(DWORD startSeconds, const std::vector<journal::Entry>& entries, int screenWidth, int screenHeight) {
    std::string text = "journal " + std::to_string(startSeconds);
    // 640 x 480 is left out, and both numbers are written as soon as either differs, because
    // ParseJournalLine takes a size only as a pair.
    if (screenWidth != 640 || screenHeight != 480) text += " " + std::to_string(screenWidth) + " " + std::to_string(screenHeight);
    text += "\n";
    for (const journal::Entry& e : entries) text += JournalLine(e) + "\n";
    // Written even when there are no entries: ParseScript refuses a journal that is not closed.
    return text + "journal-end\n";
}

}  // namespace script
