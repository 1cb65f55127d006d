// Where the items of a menu bar and of a popup sit, and how they are painted.
#pragma once

#include <vector>

#include "platform/user/menus/menu_model.h"
#include "platform/win.h"

namespace menus {

// A memory context with the menu font selected, for measuring.
class MenuFontDC {
public:
    MenuFontDC();
    ~MenuFontDC();
    MenuFontDC(const MenuFontDC&) = delete;
    MenuFontDC& operator=(const MenuFontDC&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ oldFont_;
};

// Item rectangles of a bar `width` pixels wide, relative to the bar's top
// left; items that do not fit go on further rows.
std::vector<RECT> BarLayout(HDC dc, HMENU bar, int width);

// Item rectangles of a popup relative to its window, and the window's size.
struct PopupLayout {
    std::vector<RECT> items;
    int width = 0;
    int height = 0;
    int accelColumn = 0;  // x where the accelerator texts start
};
PopupLayout LayoutPopup(HDC dc, HMENU popup);
void PaintPopup(HDC dc, HMENU popup, const PopupLayout& layout, int highlighted);

}  // namespace menus
