// Block copies: clipped at every edge, with negative offsets, and overlapping
// copies within one surface.
#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"

namespace {

// Pixel values that say where they came from.
std::uint32_t Mark(int x, int y) { return 0x100000u + static_cast<std::uint32_t>(y * 64 + x); }

void Number(gdi::Surface& s) {
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) s.Row(y)[x] = Mark(x, y);
}

struct BlitCase {
    int x, y, w, h, srcX, srcY;
};

// What SRCCOPY must leave: each destination pixel of the block whose source
// pixel exists takes it, everything else stays as it was.
std::vector<std::uint32_t> Expected(const gdi::Surface& before, const gdi::Surface& src, const BlitCase& c) {
    std::vector<std::uint32_t> out = before.pixels;
    for (int v = 0; v < c.h; ++v)
        for (int u = 0; u < c.w; ++u) {
            const int dx = c.x + u, dy = c.y + v, sx = c.srcX + u, sy = c.srcY + v;
            if (dx < 0 || dy < 0 || dx >= before.width || dy >= before.height) continue;
            if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
            out[static_cast<std::size_t>(dy) * before.width + dx] = src.Row(sy)[sx];
        }
    return out;
}

TEST(GdiBitBlt, ClippedAtEveryEdgeAndWithNegativeOffsets) {
    const BlitCase cases[] = {
        {2, 2, 4, 4, 0, 0},      // wholly inside
        {-2, 3, 4, 4, 0, 0},     // off the left edge
        {3, -3, 4, 4, 0, 0},     // off the top
        {6, 1, 4, 4, 0, 0},      // off the right
        {1, 6, 4, 4, 0, 0},      // off the bottom
        {-3, -2, 14, 14, 0, 0},  // larger than the destination on every side
        {0, 0, 4, 4, -1, -2},    // source block starting before the source
        {0, 0, 4, 4, 2, 3},      // source block running past the source
        {-5, 5, 4, 4, 0, 0},     // nothing lands
        {2, 2, 0, 3, 0, 0},      // no width
    };
    for (const BlitCase& c : cases) {
        Canvas src(4, 4), dst(8, 8);
        Number(src.Pixels());
        const gdi::Surface before = dst.Pixels();
        EXPECT_TRUE(BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.srcX, c.srcY, SRCCOPY));
        EXPECT_EQ(dst.Pixels().pixels, Expected(before, src.Pixels(), c))
            << "to (" << c.x << ", " << c.y << ") " << c.w << " x " << c.h << " from (" << c.srcX << ", " << c.srcY << ")";
    }
}

// Copies and fills take each row in blocks laid from either end: every width
// round the block sizes lands exactly, no pixel beside or below the block
// touched, at any place in the row.
TEST(GdiBitBlt, EveryShortWidthCopiesAndFillsExactlyItsBlock) {
    Canvas src(48, 6), dst(48, 6);
    Number(src.Pixels());
    for (int w = 1; w <= 40; ++w)
        for (int x : {0, 3, 48 - w}) {
            const BlitCase c{x, 1, w, 3, 5 - x % 2, 2};
            const gdi::Surface before = dst.Pixels();
            BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.srcX, c.srcY, SRCCOPY);
            ASSERT_EQ(dst.Pixels().pixels, Expected(before, src.Pixels(), c)) << "copy " << w << " wide to x " << x;

            std::vector<std::uint32_t> filled = dst.Pixels().pixels;
            for (int y = 2; y < 5; ++y)
                for (int u = 0; u < w; ++u) filled[static_cast<std::size_t>(y) * 48 + x + u] = 0x000000;
            const RECT r{x, 2, x + w, 5};
            FillRect(dst.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            ASSERT_EQ(dst.Pixels().pixels, filled) << "fill " << w << " wide at x " << x;
        }
}

// The sprite code copies a 32 x 32 save-under to (-dx, -dy) of a 32 x 32 bitmap.
TEST(GdiBitBlt, SaveUnderCopiedToMinusStep) {
    Canvas save(32, 32), tmp(32, 32);
    Number(save.Pixels());
    BitBlt(tmp.dc, 30, 2, 32, 32, save.dc, 0, 0, SRCCOPY);  // dx = -30, dy = -2
    EXPECT_EQ(tmp.Pixels().Row(2)[30], Mark(0, 0));
    EXPECT_EQ(tmp.Pixels().Row(31)[31], Mark(1, 29));
    EXPECT_EQ(tmp.Pixels().Row(1)[31], 0xFFFFFFu);
    EXPECT_EQ(tmp.Pixels().Row(2)[29], 0xFFFFFFu);
}

TEST(GdiBitBlt, OverlappingCopyWithinOneSurface) {
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{1, 1}, {-1, -1}, {2, 0}, {0, -3}, {-2, 1}}) {
        Canvas c(8, 8);
        Number(c.Pixels());
        const gdi::Surface before = c.Pixels();
        BitBlt(c.dc, 2 + dx, 2 + dy, 4, 4, c.dc, 2, 2, SRCCOPY);
        EXPECT_EQ(c.Pixels().pixels, Expected(before, before, {2 + dx, 2 + dy, 4, 4, 2, 2})) << dx << ", " << dy;
    }
}

TEST(GdiBitBlt, RasterOperationsAndClip) {
    Canvas src(2, 1), dst(2, 1);
    src.Pixels().pixels = {0x0F0F0F, 0x00FF00};
    dst.Pixels().pixels = {0x3C3C3C, 0xFF0000};
    BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(dst.Pixels().pixels, (std::vector<std::uint32_t>{0x333333, 0xFFFF00}));
    BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCAND);
    EXPECT_EQ(dst.Pixels().pixels, (std::vector<std::uint32_t>{0x030303, 0x00FF00}));
    BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(dst.Pixels().pixels, (std::vector<std::uint32_t>{0x0F0F0F, 0x00FF00}));
    BitBlt(dst.dc, 0, 0, 2, 1, nullptr, 0, 0, WHITENESS);  // no source needed
    EXPECT_EQ(dst.Pixels().pixels, (std::vector<std::uint32_t>{0xFFFFFF, 0xFFFFFF}));
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 2, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 0x12345678));

    HRGN right = CreateRectRgn(1, 0, 2, 1);
    SelectClipRgn(dst.dc, right);
    DeleteObject(right);  // the context keeps its own copy
    BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.Pixels().pixels, (std::vector<std::uint32_t>{0xFFFFFF, 0x00FF00}));
}

}  // namespace
