// The scripted runner's language: one command a line, read in full before the
// program starts so that a typo on the last line costs no run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/journal/journal.h"
#include "platform/win.h"

namespace script {

// A key with the modifiers held around it, e.g. Ctrl+Shift+X.
struct KeyChord {
    std::vector<int> modifiers;  // VK_CONTROL, VK_MENU, VK_SHIFT in the order written
    int key = 0;
};

enum class ShotTarget { Main, Next, Screen };

struct Command {
    enum class Kind { Time, Wait, Move, Click, ScreenClick, Key, Type, Screenshot, Dump, SoundLog, Quit, JournalStart, JournalEntry, JournalEnd, EndDump, Close };
    Kind kind = Kind::Quit;
    int line = 0;
    DWORD number = 0;       // time: seconds; wait: milliseconds
    POINT point{0, 0};      // move, click, screen-click
    KeyChord chord;         // key
    std::string text;       // type: the characters; screenshot, dump, sound-log: the file
    ShotTarget target = ShotTarget::Screen;
    journal::Entry entry;   // journal lines (journal_lines.h)
};

struct ParseError {
    int line = 0;
    std::string message;
};

// False with *error filled at the first line that cannot be run.
bool ParseScript(std::string_view text, std::vector<Command>* commands, ParseError* error);

// "Enter", "Ctrl+N", "Alt+G", ...; false for a name that is no key.
bool ParseKeyChord(std::string_view name, KeyChord* chord);

}  // namespace script
