/*
 * Packs a surface into RGB bytes, has libpng encode them in memory, and then writes the result to
 * disk in one go, removing the file again if the write or the close fails.
 */
#include "platform/backend/headless/png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace script {
namespace {

std::vector<png_byte> EncodePng(const gdi::Surface& surface) {
    std::vector<png_byte> rgb;
    rgb.reserve(static_cast<std::size_t>(surface.width) * surface.height * 3);
    // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7, and the casts drop the rest:
    // 0xFF123456 gives 0x12, 0x34, 0x56.
    for (std::uint32_t p : surface.pixels) {
        rgb.push_back(static_cast<png_byte>(p >> 16));
        rgb.push_back(static_cast<png_byte>(p >> 8));
        rgb.push_back(static_cast<png_byte>(p));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.width);
    image.height = static_cast<png_uint_32>(surface.height);
    image.format = PNG_FORMAT_RGB;

    png_alloc_size_t size = 0;
    std::vector<png_byte> encoded;
    // Given no buffer, libpng only reports the bytes needed in `size`; the second call encodes
    // into a buffer of that length.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
        encoded.resize(size);
        if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), 0, nullptr)) encoded.clear();
        encoded.resize(size);
    }
    png_image_free(&image);
    return encoded;
}

}  // namespace

bool WritePng(const std::string& path, const gdi::Surface& surface) {
    if (surface.width <= 0 || surface.height <= 0) return false;
    std::vector<png_byte> encoded = EncodePng(surface);
    if (encoded.empty()) return false;

    // Encoded in memory first: the file is only opened once there is
    // something whole to put in it.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size();
    // fclose comes first in the expression so that it runs even after a short write; it can itself
    // fail while flushing buffered bytes.
    written = (std::fclose(file) == 0) && written;
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace script
