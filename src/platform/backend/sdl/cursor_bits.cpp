#include "platform/backend/sdl/cursor_bits.h"

namespace backend {

// Our masks say screen = (screen AND and) XOR xor. SDL's 1-bit cursors say:
// mask 0 data 0 transparent, 1/1 black, 1/0 white, 0/1 inverted where the
// system can (black where it cannot). So mask = NOT and, data = NOT (and XOR xor).
CursorBits SdlCursorBits(const CursorImage& image, int scale) {
    CursorBits bits;
    bits.side = 32 * scale;
    bits.hotX = image.hotX * scale;
    bits.hotY = image.hotY * scale;
    const int rowBytes = bits.side / 8;
    bits.data.assign(static_cast<std::size_t>(rowBytes) * bits.side, 0);
    bits.mask.assign(bits.data.size(), 0);
    for (int y = 0; y < bits.side; ++y) {
        const std::uint32_t andRow = image.andMask[y / scale];
        const std::uint32_t xorRow = image.xorMask[y / scale];
        for (int x = 0; x < bits.side; ++x) {
            const std::uint32_t bit = 1u << (31 - x / scale);
            const bool andBit = andRow & bit, xorBit = xorRow & bit;
            const std::size_t at = static_cast<std::size_t>(y) * rowBytes + x / 8;
            const auto pixel = static_cast<std::uint8_t>(0x80 >> (x % 8));
            if (!andBit) bits.mask[at] |= pixel;
            if (andBit == xorBit) bits.data[at] |= pixel;
        }
    }
    return bits;
}

}  // namespace backend
