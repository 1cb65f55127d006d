// The drawing objects behind HGDIOBJ handles and the device contexts behind
// HDC handles, found in constant time. A deleted handle stays invalid instead
// of naming a newer object.
#pragma once

#include <algorithm>
#include <variant>

#include "platform/gdi/surface.h"
#include "platform/win.h"

namespace gdi {

struct PenObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct BrushObject {
    bool hollow = false;
    COLORREF colour = 0;
};

struct BitmapObject {
    Surface surface;
    HDC selectedInto = nullptr;  // a bitmap lives in at most one memory context
};

struct RegionObject {
    Region region;
};

enum class FontFace { System, Helv };

struct FontObject {
    FontFace face = FontFace::System;
};

using GdiObject = std::variant<PenObject, BrushObject, BitmapObject, RegionObject, FontObject>;

HGDIOBJ AddObject(GdiObject object, bool stock = false);
GdiObject* FindObject(HGDIOBJ h);
bool IsStockObject(HGDIOBJ h);
void RemoveObject(HGDIOBJ h);

template <class T>
T* Find(HGDIOBJ h) {
    GdiObject* o = FindObject(h);
    return o ? std::get_if<T>(o) : nullptr;
}

// What a context holds besides its regions: plain values, set afresh in one
// assignment when a slot takes a new context.
struct ContextState {
    bool memory = false;
    // What drawing lands on: a surface context's surface, or the surface of
    // the bitmap a memory context holds, kept with every bitmap selection so
    // that drawing looks nothing up.
    Surface* surface = nullptr;
    HBITMAP bitmap = nullptr;            // a memory context's bitmap
    BitmapObject* bitmapObject = nullptr;  // ... and the object behind it
    POINT origin{0, 0};                  // surface pixel of device (0, 0)
    bool hasUserClip = false;

    // The selected objects and what is behind them. An object cannot be
    // deleted while a context holds it, so these stay valid as long as that.
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    const PenObject* penObject = nullptr;
    const BrushObject* brushObject = nullptr;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT viewport{0, 0};
    POINT position{0, 0};
    // The bounds of every pixel drawn since the owner last asked, surface
    // coordinates: the window manager shows only what changed.
    mutable RECT drawn{0, 0, 0, 0};

    void MarkDrawn(int left, int top, int right, int bottom) const {
        if (left >= right || top >= bottom) return;
        if (drawn.left >= drawn.right) {
            drawn = RECT{left, top, right, bottom};
            return;
        }
        drawn = RECT{std::min<LONG>(drawn.left, left), std::min<LONG>(drawn.top, top), std::max<LONG>(drawn.right, right),
                     std::max<LONG>(drawn.bottom, bottom)};
    }

    Surface* Target() const { return surface; }
    // Surface coordinates of a logical point.
    int SurfaceX(int x) const { return origin.x + viewport.x + x; }
    int SurfaceY(int y) const { return origin.y + viewport.y + y; }
};

struct DeviceContext : ContextState {
    Region baseClip;  // surface coordinates; a memory context: the bitmap
    Region userClip;  // device coordinates, as selected
    Region clip;      // what drawing is confined to, surface coordinates
};

// A new context with the default pen, brush, font, colours and origin and
// empty regions, made in place in a free slot; nullptr when none is free.
DeviceContext* AddDC(HDC& handle);
DeviceContext* FindDC(HDC h);
void RemoveDC(HDC h);
// Whether any live context has the object selected (as pen, brush, font or bitmap).
bool IsSelectedAnywhere(HGDIOBJ h);

// Recomputes dc.clip from its base clip and the selected clip region.
void UpdateClip(DeviceContext& dc);
// The default pen, brush and font, as a new context holds them, and for a
// memory context the 1 x 1 bitmap, which unlike other bitmaps may sit in any
// number of contexts at once.
void SelectDefaults(DeviceContext& dc);

// Surface pixel (0x00RRGGBB) of a colour; palette-relative values show as their RGB.
constexpr std::uint32_t PixelOf(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF ColourOf(std::uint32_t pixel) {
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

}  // namespace gdi
