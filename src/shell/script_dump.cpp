// The game state as a scripted run's `dump` writes it: every GameState field
// under its own name, and what the shell shows (cursor, focus, timers, the Game
// menu, the open dialog and the help topic).
#include "shell/script_dump.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "platform/inspect.h"
#include "rules/game_state.h"
#include "shell/keyboard_play.h"
#include "shell/shell_state.h"

namespace {

// Builds JSON by appending to text. One flag is enough for brackets nested to any depth: Open sets
// it, so the first item inside gets no comma, and Close clears it, so whatever follows the bracket
// gets one. Open, Number(1), Number(2), Close with square brackets gives [1,2]. Nothing is
// checked: the caller pairs the brackets and writes a key before each value in an object.
class Json {
public:
    std::string text;

    // Two fields in a row, a with 1 and b with 2, come out as "a":1,"b":2: the comma goes before
    // the second key, none after a colon.
    void Key(const char* name) {
        Comma();
        Quote(name);
        text += ':';
        first_ = true;  // the value follows without a comma
    }
    void Number(long v) {
        Comma();
        text += std::to_string(v);
    }
    void Null() {
        Comma();
        text += "null";
    }
    void Bool(bool v) {
        Comma();
        text += v ? "true" : "false";
    }
    void String(std::string_view s) {
        Comma();
        Quote(s);
    }
    void Open(char bracket) {
        Comma();
        text += bracket;
        first_ = true;
    }
    // Clearing the flag matters after an empty list too: Open left it set, and the next value
    // would otherwise follow [] without a comma.
    void Close(char bracket) {
        text += bracket;
        first_ = false;
    }
    // Each element is converted to long, so one template serves arrays of different integer types.
    template <typename T>
    void Numbers(const char* name, const T* values, int count) {
        Key(name);
        Open('[');
        for (int i = 0; i < count; ++i) Number(values[i]);
        Close(']');
    }
    void Field(const char* name, long v) {
        Key(name);
        Number(v);
    }

private:
    // Must run exactly once before each key or value, since it also marks the place as no longer
    // the first.
    void Comma() {
        if (!first_) text += ',';
        first_ = false;
    }
    // The window system's text is Windows-1252: a byte above 127 is written as
    // the character it stands for, so that the dump is always valid UTF-8.
    void Quote(std::string_view s) {
        text += '"';
        // Taken as unsigned, because a plain char may be signed: byte 0xE9 would then be negative
        // and count as a control character.
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                text += '\\';
                text += static_cast<char>(c);
            } else if (c == '\t') {
                text += "\\t";
            } else if (c == '\n') {
                text += "\\n";
            } else if (c < 0x20 || c >= 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(gdi::UnicodeOfWindows1252(c)));
                text += escaped;
            } else {
                text += static_cast<char>(c);
            }
        }
        text += '"';
    }
    bool first_ = true;
};

// Columns on the outside, rows inside, as game.board is indexed: element [3][2] of the dump is
// column 3, row 2, given as the pair [piece, marks].
void WriteBoard(Json& j) {
    j.Key("board");
    j.Open('[');
    for (const auto& column : game.board) {
        j.Open('[');
        for (const Cell& cell : column) {
            j.Open('[');
            j.Number(cell.piece);
            j.Number(cell.marks);
            j.Close(']');
        }
        j.Close(']');
    }
    j.Close(']');
}

// The flows carry no number of their own; a flow is known by its position, which is that in
// game.flows.
void WriteFlows(Json& j) {
    j.Key("flows");
    j.Open('[');
    for (const Flow& f : game.flows) {
        j.Open('{');
        j.Field("headCol", f.headCol);
        j.Field("headRow", f.headRow);
        j.Field("startCol", f.startCol);
        j.Field("startRow", f.startRow);
        j.Field("passCol", f.passCol);
        j.Field("passRow", f.passRow);
        j.Field("direction", f.direction);
        j.Field("spillStage", f.spillStage);
        j.Close('}');
    }
    j.Close(']');
}

// Three parallel lists: the same position in each belongs to the same result. Stages are held from
// 0, so a 0 here is stage 1.
void WriteTable(Json& j) {
    j.Numbers("highScores", game.highScores, HIGH_SCORE_ENTRIES);
    j.Numbers("highStages", game.highStages, HIGH_SCORE_ENTRIES);
    j.Key("highNames");
    j.Open('[');
    for (const char* name : game.highNames) j.String(name);
    j.Close(']');
}

void WritePlacements(Json& j) {
    j.Key("placements");
    j.Open('[');
    // The count is brought into the array's range before it is used as a bound: -1 gives an empty
    // list, and anything above PLACEMENT_ROOM gives PLACEMENT_ROOM entries. WriteGameState writes
    // the count itself unchanged, so an odd value still shows.
    const int count = game.placementCount < 0 ? 0 : game.placementCount > PLACEMENT_ROOM ? PLACEMENT_ROOM : game.placementCount;
    for (int i = 0; i < count; ++i) {
        j.Open('[');
        j.Number(game.placements[i].col);
        j.Number(game.placements[i].row);
        j.Number(game.placements[i].piece);
        j.Close(']');
    }
    j.Close(']');
}

// The fields are listed by hand, each under its member name: a field added to GameState appears in
// the dump only once it is written here too.
void WriteGameState(Json& j) {
    WriteBoard(j);
    WriteFlows(j);
    j.Field("flowsRunning", game.flowsRunning);
    j.Field("passCount", game.passCount);
    j.Field("pendingPassMask", game.pendingPassMask);
    j.Numbers("movedThisTick", game.movedThisTick, FLOW_COLOURS);
    j.Field("startDelay", game.startDelay);
    j.Field("cellProgress", game.cellProgress);
    j.Field("accelerated", game.accelerated);
    j.Field("stage", game.stage);
    j.Field("score", game.score);
    j.Field("bestScore", game.bestScore);
    WriteTable(j);
    j.Numbers("queue", game.queue, QUEUE_LENGTH);
    j.Field("queueScroll", game.queueScroll);
    j.Field("settingUp", game.settingUp);
    j.Field("flightReady", game.flightReady);
    WritePlacements(j);
    j.Field("placementCount", game.placementCount);
    j.Field("placementIndex", game.placementIndex);
    j.Field("flightPiece", game.flightPiece);
    j.Field("flightTargetX", game.flightTargetX);
    j.Field("flightTargetY", game.flightTargetY);
    j.Field("flightX", game.flightX);
    j.Field("flightY", game.flightY);
    j.Field("flightStepX", game.flightStepX);
    j.Field("flightStepY", game.flightStepY);
    j.Field("flightSteps", game.flightSteps);
    j.Field("flightStartX", game.flightStartX);
    j.Field("flightStartY", game.flightStartY);
    j.Field("paused", game.paused);
    j.Field("soundFlags", game.soundFlags);
    j.Field("autoCursor", game.autoCursor);
    j.Field("helpMode", game.helpMode);
    j.Field("mouseX", game.mouseX);
    j.Field("mouseY", game.mouseY);
}

// Cursors are told apart by comparing handles with those the shell holds, so the current cursor
// must be one of these to get a name; another one gives "other".
std::string CursorName(HCURSOR c) {
    if (!c) return "none";
    if (c == shell.arrowCursor) return "arrow";
    if (c == shell.waitCursor) return "wait";
    if (c == shell.ringCursor) return "ring";
    if (c == shell.noEntryCursor) return "noEntry";
    // The number in the name is the piece's own value, the same one the board and the queue show.
    for (int piece = PIECE_HORIZONTAL; piece <= PIECE_CROSS; ++piece)
        if (c == shell.pieceCursors[piece]) return "piece" + std::to_string(piece);
    return "other";
}

// A button or field that has the focus leads to the window it sits in. Null comes back as null.
HWND TopLevel(HWND w) {
    while (w && GetParent(w)) w = GetParent(w);
    return w;
}

// The answer "none" has two meanings: no window has the focus, or the one that has it matches none
// of these tests.
std::string FocusName() {
    HWND top = TopLevel(GetFocus());
    if (!top) return "none";
    if (top == shell.mainWindow) return "main";
    if (top == shell.nextWindow) return "next";
    if (IsMessageBox(top)) return "messagebox";
    // A template number of 0 means that the window is not a dialog, and the tests go on.
    if (int id = GetDialogTemplateId(top)) return "dialog:" + std::to_string(id);
    if (top == help::HelpWindow()) return "help";
    return "none";
}

void WriteTimers(Json& j) {
    j.Key("timers");
    j.Open('[');
    // Once the main window is gone the list is written empty, so the key is still there for a
    // reader of the dump.
    if (IsWindow(shell.mainWindow)) {
        for (const auto& [id, period] : user::WindowTimers(shell.mainWindow)) {
            j.Open('[');
            j.Number(id);
            j.Number(period);
            j.Close(']');
        }
    }
    j.Close(']');
}

// Item i of a menu as [command, text, whether its state has `flag`];
// nothing for a separator.
void WriteMenuItem(Json& j, HMENU menu, int i, UINT flag) {
    // For an item that opens a submenu GetMenuItemID gives -1, not a command, which is why
    // WriteOptionItems enters submenus before it comes here.
    const UINT id = GetMenuItemID(menu, i);
    if (id == 0) return;
    char text[64];
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    j.Open('[');
    j.Number(id);
    j.String(text);
    // Any bit shared with `flag` makes this true; the caller chooses what it means.
    j.Bool(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & flag);
    j.Close(']');
}

void WriteGameMenu(Json& j) {
    j.Key("menu");
    j.Open('[');
    // The Game menu is the first popup of the bar. Without a main window the count below is 0 and
    // the list stays empty.
    HMENU gameMenu = IsWindow(shell.mainWindow) ? GetSubMenu(GetMenu(shell.mainWindow), 0) : nullptr;
    const int count = gameMenu ? GetMenuItemCount(gameMenu) : 0;
    // The third value is true for a greyed item, so a command that can be chosen shows false.
    for (int i = 0; i < count; ++i) WriteMenuItem(j, gameMenu, i, MF_GRAYED);
    j.Close(']');
}

// Each command of the Option menu, those of its submenus too, as
// [command, text, checked].
void WriteOptionItems(Json& j, HMENU menu) {
    const int count = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        // The submenu's commands go into the same list at this point, with no bracket of their
        // own, so the dump does not show the nesting.
        if (HMENU sub = GetSubMenu(menu, i)) {
            WriteOptionItems(j, sub);
            continue;
        }
        WriteMenuItem(j, menu, i, MF_CHECKED);
    }
}

// The dialog on top: the one that is active, or the one a message box was opened from.
int OpenDialog() {
    // Each step goes from a window to its owner; 0 comes back when no window on the way is a
    // dialog, and WriteShell turns that into null.
    for (HWND w = GetActiveWindow(); w; w = GetOwner(w))
        if (int id = GetDialogTemplateId(w)) return id;
    return 0;
}

// The outer rectangles on the screen, [left, top, right, bottom], null for a window not there.
void WriteWindows(Json& j) {
    j.Key("windows");
    j.Open('{');
    for (const auto& [name, w] : {std::pair{"main", shell.mainWindow}, std::pair{"next", shell.nextWindow}}) {
        // Written before the window is tested, so both names appear whether or not their windows
        // exist.
        j.Key(name);
        RECT r{};
        if (!IsWindow(w) || !GetWindowRect(w, &r)) {
            j.Null();
            continue;
        }
        j.Open('[');
        // Right and bottom lie one past the last pixel: the width is right less left.
        for (long v : {r.left, r.top, r.right, r.bottom}) j.Number(v);
        j.Close(']');
    }
    j.Close('}');
}

void WriteShell(Json& j) {
    j.Key("shell");
    j.Open('{');
    j.Key("cursor");
    j.String(CursorName(GetCursor()));
    j.Key("focus");
    j.String(FocusName());
    WriteTimers(j);
    WriteGameMenu(j);
    j.Key("dialog");
    if (int id = OpenDialog())
        j.Number(id);
    else
        j.Null();
    // The text of a message box that has the focus, as the box shows it (its lines as wrapped).
    j.Key("message");
    // The focus is normally on one of the box's buttons, so the box itself is found by climbing
    // from there.
    HWND box = TopLevel(GetFocus());
    // A message box keeps its text in the control numbered -1.
    if (box && IsMessageBox(box))
        j.String(GetWindowTextString(GetDlgItem(box, -1)));
    else
        j.Null();
    j.Key("help");
    // Three cases share this key: a negative topic is written as null, 0 as "index", and any other
    // as its number.
    const int topic = help::HelpTopicShown();
    if (topic < 0)
        j.Null();
    else if (topic == 0)
        j.String("index");
    else
        j.Number(topic);
    WriteWindows(j);
    j.Key("optionMenu");
    j.Open('[');
    // The Option menu is the second popup. A null menu counts no items and gives an empty list.
    WriteOptionItems(j, IsWindow(shell.mainWindow) ? GetSubMenu(GetMenu(shell.mainWindow), 1) : nullptr);
    j.Close(']');
    j.Key("selector");
    int column = 0, row = 0;
    // The square is written only when the call returns true; the zeros set above never stand for a
    // selector at column 0, row 0.
    if (SelectorSquare(column, row)) {
        j.Open('[');
        j.Number(column);
        j.Number(row);
        j.Close(']');
    } else {
        j.Null();
    }
    j.Close('}');
}

}  // namespace

// The game's fields stand directly in the outer object and the window side under "shell". A new
// writer starts for each call, so nothing carries over from an earlier dump.
std::string GameStateJson() {
    Json j;
    j.Open('{');
    WriteGameState(j);
    WriteShell(j);
    j.Close('}');
    return j.text;
}

// Gives the handle as the shell holds it, without asking whether the window still exists;
// WriteWindows makes that test for itself.
HWND ScriptWindow(std::string_view name) {
    if (name == "main") return shell.mainWindow;
    if (name == "next") return shell.nextWindow;
    return nullptr;
}
