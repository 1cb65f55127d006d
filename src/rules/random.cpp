/*
 * Steps a 32-bit state and hands out bits 16 to 30, whole or scaled.
 */
#include "rules/random.h"

namespace {
std::uint32_t randomState;
}

void SeedRandom(std::uint16_t seed) { randomState = seed; }

int NextRandom() {
    randomState = randomState * 22695477u + 1u;  // wraps modulo 2^32
    return static_cast<int>((randomState >> 16) & 0x7FFF);
}

// For n = 7 a draw of 16384 gives 3.
int RandomChoice(int n) { return static_cast<int>(static_cast<std::uint32_t>(NextRandom()) * static_cast<std::uint32_t>(n) / 32768u); }
