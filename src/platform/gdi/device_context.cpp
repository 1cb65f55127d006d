// Creating, clipping and positioning device contexts.
#include <algorithm>

#include "platform/gdi/object_table.h"

namespace gdi {

void MeetUserClip(DeviceContext& dc) {
    // Met in device coordinates: no copy of the selected region to move.
    dc.clip.Offset(-dc.origin.x, -dc.origin.y);
    dc.clip.Intersect(dc.userClip);
    dc.clip.Offset(dc.origin.x, dc.origin.y);
}

HDC CreateSurfaceDC(Surface* surface, POINT origin, const Region& clip) {
    if (!surface) return nullptr;
    HDC h = nullptr;
    DeviceContext* dc = AddDC(h);
    if (!dc) return nullptr;
    SelectDefaults(*dc);
    dc->surface = surface;
    dc->origin = origin;
    dc->baseClip = clip;  // into the storage the slot kept
    UpdateClip(*dc);
    return h;
}

void DestroySurfaceDC(HDC h) {
    const DeviceContext* dc = FindDC(h);
    if (dc && !dc->memory) RemoveDC(h);
}

Surface* DCSurface(HDC h) {
    const DeviceContext* dc = FindDC(h);
    return dc ? dc->Target() : nullptr;
}

POINT DCOrigin(HDC h) {
    const DeviceContext* dc = FindDC(h);
    return dc ? dc->origin : POINT{0, 0};
}

RECT TakeDrawnArea(HDC h) {
    const DeviceContext* dc = FindDC(h);
    if (!dc) return RECT{0, 0, 0, 0};
    const RECT drawn = dc->drawn;
    dc->drawn = RECT{0, 0, 0, 0};
    return drawn;
}

}  // namespace gdi

using gdi::DeviceContext;
using gdi::FindDC;

HDC CreateCompatibleDC(HDC like) {
    if (like && !FindDC(like)) return nullptr;
    HDC h = nullptr;
    DeviceContext* dc = gdi::AddDC(h);
    if (!dc) return nullptr;
    dc->memory = true;
    gdi::SelectDefaults(*dc);  // the 1 x 1 bitmap among them
    gdi::UpdateClip(*dc);
    return h;
}

BOOL DeleteDC(HDC h) {
    DeviceContext* dc = FindDC(h);
    // Contexts of windows belong to the window manager, which releases them.
    if (!dc || !dc->memory) return FALSE;
    if (dc->bitmapObject && dc->bitmapObject->selectedInto == h) dc->bitmapObject->selectedInto = nullptr;
    gdi::RemoveDC(h);
    return TRUE;
}

namespace {

int Complexity(const gdi::Region& r) {
    if (r.Empty()) return NULLREGION;
    return r.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

int SelectClipRgn(HDC h, HRGN rgn) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return ERROR_REGION;
    if (!rgn) {
        dc->hasUserClip = false;
        dc->userClip.Clear();
    } else {
        const auto* r = gdi::Find<gdi::RegionObject>(rgn);
        if (!r) return ERROR_REGION;
        dc->hasUserClip = true;
        dc->userClip = r->region;  // a copy: the caller may delete its region at once
    }
    gdi::UpdateClip(*dc);
    return Complexity(dc->clip);
}

DWORD SetViewportOrg(HDC h, int x, int y) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return 0;
    const POINT old = dc->viewport;
    dc->viewport = POINT{x, y};
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}
