#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/gdi/code_page.h"
#include "platform/gdi/fonts.h"

namespace gdi {
namespace {

// The byte a glyph's name stands for: one character in UTF-8, or "U+" and
// its number in hex; nothing for any other name.
std::optional<unsigned char> NamedByte(std::string_view name) {
    std::optional<char32_t> c;
    if (name.size() > 2 && name.substr(0, 2) == "U+" && name.size() <= 8 &&
        name.find_first_not_of("0123456789ABCDEF", 2) == std::string_view::npos) {
        c = static_cast<char32_t>(std::stoul(std::string(name.substr(2)), nullptr, 16));
    } else {
        std::size_t at = 0;
        c = NextUtf8(name, &at);
        if (at != name.size()) return std::nullopt;
    }
    return c ? Windows1252Of(*c) : std::nullopt;
}

}  // namespace

Font ParseFont(std::string_view art, int height, int ascent, int internalLeading, int weight) {
    if (height <= 0 || height > 32) throw std::logic_error("font height out of range");
    Font font;
    font.height = height;
    font.ascent = ascent;
    font.internalLeading = internalLeading;
    font.weight = weight;
    std::array<bool, Font::kLast - Font::kFirst + 1> seen{};

    Glyph* glyph = nullptr;
    std::string current;
    int row = 0;
    std::size_t lineNumber = 0;
    auto fail = [&](const std::string& what) {
        throw std::logic_error("font art line " + std::to_string(lineNumber) + ": " + what);
    };
    auto finish = [&] {
        if (glyph && row != height) fail("glyph '" + current + "' has the wrong number of rows");
    };
    while (!art.empty()) {
        const std::size_t end = art.find('\n');
        std::string_view line = art.substr(0, end);
        art = end == std::string_view::npos ? std::string_view() : art.substr(end + 1);
        ++lineNumber;
        if (line.empty()) continue;
        if (line.size() >= 3 && line.front() == ':' && line.back() == ':') {
            finish();
            current = std::string(line.substr(1, line.size() - 2));
            const std::optional<unsigned char> byte = NamedByte(current);
            if (!byte || !Font::Printable(*byte)) fail("'" + current + "' is not a printable character");
            const std::size_t index = static_cast<std::size_t>(*byte - Font::kFirst);
            if (seen[index]) fail("glyph '" + current + "' drawn twice");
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
            fail("glyph '" + current + "' has rows of different widths");
        }
        if (row >= height) fail("glyph '" + current + "' has too many rows");
        for (std::size_t x = 0; x < line.size(); ++x)
            if (line[x] == '#') glyph->rows[static_cast<std::size_t>(row)] |= 1u << x;
        ++row;
    }
    finish();
    for (unsigned c = Font::kFirst; c <= Font::kLast; ++c)
        if (Font::Printable(static_cast<unsigned char>(c)) && !seen[c - Font::kFirst])
            throw std::logic_error("font art misses the glyph of byte " + std::to_string(c));

    int letters = 0;
    for (unsigned c = Font::kFirst; c <= Font::kLast; ++c) {
        const int advance = font.glyphs[c - Font::kFirst].advance;
        font.maxWidth = std::max(font.maxWidth, advance);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) letters += advance;
    }
    font.aveWidth = (letters + 26) / 52;
    return font;
}

const Font& FontOf(FontFace face) { return face == FontFace::Helv ? HelvFont() : SystemFont(); }

}  // namespace gdi
