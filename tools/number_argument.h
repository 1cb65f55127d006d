// A command-line number for the small tools: the whole word a decimal number
// from low to high.
#pragma once

#include <charconv>
#include <cstring>

inline bool ParseNumber(const char* text, long low, long high, long* out) {
    const char* end = text + std::strlen(text);
    auto [rest, error] = std::from_chars(text, end, *out);
    return error == std::errc() && rest == end && rest != text && *out >= low && *out <= high;
}
