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

std::vector<Entry> entriesToSave;  // this run's results not yet in the file, oldest first
ProfileUpdate lastFailure = ProfileUpdate::Done;  // why the last save of the table failed
bool failureNoticeDue = false;
bool failureNoticeGiven = false;

void MakeKey(char* key, int size, int entry) { wsprintf(key, size, "HighScore%d", entry + 1); }

Entry ReadEntry(int i) {
    char key[16];
    MakeKey(key, sizeof key, i);
    char value[VALUE_BUFFER];
    GetPrivateProfileString(SETTINGS_SECTION, key, HIGH_SCORE_DEFAULT, value, sizeof value, SETTINGS_FILE);
    const HighScoreValue scanned = ScanHighScoreValue(value);
    Entry e;
    if (scanned.hasScore) e.score = static_cast<uword>(scanned.score & 0xFFFF);
    // No readable stage number counts as stage 1.
    e.stage = scanned.hasStage ? static_cast<word>(scanned.stage - 1) : 0;
    if (scanned.hasName) e.name = scanned.name;
    return e;
}

// A score of 0 never enters the table, so such an entry is a place nobody took:
// a key missing, or a line that could not be read. The entries read close up
// over it in their own order, so a new result is placed by the scores above it.
Table ReadTable() {
    Table t;
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) t[i] = ReadEntry(i);
    std::stable_partition(t.begin(), t.end(), [](const Entry& e) { return e.score != 0; });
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

void PutInMemory(const Table& t) {
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        game.highScores[i] = t[i].score;
        game.highStages[i] = t[i].stage;
        std::strncpy(game.highNames[i], t[i].name.c_str(), HIGH_NAME_SIZE - 1);
        game.highNames[i][HIGH_NAME_SIZE - 1] = '\0';
    }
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

// White space, an optional sign and at least one digit, clamped to [low, high].
bool ScanNumber(std::string_view v, std::size_t& p, int low, int high, int* out) {
    std::size_t q = p;
    while (q < v.size() && IsSpace(v[q])) ++q;
    bool negative = false;
    if (q < v.size() && (v[q] == '-' || v[q] == '+')) negative = v[q++] == '-';
    if (q >= v.size() || !std::isdigit(static_cast<unsigned char>(v[q]))) return false;
    std::int64_t n = 0;
    while (q < v.size() && std::isdigit(static_cast<unsigned char>(v[q])))
        n = std::min<std::int64_t>(n * 10 + (v[q++] - '0'), std::int64_t{1} << 32);
    *out = static_cast<int>(std::clamp<std::int64_t>(negative ? -n : n, low, high));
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
    // A score is a 16-bit word however it was written; the stage is held less one in a signed word.
    if (!ScanNumber(value, p, -32768, 65535, &out.score)) return out;
    out.hasScore = true;
    SkipSpacesAndCommas(value, p);
    if (!ScanNumber(value, p, -32767, 32768, &out.stage)) return out;
    out.hasStage = true;
    SkipSpacesAndCommas(value, p);
    if (p >= value.size()) return out;
    out.hasName = true;
    out.name = value.substr(p);
    return out;
}

std::string StoredHighScoreName(unsigned short score, short stage, std::string_view name) {
    std::string kept;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') kept += c;
    // Written, read back as the file gives values (blanks around it trimmed, at
    // most 255 characters) and scanned, until that changes nothing more: a cut
    // can leave blanks at the end that the next reading would trim.
    while (true) {
        char prefix[32];
        wsprintf(prefix, sizeof prefix, "%d,%d,", score, stage + 1);
        std::string value = prefix + kept;
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
        value.resize(std::min<std::size_t>(value.size(), VALUE_BUFFER - 1));
        const HighScoreValue scanned = ScanHighScoreValue(value);
        std::string back = scanned.hasName ? scanned.name : std::string();
        if (back == kept) return kept;
        kept = std::move(back);
    }
}

void LoadSettings() {
    ReadPrivateProfile(SETTINGS_FILE, [] {
        char autoCursor[AUTO_CURSOR_BUFFER];
        GetPrivateProfileString(SETTINGS_SECTION, "AutoCursor", "On", autoCursor, sizeof autoCursor, SETTINGS_FILE);
        game.autoCursor = std::strcmp(autoCursor, "Off") != 0 ? 1 : 0;  // only "Off", exactly, turns it off
        game.soundFlags = static_cast<uword>(GetPrivateProfileInt(SETTINGS_SECTION, "Sound", DEFAULT_SOUND, SETTINGS_FILE));
        PutInMemory(ReadTable());
    });
    entriesToSave.clear();  // a run's own results begin here
}

void HighScoreEntered(int index) {
    if (index < 0 || index >= HIGH_SCORE_ENTRIES) return;
    char* name = game.highNames[index];
    const std::string stored = StoredHighScoreName(game.highScores[index], game.highStages[index], name);
    std::strncpy(name, stored.c_str(), HIGH_NAME_SIZE - 1);
    name[HIGH_NAME_SIZE - 1] = '\0';
    entriesToSave.push_back(Entry{game.highScores[index], game.highStages[index], name});
}

bool HighScoresChanged() { return !entriesToSave.empty(); }

void SaveHighScores() {
    Table merged;
    const ProfileUpdate result = UpdatePrivateProfile(SETTINGS_FILE, [&merged] {
        merged = ReadTable();
        // Each of this run's entries goes in once, by what it is, never by
        // matching an equal entry the file may hold from another run.
        for (const Entry& e : entriesToSave) Insert(merged, e);
        for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) WriteEntry(i, merged[i]);
    });
    lastFailure = result;
    if (result == ProfileUpdate::Done) {
        entriesToSave.clear();
        PutInMemory(merged);
    } else if (!failureNoticeGiven) {
        failureNoticeDue = true;
    }
}

bool TakeSaveFailureNotice() {
    if (!failureNoticeDue) return false;
    failureNoticeDue = false;
    failureNoticeGiven = true;
    return true;
}

ProfileUpdate LastSaveFailure() { return lastFailure; }

int UnsavedResults() { return static_cast<int>(entriesToSave.size()); }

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
