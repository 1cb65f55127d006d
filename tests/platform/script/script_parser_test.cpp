/*
 * Runs the script language in both directions: ParseScript turns text into Command values,
 * ParseKeyChord turns one key name into a chord, and JournalText writes journal entries as text
 * that is then parsed again. Good scripts go through the Parse helper, which reports a parse error
 * as a test failure and still returns the commands. Faulty scripts call ParseScript directly, so
 * that the reported line and message can be compared with a table. The tests share no state and
 * may run in any order.
 */
#include "platform/script/script_parser.h"

#include "platform/script/journal_lines.h"

#include <gtest/gtest.h>

namespace script {
namespace {

using K = Command::Kind;

// An ASSERT macro needs a function that returns void, so a parse error is only recorded here and
// the caller carries on with whatever was read. Callers therefore assert the number of commands
// before they index into the result.
std::vector<Command> Parse(std::string_view text) {
    std::vector<Command> commands;
    ParseError error;
    EXPECT_TRUE(ParseScript(text, &commands, &error)) << error.line << ": " << error.message;
    return commands;
}

TEST(ScriptParser, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    auto c = Parse(
        "# a whole-line comment\r\n"
        "time 1234567\r\n"
        "\n"
        "   \t\n"
        "wait 250   # a trailing comment\n"
        "move -3 7\n"
        "click 12 40\n"
        "screen-click 600 10\n"
        "key Ctrl+Shift+x\n"
        "type Ann #1  \n"
        "screenshot board.png main\n"
        "screenshot all.png\n"
        "dump state.json\n"
        "sound-log notes.txt\n"
        "close\n"
        "quit");
    // Stops the test here if a command is missing, since the indexing below would run past the
    // end.
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c[0].kind, K::Time);
    EXPECT_EQ(c[0].number, 1234567u);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].kind, K::Wait);
    EXPECT_EQ(c[1].number, 250u);
    EXPECT_EQ(c[1].line, 5);
    EXPECT_EQ(c[2].kind, K::Move);
    EXPECT_EQ(c[2].point.x, -3);
    EXPECT_EQ(c[2].point.y, 7);
    EXPECT_EQ(c[3].kind, K::Click);
    EXPECT_EQ(c[4].kind, K::ScreenClick);
    EXPECT_EQ(c[4].point.x, 600);
    EXPECT_EQ(c[5].kind, K::Key);
    // Modifiers keep the order in which they are written, and the lower-case x of the script
    // becomes the virtual key 'X'.
    EXPECT_EQ(c[5].chord.modifiers, (std::vector<int>{VK_CONTROL, VK_SHIFT}));
    EXPECT_EQ(c[5].chord.key, 'X');
    // `type` keeps the rest of the line as written: '#' and trailing spaces too.
    EXPECT_EQ(c[6].kind, K::Type);
    EXPECT_EQ(c[6].text, "Ann #1  ");
    EXPECT_EQ(c[7].target, ShotTarget::Main);
    EXPECT_EQ(c[7].text, "board.png");
    // A screenshot line without a target takes the whole screen.
    EXPECT_EQ(c[8].target, ShotTarget::Screen);
    EXPECT_EQ(c[9].kind, K::Dump);
    EXPECT_EQ(c[10].kind, K::SoundLog);
    EXPECT_EQ(c[10].text, "notes.txt");
    EXPECT_EQ(c[11].kind, K::Close);
    EXPECT_EQ(c[12].kind, K::Quit);
    EXPECT_EQ(c[12].line, 16);
}

// `type` takes UTF-8 and types what Windows-1252 has of it, as the desktop does.
TEST(ScriptParser, TypedTextIsUtf8MadeWindows1252) {
    // Some literals are split in two because a hex escape swallows every hex digit after it:
    // without the break, "\xa9" followed by e would be read as the single escape \xa9e. The same
    // holds for the b of "bing".
    const struct {
        const char* line;
        std::string typed;
    } cases[] = {
        {"type Ren\xc3\xa9" "e M\xc3\xbcller", "Ren\xe9" "e M\xfcller"},
        {"type \xc3\x86r\xc3\xb8sk\xc3\xb8" "bing", "\xc6r\xf8sk\xf8" "bing"},
        {"type \xe2\x82\xac 5 \xe2\x80\x94 \xc5\x93uvre", "\x80 5 \x97 \x9cuvre"},  // € — œ: 0x80 to 0x9F
        {"type \xc5\x81ukasz", "ukasz"},                                              // Ł is not taken
        {"type \xe6\x9d\x8e\xf0\x9f\x98\x80", ""},                                   // 李 and an emoji: nothing typed
    };
    for (const auto& k : cases) {
        auto c = Parse(k.line);
        // A line whose characters are all dropped still yields a Type command, with empty text, so
        // the last case also expects exactly one.
        ASSERT_EQ(c.size(), 1u) << k.line;
        EXPECT_EQ(c[0].kind, K::Type);
        EXPECT_EQ(c[0].text, k.typed) << k.line;
    }
}

// Letter case does not matter in a key name: "z" gives 'Z' and "enter" gives VK_RETURN. Alt plays
// two parts, a key when it stands alone and a modifier when another key follows it, as in "Alt+G".
TEST(ScriptParser, KeyNames) {
    struct Case {
        const char* name;
        std::vector<int> modifiers;
        int key;
    } cases[] = {
        {"A", {}, 'A'}, {"z", {}, 'Z'}, {"0", {}, '0'}, {"9", {}, '9'},
        {"Space", {}, VK_SPACE}, {"Enter", {}, VK_RETURN}, {"Esc", {}, VK_ESCAPE}, {"Tab", {}, VK_TAB},
        {"F1", {}, VK_F1}, {"F10", {}, VK_F10}, {"Up", {}, VK_UP}, {"Down", {}, VK_DOWN},
        {"Left", {}, VK_LEFT}, {"Right", {}, VK_RIGHT}, {"Alt", {}, VK_MENU}, {"Backspace", {}, VK_BACK},
        {"Delete", {}, VK_DELETE}, {"Home", {}, VK_HOME}, {"End", {}, VK_END}, {"enter", {}, VK_RETURN},
        {"Ctrl+N", {VK_CONTROL}, 'N'}, {"Alt+G", {VK_MENU}, 'G'}, {"Shift+Tab", {VK_SHIFT}, VK_TAB},
        {"Alt+Shift+F1", {VK_MENU, VK_SHIFT}, VK_F1},
    };
    for (const Case& c : cases) {
        // A fresh chord for each name, so that modifiers left by an earlier case cannot make a
        // later one pass.
        KeyChord chord;
        ASSERT_TRUE(ParseKeyChord(c.name, &chord)) << c.name;
        EXPECT_EQ(chord.modifiers, c.modifiers) << c.name;
        EXPECT_EQ(chord.key, c.key) << c.name;
    }
    // Refused are an empty name, an empty part beside a plus, a repeated modifier, an unknown
    // modifier, a wrong separator and keys without a name. F2 is among the last, yet the journal
    // test below carries VK_F1 + 1 through text and back.
    for (const char* bad : {"", "F2", "AB", "+", "Ctrl+", "Ctrl+Ctrl+X", "Alt+Alt", "Meta+X", "Ctrl-N", "!"}) {
        KeyChord chord;
        EXPECT_FALSE(ParseKeyChord(bad, &chord)) << bad;
    }
}

TEST(ScriptParser, NamesTheLineAndTheFault) {
    // Several numbers lie just beyond a limit: 86400001 ms is one more than 24 hours, and
    // 4294967296 is one more than 32 bits can hold. The bytes C2 85 are valid UTF-8 for the
    // control character U+0085, so they fail as a control character, whereas a lone E9 fails as
    // UTF-8.
    struct Case {
        const char* script;
        // The line where the fault shows, counted from 1. For a journal that is cut short this is
        // the last line of the text, and the message names the line where the journal began: in
        // the first such case 3 and 2, as the final LF opens no fourth line.
        int line;
        // Only the beginning of the expected message, so a row can stop before the explanation
        // that follows.
        const char* message;
    } cases[] = {
        {"wait 10\nfly 3 4\n", 2, "unknown command 'fly'"},
        {"wait ten", 1, "wait: 'ten' is not a whole number of milliseconds"},
        {"wait -5", 1, "wait: '-5' is not"},
        {"wait 12ms", 1, "wait: '12ms' is not"},
        {"wait 86400001", 1, "wait: '86400001' is not"},
        {"wait", 1, "wait: missing MS"},
        {"time 4294967296", 1, "time: '4294967296' is not"},
        {"\n\n# note\ntime", 4, "time: missing S"},
        {"click 10", 1, "click: missing Y"},
        {"move 1.5 2", 1, "move: '1.5' is not a coordinate"},
        {"screen-click 0 40000", 1, "screen-click: '40000' is not a coordinate"},
        {"click 1 2 3", 1, "click: unexpected '3'"},
        {"key F13", 1, "key: unknown key 'F13'"},
        {"key", 1, "key: missing NAME"},
        {"type", 1, "type: missing TEXT"},
        {"type caf\xe9", 1, "type: the text is not valid UTF-8"},
        {"type Ren\xc3\xa9" "e\x7f", 1, "type: control characters cannot be typed"},
        {"type \xc2\x85", 1, "type: control characters cannot be typed"},
        {"screenshot", 1, "screenshot: missing FILE"},
        {"screenshot a.png board", 1, "screenshot: unknown target 'board'"},
        {"screenshot a.png main extra", 1, "screenshot: unexpected 'extra'"},
        {"dump", 1, "dump: missing FILE"},
        {"quit now", 1, "quit: unexpected 'now'"},
        {"close now", 1, "close: unexpected 'now'"},
        {"Wait 10", 1, "unknown command 'Wait'"},
        {"end-dump", 1, "end-dump: missing FILE"},
        {"at 10 tick 1", 1, "journal lines come after a 'journal' line"},
        {"journal 5\njournal-end\nat 10 tick 1", 3, "journal lines come after a 'journal' line"},
        {"journal", 1, "journal: takes the clock's seconds"},
        {"journal 1\nseconds x", 2, "seconds: takes the clock's seconds"},
        {"journal 1\nsetting Floxar", 2, "setting: missing SECTION and KEY"},
        {"journal 1\nat soon tick 1", 2, "at: 'soon' is not a millisecond"},
        {"journal 1\nat 5 tick", 2, "at: tick takes the timer's ID"},
        {"journal 1\nat 5 fly", 2, "at: unknown event 'fly'"},
        {"journal 1\nat 5 down middle 1 2", 2, "at: down: the button is left or right"},
        {"journal 1\nat 5 move 1", 2, "at: move takes 2 argument(s)"},
        {"journal 1\nat 5 key-down F13", 2, "at: unknown key 'F13'"},
        {"journal 1\nat 5 char ab", 2, "at: char: 'ab' is neither"},
        {"journal 1\nat 5 close now", 2, "at: close: 'now' is not a window's id"},
        {"journal 1\nat 5 close 1 2", 2, "at: close takes 0 argument(s)"},
        {"journal 1 640 0", 1, "journal: the screen's width and height"},
        {"journal 1\nat 5 window-moved 3 40", 2, "at: window-moved takes 3 argument(s)"},
        {"journal 1\naudio maybe\njournal-end", 2, "audio: takes what the sound device did, opened or refused"},
        {"journal 1\nsetting Floxar Name=a\\qb\njournal-end", 2, "setting: a backslash stands for"},
        {"journal 1\nsetting Floxar Name=a\\x4\njournal-end", 2, "setting: a backslash stands for"},
        // A journal is whole, its times go forward and nothing lets the clock run inside it.
        {"# cut short\njournal 1\nat 5 tick 1\n", 3, "the file ends inside the journal of line 2: its 'journal-end' line is missing"},
        {"journal 1", 1, "the file ends inside the journal of line 1"},
        {"journal-end", 1, "journal-end: there is no journal to end"},
        {"journal 1\njournal-end now", 2, "journal-end: unexpected 'now'"},
        {"journal 1\njournal 2\njournal-end", 2, "journal: the journal of line 1 has not ended"},
        {"journal 1\nat 9 tick 1\nseconds 3\nat 8 move 1 2\njournal-end", 4,
         "at: 8 is earlier than the 9 of an 'at' line before it: a journal's times only go forward"},
        {"journal 1\nwait 10\njournal-end", 2, "the journal of line 1 has not ended: 'journal-end' comes before any wait"},
        {"journal 1\nkey Enter\njournal-end", 2, "the journal of line 1 has not ended"},
        // Lines end with LF or CR LF, and a CR alone is no line end.
        {"wait 10\rquit\r", 1, "a carriage return inside the line: lines end with LF or CR LF"},
        {"wait 10\r\n# a\rquit\r\n", 2, "a carriage return inside the line"},
    };
    for (const Case& c : cases) {
        std::vector<Command> commands;
        ParseError error;
        // The checks do not stop the loop, so one run shows every row that fails, each with its
        // script.
        EXPECT_FALSE(ParseScript(c.script, &commands, &error)) << c.script;
        EXPECT_EQ(error.line, c.line) << c.script;
        EXPECT_TRUE(error.message.starts_with(c.message)) << c.script << " gave: " << error.message;
    }
}

// Every kind of journal line reads back as the entry it was written from,
// whatever characters a setting's value or a typed character hold.
TEST(ScriptParser, JournalLinesReadBackAsTheEntriesTheyWereWrittenFrom) {
    using journal::Entry;
    using IK = backend::InputEvent::Kind;
    // The braces fill the event's members in order and leave out the window id, which keeps its
    // default; the entries that name a window set it afterwards.
    auto input = [](DWORD ms, IK kind, int x, int y, int button, int vk, unsigned ch) {
        Entry e;
        e.kind = Entry::Kind::Input;
        e.ms = ms;
        e.input = backend::InputEvent{kind, x, y, button, vk, ch};
        return e;
    };
    std::vector<Entry> entries;
    // The one entry built without setting its kind: it relies on the default of Entry, and the
    // comparison of kinds at the end covers that too.
    Entry seconds;
    seconds.seconds = 1797353271;
    entries.push_back(seconds);
    // A value read from a file holds anything but the line end it was read up
    // to: none of it may end or break the journal's line.
    for (std::optional<std::string> value :
         {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"120,3,Ann # Bo=x  "},
          std::optional<std::string>{"C:\\x41\\\\\r\nquit\n#\x7f\x01\xe9"}}) {
        Entry setting;
        setting.kind = Entry::Kind::Setting;
        setting.section = "Floxar";
        setting.key = "HighScore1";
        // No value and an empty value are different things and must come back as different. The
        // other values hold what could confuse a reader: a '#', an equals sign, trailing spaces,
        // backslashes that look like an escape, and line ends around the word quit.
        setting.value = value;
        entries.push_back(setting);
    }
    for (bool opened : {true, false}) {
        Entry audio;
        audio.kind = Entry::Kind::Audio;
        audio.opened = opened;
        entries.push_back(audio);
    }
    // From here the times only rise or stay equal, as the parser refuses an 'at' line that is
    // earlier than the one before it.
    entries.push_back(input(1, IK::MouseMove, -3, 479, 0, 0, 0));
    entries.push_back(input(2, IK::ButtonDown, 10, 20, 1, 0, 0));
    entries.push_back(input(3, IK::ButtonUp, 10, 20, 0, 0, 0));
    entries.push_back(input(4, IK::DoubleClick, 7, 8, 0, 0, 0));
    // VK_F1 + 1 is a key that ParseKeyChord has no name for as "F2", but a recorded press of it
    // must survive as well.
    for (int vk : std::initializer_list<int>{'A', '7', VK_ESCAPE, VK_F1, VK_F1 + 1, VK_MENU, VK_NEXT})
        for (IK kind : {IK::KeyDown, IK::KeyUp}) entries.push_back(input(5, kind, 0, 0, 0, vk, 0));
    // The digit '5' must return as character 53, not as character number 5. The space and 13 could
    // not stand in the line as they are.
    for (unsigned ch : std::initializer_list<unsigned>{'a', ' ', '#', '5', 233u, 13u}) entries.push_back(input(6, IK::Char, 0, 0, 0, 0, ch));
    for (IK kind : {IK::FocusLost, IK::FocusGained, IK::CloseRequest}) entries.push_back(input(7, kind, 0, 0, 0, 0, 0));
    // What the desktop did to one window, named by its id.
    for (IK kind : {IK::FocusGained, IK::CloseRequest, IK::WindowMinimised, IK::WindowRestored, IK::WindowMoved}) {
        entries.push_back(input(8, kind, kind == IK::WindowMoved ? -40 : 0, kind == IK::WindowMoved ? 7 : 0, 0, 0, 0));
        entries.back().input.window = 4294967295u;
    }
    Entry tick;
    tick.kind = Entry::Kind::Tick;
    // The largest 32-bit time, so this entry has to come last.
    tick.ms = 4294967295u;
    tick.timer = 2;
    entries.push_back(tick);

    const std::string text = JournalText(1797353270, entries, 640, 360);
    EXPECT_TRUE(text.starts_with("journal 1797353270 640 360\n")) << "the screen it was recorded on";
    EXPECT_TRUE(JournalText(7, {}).starts_with("journal 7\n")) << "the period's screen goes unsaid";
    EXPECT_NE(text.find("\nat 5 key-down Esc\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nat 6 char 32\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\naudio opened\naudio refused\n"), std::string::npos) << text;
    // Each backslash of the value is doubled, so its \x41 stays four characters and is not read as
    // an A. CR, LF, 7F and 01 become \x0D, \x0A, \x7F and \x01, while '#' and the byte E9 are
    // written unchanged.
    EXPECT_NE(text.find("=C:\\\\x41\\\\\\\\\\x0D\\x0Aquit\\x0A#\\x7F\\x01\xe9\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\nat 4294967295 tick 2\njournal-end\n")) << text;
    const auto c = Parse(text);
    // Two more than the entries, for the 'journal' line in front and the 'journal-end' line
    // behind; hence entry i is command i + 1 below.
    ASSERT_EQ(c.size(), entries.size() + 2);
    EXPECT_EQ(c.back().kind, K::JournalEnd);
    EXPECT_EQ(c[0].kind, K::JournalStart);
    EXPECT_EQ(c[0].number, 1797353270u);
    EXPECT_EQ(c[0].point.x, 640);
    EXPECT_EQ(c[0].point.y, 360);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& want = entries[i];
        const Entry& got = c[i + 1].entry;
        EXPECT_EQ(c[i + 1].kind, K::JournalEntry);
        // Equal text alone would not notice a field that the writer leaves out, so the fields are
        // compared one by one as well. A setting's section and key are compared through this text.
        EXPECT_EQ(JournalLine(got), JournalLine(want));
        EXPECT_EQ(got.kind, want.kind) << JournalLine(want);
        EXPECT_EQ(got.ms, want.ms) << JournalLine(want);
        EXPECT_EQ(got.seconds, want.seconds) << JournalLine(want);
        EXPECT_EQ(got.timer, want.timer) << JournalLine(want);
        EXPECT_EQ(got.value, want.value) << JournalLine(want);
        EXPECT_EQ(got.opened, want.opened) << JournalLine(want);
        EXPECT_EQ(got.input.kind, want.input.kind) << JournalLine(want);
        EXPECT_EQ(got.input.x, want.input.x) << JournalLine(want);
        EXPECT_EQ(got.input.y, want.input.y) << JournalLine(want);
        EXPECT_EQ(got.input.button, want.input.button) << JournalLine(want);
        EXPECT_EQ(got.input.virtualKey, want.input.virtualKey) << JournalLine(want);
        EXPECT_EQ(got.input.character, want.input.character) << JournalLine(want);
        EXPECT_EQ(got.input.window, want.input.window) << JournalLine(want);
    }
}

}  // namespace
}  // namespace script
