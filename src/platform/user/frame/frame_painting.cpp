// Painting the frames: borders, captions with their boxes and title, menu
// bars, in the colours of the period desktop. The window manager draws them
// itself, before any client paint, whenever they changed.
#include <algorithm>

#include "platform/user/frame/frame.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/painting.h"
#include "platform/user/screen_update.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

// 'k' black, 'w' button highlight, 's' button shadow, 'g' button face.
constexpr const char* kSystemMenuBox[kBoxSize] = {
    "gggggggggggggggggg",
    "gggggggggggggggggg",
    "gggggggggggggggggg",
    "gggggggggggggggggg",
    "gggggggggggggggggg",
    "gggggggggggggggggg",
    "gggggggggggggggggg",
    "ggkkkkkkkkkkkkkggg",
    "ggkwwwwwwwwwwwkssg",
    "ggkkkkkkkkkkkkkssg",
    "gggsssssssssssssgg",
    "gggggggggggggggggg",
    "gggggggggggggggggg",
    "gggggggggggggggggg",
    "gggggggggggggggggg",
    "gggggggggggggggggg",
    "gggggggggggggggggg",
    "gggggggggggggggggg",
};

// Uses the letters of the system menu box. DrawBox reads kBoxSize characters from each of kBoxSize
// rows without checking lengths, so the art must stay 18 by 18.
constexpr const char* kMinimiseBox[kBoxSize] = {
    "wwwwwwwwwwwwwwwwws",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wggggkkkkkkkggggss",
    "wgggggkkkkkgggggss",
    "wggggggkkkggggggss",
    "wgggggggkgggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wsssssssssssssssss",
    "ssssssssssssssssss",
};

// Shaded like the minimise box, with light on the top and left edges and shadow on the right and
// bottom; the same size rule holds.
constexpr const char* kMaximiseBox[kBoxSize] = {
    "wwwwwwwwwwwwwwwwws",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggkgggggggss",
    "wggggggkkkggggggss",
    "wgggggkkkkkgggggss",
    "wggggkkkkkkkggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wgggggggggggggggss",
    "wsssssssssssssssss",
    "ssssssssssssssssss",
};

// A COLORREF has red in its low byte, while a surface pixel has it in bits 16 to 23, so red and
// blue change places: RGB(255, 128, 0) is 0x0080FF as a COLORREF and becomes 0xFF8000.
std::uint32_t Pixel(int sysColour) {
    const COLORREF c = GetSysColor(sysColour);
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Fills r (surface coordinates) where `allowed` permits.
void Fill(gdi::Surface& s, const RECT& r, std::uint32_t px, const gdi::Region& allowed) {
    for (const RECT& a : allowed.Rects()) {
        // Each piece is cut to r, to the region's rectangle and to the surface, so coordinates
        // outside the surface write nothing.
        const int left = std::max({r.left, a.left, 0}), right = std::min({r.right, a.right, s.width});
        const int top = std::max({r.top, a.top, 0}), bottom = std::min({r.bottom, a.bottom, s.height});
        // Where the two rectangles do not overlap, right can be less than left; the max turns that
        // into an empty range, which std::fill needs.
        for (int y = top; y < bottom; ++y) std::fill(s.Row(y) + left, s.Row(y) + std::max(left, right), px);
    }
}

// A line one pixel thick, just inside r. The right and bottom edges are exclusive, so for 0, 0,
// 10, 10 they are drawn in column 9 and row 9.
void Outline(gdi::Surface& s, const RECT& r, std::uint32_t px, const gdi::Region& allowed) {
    Fill(s, RECT{r.left, r.top, r.right, r.top + 1}, px, allowed);
    Fill(s, RECT{r.left, r.bottom - 1, r.right, r.bottom}, px, allowed);
    Fill(s, RECT{r.left, r.top, r.left + 1, r.bottom}, px, allowed);
    Fill(s, RECT{r.right - 1, r.top, r.right, r.bottom}, px, allowed);
}

void DrawBox(gdi::Surface& s, const RECT& at, const char* const* art, const gdi::Region& allowed) {
    for (int y = 0; y < kBoxSize; ++y)
        for (int x = 0; x < kBoxSize; ++x) {
            // The colour for 'g', and for any letter without a case below.
            int colour = COLOR_BTNFACE;
            switch (art[y][x]) {
                case 'k': colour = COLOR_WINDOWFRAME; break;
                case 'w': colour = COLOR_BTNHIGHLIGHT; break;
                case 's': colour = COLOR_BTNSHADOW; break;
                default: break;
            }
            // Goes through Fill pixel by pixel, so the art is clipped like everything else.
            Fill(s, RECT{at.left + x, at.top + y, at.left + x + 1, at.top + y + 1}, Pixel(colour), allowed);
        }
}

// LayoutFrame leaves the rectangle of an absent part at zeros, and the painters use this test to
// skip it.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void DrawTitle(Window& w, const RECT& area, bool active) {
    if (Empty(area) || w.text.empty()) return;
    // The DC is limited to the title area, so a long title cannot run over the boxes.
    HDC dc = gdi::CreateSurfaceDC(&w.surface, POINT{0, 0}, gdi::Region(area));
    if (dc == nullptr) return;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    // The caption bar is already filled; a transparent background keeps its colour behind the
    // letters.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const int length = static_cast<int>(w.text.size());
    // The width is in the low word and the height in the high word.
    const DWORD extent = GetTextExtent(dc, w.text.c_str(), length);
    const int textWidth = LOWORD(extent);
    const int textHeight = HIWORD(extent);
    // Centred; a title too long for the bar starts at its left end and is cut.
    const int x = area.left + std::max(0, (area.right - area.left - textWidth) / 2);
    // A font 16 high starts one pixel down in the 18 pixel bar; one taller than the bar starts at
    // its top.
    const int y = area.top + std::max(0, (area.bottom - area.top - textHeight) / 2);
    TextOut(dc, x, y, w.text.c_str(), length);
    // The stock font must not stay selected when the DC goes.
    if (oldFont) SelectObject(dc, oldFont);
    gdi::DestroySurfaceDC(dc);
}

void DrawMenuBarOf(Window& w, const FrameLayout& f) {
    if (Empty(f.menuBar)) return;
    HDC dc = gdi::CreateSurfaceDC(&w.surface, POINT{0, 0}, gdi::Region(f.menuBar));
    if (dc != nullptr) {
        // The highlighted item is asked for at each paint, so redrawing the frame keeps the
        // highlight of the moment.
        menus::PaintBar(dc, f.menuBar, w.menu, menus::HighlightedBarItem(w.handle));
        gdi::DestroySurfaceDC(dc);
    }
}

// Paints into the window's own surface, whose 0, 0 is the outer top-left, so LayoutFrame's
// coordinates fit unchanged. This relies on the surface having the size of the window's rectangle;
// PlaceWindow changes both together.
void PaintTopLevelFrame(Window& w) {
    gdi::Surface& s = w.surface;
    const gdi::Region all(RECT{0, 0, s.width, s.height});
    const FrameLayout f = LayoutFrame(w);
    // The activation picks the colours, which is why Activate marks the frames of both windows
    // dirty.
    const bool active = GetActiveWindow() == w.handle;
    const std::uint32_t black = Pixel(COLOR_WINDOWFRAME);
    const std::uint32_t captionColour = Pixel(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const RECT outer{0, 0, s.width, s.height};

    if (f.border == kBorder) {
        Outline(s, outer, black, all);
    } else if (f.border > kBorder) {
        // Black, a band, black: the band is the caption colour on a dialog
        // frame and the border colour on a sizing frame.
        const bool dialog = (w.style & WS_THICKFRAME) == 0;
        const std::uint32_t band = dialog ? captionColour : Pixel(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
        Outline(s, outer, black, all);
        // In a frame 4 thick, rings 1 and 2 are the band, between the black rings 0 and 3.
        for (int i = 1; i < f.border - 1; ++i) Outline(s, RECT{i, i, s.width - i, s.height - i}, band, all);
        const int i = f.border - 1;
        Outline(s, RECT{i, i, s.width - i, s.height - i}, black, all);
    }
    if (!Empty(f.caption)) {
        // The bar goes first, since the boxes, their lines and the title are drawn over it.
        Fill(s, f.caption, captionColour, all);
        Fill(s, RECT{f.caption.left, f.caption.bottom, f.caption.right, f.caption.bottom + 1}, black, all);
        if (!Empty(f.sysBox)) {
            DrawBox(s, f.sysBox, kSystemMenuBox, all);
            // This column is the extra pixel LayoutFrame kept between the box and the title.
            Fill(s, RECT{f.sysBox.right, f.sysBox.top, f.sysBox.right + 1, f.sysBox.bottom}, black, all);
        }
        if (!Empty(f.maxBox)) {
            DrawBox(s, f.maxBox, kMaximiseBox, all);
            // The line is to the left here, between this box and the minimise box or the title.
            Fill(s, RECT{f.maxBox.left - 1, f.maxBox.top, f.maxBox.left, f.maxBox.bottom}, black, all);
        }
        if (!Empty(f.minBox)) {
            DrawBox(s, f.minBox, kMinimiseBox, all);
            Fill(s, RECT{f.minBox.left - 1, f.minBox.top, f.minBox.left, f.minBox.bottom}, black, all);
        }
        DrawTitle(w, f.title, active);
    }
    if (!Empty(f.menuBar)) {
        DrawMenuBarOf(w, f);
        // The bar's black line takes the pixel LayoutFrame added to the bar's height, so it does
        // not touch the client area.
        Fill(s, RECT{f.menuBar.left, f.menuBar.bottom, f.menuBar.right, f.menuBar.bottom + 1}, black, all);
    }
}

// A child has no frame surface of its own here: its border goes into the top-level window's
// surface, at the child's offset there and cut to its visible region.
void PaintChildBorder(Window& w) {
    if (FrameThickness(w.style, true) == 0) return;
    Window& top = Get(TopLevelOf(w.handle));
    const gdi::Region allowed = VisibleRegion(w, true);
    if (allowed.Empty()) return;
    const POINT o = WindowOriginInSurface(w);
    Outline(top.surface, RECT{o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)},
            Pixel(COLOR_WINDOWFRAME), allowed);
}

}  // namespace

// Only sets a flag, so several changes before the next PaintDirtyFrames cost one paint. An unknown
// handle is ignored.
void MarkFrameDirty(HWND w) {
    if (Window* win = Find(w)) win->frameDirty = true;
}

void PaintDirtyFrames() {
    for (HWND h : AllWindowsPaintOrder()) {
        Window& w = Get(h);
        if (!w.frameDirty) continue;
        if (w.Child() && !ReallyVisible(h)) continue;  // drawn when it shows
        // A minimised window loses the mark too, without being drawn, so its frame waits until
        // something marks it again.
        w.frameDirty = false;
        if (!w.Child()) {
            if (w.Minimised()) continue;  // the compositor draws the icon
            PaintTopLevelFrame(w);
        } else {
            PaintChildBorder(w);
        }
        // A hidden top-level window has its surface painted all the same; the screen needs an
        // update only where the window can be seen.
        if (ReallyVisible(h)) MarkScreenDirty(OuterRectOnScreen(w));
    }
}

}  // namespace user
