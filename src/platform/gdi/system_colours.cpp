// The colour scheme of the period's default desktop.
#include <array>

#include "platform/win.h"

namespace {

// The desktop is the teal of the default scheme of the time.
constexpr std::array<COLORREF, COLOR_COUNT> kScheme = [] {
    // Value-initialising gives each entry a start of 0, black, so an index not assigned below
    // still has a defined colour.
    std::array<COLORREF, COLOR_COUNT> c{};
    c[COLOR_SCROLLBAR] = RGB(192, 192, 192);
    c[COLOR_BACKGROUND] = RGB(0, 128, 128);
    // These are COLORREFs, with red in the low byte: RGB(0, 0, 128) is 0x00800000, while the same
    // navy as a Surface pixel is 0x00000080. The two can't be mixed without a conversion.
    c[COLOR_ACTIVECAPTION] = RGB(0, 0, 128);
    c[COLOR_INACTIVECAPTION] = RGB(255, 255, 255);
    c[COLOR_MENU] = RGB(255, 255, 255);
    c[COLOR_WINDOW] = RGB(255, 255, 255);
    c[COLOR_WINDOWFRAME] = RGB(0, 0, 0);
    c[COLOR_MENUTEXT] = RGB(0, 0, 0);
    c[COLOR_WINDOWTEXT] = RGB(0, 0, 0);
    c[COLOR_CAPTIONTEXT] = RGB(255, 255, 255);
    c[COLOR_ACTIVEBORDER] = RGB(192, 192, 192);
    c[COLOR_INACTIVEBORDER] = RGB(192, 192, 192);
    c[COLOR_APPWORKSPACE] = RGB(255, 255, 255);
    c[COLOR_HIGHLIGHT] = RGB(0, 0, 128);
    c[COLOR_HIGHLIGHTTEXT] = RGB(255, 255, 255);
    c[COLOR_BTNFACE] = RGB(192, 192, 192);
    c[COLOR_BTNSHADOW] = RGB(128, 128, 128);
    c[COLOR_GRAYTEXT] = RGB(128, 128, 128);
    c[COLOR_BTNTEXT] = RGB(0, 0, 0);
    c[COLOR_INACTIVECAPTIONTEXT] = RGB(0, 0, 0);
    c[COLOR_BTNHIGHLIGHT] = RGB(255, 255, 255);
    return c;
}();

}  // namespace

// An index outside 0 to COLOR_COUNT - 1 gives 0, which equals the black of entries such as
// COLOR_WINDOWTEXT, so callers can't detect a bad index from the result.
COLORREF GetSysColor(int index) {
    if (index < 0 || index >= COLOR_COUNT) return 0;
    return kScheme[static_cast<std::size_t>(index)];
}
