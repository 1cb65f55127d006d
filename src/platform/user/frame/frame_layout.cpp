// Where the parts of a window's frame lie, and what a point on it hits.
#include <algorithm>

#include "platform/user/frame/frame.h"
#include "platform/user/menus/menu_bar.h"

namespace user {
namespace {

// Works out where the parts of a frame lie and uses that one layout for hit tests and coordinate
// conversion. LayoutFrame counts from the window's outer top-left. OuterRectOnScreen and
// ClientOriginOnScreen call each other to climb the parent chain, adding a client origin at each
// level; the two InSurface functions climb the same way but start from 0, 0 at the top-level
// window. Rectangles exclude their right and bottom edges, so adjoining parts do not share a
// pixel.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// The order of the tests decides. WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a captioned
// window does not match WS_DLGFRAME alone and takes its thickness from the later tests.
int FrameThickness(DWORD style, bool child) {
    if (child) return (style & WS_BORDER) ? kBorder : 0;
    if ((style & DS_MODALFRAME) || ((style & WS_CAPTION) == WS_DLGFRAME)) return kDialogFrame;
    if (style & WS_THICKFRAME) return kSizingFrame;
    return (style & WS_BORDER) ? kBorder : 0;
}

// Both bits of WS_CAPTION must be set; a test for non-zero would give every bordered window a
// caption.
bool HasCaption(DWORD style, bool child) { return !child && (style & WS_CAPTION) == WS_CAPTION; }

FrameLayout LayoutFrame(const Window& w) {
    FrameLayout f;
    const int width = w.rect.right - w.rect.left;
    const int height = w.rect.bottom - w.rect.top;
    const int b = FrameThickness(w.style, w.Child());
    f.border = b;
    int y = b;
    if (HasCaption(w.style, w.Child())) {
        f.caption = {b, b, width - b, b + kCaptionBar};
        int left = b;
        int right = width - b;
        // Each box takes one pixel more than its size, for the black line beside it. In a sizing
        // frame 200 wide with all boxes, sysBox is 4 to 22, maxBox 178 to 196, minBox 159 to 177,
        // and the title gets 23 to 158.
        if (w.style & WS_SYSMENU) {
            f.sysBox = {b, b, b + kBoxSize, b + kBoxSize};
            left += kBoxSize + 1;
        }
        if (w.style & WS_MAXIMIZEBOX) {
            f.maxBox = {right - kBoxSize, b, right, b + kBoxSize};
            right -= kBoxSize + 1;
        }
        if (w.style & WS_MINIMIZEBOX) {
            f.minBox = {right - kBoxSize, b, right, b + kBoxSize};
            right -= kBoxSize + 1;
        }
        f.title = {left, b, std::max(left, right), b + kCaptionBar};
        y += kCaptionHeight;
    }
    if (!w.Child() && w.menu != nullptr) {
        const int barHeight = menus::BarHeight(w.menu, std::max(0, width - 2 * b));
        if (barHeight > 0) {
            f.menuBar = {b, y, width - b, y + barHeight};
            y += barHeight + 1;
        }
    }
    // Clamped so that a window smaller than its frame has an empty client area, not a negative
    // one.
    f.client = {b, y, std::max(b, width - b), std::max(y, height - b)};
    return f;
}

RECT ClientInWindow(const Window& w) {
    if (w.Minimised()) return RECT{0, 0, 0, 0};
    return LayoutFrame(w).client;
}

int ClientWidth(const Window& w) {
    const RECT c = ClientInWindow(w);
    return c.right - c.left;
}

int ClientHeight(const Window& w) {
    const RECT c = ClientInWindow(w);
    return c.bottom - c.top;
}

RECT OuterRectOnScreen(const Window& w) {
    if (!w.Child()) return w.rect;
    const POINT origin = ClientOriginOnScreen(Get(w.parent));
    return RECT{origin.x + w.rect.left, origin.y + w.rect.top, origin.x + w.rect.right, origin.y + w.rect.bottom};
}

POINT ClientOriginOnScreen(const Window& w) {
    const RECT outer = OuterRectOnScreen(w);
    const RECT client = ClientInWindow(w);
    return POINT{outer.left + client.left, outer.top + client.top};
}

POINT WindowOriginInSurface(const Window& w) {
    if (!w.Child()) return POINT{0, 0};
    const POINT parent = ClientOriginInSurface(Get(w.parent));
    return POINT{parent.x + w.rect.left, parent.y + w.rect.top};
}

POINT ClientOriginInSurface(const Window& w) {
    const POINT origin = WindowOriginInSurface(w);
    const RECT client = ClientInWindow(w);
    return POINT{origin.x + client.left, origin.y + client.top};
}

int HitTestFrame(const Window& w, POINT screen) {
    const RECT outer = OuterRectOnScreen(w);
    if (!Inside(outer, screen)) return HTNOWHERE;
    if (w.Minimised()) return HTCAPTION;
    const POINT p{screen.x - outer.left, screen.y - outer.top};
    const FrameLayout f = LayoutFrame(w);
    if (Inside(f.client, p)) return HTCLIENT;
    // The boxes lie inside the caption bar, so they must be tested before it.
    if (Inside(f.sysBox, p)) return HTSYSMENU;
    if (Inside(f.minBox, p)) return HTMINBUTTON;
    if (Inside(f.maxBox, p)) return HTMAXBUTTON;
    if (Inside(f.caption, p)) return HTCAPTION;
    if (Inside(f.menuBar, p)) return HTMENU;
    // The black lines under the caption and the menu bar end up here too.
    return HTBORDER;
}

RECT IconSlotRect(int slot) {
    // Icons line up along the bottom of the desktop, room for the title below.
    const int x = 24 + 72 * slot;
    // On a screen 480 high, slot 1 is 96 to 128 across and 424 to 456 down.
    const int y = ScreenHeight() - kIconSize - 24;
    return RECT{x, y, x + kIconSize, y + kIconSize};
}

}  // namespace user
