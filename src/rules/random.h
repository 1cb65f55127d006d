// The random source: a 32-bit linear congruential state giving 15-bit values.
// Inline, so that a hot loop can keep the state in a register (RandomStream).
#pragma once

#include <cstdint>

namespace random_detail {
inline std::uint32_t state;
constexpr std::uint32_t MUL = 22695477u, ADD = 1u;
// Two steps at once: the second draw of a pair does not wait for the first.
constexpr std::uint32_t MUL2 = MUL * MUL, ADD2 = MUL * ADD + ADD;
constexpr int Scaled(std::uint32_t s, int n) { return static_cast<int>(((s >> 16) & 0x7FFFu) * static_cast<std::uint32_t>(n) >> 15); }
}  // namespace random_detail

inline void SeedRandom(std::uint16_t seed) { random_detail::state = seed; }  // low half; the high half becomes 0

inline int NextRandom() {  // 0..32767
    random_detail::state = random_detail::state * random_detail::MUL + random_detail::ADD;  // wraps modulo 2^32
    return static_cast<int>((random_detail::state >> 16) & 0x7FFF);
}

inline int RandomChoice(int n) { return random_detail::Scaled(random_detail::state = random_detail::state * random_detail::MUL + random_detail::ADD, n); }  // one draw scaled to 0..n-1

// The same sequence with the state held locally; Commit hands it back.
class RandomStream {
public:
    RandomStream() : state_(random_detail::state) {}
    void Commit() const { random_detail::state = state_; }
    // Two consecutive draws, scaled to 0..n1-1 and 0..n2-1.
    void Pair(int n1, int& first, int n2, int& second) {
        const std::uint32_t a = state_ * random_detail::MUL + random_detail::ADD;
        state_ = state_ * random_detail::MUL2 + random_detail::ADD2;
        first = random_detail::Scaled(a, n1);
        second = random_detail::Scaled(state_, n2);
    }

private:
    std::uint32_t state_;
};
