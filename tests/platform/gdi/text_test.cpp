// Text: the fonts' metrics and glyphs, where the text cell lands for each
// alignment, opaque and transparent backgrounds, and mnemonic labels.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "canvas.h"
#include "platform/gdi/code_page.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/text.h"

namespace {

constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kBack = RGB(0, 255, 0);

// The smallest rectangle holding every pixel that is not paper.
RECT PaintedBounds(const Canvas& c) {
    const gdi::Surface& s = c.Pixels();
    RECT b{s.width, s.height, 0, 0};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.Row(y)[x] != 0xFFFFFF) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(GdiFonts, SystemAndDialogMetrics) {
    Canvas c(4, 4);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, 16);
    EXPECT_EQ(tm.tmWeight, 700);
    EXPECT_EQ(GetTextCharacterExtra(c.dc), 0);

    HFONT helv = CreateDialogFont("Helv", 8);
    HGDIOBJ old = SelectObject(c.dc, helv);
    ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    SelectObject(c.dc, old);
    DeleteObject(helv);
    EXPECT_EQ(CreateDialogFont(nullptr, 8), nullptr);
    EXPECT_FALSE(GetTextMetrics(nullptr, &tm));
}

// Every printable character of Windows-1252 has its own glyph with ink inside
// the cell, and digits share one width so that numbers line up.
TEST(GdiFonts, EveryPrintableCharacterIsDrawn) {
    for (const gdi::Font* f : {&gdi::SystemFont(), &gdi::HelvFont()}) {
        for (int b = ' '; b <= 0xFF; ++b) {
            const char ch = static_cast<char>(b);
            const gdi::Glyph& g = f->Of(ch);
            if (!gdi::Font::Printable(static_cast<unsigned char>(b))) {
                EXPECT_EQ(&g, &f->Of('?')) << b;
                continue;
            }
            if (b != '?') {
                EXPECT_NE(&g, &f->Of('?')) << b;
            }
            EXPECT_GT(g.advance, 1) << b;
            std::uint32_t ink = 0;
            for (int r = 0; r < f->height; ++r) ink |= g.rows[static_cast<std::size_t>(r)];
            EXPECT_EQ(ink == 0, b == ' ' || b == 0xA0) << b;
            EXPECT_EQ(ink >> (g.advance - 1), 0u) << b << ": the last column spaces glyphs apart";
            if (ch >= '0' && ch <= '9') {
                EXPECT_EQ(g.advance, f->Of('0').advance) << ch;
            }
        }
        EXPECT_EQ(&f->Of('\t'), &f->Of('?'));
        for (const char undefined : {'\x7f', '\x81', '\x8d', '\x8f', '\x90', '\x9d'}) EXPECT_EQ(&f->Of(undefined), &f->Of('?'));
    }
}

// Art for a font two rows high, every glyph "#." over "..", with the block
// of 'A' replaced (nullptr leaves 'A' out) and something appended. ASCII is
// named by its character, the rest by its number ("U+20AC" for 0x80).
std::string TinyArt(const char* blockOfA, const std::string& appended = "") {
    std::string art;
    for (int b = ' '; b <= 0xFF; ++b) {
        if (!gdi::Font::Printable(static_cast<unsigned char>(b)) || (b == 'A' && !blockOfA)) continue;
        char name[16];
        if (b < 0x80) std::snprintf(name, sizeof name, "%c", b);
        else std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(gdi::UnicodeOfWindows1252(static_cast<unsigned char>(b))));
        art += std::string(":") + name + ":\n" + (b == 'A' ? blockOfA : "#.\n..\n");
    }
    return art + appended;
}

TEST(GdiFonts, BrokenArtIsRefused) {
    EXPECT_NO_THROW(gdi::ParseFont(TinyArt("#.\n..\n"), 2, 2, 0, 400));
    const std::string broken[] = {
        TinyArt("#.\n..\n", ":A:\n#.\n..\n"),  // drawn twice
        TinyArt("#.\n"),                          // too few rows
        TinyArt("#.\n..\n..\n"),                  // too many rows
        TinyArt("#x\n..\n"),                       // neither ink nor paper
        TinyArt("#.\n...\n"),                      // rows of different widths
        TinyArt(nullptr),                           // a glyph missing
        TinyArt("#.\n..\n", ":\xc3\x89:\n#.\n..\n"),  // "É" drawn twice: once by name, once as U+00C9
        TinyArt("#.\n..\n", ":U+0081:\n#.\n..\n"),      // a byte that stands for no character
        TinyArt("#.\n..\n", ":\xc5\x81:\n#.\n..\n"),  // Ł, beyond Windows-1252
        TinyArt("#.\n..\n", ":ab:\n#.\n..\n"),          // two characters
        TinyArt("#.\n..\n", "=dot=\n#\n.\n=dot=\n#\n.\n"),  // a part drawn twice
        TinyArt("#.\n..\n", "=dot=\n#\n"),                   // a part with too few rows
        TinyArt("#.\n..\n", ":\xc3\x89: E dot\n"),           // a composition without " + "
        TinyArt("#.\n..\n", ":\xc3\x89: E + dot\n"),         // no part "dot"
        TinyArt("#.\n..\n", "=dot=\n#\n.\n:\xc3\x89: \xc3\x89 + dot\n"),  // built on itself, a composed glyph
        TinyArt("#.\n..\n", "=dot=\n#\n.\n:\xc3\x89: E + dot\n#.\n..\n"),  // rows after a composition
        TinyArt("#.\n..\n", "=wide=\n" + std::string(32, '#') + "\n" + std::string(32, '.') + "\n:\xc3\x89: E + wide\n"),
    };
    for (const std::string& art : broken) EXPECT_THROW(gdi::ParseFont(art, 2, 2, 0, 400), std::logic_error);
}

// A composed glyph is its base with the part centred over the base's ink; a
// part wider than the ink widens the glyph and centres the base under it.
TEST(GdiFonts, ComposedGlyphsCentreTheirPart) {
    const std::string parts = "=bar=\n###\n...\n...\n=dot=\n#\n.\n.\n";
    std::string art;
    for (int b = ' '; b < 0x80; ++b) {
        if (!gdi::Font::Printable(static_cast<unsigned char>(b))) continue;
        const std::string block = b == 'E' ? ".....\n####.\n####.\n" : b == 'I' ? "...\n...\n#..\n" : "...\n.#.\n...\n";
        art += std::string(":") + static_cast<char>(b) + ":\n" + block;
    }
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (!gdi::Font::Printable(static_cast<unsigned char>(b)) || b == 0xC8 || b == 0xCC) continue;
        char name[16];
        std::snprintf(name, sizeof name, "%04X", static_cast<unsigned>(gdi::UnicodeOfWindows1252(static_cast<unsigned char>(b))));
        art += ":U+" + std::string(name) + ":\n...\n...\n...\n";
    }
    art += ":\xc3\x88: E + dot\n"  // È: the dot over the middle of four columns of ink, half a column right
           ":\xc3\x8c: I + bar\n"  // Ì: three columns of bar over one of ink: wider, the ink moved under it
           + parts;
    const gdi::Font f = gdi::ParseFont(art, 3, 3, 0, 400);
    const gdi::Glyph& e = f.Of('\xc8');
    EXPECT_EQ(e.advance, 5);
    EXPECT_EQ(e.rows[0], 0b0100u);
    EXPECT_EQ(e.rows[1], 0b1111u);
    const gdi::Glyph& i = f.Of('\xcc');
    EXPECT_EQ(i.advance, 4);
    EXPECT_EQ(i.rows[0], 0b0111u);
    EXPECT_EQ(i.rows[2], 0b0010u);
}

TEST(GdiTextOut, CellPlacedByAlignment) {
    const int w = LOWORD(GetTextExtent(Canvas(1, 1).dc, "Score", 5));
    ASSERT_GT(w, 20);
    struct Case {
        UINT align;
        POINT at;
        RECT cell;
    };
    const Case cases[] = {
        {TA_LEFT | TA_TOP, {5, 2}, {5, 2, 5 + w, 18}},
        {TA_LEFT | TA_BOTTOM, {5, 16}, {5, 0, 5 + w, 16}},           // bottom-left corner on the point
        {TA_RIGHT | TA_BOTTOM, {95, 16}, {95 - w, 0, 95, 16}},       // bottom-right corner on the point
        {TA_CENTER | TA_TOP, {50, 0}, {50 - w / 2, 0, 50 - w / 2 + w, 16}},
        {TA_LEFT | TA_BASELINE, {0, 13}, {0, 0, w, 16}},
    };
    for (const Case& k : cases) {
        Canvas c(100, 20);
        SetTextColor(c.dc, kText);
        SetBkColor(c.dc, kBack);
        SetTextAlign(c.dc, k.align);
        EXPECT_TRUE(TextOut(c.dc, k.at.x, k.at.y, "Score", 5));
        const RECT b = PaintedBounds(c);
        EXPECT_TRUE(SameRect(b, k.cell)) << "align " << k.align << ": got " << b.left << "," << b.top << "," << b.right
                                         << "," << b.bottom;
    }
}

TEST(GdiTextOut, OpaqueFillsTheCellTransparentOnlyInks) {
    Canvas opaque(40, 16), clear(40, 16);
    for (Canvas* c : {&opaque, &clear}) {
        SetTextColor(c->dc, kText);
        SetBkColor(c->dc, kBack);
    }
    EXPECT_EQ(SetBkMode(clear.dc, TRANSPARENT), OPAQUE);  // opaque is the default
    TextOut(opaque.dc, 0, 0, "Hi", 2);
    TextOut(clear.dc, 0, 0, "Hi", 2);
    const int w = LOWORD(GetTextExtent(opaque.dc, "Hi", 2));
    int ink = 0, back = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF o = GetPixel(opaque.dc, x, y), t = GetPixel(clear.dc, x, y);
            ink += o == kText;
            back += o == kBack;
            EXPECT_EQ(t, o == kText ? kText : Canvas::kPaper) << x << ", " << y;
        }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(ink + back, w * 16);
    EXPECT_FALSE(TextOut(opaque.dc, 0, 0, "x", -1));
    EXPECT_EQ(GetTextExtent(opaque.dc, "", 0), static_cast<DWORD>(MAKELONG(0, 16)));
}

TEST(GdiMnemonic, PrefixesParsed) {
    struct Case {
        const char* label;
        const char* shown;
        int underlined;
        char key;
    };
    const Case cases[] = {
        {"&Game", "Game", 0, 'G'},   {"E&xit", "Exit", 1, 'X'}, {"Salt && Pepper", "Salt & Pepper", -1, 0},
        {"&&&Both", "&Both", 1, 'B'}, {"Dangling&", "Dangling", -1, 0}, {"&One &Two", "One Two", 0, 'O'},
    };
    for (const Case& c : cases) {
        const gdi::MnemonicLabel m = gdi::ParseMnemonic(c.label);
        EXPECT_EQ(m.text, c.shown) << c.label;
        EXPECT_EQ(m.underlined, c.underlined) << c.label;
        EXPECT_EQ(gdi::MnemonicKey(c.label), c.key) << c.label;
    }
}

TEST(GdiMnemonic, UnderlinesTheMarkedCharacterOnly) {
    Canvas c(60, 16);
    SetBkMode(c.dc, TRANSPARENT);
    EXPECT_EQ(gdi::GetMnemonicTextExtent(c.dc, "E&xit"), GetTextExtent(c.dc, "Exit", 4));
    ASSERT_TRUE(gdi::DrawMnemonicText(c.dc, 0, 0, "E&xit"));
    const int e = gdi::SystemFont().Of('E').advance, x = gdi::SystemFont().Of('x').advance;
    const int row = gdi::SystemFont().ascent + 1;
    for (int col = 0; col < 60; ++col) {
        const bool under = col >= e && col < e + x - 1;
        EXPECT_EQ(GetPixel(c.dc, col, row) == kText, under) << "column " << col;
    }
}

}  // namespace
