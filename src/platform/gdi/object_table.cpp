#include "platform/gdi/object_table.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace gdi {
namespace {

struct Entry {
    GdiObject object;
    bool stock;
};

// How a reused slot takes its new value and how a freed one lets the old go.
// An object goes at once (a bitmap's pixels with it).
void Put(Entry& slot, Entry&& value) { slot = std::move(value); }
void Vacate(Entry& slot) { slot = Entry{}; }

// A context holds nothing to let go, and its slot keeps the storage of its
// regions, so the next context made there (a memory context for each picture
// drawn) allocates nothing.
void Vacate(DeviceContext&) {}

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
            freeHead_ = (freeHead_ + 1) % free_.size();
            --freeCount_;
        }
        Slot& s = *slots_[slot];
        init(s.value);
        s.live = true;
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
        return s.live && s.generation == v >> kSlotBits ? &s.value : nullptr;
    }
    void Remove(const void* h) {
        if (!Find(h)) return;
        const std::size_t slot = (reinterpret_cast<std::uintptr_t>(h) - kFirstHandle) & kSlotMask;
        Slot& s = *slots_[slot];
        Vacate(s.value);
        s.live = false;
        s.generation = (s.generation + 1) & kGenerationMask;
        if (freeCount_ == free_.size()) {  // a full ring: unroll it into a larger one
            std::rotate(free_.begin(), free_.begin() + static_cast<std::ptrdiff_t>(freeHead_), free_.end());
            freeHead_ = 0;
            free_.resize(std::max<std::size_t>(2 * free_.size(), 2 * kResting));
        }
        free_[(freeHead_ + freeCount_) % free_.size()] = slot;
        ++freeCount_;
    }
    template <class F>
    bool Any(F&& f) const {
        for (const auto& s : slots_)
            if (s->live && f(s->value)) return true;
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
    struct Slot {
        T value{};
        std::uintptr_t generation = 0;
        bool live = false;
    };
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<std::size_t> free_;  // a ring of freed slots, oldest first
    std::size_t freeHead_ = 0, freeCount_ = 0;
};

// Constant-initialised: no guard on every look-up, and alive until the very end.
// A library without constexpr vectors (Emscripten's) initialises them first
// thing at start-up instead: nothing makes GDI objects before main.
#if __cpp_lib_constexpr_vector >= 201907L
constinit SlotTable<Entry> objects;
constinit SlotTable<DeviceContext> contexts;
#else
SlotTable<Entry> objects;
SlotTable<DeviceContext> contexts;
#endif
SlotTable<Entry>& Objects() { return objects; }
SlotTable<DeviceContext>& Contexts() { return contexts; }

}  // namespace

HGDIOBJ AddObject(GdiObject object, bool stock) { return reinterpret_cast<HGDIOBJ>(Objects().Add(Entry{std::move(object), stock})); }

GdiObject* FindObject(HGDIOBJ h) {
    Entry* e = Objects().Find(h);
    return e ? &e->object : nullptr;
}

bool IsStockObject(HGDIOBJ h) {
    Entry* e = Objects().Find(h);
    return e && e->stock;
}

void RemoveObject(HGDIOBJ h) { Objects().Remove(h); }

DeviceContext* AddDC(HDC& handle) {
    DeviceContext* made = nullptr;
    handle = reinterpret_cast<HDC>(Contexts().Make([&made](DeviceContext& dc) {
        // The plain values in one assignment; the regions emptied, keeping their storage.
        static_cast<ContextState&>(dc) = ContextState{};
        dc.baseClip.Clear();
        dc.userClip.Clear();
        dc.clip.Clear();
        made = &dc;
    }));
    return made;
}

DeviceContext* FindDC(HDC h) { return Contexts().Find(h); }

void RemoveDC(HDC h) { Contexts().Remove(h); }

bool IsSelectedAnywhere(HGDIOBJ h) {
    return Contexts().Any([h](const DeviceContext& dc) { return dc.pen == h || dc.brush == h || dc.font == h || dc.bitmap == h; });
}

}  // namespace gdi
