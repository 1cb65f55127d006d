#pragma once

#include <string>
#include <string_view>

#include "platform/win.h"

inline constexpr const char* SETTINGS_FILE = "Kavrel.ini";
inline constexpr const char* SETTINGS_SECTION = "Floxar";

void LoadSettings();

// Called when a finished game has taken entry `index` of the table and its
// name has been copied there: the name becomes what the file will give back
// for it, and the entry is this run's to save, once.
void HighScoreEntered(int index);

// Writes all five entries in one replacement of the file. The file's own table
// is read first, under the file's lock, and this run's entries not yet saved
// are put in their places, so that two copies running at once keep each
// other's results; the merged table becomes the one in memory. When the file
// cannot be written now, the table in memory stays, and so do the entries to
// save: the next save writes them.
void SaveHighScores();
// True when the table in memory holds a result not yet written.
bool HighScoresChanged();
// How many of this run's results are not yet written.
int UnsavedResults();
// True the first time in a run that a save of the table failed, and never
// again: the player is told once.
bool TakeSaveFailureNotice();
// Why the last save of the table failed (Done when it did not).
ProfileUpdate LastSaveFailure();

// The Settings dialog's two values.
void SaveAutoCursor();
void SaveSound();

// One "HighScore%d" value read by the table's scan rule: score, a run of
// spaces and commas, stage, another run, then the rest as the name. The scan
// stops at the first part it cannot read; what it did not reach stays unset.
// Numbers out of range are clamped to what the table's 16-bit words hold.
struct HighScoreValue {
    bool hasScore = false;
    int score = 0;  // as written, -32768 to 65535: a negative number is the score's 16-bit pattern
    bool hasStage = false;
    int stage = 0;  // counted from 1, -32767 to 32768
    bool hasName = false;
    std::string name;
};
HighScoreValue ScanHighScoreValue(std::string_view value);

// The name as the file gives it back once written with that score and stage:
// no trailing blanks, no leading spaces or commas, no control characters, and
// no longer than the 255 characters a value is read as.
std::string StoredHighScoreName(unsigned short score, short stage, std::string_view name);

// The options this version adds (shell/player_options.h), read once at start
// and each written when the player changes it.
void LoadPlayerOptions();
void SaveColourMarks();
void SaveVolume();
