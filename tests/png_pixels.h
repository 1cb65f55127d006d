// Golden pictures read back for the tests that compare with them.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

// The pixels of a PNG as 0x00RRGGBB, row by row; empty when it cannot be read.
inline std::vector<std::uint32_t> ReadPng(const std::string& path, int* width) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    *width = static_cast<int>(image.width);
    std::vector<std::uint32_t> out(rgb.size() / 3);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    return out;
}
