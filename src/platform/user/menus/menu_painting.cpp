// The look of menus: a white bar with black labels, the open item inverted;
// popups white in a black frame with the accelerator column after the labels,
// separators as a line, greyed items in grey.
#include <algorithm>
#include <string>

#include "platform/user/label_text.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/menus/menu_layout.h"

namespace menus {

namespace {

// Turns menus into rectangles and paints them. BarLayout and LayoutPopup give one rectangle for
// each item, in item order, and drawing and hit testing both work from these, so the mouse finds
// an item where it was drawn. Bar rectangles are relative to the bar, popup rectangles to the
// popup. Widths depend on the font selected into the DC, so measuring uses MenuFontDC and the
// paint functions select the same SYSTEM_FONT before they measure or draw.
constexpr int kSeparatorHeight = 8;

int RowHeight(HDC dc) { return controls::FontHeight(dc) + 2; }
int Pad(HDC dc) {
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    return tm.tmAveCharWidth;
}

// "&New\t^N" -> label "&New", accelerator "^N".
std::pair<std::string, std::string> SplitAtTab(const std::string& text) {
    // Only the first tab splits; a later one stays in the accelerator text.
    std::size_t tab = text.find('\t');
    if (tab == std::string::npos) return {text, ""};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    // The brush belongs to this call; without the delete every fill would leak a GDI object.
    DeleteObject(b);
}

void DrawCheckMark(HDC dc, int x, int y, COLORREF colour) {
    static const char* const kMark[] = {
        "      #",
        "     ##",
        "#   ## ",
        "## ##  ",
        " ###   ",
        "  #    ",
    };
    // The 6 must match the number of strings in kMark; the width comes from each string's
    // terminator.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; kMark[row][col]; ++col)
            if (kMark[row][col] == '#') SetPixel(dc, x + col, y + row, colour);
}

// A small triangle pointing right: the item opens a submenu.
void DrawSubmenuArrow(HDC dc, int right, int middle, COLORREF colour) {
    // Columns of 7, 5, 3 and 1 pixels, the tip at right - 1.
    for (int col = 0; col < 4; ++col)
        for (int row = -3 + col; row <= 3 - col; ++row) SetPixel(dc, right - 4 + col, middle + row, colour);
}

COLORREF ItemColour(const Item& item, bool highlighted) {
    // Tested before the highlight, so a greyed item keeps its grey text even when selected.
    if (item.Inactive()) return GetSysColor(COLOR_GRAYTEXT);
    return GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
}

}  // namespace

// oldFont_ is initialised from dc_, so the class has to declare dc_ first.
MenuFontDC::MenuFontDC() : dc_(CreateCompatibleDC(nullptr)), oldFont_(SelectObject(dc_, GetStockObject(SYSTEM_FONT))) {}
MenuFontDC::~MenuFontDC() {
    SelectObject(dc_, oldFont_);
    DeleteDC(dc_);
}

std::vector<RECT> BarLayout(HDC dc, HMENU bar, int width) {
    std::vector<RECT> rects;
    const Menu* m = Find(bar);
    if (!m) return rects;
    const int pad = Pad(dc), row = RowHeight(dc);
    int x = 0, y = 0;
    for (const Item& item : m->items) {
        int w = controls::LabelWidth(dc, SplitAtTab(item.text).first) + 2 * pad;
        // With width 100 and three items of 40, the third would end at 120 and moves to the next
        // row. The x > 0 test keeps an item wider than the bar from leaving an empty row before
        // it.
        if (x > 0 && x + w > width) {
            x = 0;
            y += row;
        }
        rects.push_back(RECT{x, y, x + w, y + row});
        x += w;
    }
    return rects;
}

PopupLayout LayoutPopup(HDC dc, HMENU popup) {
    PopupLayout l;
    const Menu* m = Find(popup);
    if (!m) return l;
    const int pad = Pad(dc), row = RowHeight(dc);
    int labelWidth = 0, accelWidth = 0;
    for (const Item& item : m->items) {
        auto [label, accel] = SplitAtTab(item.text);
        labelWidth = std::max(labelWidth, controls::LabelWidth(dc, label));
        accelWidth = std::max(accelWidth, controls::LabelWidth(dc, accel));
    }
    // Room for a check mark on the left, a gap before the accelerators.
    const int left = 2 * pad;
    // With pad 8, labels 60 and accelerators 30 wide: the column starts at 1 + 16 + 60 + 24 = 101
    // and the popup is 101 + 30 + 16 + 1 = 148 wide.
    l.accelColumn = 1 + left + labelWidth + (accelWidth > 0 ? 3 * pad : 0);
    l.width = l.accelColumn + accelWidth + 2 * pad + 1;
    // Rows start below the one-pixel top frame; the bottom frame is added to the height at the
    // end.
    int y = 1;
    for (const Item& item : m->items) {
        int h = item.Separator() ? kSeparatorHeight : row;
        l.items.push_back(RECT{1, y, l.width - 1, y + h});
        y += h;
    }
    l.height = y + 1;
    return l;
}

void PaintPopup(HDC dc, HMENU popup, const PopupLayout& layout, int highlighted) {
    const Menu* m = Find(popup);
    if (!m) return;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    Fill(dc, RECT{0, 0, layout.width, layout.height}, GetSysColor(COLOR_WINDOWFRAME));
    Fill(dc, RECT{1, 1, layout.width - 1, layout.height - 1}, GetSysColor(COLOR_MENU));
    const int pad = Pad(dc);
    // The layout was computed before this paint and the menu may have changed since, so the loop
    // stops at the shorter list.
    for (std::size_t i = 0; i < m->items.size() && i < layout.items.size(); ++i) {
        const Item& item = m->items[i];
        const RECT& r = layout.items[i];
        if (item.Separator()) {
            int mid = (r.top + r.bottom) / 2;
            Fill(dc, RECT{r.left, mid, r.right, mid + 1}, GetSysColor(COLOR_MENUTEXT));
            continue;
        }
        // A highlighted value of -1 matches no item.
        bool hi = static_cast<int>(i) == highlighted;
        if (hi) Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
        COLORREF colour = ItemColour(item, hi);
        auto [label, accel] = SplitAtTab(item.text);
        if (item.flags & MF_CHECKED) DrawCheckMark(dc, r.left + pad / 2, (r.top + r.bottom - 6) / 2, colour);
        controls::DrawLabel(dc, r.left + 2 * pad, r.top + 1, label, colour);
        if (!accel.empty()) controls::DrawLabel(dc, layout.accelColumn, r.top + 1, accel, colour);
        if (item.popup) DrawSubmenuArrow(dc, r.right - pad, (r.top + r.bottom) / 2, colour);
    }
    SelectObject(dc, oldFont);
}

int BarHeight(HMENU menu, int width) {
    if (!Find(menu)) return 0;
    MenuFontDC measure;
    std::vector<RECT> rects = BarLayout(measure.dc(), menu, width);
    // Rows only move down, so the last item's bottom is the height of the whole bar; an empty menu
    // still gets one row.
    return rects.empty() ? RowHeight(measure.dc()) : rects.back().bottom;
}

void PaintBar(HDC dc, const RECT& bar, HMENU menu, int highlighted) {
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    Fill(dc, bar, GetSysColor(COLOR_MENU));
    const Menu* m = Find(menu);
    if (m) {
        std::vector<RECT> rects = BarLayout(dc, menu, bar.right - bar.left);
        const int pad = Pad(dc);
        for (std::size_t i = 0; i < m->items.size(); ++i) {
            RECT r = rects[i];
            r.left += bar.left;
            r.right += bar.left;
            r.top += bar.top;
            r.bottom += bar.top;
            bool hi = static_cast<int>(i) == highlighted;
            if (hi) Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
            controls::DrawLabel(dc, r.left + pad, r.top + 1, SplitAtTab(m->items[i].text).first, ItemColour(m->items[i], hi));
        }
    }
    SelectObject(dc, oldFont);
}

int BarItemAt(HMENU menu, const RECT& bar, POINT p) {
    MenuFontDC measure;
    p.x -= bar.left;
    p.y -= bar.top;
    std::vector<RECT> rects = BarLayout(measure.dc(), menu, bar.right - bar.left);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        // Right and bottom are exclusive, so a point on the edge two items share belongs to just
        // one.
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace menus
