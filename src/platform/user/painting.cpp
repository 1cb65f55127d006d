// Update regions, paints and device contexts on windows.
#include "platform/user/painting.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/user/frame/frame.h"
#include "platform/user/screen_update.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

// Collects what windows have to draw again, hands out device contexts cut to the visible part of a
// window, and reports drawn pixels to the screen. Invalidation adds to a window's update region in
// client coordinates and passes shares down to its children; BeginPaint takes that region, clears
// it and makes it the clip of a context. Contexts draw into the top-level window's surface, so
// clips are in surface coordinates. A context is listed from MakeDC until EndPaint, ReleaseDC or
// ForgetDCsOf removes it, and its drawing is marked through that entry.
struct WindowDC {
    HDC dc;
    HWND topLevel;
};
struct PaintingState : SystemPart {
    std::vector<WindowDC> handedOut;  // contexts from GetDC and BeginPaint not yet given back
};
std::vector<WindowDC>& HandedOut() { return System().Part<PaintingState>().handedOut; }

RECT ClientRect(const Window& w) { return RECT{0, 0, ClientWidth(w), ClientHeight(w)}; }

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

RECT OuterInSurface(const Window& w) {
    const POINT o = WindowOriginInSurface(w);
    return RECT{o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
}

RECT ClientInSurface(const Window& w) {
    const POINT o = ClientOriginInSurface(w);
    return RECT{o.x, o.y, o.x + ClientWidth(w), o.y + ClientHeight(w)};
}

// Surface coordinates of a window's top-level surface to screen coordinates.
RECT SurfaceToScreen(const Window& w, const RECT& r) {
    const Window& top = Get(TopLevelOf(w.handle));
    return Offset(r, top.rect.left, top.rect.top);
}

// The clip must already be in surface coordinates; the client origin passed along lets callers
// draw in client coordinates. The top-level handle is kept rather than a pointer, so MarkDrawn can
// look it up again and skip a window that has gone.
HDC MakeDC(const Window& w, const gdi::Region& clip) {
    Window& top = Get(TopLevelOf(w.handle));
    HDC dc = gdi::CreateSurfaceDC(&top.surface, ClientOriginInSurface(w), clip);
    if (dc != nullptr) HandedOut().push_back(WindowDC{dc, top.handle});
    return dc;
}

// Only the pixels a context really drew reach the screen, not its whole clip.
void MarkDrawn(const WindowDC& d) {
    const RECT drawn = gdi::TakeDrawnArea(d.dc);
    if (drawn.right <= drawn.left) return;
    if (const Window* top = Find(d.topLevel)) MarkScreenDirty(Offset(drawn, top->rect.left, top->rect.top));
}

// A context that is not listed is refused, so giving one back twice does not destroy it twice. The
// drawn area is read before the context is destroyed, as it comes from the context itself.
bool GiveBack(HDC dc) {
    auto it = std::find_if(HandedOut().begin(), HandedOut().end(), [dc](const WindowDC& d) { return d.dc == dc; });
    if (it == HandedOut().end()) return false;
    MarkDrawn(*it);
    HandedOut().erase(it);
    gdi::DestroySurfaceDC(dc);
    return true;
}

// A parent that does not clip its children has just painted over them: their
// clients are already waiting to paint, and their borders are drawn again too.
void RedrawChildBordersUnder(const Window& parent, const RECT& painted) {
    if (parent.style & WS_CLIPCHILDREN) return;
    for (HWND c : parent.children) {
        Window& child = Get(c);
        if (!child.Visible() || FrameThickness(child.style, true) == 0) continue;
        gdi::Region under(painted);
        under.Intersect(child.rect);
        if (!under.Empty()) child.frameDirty = true;
    }
}

}  // namespace

gdi::Region VisibleRegion(const Window& w, bool withFrame) {
    if (!ReallyVisible(w.handle)) return {};
    const Window& top = Get(TopLevelOf(w.handle));
    if (top.Minimised()) return {};
    gdi::Region r(withFrame ? OuterInSurface(w) : ClientInSurface(w));
    r.Intersect(RECT{0, 0, top.surface.width, top.surface.height});
    // Climbs from the window to its top level, cutting by one ancestor's client area at a time.
    // Clipping is needed at each level because a sibling of an ancestor can cover this window too.
    for (const Window* a = &w; a->Child(); a = &Get(a->parent)) {
        const Window& parent = Get(a->parent);
        r.Intersect(ClientInSurface(parent));
        if (a->style & WS_CLIPSIBLINGS) {
            auto self = std::find(parent.children.begin(), parent.children.end(), a->handle);
            // Later entries in the children list lie above earlier ones, so the search starts just
            // after the window itself.
            for (auto it = self + 1; it != parent.children.end(); ++it)
                if (Get(*it).Visible()) r.Subtract(OuterInSurface(Get(*it)));
        }
    }
    // Children are cut out for client drawing alone; the frame lies outside the client area.
    if (!withFrame && (w.style & WS_CLIPCHILDREN))
        for (HWND c : w.children)
            if (Get(c).Visible()) r.Subtract(OuterInSurface(Get(c)));
    return r;
}

void InvalidateArea(HWND w, const gdi::Region& area, bool erase) {
    Window* win = Find(w);
    if (win == nullptr) return;
    gdi::Region a = area;
    // Cutting to the client area also ends the recursion early: a child that gets nothing passes
    // nothing on.
    a.Intersect(ClientRect(*win));
    if (a.Empty()) return;
    win->update.Union(a);
    if (erase) win->eraseWanted = true;
    if (win->style & WS_CLIPCHILDREN) return;
    // A parent that paints over its children leaves them to paint again.
    for (HWND c : win->children) {
        Window& child = Get(c);
        if (!child.Visible()) continue;
        gdi::Region part = a;
        part.Intersect(child.rect);
        if (part.Empty()) continue;
        if (FrameThickness(child.style, true) > 0) child.frameDirty = true;
        const RECT client = ClientInWindow(child);
        // Turns parent client coordinates into the child's own. With an area of (0,0)-(50,50), a
        // child at (10,20)-(110,120) and a client 3 pixels inside its frame, the part
        // (10,20)-(50,50) moves by (-13,-23) to (-3,-3)-(37,27); the call below cuts it to
        // (0,0)-(37,27).
        part.Offset(-(child.rect.left + client.left), -(child.rect.top + client.top));
        InvalidateArea(c, part, erase);
    }
}

void InvalidateWhole(HWND w, bool erase) {
    if (Window* win = Find(w)) InvalidateArea(w, gdi::Region(ClientRect(*win)), erase);
}

// Unlike InvalidateArea, this goes into children whatever their visibility or the parent's
// WS_CLIPCHILDREN, and replaces the update region with the full client area. Hidden windows keep
// theirs until they show, since WindowNeedingPaint passes over them.
void InvalidateTree(HWND w, bool erase) {
    Window* win = Find(w);
    if (win == nullptr) return;
    win->frameDirty = true;
    win->update = gdi::Region(ClientRect(*win));
    if (win->update.Empty()) win->update.Clear();
    if (erase) win->eraseWanted = true;
    for (HWND c : win->children) InvalidateTree(c, erase);
}

void InvalidateParentUnder(const Window& child, const RECT& outerInParent) {
    InvalidateArea(child.parent, gdi::Region(outerInParent), true);
}

HWND WindowNeedingPaint() {
    for (HWND h : AllWindowsPaintOrder()) {
        const Window& w = Get(h);
        if (w.update.Empty() || !ReallyVisible(h) || Get(TopLevelOf(h)).Minimised()) continue;
        return h;
    }
    return nullptr;
}

void MarkDrawnByHandedOutDCs() {
    for (const WindowDC& d : HandedOut()) MarkDrawn(d);
}

// Closes the contexts without marking what they drew. A later ReleaseDC on one finds no entry and
// returns 0.
void ForgetDCsOf(HWND topLevel) {
    for (auto it = HandedOut().begin(); it != HandedOut().end();) {
        if (it->topLevel == topLevel) {
            gdi::DestroySurfaceDC(it->dc);
            it = HandedOut().erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace user

using namespace user;

HDC BeginPaint(HWND w, PAINTSTRUCT* ps) {
    Window* win = Find(w);
    if (win == nullptr || ps == nullptr) return nullptr;
    PaintDirtyFrames();
    gdi::Region update = win->update;
    update.Intersect(ClientRect(*win));
    const bool erase = win->eraseWanted;
    // Cleared before WM_ERASEBKGND goes out, so whatever the handler invalidates stays for the
    // next paint instead of being lost.
    win->update.Clear();
    win->eraseWanted = false;

    gdi::Region clip = update;
    const POINT origin = ClientOriginInSurface(*win);
    clip.Offset(origin.x, origin.y);
    clip.Intersect(VisibleRegion(*win, false));
    HDC dc = MakeDC(*win, clip);
    ps->hdc = dc;
    // These are the bounds of the update region in client coordinates, before the cut to the
    // visible part, so they can be larger than what the context lets through.
    ps->rcPaint = update.Bounds();
    ps->fErase = FALSE;
    if (erase && dc != nullptr) {
        const LRESULT erased = SendMessage(w, WM_ERASEBKGND, static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(dc)), 0);
        // A handler that returns 0 has not erased, and fErase tells the painter to do it.
        ps->fErase = erased ? FALSE : TRUE;
    }
    return dc;
}

void EndPaint(HWND w, const PAINTSTRUCT* ps) {
    if (ps == nullptr) return;
    const bool painted = GiveBack(ps->hdc);
    // The window is looked up again because it may have been destroyed while painting.
    if (const Window* win = Find(w); win != nullptr && painted) RedrawChildBordersUnder(*win, ps->rcPaint);
}

HDC GetDC(HWND w) {
    const Window* win = Find(w);
    if (win == nullptr) return nullptr;
    return MakeDC(*win, VisibleRegion(*win, false));
}

int ReleaseDC(HWND, HDC dc) { return GiveBack(dc) ? 1 : 0; }

void InvalidateRect(HWND w, const RECT* r, BOOL erase) {
    const Window* win = Find(w);
    if (win == nullptr) return;
    InvalidateArea(w, gdi::Region(r ? *r : ClientRect(*win)), erase != FALSE);
}

void ValidateRect(HWND w, const RECT* r) {
    Window* win = Find(w);
    if (win == nullptr) return;
    if (r == nullptr) {
        win->update.Clear();
        win->eraseWanted = false;
        return;
    }
    win->update.Subtract(*r);
    // A pending erase survives as long as part of the update region does.
    if (win->update.Empty()) win->eraseWanted = false;
}

BOOL GetUpdateRect(HWND w, RECT* r, BOOL erase) {
    Window* win = Find(w);
    if (win == nullptr) return FALSE;
    gdi::Region update = win->update;
    update.Intersect(ClientRect(*win));
    // The caller's rectangle is filled in even when the result is FALSE; it then holds the bounds
    // of an empty region.
    if (r != nullptr) *r = update.Bounds();
    if (update.Empty()) return FALSE;
    if (erase && win->eraseWanted) {
        // The erase is used up here, so BeginPaint will not repeat it, but the update region stays
        // and the window still gets its paint.
        win->eraseWanted = false;
        gdi::Region clip = update;
        const POINT origin = ClientOriginInSurface(*win);
        clip.Offset(origin.x, origin.y);
        clip.Intersect(VisibleRegion(*win, false));
        if (HDC dc = MakeDC(*win, clip)) {
            SendMessage(w, WM_ERASEBKGND, static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(dc)), 0);
            GiveBack(dc);
            // The erase handler may have destroyed the window, so the old pointer cannot be used.
            if ((win = Find(w)) != nullptr) RedrawChildBordersUnder(*win, update.Bounds());
        }
    }
    return TRUE;
}

void UpdateWindow(HWND w) {
    const Window* win = Find(w);
    if (win == nullptr) return;
    PaintDirtyFrames();
    gdi::Region update = win->update;
    update.Intersect(ClientRect(*win));
    // The message goes straight to the window procedure, without waiting for the message loop.
    if (!update.Empty() && ReallyVisible(w)) SendMessage(w, WM_PAINT, 0, 0);
}

void ScrollWindow(HWND w, int dx, int dy, const RECT* scroll, const RECT* clip) {
    Window* win = Find(w);
    if (win == nullptr || (dx == 0 && dy == 0)) return;
    gdi::Region areaRegion(ClientRect(*win));
    if (clip) areaRegion.Intersect(*clip);
    if (scroll) areaRegion.Intersect(*scroll);
    if (areaRegion.Empty()) return;
    const RECT area = areaRegion.Bounds();

    const POINT origin = ClientOriginInSurface(*win);
    Window& top = Get(TopLevelOf(w));
    gdi::ScrollSurface(&top.surface, Offset(area, origin.x, origin.y), dx, dy);

    // What was waiting to be painted inside the area moved with the pixels.
    gdi::Region moving = win->update;
    moving.Intersect(area);
    // The old region is removed before the shifted one is added, or the places the pixels left
    // would stay marked. With dy = -10 in a client 80 high, a waiting strip from y 5 to 15 moves
    // to -5 to 5 and is cut to 0 to 5.
    win->update.Subtract(area);
    moving.Offset(dx, dy);
    moving.Intersect(area);
    win->update.Union(moving);

    gdi::Region uncovered(area);
    // What the shifted area no longer covers holds stale pixels. For an area 100 by 80 and dy =
    // -10, that is (0,70)-(100,80).
    uncovered.Subtract(Offset(area, dx, dy));
    InvalidateArea(w, uncovered, true);
    if (ReallyVisible(w)) MarkScreenDirty(SurfaceToScreen(*win, Offset(area, origin.x, origin.y)));
}
