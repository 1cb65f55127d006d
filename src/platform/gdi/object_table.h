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

struct DeviceContext {
    bool memory = false;
    Surface* surface = nullptr;  // a surface context's target
    HBITMAP bitmap = nullptr;    // a memory context's target
    POINT origin{0, 0};          // surface pixel of device (0, 0)
    Region baseClip;             // surface coordinates; a memory context: the bitmap
    bool hasUserClip = false;
    Region userClip;             // device coordinates, as selected
    Region clip;                 // what drawing is confined to, surface coordinates

    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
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

    Surface* Target() const;
    // Surface coordinates of a logical point.
    int SurfaceX(int x) const { return origin.x + viewport.x + x; }
    int SurfaceY(int y) const { return origin.y + viewport.y + y; }
};

HDC AddDC(DeviceContext dc);
DeviceContext* FindDC(HDC h);
void RemoveDC(HDC h);
// Whether any live context has the object selected (as pen, brush, font or bitmap).
bool IsSelectedAnywhere(HGDIOBJ h);

// The 1 x 1 bitmap a new memory context holds; unlike other bitmaps it may sit
// in any number of contexts at once.
HBITMAP DefaultBitmap();

// Recomputes dc.clip from its base clip and the selected clip region.
void UpdateClip(DeviceContext& dc);
// A context with the default pen, brush, font, colours and origin.
DeviceContext DefaultContext();

// Surface pixel (0x00RRGGBB) of a colour; palette-relative values show as their RGB.
constexpr std::uint32_t PixelOf(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF ColourOf(std::uint32_t pixel) {
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

}  // namespace gdi
