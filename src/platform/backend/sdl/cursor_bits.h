// A 32 x 32 cursor picture as the two 1-bit planes SDL makes a cursor from.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend/cursor_image.h"

namespace backend {

struct CursorBits {
    int side = 0;                    // 32 * scale pixels square
    int hotX = 0, hotY = 0;          // scaled hot spot
    std::vector<std::uint8_t> data;  // side / 8 bytes a row, leftmost pixel in the top bit
    std::vector<std::uint8_t> mask;
};

// Each picture pixel becomes a scale x scale block.
CursorBits SdlCursorBits(const CursorImage& image, int scale);

}  // namespace backend
