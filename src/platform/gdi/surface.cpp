#include "platform/gdi/surface.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace gdi {

void Surface::Resize(int w, int h, std::uint32_t fill) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (count > pixels.capacity()) {
        pixels = {};  // nothing to keep: not copied into the new storage
        pixels.reserve(count);
        PrefaultForWriting(pixels.data(), count * sizeof(std::uint32_t));
    }
    pixels.assign(count, fill);
}

void PrefaultForWriting(void* start, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    // Worth a system call only for more than a few pages.
    constexpr std::size_t kWorthIt = 64 * 1024;
    if (start == nullptr || bytes < kWorthIt) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(start) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(start) + bytes;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)bytes;
#endif
}

void ScrollSurface(Surface* surface, const RECT& area, int dx, int dy) {
    if (!surface) return;
    // The area, kept on the surface.
    const int left = std::max(area.left, 0);
    const int top = std::max(area.top, 0);
    const int right = std::min(area.right, surface->width);
    const int bottom = std::min(area.bottom, surface->height);
    // Destination block: the area moved by (dx, dy), cut to the area.
    const int dl = std::max(left + dx, left), dr = std::min(right + dx, right);
    const int dt = std::max(top + dy, top), db = std::min(bottom + dy, bottom);
    if (dl >= dr || dt >= db) return;
    const std::size_t bytes = static_cast<std::size_t>(dr - dl) * sizeof(std::uint32_t);
    // Rows in the order that never reads a row already overwritten.
    if (dy > 0) {
        for (int y = db - 1; y >= dt; --y) std::memmove(surface->Row(y) + dl, surface->Row(y - dy) + dl - dx, bytes);
    } else {
        for (int y = dt; y < db; ++y) std::memmove(surface->Row(y) + dl, surface->Row(y - dy) + dl - dx, bytes);
    }
}

}  // namespace gdi
