/*
 * Turns label texts with '&' marks into what is shown, and measures, draws and wraps them.
 * ParseLabel is the base: LabelWidth and DrawLabel both go through it, so measured and painted
 * text agree. WrapText measures with LabelWidth but returns pieces of the raw text, marks
 * included, so that its lines can be drawn as labels later. Widths depend on the font selected in
 * the device context, so the same font must be selected for wrapping and drawing.
 */
#include "platform/user/label_text.h"

#include <vector>

namespace controls {

// "&Save && E&xit" gives "Save & Exit" with underline 0: the first mark wins and later ones are
// only removed. A lone '&' at the very end has nothing to mark and is shown as it is.
Label ParseLabel(std::string_view text) {
    Label l;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && l.underline < 0) l.underline = static_cast<int>(l.shown.size());
        }
        l.shown += text[i];
    }
    return l;
}

int TextWidth(HDC dc, std::string_view text) {
    if (text.empty()) return 0;
    return LOWORD(GetTextExtent(dc, text.data(), static_cast<int>(text.size())));
}

int FontHeight(HDC dc) {
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    return tm.tmHeight;
}

int LabelWidth(HDC dc, std::string_view text) { return TextWidth(dc, ParseLabel(text).shown); }

void DrawLabel(HDC dc, int x, int y, std::string_view text, COLORREF colour) {
    Label l = ParseLabel(text);
    COLORREF oldColour = SetTextColor(dc, colour);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    if (!l.shown.empty()) TextOut(dc, x, y, l.shown.data(), static_cast<int>(l.shown.size()));
    if (l.underline >= 0) {
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        // The underline spans the difference of two prefix widths. For "E&xit" it runs from the
        // width of "E" to that of "Ex", one pixel high.
        int left = x + TextWidth(dc, std::string_view(l.shown).substr(0, static_cast<std::size_t>(l.underline)));
        int right = x + TextWidth(dc, std::string_view(l.shown).substr(0, static_cast<std::size_t>(l.underline) + 1));
        HBRUSH brush = CreateSolidBrush(colour);
        RECT line{left, y + tm.tmAscent + 1, right, y + tm.tmAscent + 2};
        FillRect(dc, &line, brush);
        DeleteObject(brush);
    }
    // The context belongs to the caller, so its alignment, background mode and colour are put
    // back.
    SetTextAlign(dc, oldAlign);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}

namespace {

// How much of a word too wide for a line goes on it: at least one character,
// never the first '&' of a "&&" pair without its second.
std::size_t FittingPart(HDC dc, std::string_view word, int width) {
    // Starting at one character makes the loop in WrapText advance even when nothing fits.
    std::size_t n = 1;
    while (n < word.size() && LabelWidth(dc, word.substr(0, n + 1)) <= width) ++n;
    std::size_t amps = 0;
    while (amps < n && word[n - 1 - amps] == '&') ++amps;
    // An odd run of '&' at the cut means the last one starts a pair or marks the next character.
    // "a&&b" cut at 2 goes back to 1.
    if (amps % 2 == 1 && n > 1) --n;
    // A slash is used only if it does not shorten the piece too much: with n = 6, "dir/file"
    // breaks after "dir/", but "a/longname" keeps all six characters.
    const std::size_t slash = word.substr(0, n).rfind('/');
    if (slash != std::string_view::npos && slash + 1 >= n / 2) n = slash + 1;
    return n;
}

}  // namespace

std::vector<std::string> WrapText(HDC dc, std::string_view text, int width, bool breakWords) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The `<=` lets a text ending in '\n' yield a last empty line, and an empty text one empty
    // line.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string line;
        std::size_t i = 0;
        while (i < para.size()) {
            std::size_t sp = para.find(' ', i);
            std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
            // Two spaces in a row give an empty word here, which keeps the second space within a
            // line.
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (!line.empty() && LabelWidth(dc, candidate) > width) {
                lines.push_back(line);
                line.clear();
            }
            if (line.empty()) {
                while (breakWords && word.size() > 1 && LabelWidth(dc, word) > width) {
                    const std::size_t n = FittingPart(dc, word, width);
                    lines.emplace_back(word.substr(0, n));
                    word.remove_prefix(n);
                }
                // The remainder of a broken word starts the current line, so the next words can
                // still join it.
                line = std::string(word);
            } else {
                line = candidate;
            }
            if (sp == std::string_view::npos) break;
            i = sp + 1;
            while (i < para.size() && para[i] == ' ' && line.empty()) ++i;
        }
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace controls
