// floxar-icon_png SIZE FILE.png: the program's icon as a square PNG with a
// transparent ground, for the desktop's icon theme. Each pixel of the 32 x 32
// art becomes a block (nearest neighbour), so 64, 128 and 256 stay crisp.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/win.h"
#include "res/resources.h"

namespace {

constexpr int kIconId = 201;
constexpr int kArt = 32;

// The icon drawn over a plain ground made by `rop` (DrawIcon leaves transparent
// pixels alone, so drawing over two grounds tells them apart).
std::vector<std::uint32_t> IconOver(DWORD rop) {
    HICON icon = LoadIcon(reinterpret_cast<HINSTANCE>(1), kIconId);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kArt, kArt);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, kArt, kArt, rop);
    DrawIcon(dc, 0, 0, icon);
    std::vector<std::uint32_t> pixels;
    // The pixels are copied out before the bitmap is deleted. With no surface the vector stays
    // empty, which main detects by its size.
    if (const gdi::Surface* s = gdi::BitmapSurface(bitmap)) pixels = s->pixels;
    // The bitmap has to be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// Expects size * size * 4 bytes, rows from the top down with no padding. On failure it returns
// false and removes the partly written file.
bool WriteRgbaPng(const std::string& path, int size, const std::vector<std::uint8_t>& rgba) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = info != nullptr;  // kept across libpng's longjmp
    // A libpng error in the calls below jumps back here with a nonzero result, so the writing is
    // skipped and the cleanup still runs.
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < size; ++y)
            png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * size * 4);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed even after a failure; it also reports
    // buffered data that could not be written.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count or a SIZE that is not a number gives 0, which the range check turns
    // into the usage message.
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: floxar-icon_png SIZE FILE.png   (SIZE from 16 to 1024)\n");
        return 2;
    }
    RegisterCursorsAndIcon();
    const auto overWhite = IconOver(WHITENESS);
    const auto overBlack = IconOver(BLACKNESS);
    if (overWhite.size() != kArt * kArt || overBlack.size() != kArt * kArt) {
        std::fprintf(stderr, "floxar-icon_png: the icon cannot be drawn\n");
        return 1;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Multiplying before dividing keeps the fraction until the end: at size 48, columns 0
            // and 1 take art column 0, column 2 takes 1, and column 47 takes 31.
            const std::size_t from = static_cast<std::size_t>(y * kArt / size) * kArt + x * kArt / size;
            const std::uint32_t rgb = overWhite[from];
            // An icon pixel hides the ground and matches in both drawings; a transparent one is
            // white in one and black in the other.
            const bool opaque = rgb == overBlack[from];
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            out[0] = static_cast<std::uint8_t>(rgb >> 16);
            out[1] = static_cast<std::uint8_t>(rgb >> 8);
            out[2] = static_cast<std::uint8_t>(rgb);
            out[3] = opaque ? 255 : 0;
        }
    if (!WriteRgbaPng(argv[2], size, rgba)) {
        std::fprintf(stderr, "floxar-icon_png: cannot write '%s'\n", argv[2]);
        return 1;
    }
    return 0;
}
