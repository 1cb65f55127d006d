// floxar-xwd_screen DUMP.xwd SCALE OUT.png [REF.png CURSOR_X CURSOR_Y [LEFT TOP]]
// Turns an X window dump (xwd -id) of the game's window back into the
// 640 x 480 screen it shows: the dump must be exactly SCALE times as large and
// every SCALE x SCALE block one colour. With REF.png (a screenshot of the
// scripted runner) the screen must match it pixel for pixel, except the 32 x 32
// squares around the cursor (the runner draws it; the window dump does not).
// With LEFT TOP the dump is one of the game's windows shown on its own, of
// any size: it must match the part of REF.png whose top left is (LEFT, TOP).
// floxar-xwd_screen --count RRGGBB DUMP.xwd [LEFT TOP WIDTH HEIGHT]... prints how
// many pixels of the dump (of the whole screen, say) are of that colour,
// outside the rectangles given (the game's windows, say).
// Exit status 0 when all holds, 1 with the reason otherwise, 2 for bad usage.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend/headless/png_file.h"
#include "platform/gdi/surface.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

int Fail(const std::string& why) {
    std::fprintf(stderr, "floxar-xwd_screen: %s\n", why.c_str());
    return 1;
}

std::uint32_t Big32(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

int LowestBit(std::uint32_t mask) {
    int n = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++n;
    }
    return n;
}

// A 32-bit ZPixmap dump as 0x00RRGGBB pixels.
bool ReadXwd(const std::string& path, gdi::Surface* out, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 100) return *why = "'" + path + "' is not a window dump", false;
    auto field = [&](int i) { return Big32(b, static_cast<std::size_t>(i) * 4); };
    const std::uint32_t headerSize = field(0), version = field(1), format = field(2), width = field(4), height = field(5);
    const std::uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
    const std::uint32_t red = field(14), green = field(15), blue = field(16), colours = field(19);
    // A dump of the root window may say 24 bits while its rows hold 32 to a pixel.
    if (version != 7 || format != 2 || (bitsPerPixel != 32 && !(bitsPerPixel == 24 && bytesPerLine >= width * 4)))
        return *why = "'" + path + "' is not a 32-bit ZPixmap window dump", false;
    const std::size_t start = headerSize + std::size_t{colours} * 12;
    if (width > 8192 || height > 8192 || b.size() < start + std::size_t{bytesPerLine} * height || bytesPerLine < width * 4)
        return *why = "'" + path + "' is cut short", false;
    out->Resize(static_cast<int>(width), static_cast<int>(height));
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = &b[start + std::size_t{y} * bytesPerLine + x * 4];
            const std::uint32_t v = byteOrder == 0 ? std::uint32_t{p[0]} | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24
                                                   : std::uint32_t{p[3]} | p[2] << 8 | p[1] << 16 | std::uint32_t{p[0]} << 24;
            const std::uint32_t r = (v & red) >> LowestBit(red), g = (v & green) >> LowestBit(green), bl = (v & blue) >> LowestBit(blue);
            out->Row(static_cast<int>(y))[x] = (r & 0xFF) << 16 | (g & 0xFF) << 8 | (bl & 0xFF);
        }
    return true;
}

bool ReadPng(const std::string& path, gdi::Surface* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    out->Resize(static_cast<int>(image.width), static_cast<int>(image.height));
    for (std::size_t i = 0; i < out->pixels.size(); ++i)
        out->pixels[i] = std::uint32_t{rgb[i * 3]} << 16 | std::uint32_t{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && (argc - 4) % 4 == 0 && std::string(argv[1]) == "--count") {
        gdi::Surface dump;
        std::string why;
        if (!ReadXwd(argv[3], &dump, &why)) return Fail(why);
        const auto colour = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16));
        auto outside = [&](int x, int y) {
            for (int i = 4; i < argc; i += 4) {
                const int left = std::atoi(argv[i]), top = std::atoi(argv[i + 1]);
                if (x >= left && y >= top && x < left + std::atoi(argv[i + 2]) && y < top + std::atoi(argv[i + 3])) return false;
            }
            return true;
        };
        long count = 0;
        for (int y = 0; y < dump.height; ++y)
            for (int x = 0; x < dump.width; ++x) count += dump.Row(y)[x] == colour && outside(x, y);
        std::printf("%ld\n", count);
        return 0;
    }
    const int scale = argc >= 4 ? std::atoi(argv[2]) : 0;
    if ((argc != 4 && argc != 7 && argc != 9) || scale < 1 || scale > 8) {
        std::fprintf(stderr, "usage: floxar-xwd_screen DUMP.xwd SCALE OUT.png [REF.png CURSOR_X CURSOR_Y [LEFT TOP]]\n");
        return 2;
    }
    const bool oneWindow = argc == 9;
    gdi::Surface dump;
    std::string why;
    if (!ReadXwd(argv[1], &dump, &why)) return Fail(why);
    if (oneWindow ? dump.width % scale != 0 || dump.height % scale != 0 : dump.width != kWidth * scale || dump.height != kHeight * scale)
        return Fail("the window is " + std::to_string(dump.width) + " x " + std::to_string(dump.height) + ", not " +
                    (oneWindow ? "a multiple of the scale" : std::to_string(kWidth * scale) + " x " + std::to_string(kHeight * scale)));
    const int width = dump.width / scale, height = dump.height / scale;
    gdi::Surface screen;
    screen.Resize(width, height);
    for (int y = 0; y < dump.height; ++y)
        for (int x = 0; x < dump.width; ++x) {
            const std::uint32_t block = dump.Row(y / scale * scale)[x / scale * scale];
            if (dump.Row(y)[x] != block)
                return Fail("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") breaks its " + std::to_string(scale) + " x " +
                            std::to_string(scale) + " block: not a whole-factor nearest-neighbour scale");
            screen.Row(y / scale)[x / scale] = block;
        }
    if (!script::WritePng(argv[3], screen)) return Fail(std::string("cannot write '") + argv[3] + "'");
    if (argc == 4) return 0;

    gdi::Surface ref;
    if (!ReadPng(argv[4], &ref) || ref.width != kWidth || ref.height != kHeight)
        return Fail(std::string("'") + argv[4] + "' is not a 640 x 480 PNG");
    const int left = oneWindow ? std::atoi(argv[7]) : 0, top = oneWindow ? std::atoi(argv[8]) : 0;
    if (left < 0 || top < 0 || left + width > kWidth || top + height > kHeight)
        return Fail("the window does not lie inside '" + std::string(argv[4]) + "' at (" + std::to_string(left) + ", " + std::to_string(top) + ")");
    const int cursorX = std::atoi(argv[5]), cursorY = std::atoi(argv[6]);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int sx = left + x, sy = top + y;
            const bool nearCursor = sx >= cursorX - 32 && sx < cursorX + 32 && sy >= cursorY - 32 && sy < cursorY + 32;
            if (nearCursor || screen.Row(y)[x] == ref.Row(sy)[sx]) continue;
            if (differing++ == 0) firstX = x, firstY = y;
        }
    if (differing > 0)
        return Fail(std::to_string(differing) + " pixels differ from '" + argv[4] + "', the first at (" + std::to_string(firstX) + ", " +
                    std::to_string(firstY) + ")");
    return 0;
}
