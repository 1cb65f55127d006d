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

struct Font {
    static constexpr char kFirst = ' ';
    static constexpr char kLast = '~';

    int height = 0;
    int ascent = 0;
    int internalLeading = 0;
    int weight = 400;
    int aveWidth = 0;  // mean advance of 'A'..'Z' and 'a'..'z', rounded
    int maxWidth = 0;
    std::array<Glyph, kLast - kFirst + 1> glyphs{};

    // Characters without a glyph of their own show as '?'.
    const Glyph& Of(char c) const {
        const bool printable = c >= kFirst && c <= kLast;
        return glyphs[static_cast<std::size_t>((printable ? c : '?') - kFirst)];
    }
};

// Reads glyph art: for every printable character a line ":c:" naming it,
// then `height` lines of '#' (ink) and '.' (paper), all as wide as the
// character's advance. Throws std::logic_error for art that breaks the form.
Font ParseFont(std::string_view art, int height, int ascent, int internalLeading, int weight);

const Font& SystemFont();
const Font& HelvFont();
const Font& FontOf(FontFace face);

}  // namespace gdi
