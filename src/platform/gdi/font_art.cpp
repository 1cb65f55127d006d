#include <algorithm>
#include <bit>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

// A glyph made of a base and a mark, as a line ":é: e + acute" names them.
struct Composition {
    std::size_t index;  // into the font's glyphs
    std::string name, base, mark;
    std::size_t lineNumber;
};

std::uint32_t Ink(const Glyph& g) {
    std::uint32_t ink = 0;
    for (std::uint32_t row : g.rows) ink |= row;
    return ink;
}

// Rounds down, below zero too.
int HalfDown(int n) { return n >= 0 ? n / 2 : -((1 - n) / 2); }

// The base's ink with the mark over it. A mark wider than the base's ink widens
// the glyph to hold the mark and the blank column after it, the base's ink
// centred under the mark; the mark's block is centred over the base's ink (half
// a column to the right where they cannot be even).
Glyph Compose(const Glyph& base, const Glyph& mark, int height) {
    Glyph out;
    const std::uint32_t ink = Ink(base);
    int left = ink ? std::countr_zero(ink) : 0;
    const int inkWidth = ink ? 32 - std::countl_zero(ink) - left : 0;
    int shift = 0;
    out.advance = base.advance;
    if (mark.advance > inkWidth && mark.advance + 1 > base.advance) {
        out.advance = mark.advance + 1;
        shift = (mark.advance - inkWidth) / 2 - left;
        left += shift;
    }
    const int at = left + HalfDown(inkWidth - mark.advance + 1);
    for (int r = 0; r < height; ++r) {
        const auto row = static_cast<std::size_t>(r);
        const std::uint32_t b = shift >= 0 ? base.rows[row] << shift : base.rows[row] >> -shift;
        out.rows[row] = b | (at >= 0 ? mark.rows[row] << at : mark.rows[row] >> -at);
    }
    return out;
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
    std::map<std::string, Glyph> parts;
    std::vector<Composition> compositions;

    Glyph* glyph = nullptr;  // a glyph or a part, whose rows come next
    std::string current;
    int row = 0;
    std::size_t lineNumber = 0;
    auto fail = [&](const std::string& what) {
        throw std::logic_error("font art line " + std::to_string(lineNumber) + ": " + what);
    };
    auto finish = [&] {
        if (glyph && row != height) fail("glyph '" + current + "' has the wrong number of rows");
        glyph = nullptr;
    };
    // The slot of a glyph's name, marked as seen.
    auto claim = [&](const std::string& name) {
        const std::optional<unsigned char> byte = NamedByte(name);
        if (!byte || !Font::Printable(*byte)) fail("'" + name + "' is not a printable character");
        const std::size_t index = static_cast<std::size_t>(*byte - Font::kFirst);
        if (seen[index]) fail("glyph '" + name + "' drawn twice");
        seen[index] = true;
        return index;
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
            glyph = &font.glyphs[claim(current)];
            row = 0;
            continue;
        }
        if (line.size() >= 3 && line.front() == '=' && line.back() == '=') {
            finish();
            current = std::string(line.substr(1, line.size() - 2));
            if (!parts.emplace(current, Glyph{}).second) fail("part '" + current + "' drawn twice");
            glyph = &parts[current];
            row = 0;
            continue;
        }
        if (line.front() == ':') {
            finish();
            const std::size_t close = line.find(": ", 1);
            const std::size_t plus = line.find(" + ");
            if (close == std::string_view::npos || plus == std::string_view::npos || plus < close)
                fail("a composed glyph is named as ':c: base + mark'");
            const std::string name(line.substr(1, close - 1));
            compositions.push_back({claim(name), name, std::string(line.substr(close + 2, plus - close - 2)),
                                    std::string(line.substr(plus + 3)), lineNumber});
            continue;
        }
        if (!glyph) fail("rows that belong to no glyph or part");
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
    // Composed from drawn glyphs and parts only, so that the order of the art does not matter.
    for (const Composition& c : compositions) {
        lineNumber = c.lineNumber;
        const Glyph* base = nullptr;
        if (auto part = parts.find(c.base); part != parts.end()) {
            base = &part->second;
        } else if (std::optional<unsigned char> byte = NamedByte(c.base); byte && Font::Printable(*byte)) {
            const std::size_t index = static_cast<std::size_t>(*byte - Font::kFirst);
            const bool composed = std::any_of(compositions.begin(), compositions.end(), [&](const Composition& o) { return o.index == index; });
            if (!composed) base = &font.glyphs[index];
        }
        auto mark = parts.find(c.mark);
        if (!base || base->advance == 0) fail("glyph '" + c.name + "': no drawn glyph or part '" + c.base + "' to build on");
        if (mark == parts.end()) fail("glyph '" + c.name + "': no part '" + c.mark + "'");
        Glyph composed = Compose(*base, mark->second, height);
        if (composed.advance > 32 || Ink(composed) >> (composed.advance - 1)) fail("glyph '" + c.name + "': the mark does not fit");
        font.glyphs[c.index] = composed;
    }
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
