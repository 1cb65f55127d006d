#include "platform/gdi/object_table.h"

#include <cstdint>
#include <unordered_map>

namespace gdi {
namespace {

struct Entry {
    GdiObject object;
    bool stock;
};

// Handle numbers start well above COLOR_COUNT: a brush argument below that is
// a system colour index + 1, as window classes use it.
constexpr std::uintptr_t kFirstHandle = 0x100;

// Node-based maps keep element addresses stable while others are added.
std::unordered_map<std::uintptr_t, Entry>& Objects() {
    static std::unordered_map<std::uintptr_t, Entry> objects;
    return objects;
}
std::uintptr_t nextObject = kFirstHandle;

std::unordered_map<std::uintptr_t, DeviceContext>& Contexts() {
    static std::unordered_map<std::uintptr_t, DeviceContext> contexts;
    return contexts;
}
std::uintptr_t nextContext = kFirstHandle;

std::uintptr_t Key(const void* h) { return reinterpret_cast<std::uintptr_t>(h); }

}  // namespace

HGDIOBJ AddObject(GdiObject object, bool stock) {
    const std::uintptr_t id = nextObject++;
    Objects().emplace(id, Entry{std::move(object), stock});
    return reinterpret_cast<HGDIOBJ>(id);
}

GdiObject* FindObject(HGDIOBJ h) {
    auto it = Objects().find(Key(h));
    return it == Objects().end() ? nullptr : &it->second.object;
}

bool IsStockObject(HGDIOBJ h) {
    auto it = Objects().find(Key(h));
    return it != Objects().end() && it->second.stock;
}

void RemoveObject(HGDIOBJ h) { Objects().erase(Key(h)); }

HDC AddDC(DeviceContext dc) {
    const std::uintptr_t id = nextContext++;
    Contexts().emplace(id, std::move(dc));
    return reinterpret_cast<HDC>(id);
}

DeviceContext* FindDC(HDC h) {
    auto it = Contexts().find(Key(h));
    return it == Contexts().end() ? nullptr : &it->second;
}

void RemoveDC(HDC h) { Contexts().erase(Key(h)); }

bool IsSelectedAnywhere(HGDIOBJ h) {
    for (const auto& [id, dc] : Contexts()) {
        if (dc.pen == h || dc.brush == h || dc.font == h || dc.bitmap == h) return true;
    }
    return false;
}

}  // namespace gdi
