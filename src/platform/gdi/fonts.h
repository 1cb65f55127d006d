// Our bitmap fonts: each glyph a block of text art, turned into bit rows when
// the font is first used.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/gdi/object_table.h"

namespace gdi {

struct Glyph {
    int advance = 0;                    // columns, the spacing after the ink included
    std::array<std::uint32_t, 32> rows{};  // bit x set: ink in column x
};

// The fonts draw Windows-1252: printable ASCII and the characters of 0x80 to
// 0xFF, all but the five bytes that stand for none.
struct Font {
    static constexpr unsigned char kFirst = ' ';
    static constexpr unsigned char kLast = 0xFF;

    int height = 0;
    int ascent = 0;
    int internalLeading = 0;
    int weight = 400;
    int aveWidth = 0;  // mean advance of 'A'..'Z' and 'a'..'z', rounded
    int maxWidth = 0;
    std::array<Glyph, kLast - kFirst + 1> glyphs{};

    // Whether the byte is a character the fonts draw.
    static bool Printable(unsigned char c) {
        return c >= kFirst && c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
    }

    // Characters without a glyph of their own show as '?'.
    const Glyph& Of(char c) const {
        const auto u = static_cast<unsigned char>(c);
        return glyphs[static_cast<std::size_t>((Printable(u) ? u : '?') - kFirst)];
    }
};

// Reads glyph art: for every printable character a line ":c:" naming it (the
// character in UTF-8, or ":U+00A0:" for one that cannot be seen), then
// `height` lines of '#' (ink) and '.' (paper), all as wide as the
// character's advance. A part (an accent, a letter's stem) is drawn the same
// way under a line "=name=". A glyph may instead be composed, ":é: e + acute":
// a drawn glyph or a part, and a part centred over its ink, the glyph widened
// where the part is wider than the ink. Throws std::logic_error for art that
// breaks the form.
Font ParseFont(std::string_view art, int height, int ascent, int internalLeading, int weight);

const Font& SystemFont();
const Font& HelvFont();
const Font& FontOf(FontFace face);

}  // namespace gdi
