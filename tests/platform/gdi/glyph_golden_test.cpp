// The glyphs past ASCII, each beside its ASCII neighbours, in both fonts at
// one pixel a pixel, compared with tests/platform/gdi/golden/glyphs.png.
// Regenerate it only on purpose, after looking at it:
//   FLOXAR_REGENERATE_GOLDEN=1 build/tests/floxar_platform_gdi_tests --gtest_filter='GlyphGolden*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../png_pixels.h"
#include "canvas.h"
#include "platform/backend/headless/png_file.h"
#include "platform/gdi/code_page.h"
#include "platform/gdi/fonts.h"

namespace {

// Written in UTF-8, drawn in Windows-1252. Every character from 0x80 up is in
// here once at least; "[ ]" holds the no-break space, "-" and "[­]" the soft hyphen.
constexpr const char* kLines[] = {
    "A ÀÁÂÃÄÅ Æ  C Ç  E ÈÉÊË  I ÌÍÎÏ  D Ð  N Ñ  O ÒÓÔÕÖ Ø Œ",
    "U ÙÚÛÜ  Y ÝŸ  S Š  Z Ž  P Þ  B ß  x ×  - ÷ ± ¬",
    "a àáâãäå æ  c ç ¢  e èéêë  i ìíîï  d ð  n ñ  o òóôõö ø œ",
    "u ùúûü µ  y ýÿ  s š  z ž  p þ  f ƒ  ! ¡  ? ¿  | ¦",
    ", ‚ „  . … · •  ' ‘ ’  \" “ ”  < ‹ «  > › »  [\u00a0] [\u00ad]",
    "- – —  + † ‡  % ‰  ^ ˆ  ~ ˜  ` ´ ¨ ¯ ¸ °",
    "$ € £ ¥ ¤  & § ¶  C © ® ™  a ª o º  1 ¹ 2 ² 3 ³  ¼ ½ ¾",
};

TEST(GlyphGolden, EveryGlyphPastAsciiBesideItsNeighbours) {
    std::vector<std::string> lines;
    for (const char* line : kLines) lines.push_back(gdi::Windows1252FromUtf8(line, std::nullopt));
    std::string all;
    for (const std::string& line : lines) all += line;
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (gdi::Font::Printable(static_cast<unsigned char>(b))) {
            EXPECT_NE(all.find(static_cast<char>(b)), std::string::npos) << "byte " << b << " is not shown";
        }
    }

    HFONT helv = CreateDialogFont("Helv", 8);
    const HFONT fonts[] = {nullptr, helv};  // the system font, then the dialog font
    int width = 0, height = 4;
    {
        Canvas measure(1, 1);
        for (HFONT f : fonts) {
            HGDIOBJ old = f ? SelectObject(measure.dc, f) : nullptr;
            for (const std::string& line : lines) {
                const DWORD extent = GetTextExtent(measure.dc, line.data(), static_cast<int>(line.size()));
                width = std::max(width, LOWORD(extent) + 8);
                height += HIWORD(extent);
            }
            height += 4;
            if (old) SelectObject(measure.dc, old);
        }
    }
    Canvas canvas(width, height);
    SetBkMode(canvas.dc, TRANSPARENT);
    int y = 4;
    for (HFONT f : fonts) {
        HGDIOBJ old = f ? SelectObject(canvas.dc, f) : nullptr;
        for (const std::string& line : lines) {
            TextOut(canvas.dc, 4, y, line.data(), static_cast<int>(line.size()));
            y += HIWORD(GetTextExtent(canvas.dc, "A", 1));
        }
        y += 4;
        if (old) SelectObject(canvas.dc, old);
    }
    DeleteObject(helv);

    const std::string golden = std::string(FLOXAR_SOURCE_DIR) + "/tests/platform/gdi/golden/glyphs.png";
    if (std::getenv("FLOXAR_REGENERATE_GOLDEN")) {
        ASSERT_TRUE(script::WritePng(golden, canvas.Pixels()));
        GTEST_SKIP() << "regenerated " << golden;
    }
    int goldenWidth = 0;
    const std::vector<std::uint32_t> want = ReadPng(golden, &goldenWidth);
    ASSERT_FALSE(want.empty()) << "no golden picture at " << golden;
    if (goldenWidth != width || canvas.Pixels().pixels != want) {
        const std::string fresh = std::string(FLOXAR_BINARY_DIR) + "/glyphs.png";
        script::WritePng(fresh, canvas.Pixels());
        ADD_FAILURE() << "the glyphs differ from " << golden << "; see " << fresh;
    }
}

}  // namespace
