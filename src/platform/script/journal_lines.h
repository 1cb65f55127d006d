// A journal in the scripted runner's language: `journal S [W H]` starts it
// (S: the clock's seconds at that moment; W x H: the screen it was recorded
// on, when not 640 x 480: a replay places the windows on the same), then one
// line for each thing the program took, in order, and `journal-end` closes it:
//   seconds S                    the game read the clock's seconds: S
//   setting SECTION KEY=VALUE    the game read a setting (KEY alone: not set)
//   audio opened|refused         the sound device opened, or refused to
//   at MS tick ID                the loop handed out timer ID's tick at MS
//   at MS move X Y               mouse moved to screen point (X, Y)
//   at MS down|up left|right X Y a button went down or up there
//   at MS double left|right X Y  a double click there
//   at MS key-down|key-up NAME   a key (the names of `key`, or vkN)
//   at MS char C                 a typed character (one character, or its code)
//   at MS focus-lost|focus-gained|close   the window lost or got the focus, or was closed
//   at MS focus-gained|close ID  the desktop gave top-level window ID the focus, or closed it
//   at MS window-moved ID X Y    the desktop moved window ID's outer top left to (X, Y)
//   at MS minimised|restored ID  the desktop minimised or restored window ID
// (ID: a top-level window's creation number, as a back end showing each
// window on its own names it.)
// MS is the platform clock in milliseconds when the loop took the line; it
// never goes back from one `at` line to the next.
// In SECTION, KEY and VALUE a backslash is written \\ and a control character
// (below 0x20, or 0x7F) \xHH, so that nothing read from a file can end the line.
// A journal without its `journal-end` was cut short: a replay refuses it.
// Between the two, `screenshot`, `dump`, `sound-log`, `end-dump` and `quit`
// may stand too; a line that lets the clock run (time, wait, input) may not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/script/script_parser.h"
#include "platform/journal/journal.h"

namespace script {

enum class JournalLineResult { NotOne, Parsed, Bad };

// Parses a journal line into *c (kind JournalStart, JournalEntry or JournalEnd); NotOne
// when `name` starts no journal line, Bad with *error filled.
JournalLineResult ParseJournalLine(std::string_view name, std::string_view line, const std::vector<std::string_view>& words,
                                   Command* c, std::string* error);

// One entry as a line (without the newline).
std::string JournalLine(const journal::Entry& entry);

// A whole journal: its `journal` line, a line for each entry, `journal-end`.
// The screen's size is written when it is not the period's 640 x 480.
std::string JournalText(DWORD startSeconds, const std::vector<journal::Entry>& entries, int screenWidth = 640, int screenHeight = 480);

}  // namespace script
