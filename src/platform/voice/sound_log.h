#pragma once

#include <string>

// Writes every note queued since start-up, one "note length" pair a line,
// "rest length" for note 0. False when the file cannot be written.
bool WriteSoundLog(const std::string& path);
