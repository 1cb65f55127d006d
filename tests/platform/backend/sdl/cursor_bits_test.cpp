// The cursor planes handed to SDL: each of the four mask pairs shows as SDL
// shows it, pixels land in the right bits, and scaling makes blocks.
#include <gtest/gtest.h>

#include "platform/backend/sdl/cursor_bits.h"

namespace {

bool Bit(const std::vector<std::uint8_t>& plane, int side, int x, int y) {
    return plane[static_cast<std::size_t>(y) * (side / 8) + x / 8] & (0x80 >> (x % 8));
}

// Row 0 holds, from the left: transparent, black, white, inverted, then transparent.
backend::CursorImage FourKinds() {
    backend::CursorImage image;
    for (auto& row : image.andMask) row = 0xFFFFFFFF;
    image.andMask[0] = 0x9FFFFFFF;  // pixels 1 and 2 opaque
    image.xorMask[0] = 0x30000000;  // pixels 2 (white) and 3 (inverted)
    image.hotX = 3;
    image.hotY = 5;
    return image;
}

TEST(CursorBits, EachMaskPairShowsAsSdlDrawsIt) {
    const auto bits = backend::SdlCursorBits(FourKinds(), 1);
    ASSERT_EQ(bits.side, 32);
    struct Case {
        int x;
        bool data, mask;
        const char* what;
    };
    for (const Case c : {Case{0, false, false, "transparent"}, Case{1, true, true, "black"}, Case{2, false, true, "white"},
                         Case{3, true, false, "inverted"}, Case{31, false, false, "transparent at the right edge"}}) {
        EXPECT_EQ(Bit(bits.data, 32, c.x, 0), c.data) << c.what;
        EXPECT_EQ(Bit(bits.mask, 32, c.x, 0), c.mask) << c.what;
    }
    EXPECT_FALSE(Bit(bits.mask, 32, 1, 1)) << "row 1 is all transparent";
}

TEST(CursorBits, ScalingMakesBlocksAndMovesTheHotSpot) {
    const auto bits = backend::SdlCursorBits(FourKinds(), 3);
    ASSERT_EQ(bits.side, 96);
    EXPECT_EQ(bits.hotX, 9);
    EXPECT_EQ(bits.hotY, 15);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x) {
            const int source = x / 3;
            EXPECT_EQ(Bit(bits.mask, 96, x, y), source == 1 || source == 2) << x << "," << y;
            EXPECT_EQ(Bit(bits.data, 96, x, y), source == 1 || source == 3) << x << "," << y;
        }
    EXPECT_FALSE(Bit(bits.mask, 96, 3, 3)) << "the fourth pixel row comes from picture row 1";
}

}  // namespace
