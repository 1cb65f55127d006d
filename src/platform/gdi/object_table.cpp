#include "platform/gdi/object_table.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace gdi {

// How a reused slot takes its new value and how a freed one lets the old go.
// An object goes at once (a bitmap's pixels with it).
static void Put(Entry& slot, Entry&& value) { slot = std::move(value); }
static void Vacate(Entry& slot) { slot = Entry{}; }

// A context holds nothing to let go, and its slot keeps the storage of its
// regions, so the next context made there (a memory context for each picture
// drawn) allocates nothing.
static void Vacate(DeviceContext&) {}

// Constant-initialised: no guard on every look-up, and alive until the very end.
// A library without constexpr vectors (Emscripten's) initialises them first
// thing at start-up instead: nothing makes GDI objects before main.
#if __cpp_lib_constexpr_vector >= 201907L
constinit SlotTable<Entry> objectTable;
constinit SlotTable<DeviceContext> contextTable;
#else
SlotTable<Entry> objectTable;
SlotTable<DeviceContext> contextTable;
#endif

HGDIOBJ AddObject(GdiObject object, bool stock) { return reinterpret_cast<HGDIOBJ>(objectTable.Add(Entry{std::move(object), stock})); }

bool IsStockObject(HGDIOBJ h) {
    Entry* e = objectTable.Find(h);
    return e && e->stock;
}

void RemoveObject(HGDIOBJ h) { objectTable.Remove(h); }

DeviceContext* AddDC(HDC& handle) {
    DeviceContext* made = nullptr;
    handle = reinterpret_cast<HDC>(contextTable.Make([&made](DeviceContext& dc) {
        // The plain values in one copy of a fresh state, which compiles to
        // plain moves (a fresh temporary compiles to a slow string store);
        // the regions emptied, keeping their storage.
        static const ContextState fresh{};
        static_cast<ContextState&>(dc) = fresh;
        dc.baseClip.Clear();
        dc.userClip.Clear();
        dc.clip.Clear();
        made = &dc;
    }));
    return made;
}

void RemoveDC(HDC h) { contextTable.Remove(h); }

bool IsSelectedAnywhere(HGDIOBJ h) {
    return contextTable.Any([h](const DeviceContext& dc) { return dc.pen == h || dc.brush == h || dc.font == h || dc.bitmap == h; });
}

}  // namespace gdi
