// The screen as a player sees it: the desktop, the top-level windows in
// z-order (each from its own surface), minimised windows as icons with their
// titles, the outline of a window being moved, and the cursor.
#include <algorithm>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/inspect.h"
#include "platform/user/frame/frame.h"
#include "platform/user/painting.h"
#include "platform/user/pictures.h"
#include "platform/user/screen.h"
#include "platform/user/screen_update.h"
#include "platform/user/window_move.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

// The changed parts of the screen, kept apart so that two small changes far
// from each other are not shown as the big rectangle around both.
constexpr std::size_t kMaxDirty = 8;
// MarkScreenDirty collects areas in `dirty` until PresentChanges hands them on. `screen` keeps the
// last composed picture, so that only the dirty areas have to be drawn again.
struct ScreenState : SystemPart {
    std::vector<RECT> dirty;
    gdi::Surface screen;
    std::vector<RECT> areas;  // kept between presents: no allocation per present
    std::vector<backend::TopLevel> windows;  // the same, for a back end that shows them on their own
};
ScreenState& Screen() { return System().Part<ScreenState>(); }

// Right and bottom edges lie outside a rectangle. The inverted rectangles that Intersect can
// return count as empty too.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Bounds(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Sharing an edge or a corner is enough: an area ending at x = 10 meets one starting at 10, and
// the two can be shown as one.
bool Meet(const RECT& a, const RECT& b) { return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom; }

// Rectangles that lie apart give an inverted result, e.g. 0..10 and 20..30 give left 20, right 10.
// Test it with Empty before filling or copying.
RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// A COLORREF has red in its lowest byte, a surface pixel has blue there: pure red 0x0000FF becomes
// 0xFF0000.
std::uint32_t Pixel(int sysColour) {
    const COLORREF c = GetSysColor(sysColour);
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Does not clip: r must lie within the surface and must not be inverted.
void Fill(gdi::Surface& s, const RECT& r, std::uint32_t px) {
    for (int y = r.top; y < r.bottom; ++y) std::fill(s.Row(y) + r.left, s.Row(y) + r.right, px);
}

void Invert(gdi::Surface& s, const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) s.Row(y)[x] ^= 0xFFFFFF;
}

// Puts the upper left corner of src at `at`. The copy is clipped to src and to area but not to
// out, so area must already lie within out.
void Blit(gdi::Surface& out, const gdi::Surface& src, POINT at, const RECT& area) {
    const RECT r = Intersect(area, RECT{at.x, at.y, at.x + src.width, at.y + src.height});
    if (Empty(r)) return;
    for (int y = r.top; y < r.bottom; ++y)
        std::copy_n(src.Row(y - at.y) + (r.left - at.x), r.right - r.left, out.Row(y) + r.left);
}

// An icon's title sits centred under it, on the caption colour while active.
void DrawIconTitle(gdi::Surface& out, const Window& w, const RECT& area) {
    if (w.text.empty()) return;
    HDC dc = gdi::CreateSurfaceDC(&out, POINT{0, 0}, gdi::Region(area));
    if (dc == nullptr) return;
    HFONT font = CreateDialogFont("Helv", 8);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int length = static_cast<int>(w.text.size());
    const DWORD extent = GetTextExtent(dc, w.text.c_str(), length);
    // Two pixels of margin on each side; the text starts at box.left + 2 to match.
    const int width = LOWORD(extent) + 4;
    const int height = HIWORD(extent);
    const int centre = (w.rect.left + w.rect.right) / 2;
    // An icon from x = 100 to 132 has its centre at 116; a text 40 wide makes a box of 44, from 94
    // to 138.
    const RECT box{centre - width / 2, w.rect.bottom + 2, centre - width / 2 + width, w.rect.bottom + 2 + height};
    const bool active = GetActiveWindow() == w.handle;
    if (active) {
        // The DC clips the text to the area, but Fill writes to the surface directly and needs the
        // clipping done here.
        const RECT shown = Intersect(Intersect(box, area), RECT{0, 0, out.width, out.height});
        if (!Empty(shown)) Fill(out, shown, Pixel(COLOR_ACTIVECAPTION));
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_HIGHLIGHTTEXT));
    TextOut(dc, box.left + 2, box.top, w.text.c_str(), length);
    // The font has to be out of the DC before it is deleted.
    if (oldFont) SelectObject(dc, oldFont);
    if (font) DeleteObject(font);
    gdi::DestroySurfaceDC(dc);
}

// Paints from back to front, each window over those before it in TopLevelOrder, then the outline
// and the cursor on top. The area is cut to the surface first because Fill, Invert and Blit rely
// on it.
void Compose(gdi::Surface& out, RECT area, bool drawCursor) {
    PaintDirtyFrames();
    area = Intersect(area, RECT{0, 0, out.width, out.height});
    if (Empty(area)) return;
    Fill(out, area, Pixel(COLOR_BACKGROUND));
    for (HWND h : TopLevelOrder()) {
        const Window& w = Get(h);
        if (!w.Visible()) continue;
        if (w.Minimised()) {
            const IconBitmap* icon = FindIcon(w.cls->icon);
            // A class without an icon of its own shows the stock application icon.
            if (icon == nullptr) icon = FindIcon(LoadIcon(nullptr, IDI_APPLICATION));
            if (icon) DrawIconOn(out, w.rect.left, w.rect.top, *icon, area);
            DrawIconTitle(out, w, area);
        } else {
            Blit(out, w.surface, POINT{w.rect.left, w.rect.top}, area);
        }
    }
    if (const auto o = MoveOutline()) {
        // A frame three pixels wide that inverts what lies under it.
        constexpr int kWidth = 3;
        const RECT r = *o;
        // The upright sides leave out the corners, which belong to the top and bottom sides: a
        // pixel inverted twice would look untouched.
        const RECT sides[4] = {{r.left, r.top, r.right, r.top + kWidth},
                               {r.left, r.bottom - kWidth, r.right, r.bottom},
                               {r.left, r.top + kWidth, r.left + kWidth, r.bottom - kWidth},
                               {r.right - kWidth, r.top + kWidth, r.right, r.bottom - kWidth}};
        for (const RECT& side : sides) {
            const RECT shown = Intersect(side, area);
            if (!Empty(shown)) Invert(out, shown);
        }
    }
    if (drawCursor) {
        POINT at;
        GetCursorPos(&at);
        DrawCursorOn(out, at, GetCursor());
    }
}

}  // namespace

void MarkScreenDirty(const RECT& screenArea) {
    // Shown on their own, windows may stand partly off the screen and still be seen.
    RECT r = backend::Current().ShowsWindows() ? screenArea : Intersect(screenArea, RECT{0, 0, ScreenWidth(), ScreenHeight()});
    if (Empty(r)) return;
    // Rectangles that touch become one, until none touches another.
    for (auto it = Screen().dirty.begin(); it != Screen().dirty.end();) {
        if (Meet(*it, r)) {
            r = Bounds(r, *it);
            Screen().dirty.erase(it);
            // The grown r may now touch a rectangle already passed, so the search starts over.
            // With (0,0,10,10) and (5,20,30,30) in the list, r = (20,5,40,25) misses the first and
            // meets the second; their bounds (5,5,40,30) then touch the first.
            it = Screen().dirty.begin();
        } else {
            ++it;
        }
    }
    // A ninth separate area collapses them all into one rectangle, so the list never grows past
    // kMaxDirty.
    if (Screen().dirty.size() == kMaxDirty) {
        for (const RECT& d : Screen().dirty) r = Bounds(r, d);
        Screen().dirty.clear();
    }
    Screen().dirty.push_back(r);
}

void MarkWholeScreenDirty() { MarkScreenDirty(RECT{0, 0, ScreenWidth(), ScreenHeight()}); }

namespace {

// What a back end that shows each window on its own is handed of window w.
backend::TopLevel Shown(const Window& w) {
    backend::TopLevel t;
    t.id = static_cast<std::uint32_t>(w.serial);
    t.owner = w.owner ? static_cast<std::uint32_t>(Get(w.owner).serial) : 0;
    const FrameLayout f = LayoutFrame(w);
    using Kind = backend::TopLevel::Kind;
    // A window without an owner is Main; an owned one is Owned if it has a caption and Popup if
    // not.
    t.kind = w.owner == nullptr ? Kind::Main : Empty(f.caption) ? Kind::Popup : Kind::Owned;
    t.rect = w.rect;
    // While the window is being moved, its outline's place is reported instead of its own
    // rectangle.
    if (const auto o = MoveOutline(); o && MovingWindow() == w.handle) t.rect = *o;
    // The boxes at the caption's ends are pressed, not dragged.
    t.drag = f.caption;
    // Each box present cuts the drag area down: a caption from 4 to 196 with a system box ending
    // at 22 and a minimise box starting at 160 leaves 22 to 160.
    if (!Empty(f.sysBox)) t.drag.left = std::max(t.drag.left, f.sysBox.right);
    for (const RECT& box : {f.minBox, f.maxBox})
        if (!Empty(box)) t.drag.right = std::min(t.drag.right, box.left);
    t.minimised = w.Minimised();
    t.active = GetActiveWindow() == w.handle;
    t.enabled = w.Enabled();
    // The pixels and the title are pointers into the window, not copies: they hold only while its
    // surface and text stay as they are.
    t.pixels = &w.surface;
    t.title = w.text.c_str();
    return t;
}

void PresentWindows(ScreenState& s) {
    s.windows.clear();
    for (HWND h : TopLevelOrder())
        if (Get(h).Visible()) s.windows.push_back(Shown(Get(h)));
    // Swapping hands over the list and gives `dirty` the old storage of `areas` to fill again.
    s.areas.swap(s.dirty);
    s.dirty.clear();
    backend::Current().PresentWindows(s.windows, s.areas);
}

}  // namespace

void PresentChanges() {
    // Both calls come before the test for an empty list, so that whatever they mark still goes out
    // with this present.
    PaintDirtyFrames();
    MarkDrawnByHandedOutDCs();
    ScreenState& s = Screen();
    if (s.dirty.empty()) return;
    if (backend::Current().ShowsWindows()) {
        PresentWindows(s);
        return;
    }
    // Areas collected for the old size say nothing about the resized surface, so the whole screen
    // replaces them.
    if (s.screen.width != ScreenWidth() || s.screen.height != ScreenHeight()) {
        s.screen.Resize(ScreenWidth(), ScreenHeight());
        s.dirty.clear();
        MarkWholeScreenDirty();
    }
    // Taken out before composing: an area marked while Compose runs lands in `dirty` for the next
    // present and does not disturb the loop over `areas`.
    s.areas.swap(s.dirty);
    s.dirty.clear();
    // The kept picture never holds the cursor; ComposeScreen draws it when asked to.
    for (const RECT& area : s.areas) Compose(s.screen, area, false);
    backend::Current().Present(s.screen, s.areas);
}

// Draws everything anew into the caller's surface and leaves the kept picture alone.
void ComposeScreen(gdi::Surface& out, bool drawCursor) {
    if (out.width != ScreenWidth() || out.height != ScreenHeight()) out.Resize(ScreenWidth(), ScreenHeight());
    Compose(out, RECT{0, 0, ScreenWidth(), ScreenHeight()}, drawCursor);
}

// Reads the surface of the top-level window that w belongs to, not the screen, so other top-level
// windows lying over it do not show. False only when w is no window.
bool CopyClientPixels(HWND w, gdi::Surface& out) {
    const Window* win = Find(w);
    if (win == nullptr) return false;
    const Window& top = Get(TopLevelOf(w));
    const POINT origin = ClientOriginInSurface(*win);
    const int width = ClientWidth(*win);
    const int height = ClientHeight(*win);
    out.Resize(width, height);
    // A client area may reach past the surface. With origin.x = -5 the copy starts at surface
    // column 0 and lands in column 5 of out.
    const RECT r = Intersect(RECT{origin.x, origin.y, origin.x + width, origin.y + height}, RECT{0, 0, top.surface.width, top.surface.height});
    for (int y = r.top; y < r.bottom; ++y)
        std::copy_n(top.surface.Row(y) + r.left, std::max(0, r.right - r.left), out.Row(y - origin.y) + (r.left - origin.x));
    return true;
}

// In the order of TopLevelOrder, with whole rectangles even where windows cover each other.
// Minimised windows are included if they are visible.
std::vector<RECT> VisibleTopLevelRects() {
    std::vector<RECT> rects;
    for (HWND h : TopLevelOrder())
        if (const Window& w = Get(h); w.Visible()) rects.push_back(w.rect);
    return rects;
}

}  // namespace user
