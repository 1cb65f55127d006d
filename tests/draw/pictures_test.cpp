// The pictures: the pixels whose place and colour the board relies on. (The
// channels are checked against the liquids in liquid_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_fixture.h"

namespace {

constexpr std::uint32_t kBlack = 0x000000, kDarkRed = 0x800000, kGrey = 0xC0C0C0, kDarkGrey = 0x808080,
                        kWhite = 0xFFFFFF, kBlue = 0x0000FF, kCyan = 0x00FFFF, kRed = 0xFF0000, kYellow = 0xFFFF00;

TEST(Pictures, StatedPixels) {
    LoadPictures();
    struct Case {
        int picture, x, y;
        std::uint32_t colour;
    };
    const std::vector<Case> cases = {
        // The dark red well and its black rim.
        {1, 3, 0, kBlack}, {1, 28, 0, kBlack}, {1, 2, 0, kGrey}, {1, 2, 1, kBlack}, {1, 29, 1, kBlack},
        {1, 1, 2, kBlack}, {1, 30, 2, kBlack}, {1, 0, 3, kBlack}, {1, 0, 28, kBlack}, {1, 0, 29, kGrey},
        {1, 3, 1, kDarkRed}, {1, 2, 2, kDarkRed}, {1, 1, 3, kDarkRed}, {1, 30, 28, kDarkRed}, {1, 3, 30, kDarkRed},
        {1, 2, 30, kGrey}, {1, 31, 15, kGrey}, {1, 15, 31, kGrey},
        // The raised tile.
        {11, 0, 0, kWhite}, {11, 30, 0, kWhite}, {11, 0, 30, kWhite}, {11, 31, 0, kDarkGrey}, {11, 0, 31, kDarkGrey},
        {11, 31, 31, kDarkGrey}, {11, 15, 15, kGrey},
        // A channel: checkerboard, shadow above, light below, open at both ends.
        {2, 0, 10, kBlack}, {2, 1, 10, kDarkRed}, {2, 31, 21, kBlack}, {2, 0, 9, kDarkGrey}, {2, 31, 9, kDarkGrey},
        {2, 0, 22, kWhite}, {2, 31, 22, kWhite}, {3, 9, 0, kDarkGrey}, {3, 22, 31, kWhite},
        // The bend: inner corner in shadow, outer wall lit along the arc.
        {4, 9, 9, kDarkGrey}, {4, 13, 21, kWhite}, {4, 22, 10, kWhite}, {4, 18, 19, kWhite}, {4, 0, 22, kWhite},
        // The Cross narrows to x 14..17 at rows 7 and 24.
        {8, 14, 7, kDarkRed}, {8, 17, 7, kBlack}, {8, 15, 24, kDarkRed}, {8, 11, 6, kDarkRed}, {8, 10, 6, kDarkGrey},
        // The colour bar of a Start.
        {12, 2, 2, kDarkGrey}, {12, 29, 2, kDarkGrey}, {12, 2, 7, kDarkGrey}, {12, 3, 3, kCyan}, {12, 28, 6, kCyan},
        {12, 29, 3, kWhite}, {12, 29, 7, kWhite}, {12, 3, 7, kWhite},
        // The half disc of a Start, the channel beside it.
        {13, 10, 15, kRed}, {13, 15, 10, kRed}, {13, 16, 10, kBlack}, {13, 9, 14, kDarkGrey}, {13, 9, 17, kWhite},
        // The Pass bar from x 11.
        {23, 11, 2, kDarkGrey}, {23, 12, 3, kYellow}, {23, 28, 6, kYellow}, {23, 10, 4, kGrey},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PicturePixel(c.picture, c.x, c.y), c.colour) << "picture " << c.picture << " (" << c.x << ", " << c.y << ")";
}

// The bounds of the pixels of one colour within rows y0..y1.
std::vector<int> Extent(int picture, std::uint32_t colour, int y0, int y1) {
    int left = 99, right = -1, top = 99, bottom = -1;
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < 32; ++x)
            if (PicturePixel(picture, x, y) == colour) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {left, right, top, bottom};
}

TEST(Pictures, LettersAndWordsStandWhereTheyShould) {
    LoadPictures();
    const std::uint32_t letterColour[4] = {kBlue, kRed, 0x00FF00, kYellow};
    for (int colour = 0; colour < 4; ++colour) {
        SCOPED_TRACE("colour " + std::to_string(colour));
        EXPECT_EQ(Extent(PIECE_START + colour, kBlack, 23, 31), std::vector<int>({2, 30, 23, 29}));
        EXPECT_EQ(Extent(PIECE_FINISH + colour, kBlack, 23, 31), std::vector<int>({2, 28, 23, 29}));
        EXPECT_EQ(Extent(PIECE_PASS + colour, kBlack, 23, 31), std::vector<int>({4, 26, 23, 29}));
        // Beside the Start's letter only blue's disc (cyan) differs from its letter's colour.
        const std::vector<int> start = Extent(PIECE_START + colour, letterColour[colour], 11, 19);
        EXPECT_EQ(start[0], 3);
        if (colour == 0) {
            EXPECT_EQ(start, std::vector<int>({3, 7, 12, 18}));
        }
        EXPECT_EQ(Extent(PIECE_FINISH + colour, letterColour[colour], 11, 19), std::vector<int>({24, 28, 12, 18}));
        EXPECT_EQ(Extent(PIECE_PASS + colour, letterColour[colour], 0, 9)[0], 4);
        EXPECT_EQ(Extent(PIECE_PASS + colour, letterColour[colour], 0, 9)[2], 2);
    }
}

TEST(Pictures, TheFrameBandsCarryTheLattice) {
    LoadPictures();
    const char* motif[6] = {"..CCC..C", "C..C..CC", "CC...CCC", "CC...CCC", "C..C..CC", "..CCC..C"};
    const gdi::Surface& across = PictureSurface(24);
    const gdi::Surface& down = PictureSurface(25);
    ASSERT_EQ(std::vector<int>({across.width, across.height, down.width, down.height}), std::vector<int>({32, 12, 12, 32}));
    for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(across.Row(2)[x], kDarkGrey);
        EXPECT_EQ(across.Row(9)[x], kWhite);
        for (int y : {0, 1, 10, 11}) EXPECT_EQ(across.Row(y)[x], kGrey);
        for (int y = 3; y <= 8; ++y)
            EXPECT_EQ(across.Row(y)[x], motif[y - 3][x % 8] == 'C' ? kCyan : kGrey) << x << ", " << y;
    }
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 32; ++x) EXPECT_EQ(down.Row(x)[y], across.Row(y)[x]);
    for (int n = 26; n <= 29; ++n) {
        const gdi::Surface& corner = PictureSurface(n);
        EXPECT_EQ(std::vector<int>({corner.width, corner.height}), std::vector<int>({12, 12})) << n;
    }
    // The groove turns the corner: shadowed at the top and left of the top-left corner.
    EXPECT_EQ(PicturePixel(26, 2, 11), kDarkGrey);
    EXPECT_EQ(PicturePixel(26, 11, 2), kDarkGrey);
    EXPECT_EQ(PicturePixel(29, 9, 0), kWhite);
    EXPECT_EQ(PicturePixel(29, 0, 9), kWhite);
}

}  // namespace
