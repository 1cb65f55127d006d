#pragma once

#include <string>
#include <string_view>

inline constexpr const char* SETTINGS_FILE = "Kavrel.ini";
inline constexpr const char* SETTINGS_SECTION = "Floxar";

void LoadSettings();

// Writes all five entries. The file's own table is read first, under the
// file's lock, and the results this run added that it lacks are put in their
// places, so that two copies running at once keep each other's results; the
// merged table becomes the one in memory.
void SaveHighScores();
// True when the table in memory holds a result not yet written.
bool HighScoresChanged();

// The Settings dialog's two values.
void SaveAutoCursor();
void SaveSound();

// One "HighScore%d" value read by the table's scan rule: score, a run of
// spaces and commas, stage, another run, then the rest as the name. The scan
// stops at the first part it cannot read; what it did not reach stays unset.
struct HighScoreValue {
    bool hasScore = false;
    int score = 0;  // as written: a negative number is the score's 16-bit pattern
    bool hasStage = false;
    int stage = 0;  // counted from 1
    bool hasName = false;
    std::string name;
};
HighScoreValue ScanHighScoreValue(std::string_view value);

// The options this version adds (shell/player_options.h), read once at start
// and each written when the player changes it.
void LoadPlayerOptions();
void SaveColourMarks();
void SaveVolume();
