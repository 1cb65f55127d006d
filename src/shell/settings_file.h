#pragma once

inline constexpr const char* SETTINGS_FILE = "Kavrel.ini";
inline constexpr const char* SETTINGS_SECTION = "Floxar";

void LoadSettings();
void SaveHighScores();
