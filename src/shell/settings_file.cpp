// The settings file: the two settings and the table of the five best results,
// in section "Floxar" of "Kavrel.ini", through the profile services.
#include "shell/settings_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win.h"
#include "rules/game_state.h"
#include "shell/player_options.h"

namespace {

constexpr const char* HIGH_SCORE_DEFAULT = "0,1,";
constexpr int VALUE_BUFFER = 256;       // a value is read as at most 255 characters
constexpr int AUTO_CURSOR_BUFFER = 30;  // at most 29
constexpr int DEFAULT_SOUND = SOUND_MUSIC | SOUND_EFFECTS;

struct Entry {
    uword score = 0;
    word stage = 0;  // from 0, as in the game record
    std::string name;
    bool operator==(const Entry&) const = default;
};
using Table = std::array<Entry, HIGH_SCORE_ENTRIES>;

Table knownTable;                 // the table as last read from or written to the file
std::vector<Entry> entriesOfRun;  // every result this run added, oldest first

void MakeKey(char* key, int size, int entry) { wsprintf(key, size, "HighScore%d", entry + 1); }

Entry ReadEntry(int i) {
    char key[16];
    MakeKey(key, sizeof key, i);
    char value[VALUE_BUFFER];
    GetPrivateProfileString(SETTINGS_SECTION, key, HIGH_SCORE_DEFAULT, value, sizeof value, SETTINGS_FILE);
    const HighScoreValue scanned = ScanHighScoreValue(value);
    Entry e;
    if (scanned.hasScore) e.score = static_cast<uword>(scanned.score);
    // No readable stage number counts as stage 1.
    e.stage = scanned.hasStage ? static_cast<word>(scanned.stage - 1) : 0;
    if (scanned.hasName) e.name = scanned.name;
    return e;
}

Table ReadTable() {
    Table t;
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) t[i] = ReadEntry(i);
    return t;
}

void WriteEntry(int i, const Entry& e) {
    char key[16];
    MakeKey(key, sizeof key, i);
    // The score as a signed 16-bit number: 32768 and above are written negative.
    char value[HIGH_NAME_SIZE + 32];
    wsprintf(value, sizeof value, "%d,%d,%s", e.score, e.stage + 1, e.name.c_str());
    WritePrivateProfileString(SETTINGS_SECTION, key, value, SETTINGS_FILE);
}

Table TableInMemory() {
    Table t;
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) t[i] = Entry{game.highScores[i], game.highStages[i], game.highNames[i]};
    return t;
}

void PutInMemory(const Table& t) {
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        game.highScores[i] = t[i].score;
        game.highStages[i] = t[i].stage;
        std::strncpy(game.highNames[i], t[i].name.c_str(), HIGH_NAME_SIZE - 1);
        game.highNames[i][HIGH_NAME_SIZE - 1] = '\0';
    }
}

// Takes out of `from` one entry equal to each entry of `table`.
void RemoveEach(std::vector<Entry>& from, const Table& table) {
    for (const Entry& e : table)
        if (auto it = std::find(from.begin(), from.end(), e); it != from.end()) from.erase(it);
}

// The results added in memory since the file was last read or written.
void CollectNewEntries() {
    const Table now = TableInMemory();
    std::vector<Entry> added(now.begin(), now.end());
    RemoveEach(added, knownTable);
    entriesOfRun.insert(entriesOfRun.end(), added.begin(), added.end());
    knownTable = now;
}

// As a finished game enters the table: below every entry with the same score.
void Insert(Table& t, const Entry& e) {
    int i = 0;
    while (i < HIGH_SCORE_ENTRIES && !(t[i].score < e.score)) ++i;
    if (i == HIGH_SCORE_ENTRIES) return;
    for (int j = HIGH_SCORE_ENTRIES - 1; j > i; --j) t[j] = t[j - 1];
    t[i] = e;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// White space, an optional sign and at least one digit; too many digits wrap around.
bool ScanNumber(std::string_view v, std::size_t& p, int* out) {
    std::size_t q = p;
    while (q < v.size() && IsSpace(v[q])) ++q;
    bool negative = false;
    if (q < v.size() && (v[q] == '-' || v[q] == '+')) negative = v[q++] == '-';
    if (q >= v.size() || !std::isdigit(static_cast<unsigned char>(v[q]))) return false;
    std::uint32_t n = 0;
    while (q < v.size() && std::isdigit(static_cast<unsigned char>(v[q]))) n = n * 10 + static_cast<std::uint32_t>(v[q++] - '0');
    *out = static_cast<int>(negative ? 0u - n : n);
    p = q;
    return true;
}

void SkipSpacesAndCommas(std::string_view v, std::size_t& p) {
    while (p < v.size() && (v[p] == ' ' || v[p] == ',')) ++p;
}

}  // namespace

HighScoreValue ScanHighScoreValue(std::string_view value) {
    HighScoreValue out;
    std::size_t p = 0;
    if (!ScanNumber(value, p, &out.score)) return out;
    out.hasScore = true;
    SkipSpacesAndCommas(value, p);
    if (!ScanNumber(value, p, &out.stage)) return out;
    out.hasStage = true;
    SkipSpacesAndCommas(value, p);
    if (p >= value.size()) return out;
    out.hasName = true;
    out.name = value.substr(p);
    return out;
}

void LoadSettings() {
    char autoCursor[AUTO_CURSOR_BUFFER];
    GetPrivateProfileString(SETTINGS_SECTION, "AutoCursor", "On", autoCursor, sizeof autoCursor, SETTINGS_FILE);
    game.autoCursor = std::strcmp(autoCursor, "Off") != 0 ? 1 : 0;  // only "Off", exactly, turns it off
    game.soundFlags = static_cast<uword>(GetPrivateProfileInt(SETTINGS_SECTION, "Sound", DEFAULT_SOUND, SETTINGS_FILE));
    knownTable = ReadTable();
    entriesOfRun.clear();  // a run's own results begin here
    PutInMemory(knownTable);
}

bool HighScoresChanged() { return TableInMemory() != knownTable; }

void SaveHighScores() {
    CollectNewEntries();
    UpdatePrivateProfile(SETTINGS_FILE, [] {
        Table merged = ReadTable();
        std::vector<Entry> missing = entriesOfRun;
        RemoveEach(missing, merged);
        for (const Entry& e : missing) Insert(merged, e);
        for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) WriteEntry(i, merged[i]);
        PutInMemory(merged);
        knownTable = merged;
    });
}

void SaveAutoCursor() { WritePrivateProfileString(SETTINGS_SECTION, "AutoCursor", game.autoCursor ? "On" : "Off", SETTINGS_FILE); }

void SaveSound() {
    char value[8];
    wsprintf(value, sizeof value, "%d", game.soundFlags);
    WritePrivateProfileString(SETTINGS_SECTION, "Sound", value, SETTINGS_FILE);
}

void LoadPlayerOptions() {
    char marks[AUTO_CURSOR_BUFFER];
    GetPrivateProfileString(SETTINGS_SECTION, "ColourMarks", "Off", marks, sizeof marks, SETTINGS_FILE);
    options.colourMarks = std::strcmp(marks, "On") == 0;
    const UINT volume = GetPrivateProfileInt(SETTINGS_SECTION, "Volume", VOLUME_FULL, SETTINGS_FILE);
    options.volume = volume > VOLUME_FULL ? VOLUME_FULL : static_cast<int>(volume);
    options.unmutedVolume = options.volume > 0 ? options.volume : VOLUME_FULL;
}

void SaveVolume() {
    char value[8];
    wsprintf(value, sizeof value, "%d", options.volume);
    WritePrivateProfileString(SETTINGS_SECTION, "Volume", value, SETTINGS_FILE);
}

void SaveColourMarks() { WritePrivateProfileString(SETTINGS_SECTION, "ColourMarks", options.colourMarks ? "On" : "Off", SETTINGS_FILE); }
