// The random source: a 32-bit linear congruential state giving 15-bit values.
#pragma once

#include <cstdint>

void SeedRandom(std::uint16_t seed);  // low half of the state; the high half becomes 0
int NextRandom();                     // 0..32767
int RandomChoice(int n);              // one draw scaled to 0..n-1
