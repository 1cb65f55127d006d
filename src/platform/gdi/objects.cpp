// Pens, brushes, bitmaps, regions and fonts: creating, selecting, deleting.
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/gdi/object_table.h"

namespace gdi {
namespace {

// Bitmaps larger than this are refused rather than risk exhausting memory.
constexpr long long kMaxBitmapPixels = 1LL << 26;
// Stroke::Dot fills a width x width square for each dot of a wide pen, so this also bounds the
// work: at most 256 x 256 = 65536 pixels a dot.
constexpr int kMaxPenWidth = 256;

// Built once, by the first call of Stock(). The entries are added with the stock flag set, which
// is what makes DeleteObject leave them alone; an index the constructor does not fill stays null.
struct StockObjects {
    std::array<HGDIOBJ, DIALOG_FONT + 1> byIndex{};
    HBITMAP defaultBitmap = nullptr;
    // What a new context holds, looked up once.
    const PenObject* blackPen = nullptr;
    const BrushObject* whiteBrush = nullptr;
    BitmapObject* oneByOne = nullptr;

    StockObjects() {
        auto brush = [](COLORREF c) { return AddObject(BrushObject{false, c}, true); };
        byIndex[WHITE_BRUSH] = brush(RGB(255, 255, 255));
        byIndex[LTGRAY_BRUSH] = brush(RGB(192, 192, 192));
        byIndex[GRAY_BRUSH] = brush(RGB(128, 128, 128));
        byIndex[DKGRAY_BRUSH] = brush(RGB(64, 64, 64));
        byIndex[BLACK_BRUSH] = brush(RGB(0, 0, 0));
        // Hollow: BrushPixel gives no pixel for it, so its colour is never used.
        byIndex[NULL_BRUSH] = AddObject(BrushObject{true, 0}, true);
        byIndex[WHITE_PEN] = AddObject(PenObject{PS_SOLID, 1, RGB(255, 255, 255)}, true);
        byIndex[BLACK_PEN] = AddObject(PenObject{PS_SOLID, 1, RGB(0, 0, 0)}, true);
        byIndex[NULL_PEN] = AddObject(PenObject{PS_NULL, 1, 0}, true);
        byIndex[SYSTEM_FONT] = AddObject(FontObject{FontFace::System}, true);
        byIndex[DIALOG_FONT] = AddObject(FontObject{FontFace::Helv}, true);
        BitmapObject one;
        one.surface.Resize(1, 1, 0);
        defaultBitmap = AddObject(std::move(one), true);
        // These pointers may be kept for good: the table allocates each slot separately, so later
        // objects never move it, and stock objects are not deleted.
        blackPen = Find<PenObject>(byIndex[BLACK_PEN]);
        whiteBrush = Find<BrushObject>(byIndex[WHITE_BRUSH]);
        oneByOne = Find<BitmapObject>(defaultBitmap);
    }
};

StockObjects& Stock() {
    static StockObjects stock;
    return stock;
}

bool ValidSize(int width, int height) {
    // Widened before multiplying, since 65536 x 65536 would overflow an int. 8192 x 8192 is
    // exactly the limit and passes; 8192 x 8193 does not.
    return width > 0 && height > 0 && static_cast<long long>(width) * height <= kMaxBitmapPixels;
}

HGDIOBJ Swap(HGDIOBJ& slot, HGDIOBJ obj) {
    HGDIOBJ old = slot;
    slot = obj;
    return old;
}

// Moves a memory context from its present bitmap to another and returns the old handle; null means
// refused, with nothing changed.
HGDIOBJ SelectBitmap(HDC h, DeviceContext& dc, HBITMAP obj, BitmapObject& bitmap) {
    if (!dc.memory) return nullptr;
    // Must come before the selectedInto test, which would otherwise refuse a bitmap this very
    // context already holds.
    if (dc.bitmap == obj) return obj;
    const bool shared = obj == Stock().defaultBitmap;
    if (!shared && bitmap.selectedInto) return nullptr;  // already in another context
    // The old bitmap becomes free for other contexts. The shared default never records a context,
    // so it is left as it is.
    if (dc.bitmapObject && dc.bitmapObject->selectedInto == h) dc.bitmapObject->selectedInto = nullptr;
    if (!shared) bitmap.selectedInto = h;
    dc.bitmapObject = &bitmap;
    dc.surface = &bitmap.surface;
    HGDIOBJ old = Swap(dc.bitmap, obj);
    // Only after the surface is switched: the new clip is taken from the target's size.
    UpdateClip(dc);
    return old;
}

}  // namespace

// dc.memory must be set beforehand, as it decides whether a bitmap is given. Any bitmap held
// before is not released here, and the clip is not recomputed.
void SelectDefaults(DeviceContext& dc) {
    const StockObjects& stock = Stock();
    dc.pen = stock.byIndex[BLACK_PEN];
    dc.penObject = stock.blackPen;
    dc.brush = stock.byIndex[WHITE_BRUSH];
    dc.brushObject = stock.whiteBrush;
    dc.font = stock.byIndex[SYSTEM_FONT];
    if (dc.memory) {
        dc.bitmap = stock.defaultBitmap;
        dc.bitmapObject = stock.oneByOne;
        dc.surface = &stock.oneByOne->surface;
    }
}

Surface* BitmapSurface(HBITMAP h) {
    auto* b = Find<BitmapObject>(h);
    return b ? &b->surface : nullptr;
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index > DIALOG_FONT) return nullptr;
    return Stock().byIndex[static_cast<std::size_t>(index)];
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    switch (style) {
        case PS_SOLID: case PS_DASH: case PS_DOT: case PS_NULL: case PS_INSIDEFRAME: break;
        default: return nullptr;
    }
    if (width > kMaxPenWidth) return nullptr;
    // Negative widths become one pixel too.
    return AddObject(PenObject{style, std::max(width, 1), colour});  // width 0 is one pixel
}

HBRUSH CreateSolidBrush(COLORREF colour) { return AddObject(BrushObject{false, colour}); }

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Corners may come in any order: (30, 5, 10, 20) becomes (10, 5, 30, 20).
    const RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    return AddObject(RegionObject{Region(r)});
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    // The context only has to be live, or null; nothing else about it is used.
    if (dc && !FindDC(dc)) return nullptr;
    if (!ValidSize(width, height)) return nullptr;
    BitmapObject b;
    b.surface.Resize(width, height, 0);
    return AddObject(std::move(b));
}

HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* rgb) {
    if (!rgb || !ValidSize(width, height)) return nullptr;
    BitmapObject b;
    b.surface.Resize(width, height);
    // The caller must supply a value for every pixel of the surface. The top byte is dropped to
    // keep the 0x00RRGGBB form: 0xFF102030 is stored as 0x00102030.
    std::transform(rgb, rgb + b.surface.pixels.size(), b.surface.pixels.begin(),
                   [](std::uint32_t p) { return p & 0x00FFFFFFu; });
    return AddObject(std::move(b));
}

BOOL GetBitmapSize(HBITMAP h, int* width, int* height) {
    const auto* b = Find<BitmapObject>(h);
    if (!b) return FALSE;
    if (width) *width = b->surface.width;
    if (height) *height = b->surface.height;
    return TRUE;
}

HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
    DeviceContext* dc = FindDC(h);
    GdiObject* o = FindObject(obj);
    if (!dc || !o) return nullptr;
    if (const auto* p = std::get_if<PenObject>(o)) {
        // Handle and pointer change together, since drawing uses the pointer without looking the
        // handle up.
        dc->penObject = p;
        return Swap(dc->pen, obj);
    }
    if (const auto* b = std::get_if<BrushObject>(o)) {
        dc->brushObject = b;
        return Swap(dc->brush, obj);
    }
    if (std::holds_alternative<FontObject>(*o)) return Swap(dc->font, obj);
    if (auto* b = std::get_if<BitmapObject>(o)) return SelectBitmap(h, *dc, obj, *b);
    return nullptr;  // regions go through SelectClipRgn
}

BOOL DeleteObject(HGDIOBJ obj) {
    if (!FindObject(obj)) return FALSE;
    // Asked before the selection test, because new contexts hold stock objects and would turn this
    // into a failure.
    if (IsStockObject(obj)) return TRUE;  // stock objects outlive every caller
    // Deleting an object still selected would leave a context pointing at
    // nothing; refuse instead, as a careful caller never does it.
    if (IsSelectedAnywhere(obj)) return FALSE;
    RemoveObject(obj);
    return TRUE;
}
