// Bitmaps the program registers at start-up and loads by number.
#include <map>

#include "platform/gdi/surface.h"

namespace {

std::map<int, gdi::Surface>& Registered() {
    static std::map<int, gdi::Surface> bitmaps;
    return bitmaps;
}

}  // namespace

void RegisterBitmapResource(int id, int width, int height, const std::uint32_t* rgb) {
    if (!rgb || width <= 0 || height <= 0) return;
    gdi::Surface s;
    s.width = width;
    s.height = height;
    s.pixels.assign(rgb, rgb + static_cast<std::size_t>(width) * height);
    Registered()[id] = std::move(s);
}

HBITMAP LoadBitmap(HINSTANCE, int id) {
    auto it = Registered().find(id);
    if (it == Registered().end()) return nullptr;
    // A fresh bitmap each time: callers delete what they load.
    return CreateBitmapFromPixels(it->second.width, it->second.height, it->second.pixels.data());
}
