// Labels with keyboard mnemonics, for menus and buttons: '&' marks the next
// character as the mnemonic, drawn underlined; "&&" is a literal '&'.
#pragma once

#include <string>
#include <string_view>

#include "platform/win.h"

namespace gdi {

struct MnemonicLabel {
    std::string text;     // the label as shown, prefixes removed
    int underlined = -1;  // index into text of the mnemonic, -1 for none
};

MnemonicLabel ParseMnemonic(std::string_view label);

// The mnemonic character, upper-cased, or 0 when the label has none.
char MnemonicKey(std::string_view label);

// Draws the label as TextOut would (alignment, colours, background mode of the
// context) and underlines its mnemonic in the text colour.
BOOL DrawMnemonicText(HDC dc, int x, int y, std::string_view label);

// Width (low word) and height (high word) of the label as drawn.
DWORD GetMnemonicTextExtent(HDC dc, std::string_view label);

}  // namespace gdi
