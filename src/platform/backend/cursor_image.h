// A cursor's picture, as the window system hands it to a back end that draws
// the cursor itself.
#pragma once

#include <cstdint>

namespace backend {

// Bit 31 of a mask row is the leftmost pixel. Screen = (screen AND andMask)
// XOR xorMask, per pixel: and 1 / xor 0 transparent, 0 / 0 black, 0 / 1
// white, 1 / 1 inverted.
struct CursorImage {
    int hotX = 0;
    int hotY = 0;
    std::uint32_t andMask[32] = {};
    std::uint32_t xorMask[32] = {};
};

}  // namespace backend
