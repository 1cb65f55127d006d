// Texts with a mnemonic: "&Start" shows "Start" with the S underlined, "&&"
// shows one '&'. Menus, buttons and static texts draw their labels this way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win.h"

namespace controls {

struct Label {
    std::string shown;
    int underline = -1;  // index into shown, -1 for none
};
Label ParseLabel(std::string_view text);

int LabelWidth(HDC dc, std::string_view text);
// Draws at (x, y) (top left) in `colour` without touching the background.
void DrawLabel(HDC dc, int x, int y, std::string_view text, COLORREF colour);

// Breaks text into lines no wider than `width` at spaces and at '\n'; a word
// wider than the width stands on a line of its own, or with `breakWords` is
// broken too: after its last '/' that fits, else after its last character that fits.
std::vector<std::string> WrapText(HDC dc, std::string_view text, int width, bool breakWords = false);

int TextWidth(HDC dc, std::string_view text);
int FontHeight(HDC dc);

}  // namespace controls
