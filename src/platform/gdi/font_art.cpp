#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/gdi/fonts.h"

namespace gdi {

Font ParseFont(std::string_view art, int height, int ascent, int internalLeading, int weight) {
    if (height <= 0 || height > 32) throw std::logic_error("font height out of range");
    Font font;
    font.height = height;
    font.ascent = ascent;
    font.internalLeading = internalLeading;
    font.weight = weight;
    std::array<bool, Font::kLast - Font::kFirst + 1> seen{};

    Glyph* glyph = nullptr;
    char current = 0;
    int row = 0;
    std::size_t lineNumber = 0;
    auto fail = [&](const std::string& what) {
        throw std::logic_error("font art line " + std::to_string(lineNumber) + ": " + what);
    };
    auto finish = [&] {
        if (glyph && row != height) fail(std::string("glyph '") + current + "' has the wrong number of rows");
    };
    while (!art.empty()) {
        const std::size_t end = art.find('\n');
        std::string_view line = art.substr(0, end);
        art = end == std::string_view::npos ? std::string_view() : art.substr(end + 1);
        ++lineNumber;
        if (line.empty()) continue;
        if (line.size() == 3 && line[0] == ':' && line[2] == ':') {
            finish();
            current = line[1];
            if (current < Font::kFirst || current > Font::kLast) fail("not a printable character");
            const std::size_t index = static_cast<std::size_t>(current - Font::kFirst);
            if (seen[index]) fail(std::string("glyph '") + current + "' drawn twice");
            seen[index] = true;
            glyph = &font.glyphs[index];
            row = 0;
            continue;
        }
        if (!glyph) fail("rows before the first glyph");
        if (line.find_first_not_of("#.") != std::string_view::npos) fail("only '#' and '.' draw a glyph");
        if (row == 0) {
            if (line.size() > 32) fail("glyph wider than 32 columns");
            glyph->advance = static_cast<int>(line.size());
        } else if (static_cast<int>(line.size()) != glyph->advance) {
            fail(std::string("glyph '") + current + "' has rows of different widths");
        }
        if (row >= height) fail(std::string("glyph '") + current + "' has too many rows");
        for (std::size_t x = 0; x < line.size(); ++x)
            if (line[x] == '#') glyph->rows[static_cast<std::size_t>(row)] |= 1u << x;
        ++row;
    }
    finish();
    if (std::find(seen.begin(), seen.end(), false) != seen.end()) throw std::logic_error("font art misses a glyph");

    int letters = 0;
    for (char c = Font::kFirst; c <= Font::kLast; ++c) {
        const int advance = font.Of(c).advance;
        font.maxWidth = std::max(font.maxWidth, advance);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) letters += advance;
    }
    font.aveWidth = (letters + 26) / 52;
    return font;
}

const Font& FontOf(FontFace face) { return face == FontFace::Helv ? HelvFont() : SystemFont(); }

}  // namespace gdi
