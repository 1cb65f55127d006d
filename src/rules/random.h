// The random source: a 32-bit linear congruential state giving 15-bit values.
// Inline, so that a hot loop can keep the state in a register (RandomStream).
#pragma once

#include <cstdint>

namespace random_detail {
inline std::uint32_t state;
constexpr std::uint32_t MUL = 22695477u, ADD = 1u;
constexpr unsigned Scaled(std::uint32_t s, unsigned n) { return ((s >> 16) & 0x7FFFu) * n >> 15; }
}  // namespace random_detail

inline void SeedRandom(std::uint16_t seed) { random_detail::state = seed; }  // low half; the high half becomes 0
// The whole state, for a caller that tries a line of play and goes back.
inline std::uint32_t RandomState() { return random_detail::state; }
inline void RestoreRandomState(std::uint32_t state) { random_detail::state = state; }

inline int NextRandom() {  // 0..32767
    random_detail::state = random_detail::state * random_detail::MUL + random_detail::ADD;  // wraps modulo 2^32
    return static_cast<int>((random_detail::state >> 16) & 0x7FFF);
}

inline int RandomChoice(int n) { return static_cast<int>(random_detail::Scaled(random_detail::state = random_detail::state * random_detail::MUL + random_detail::ADD, static_cast<unsigned>(n))); }  // one draw scaled to 0..n-1

// The same sequence with the state held locally; Commit hands it back.
// Held as u = 4 x state + C modulo 2^34, a step is one multiplication,
// u' = MUL x u, with no addition to wait for: C x (MUL - 1) / 4 = ADD
// modulo 2^32 makes it the same step. Both draws of a pair come straight
// from u, the second does not wait for the first.
class RandomStream {
public:
    RandomStream() : u_(4 * std::uint64_t{random_detail::state} + C) {}
    void Commit() const { random_detail::state = State(u_); }
    // Two consecutive draws, scaled to 0..n1-1 and 0..n2-1.
    void Pair(unsigned n1, unsigned& first, unsigned n2, unsigned& second) {
        const std::uint64_t a = u_ * random_detail::MUL;
        u_ *= MUL2;
        first = random_detail::Scaled(State(a), n1);
        second = random_detail::Scaled(State(u_), n2);
    }

private:
    static constexpr std::uint64_t C = 991881029u;
    static constexpr std::uint64_t MUL2 = std::uint64_t{random_detail::MUL} * random_detail::MUL;  // two steps; modulo 2^34, not 2^32
    static_assert(static_cast<std::uint32_t>(C * ((random_detail::MUL - 1) / 4)) == random_detail::ADD);
    static constexpr std::uint32_t State(std::uint64_t u) { return static_cast<std::uint32_t>((u - C) >> 2); }  // bits 2..33

    std::uint64_t u_;  // only its low 34 bits count
};
