// Writing text in our bitmap fonts, and the fonts' metrics.
#include "platform/gdi/text.h"

#include <cctype>
#include <cstring>

#include "platform/gdi/fonts.h"
#include "platform/gdi/raster.h"

using namespace gdi;

namespace {

// Falls back to the System face when the context's font handle finds no font object, so callers
// always get a font to measure and draw with.
const Font& FontOfDC(const DeviceContext& dc) {
    const auto* f = Find<FontObject>(dc.font);
    return FontOf(f ? f->face : FontFace::System);
}

// A plain sum of advances, with no kerning, so the width of a prefix is also the offset of the
// character after it. DrawMnemonicText relies on this to place its underline.
int TextWidth(const Font& font, std::string_view text) {
    int width = 0;
    for (char c : text) width += font.Of(c).advance;
    return width;
}

// Top-left logical corner of the text cell, by the context's alignment.
POINT CellOrigin(const DeviceContext& dc, const Font& font, int x, int y, int width) {
    POINT p{x, y};
    // TA_CENTER includes the TA_RIGHT bit, so it serves as the mask for the whole horizontal field
    // and the cases compare for equality. Testing single bits would take centred text for
    // right-aligned. TA_BASELINE and TA_BOTTOM work the same way below.
    switch (dc.textAlign & TA_CENTER) {
        case TA_RIGHT: p.x = x - width; break;
        // Halves round down: a width of 15 at x = 100 starts the cell at 93.
        case TA_CENTER: p.x = x - width / 2; break;
        default: break;
    }
    switch (dc.textAlign & TA_BASELINE) {
        case TA_BOTTOM: p.y = y - font.height; break;
        case TA_BASELINE: p.y = y - font.ascent; break;
        default: break;
    }
    return p;
}

void DrawText(const DeviceContext& dc, const Font& font, POINT cell, std::string_view text) {
    const int width = TextWidth(font, text);
    const int left = dc.SurfaceX(cell.x), top = dc.SurfaceY(cell.y);
    // The background of the whole string is filled once, before any glyph is drawn; filling later
    // would wipe out the ink.
    if (dc.bkMode == OPAQUE) FillSurfaceRect(dc, RECT{left, top, left + width, top + font.height}, PixelOf(dc.bkColour));
    const std::uint32_t ink = PixelOf(dc.textColour);
    int x = left;
    for (char c : text) {
        const Glyph& g = font.Of(c);
        for (int row = 0; row < font.height; ++row) {
            // Bit 0 is the leftmost column of the row. A row has 32 bits, so the shift below is
            // defined only while the glyph's advance is at most 32.
            const std::uint32_t bits = g.rows[static_cast<std::size_t>(row)];
            if (!bits) continue;
            for (int col = 0; col < g.advance; ++col)
                if (bits & (1u << col)) PlotPixel(dc, x + col, top + row, ink);
        }
        x += g.advance;
    }
}

// Makes a view without copying and without looking for a terminator. The length must not be
// negative, as the cast would turn -1 into a huge size; callers check that first.
std::string_view Clipped(LPCSTR text, int length) {
    return std::string_view(text, static_cast<std::size_t>(length));
}

}  // namespace

COLORREF SetTextColor(HDC h, COLORREF colour) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return 0;
    const COLORREF old = dc->textColour;
    dc->textColour = colour;
    return old;
}

COLORREF SetBkColor(HDC h, COLORREF colour) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return 0;
    const COLORREF old = dc->bkColour;
    dc->bkColour = colour;
    return old;
}

// An unknown mode changes nothing and returns 0. Neither OPAQUE nor TRANSPARENT is 0, so here a
// failure can be told from an old value, unlike in the colour setters above, where 0 is also
// black.
int SetBkMode(HDC h, int mode) {
    DeviceContext* dc = FindDC(h);
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    const int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

UINT SetTextAlign(HDC h, UINT align) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return 0;
    const UINT old = dc->textAlign;
    dc->textAlign = align;
    return old;
}

BOOL TextOut(HDC h, int x, int y, LPCSTR text, int length) {
    const DeviceContext* dc = FindDC(h);
    // A null text is accepted only with length 0, which then draws an empty string and succeeds.
    if (!dc || length < 0 || (!text && length > 0)) return FALSE;
    const std::string_view s = length ? Clipped(text, length) : std::string_view();
    const Font& font = FontOfDC(*dc);
    DrawText(*dc, font, CellOrigin(*dc, font, x, y, TextWidth(font, s)), s);
    return TRUE;
}

DWORD GetTextExtent(HDC h, LPCSTR text, int length) {
    const DeviceContext* dc = FindDC(h);
    if (!dc || length < 0 || (!text && length > 0)) return 0;
    const Font& font = FontOfDC(*dc);
    const int width = length ? TextWidth(font, Clipped(text, length)) : 0;
    // Packs the width into the low word and the height into the high word: 40 by 16 gives
    // 0x00100028. An empty text still reports the font's height.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(width), static_cast<WORD>(font.height)));
}

BOOL GetTextMetrics(HDC h, TEXTMETRIC* tm) {
    const DeviceContext* dc = FindDC(h);
    if (!dc || !tm) return FALSE;
    const Font& f = FontOfDC(*dc);
    *tm = TEXTMETRIC{f.height, f.ascent, f.height - f.ascent, f.internalLeading, 0, f.aveWidth, f.maxWidth, f.weight};
    return TRUE;
}

int GetTextCharacterExtra(HDC) { return 0; }

// The size is only checked to be positive and does not affect the font chosen. The caller owns the
// returned handle and releases it with DeleteObject.
HFONT CreateDialogFont(LPCSTR faceName, int pointSize) {
    if (!faceName || pointSize <= 0) return nullptr;
    std::string face(faceName);
    // The cast to unsigned char matters, as tolower is undefined for negative values, which bytes
    // above 127 are where char is signed.
    for (char& c : face) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // We have one size of each face; any other face maps to the dialog face,
    // as a font mapper would pick the nearest sans serif.
    return AddObject(FontObject{face == "system" ? FontFace::System : FontFace::Helv});
}

namespace gdi {

MnemonicLabel ParseMnemonic(std::string_view label) {
    MnemonicLabel out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] != '&') {
            out.text += label[i];
            continue;
        }
        if (++i >= label.size()) break;  // a lone '&' at the end shows nothing
        // The index is taken before the character is appended, so it counts in the stripped text:
        // "Save &As" gives 5. Only the first mnemonic is kept: "a&b&c" becomes "abc" with index 1.
        // The second '&' of "&&" is added as text and never marked.
        if (label[i] != '&' && out.underlined < 0) out.underlined = static_cast<int>(out.text.size());
        out.text += label[i];
    }
    return out;
}

char MnemonicKey(std::string_view label) {
    const MnemonicLabel m = ParseMnemonic(label);
    if (m.underlined < 0) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(m.text[static_cast<std::size_t>(m.underlined)])));
}

BOOL DrawMnemonicText(HDC h, int x, int y, std::string_view label) {
    const DeviceContext* dc = FindDC(h);
    if (!dc) return FALSE;
    const MnemonicLabel m = ParseMnemonic(label);
    const Font& font = FontOfDC(*dc);
    // The alignment uses the width of the stripped text, so the '&' prefixes don't shift centred
    // or right-aligned labels.
    const POINT cell = CellOrigin(*dc, font, x, y, TextWidth(font, m.text));
    DrawText(*dc, font, cell, m.text);
    if (m.underlined >= 0) {
        const std::string_view before(m.text.data(), static_cast<std::size_t>(m.underlined));
        const int left = dc->SurfaceX(cell.x + TextWidth(font, before));
        // One pixel narrower than the character's advance, but at least 1: an advance of 7 gives a
        // line of 6, and an advance of 1 still shows a line.
        const int width = std::max(font.Of(m.text[static_cast<std::size_t>(m.underlined)]).advance - 1, 1);
        const int row = dc->SurfaceY(cell.y + font.ascent + 1);
        FillSurfaceRect(*dc, RECT{left, row, left + width, row + 1}, PixelOf(dc->textColour));
    }
    return TRUE;
}

DWORD GetMnemonicTextExtent(HDC h, std::string_view label) {
    // The stripped text is kept in a local string so that the pointer passed on stays valid during
    // the call.
    const std::string text = ParseMnemonic(label).text;
    return GetTextExtent(h, text.data(), static_cast<int>(text.size()));
}

}  // namespace gdi
