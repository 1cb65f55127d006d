// The drawing objects behind HGDIOBJ handles and the device contexts behind
// HDC handles, found in constant time. A deleted handle stays invalid instead
// of naming a newer object.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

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

// Live values in slots, found from their handle in constant time. A handle is
// a slot and that slot's generation, which grows each time the slot is reused,
// so a deleted handle stays invalid instead of naming a newer object. Handle
// numbers start well above COLOR_COUNT: a brush argument below that is a system
// colour index + 1, as window classes use it.
template <class T>
class SlotTable {
public:
    // Takes a free slot, or a new one, and lets `init` set its value in
    // place; 0 when every slot is live.
    template <class Init>
    std::uintptr_t Make(Init&& init) {
        std::size_t slot;
        if (freeCount_ < kResting && slots_.size() <= kSlotMask) {
            slot = slots_.size();
            slots_.push_back(std::make_unique<Slot>());  // found values stay where they are
        } else {
            if (freeCount_ == 0) return 0;  // every slot is live
            slot = free_[freeHead_];
            freeHead_ = (freeHead_ + 1) & (free_.size() - 1);
            --freeCount_;
        }
        Slot& s = *slots_[slot];
        init(s.value);
        s.liveGeneration = s.generation;
        return (s.generation << kSlotBits | slot) + kFirstHandle;
    }
    std::uintptr_t Add(T value) {
        return Make([&value](T& slot) { Put(slot, std::move(value)); });
    }
    T* Find(const void* h) {
        const std::uintptr_t v = reinterpret_cast<std::uintptr_t>(h) - kFirstHandle;  // below the first: wraps to a huge slot
        const std::size_t slot = v & kSlotMask;
        if (slot >= slots_.size()) return nullptr;
        Slot& s = *slots_[slot];
        return s.liveGeneration == v >> kSlotBits ? &s.value : nullptr;
    }
    void Remove(const void* h) {
        if (!Find(h)) return;
        const std::size_t slot = (reinterpret_cast<std::uintptr_t>(h) - kFirstHandle) & kSlotMask;
        Slot& s = *slots_[slot];
        Vacate(s.value);
        s.liveGeneration = kDead;
        s.generation = (s.generation + 1) & kGenerationMask;
        if (freeCount_ == free_.size()) {  // a full ring: unroll it into a larger one
            std::rotate(free_.begin(), free_.begin() + static_cast<std::ptrdiff_t>(freeHead_), free_.end());
            freeHead_ = 0;
            free_.resize(std::max<std::size_t>(2 * free_.size(), 2 * kResting));
        }
        free_[(freeHead_ + freeCount_) & (free_.size() - 1)] = slot;
        ++freeCount_;
    }
    template <class F>
    bool Any(F&& f) const {
        for (const auto& s : slots_)
            if (s->liveGeneration != kDead && f(s->value)) return true;
        return false;
    }

private:
    // Handles travel in 32-bit message parameters and results: slot and
    // generation fit in 31 bits. A freed slot rests in a queue behind
    // kResting others before it is used again, so a generation takes long
    // to come round.
    static constexpr std::uintptr_t kFirstHandle = 0x100;
    static constexpr int kSlotBits = 12;
    static constexpr std::uintptr_t kSlotMask = (std::uintptr_t{1} << kSlotBits) - 1;
    static constexpr std::uintptr_t kGenerationMask = (std::uintptr_t{1} << (30 - kSlotBits)) - 1;
    static constexpr std::size_t kResting = 64;
    static constexpr std::uintptr_t kDead = ~std::uintptr_t{0};
    struct Slot {
        T value{};
        std::uintptr_t generation = 0;
        // The generation while the slot is live, else one no handle carries:
        // a look-up is one comparison.
        std::uintptr_t liveGeneration = kDead;
    };
    std::vector<std::unique_ptr<Slot>> slots_;
    // A ring of freed slots, oldest first. Its size is a power of two, so a
    // position wraps with a mask: a context is made and freed per picture,
    // and a division each time would cost more than the rest.
    std::vector<std::size_t> free_;
    std::size_t freeHead_ = 0, freeCount_ = 0;
};

struct Entry {
    GdiObject object;
    bool stock;
};

// Every object and every context. Found inline: drawing looks handles up
// all the time.
extern SlotTable<Entry> objectTable;
extern SlotTable<DeviceContext> contextTable;

HGDIOBJ AddObject(GdiObject object, bool stock = false);
inline GdiObject* FindObject(HGDIOBJ h) {
    Entry* e = objectTable.Find(h);
    return e ? &e->object : nullptr;
}
bool IsStockObject(HGDIOBJ h);
void RemoveObject(HGDIOBJ h);

template <class T>
T* Find(HGDIOBJ h) {
    GdiObject* o = FindObject(h);
    return o ? std::get_if<T>(o) : nullptr;
}

// A new context with the default pen, brush, font, colours and origin and
// empty regions, made in place in a free slot; nullptr when none is free.
DeviceContext* AddDC(HDC& handle);
inline DeviceContext* FindDC(HDC h) { return contextTable.Find(h); }
void RemoveDC(HDC h);
// Whether any live context has the object selected (as pen, brush, font or bitmap).
bool IsSelectedAnywhere(HGDIOBJ h);

// Narrows dc.clip, in surface coordinates, to the selected clip region.
void MeetUserClip(DeviceContext& dc);
// Recomputes dc.clip from the target, the base clip and the selected clip
// region. Inline: every bitmap selected into a memory context (each picture
// drawn) comes here, and its clip is just the bitmap.
inline void UpdateClip(DeviceContext& dc) {
    const Surface* target = dc.Target();
    const int width = target ? target->width : 0, height = target ? target->height : 0;
    // Built in the clip's own storage: selecting a bitmap allocates nothing.
    // A rectangle of its own in each branch, so that the one handed to Reset
    // never needs an address and stays in registers.
    if (dc.memory) {
        dc.clip.Reset(RECT{0, 0, width, height});
    } else {
        dc.clip = dc.baseClip;
        dc.clip.Intersect(RECT{0, 0, width, height});
    }
    if (dc.hasUserClip) MeetUserClip(dc);
}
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
