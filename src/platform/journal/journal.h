// The journal of a game: everything from outside the program that can change
// it, in the order the program took it. A recording keeps it; a replay hands
// the program exactly those things in that order, whatever the real clock does.
//
// The window system asks the journal at each of its decisions: which input
// comes next, which timer fires, what the clock's seconds are, what the
// settings file holds, whether the sound device opens. Posted messages and
// paints follow from these and are not kept.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/win.h"

namespace journal {

struct Entry {
    enum class Kind { Seconds, Setting, Input, Tick, Audio };
    Kind kind = Kind::Seconds;
    DWORD ms = 0;                  // Input, Tick: the platform clock when the loop took it
    DWORD seconds = 0;             // Seconds: what the game was told
    backend::InputEvent input{};   // Input
    UINT timer = 0;                // Tick: the timer's id
    std::string section, key;      // Setting
    std::optional<std::string> value;  // Setting: nullopt when the key was not there
    bool opened = false;           // Audio: the sound device opened
};

// Where a replay's entries come from (the scripted runner).
class Source {
public:
    virtual ~Source() = default;
    // True while the journal decides: input and timers come only from it.
    virtual bool Deciding() = 0;
    // True from the first journal line on: the settings file is read from
    // the journal and never written.
    virtual bool HoldsSettings() = 0;
    // The next entry, or nullptr when the script's next line is no journal entry.
    virtual const Entry* Next() = 0;
    virtual void Take() = 0;
    // Moves the virtual clock to a recorded millisecond (never backwards).
    virtual void SetClock(DWORD ms) = 0;
};

void SetSource(Source* source);  // nullptr: no replay
bool Replaying();                // a source is set and decides

// Recording: starts an empty journal whose entries the hooks below add.
void StartRecording();
void StopRecording();
const std::vector<Entry>& Recorded();

// The hooks of the window system and the profile services.

// The seconds the game is told: `live` when the journal does not decide.
DWORD Seconds(DWORD live);
// A setting as the game reads it: `live` unless a replay holds the settings.
std::optional<std::string> Setting(std::string_view section, std::string_view key, std::optional<std::string_view> live);
// False while a replay holds the settings: nothing may be written to a file.
bool SettingsWritable();
// In such a replay a write is kept in memory for the game's later reads
// (true); otherwise false and the caller writes the file.
bool KeepSetting(std::string_view section, std::string_view key, const char* value);
// Whether the sound device opened: in a replay the journal's answer, without
// asking any device; otherwise what `open` answers.
bool AudioOpened(const std::function<bool()>& open);
// In a replay: the next input if the journal says input comes next (the
// clock then shows when it was taken).
bool TakeInput(backend::InputEvent* event);
void InputTaken(const backend::InputEvent& event, DWORD nowMs);
// In a replay: the next entry if it is of `kind`; Take moves past it (and the
// clock to its millisecond).
const Entry* NextOf(Entry::Kind kind);
void Take(const Entry& entry);
void TickTaken(UINT id, DWORD nowMs);

}  // namespace journal
