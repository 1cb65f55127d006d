// Icons: the system ones and those the program registers, drawn 32 x 32.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/inspect.h"
#include "platform/user/pictures.h"
#include "platform/user/system_pictures.h"
#include "platform/user/window_system.h"

namespace user {
namespace {

// System icons are known by their id; a program icon by its resource id
// offset into a range of its own. Loading the same icon again gives the
// same handle, as icons are never destroyed.
constexpr std::uintptr_t kProgramIconBase = 0x10000;

// Keyed by the plain resource id, without kProgramIconBase. Map nodes stay where they are, so a
// pointer from FindIcon survives later registrations; registering the same id again overwrites the
// bitmap behind it.
struct IconState : SystemPart {
    std::map<int, IconBitmap> icons;
};

std::map<int, IconBitmap>& Registered() { return System().Part<IconState>().icons; }

IconBitmap BitmapOf(const IconPicture& p) {
    IconBitmap b;
    for (int y = 0; y < 32; ++y) {
        const char* row = p.rows ? p.rows[y] : nullptr;
        // A missing row or one shorter than 32 characters leaves the rest of its pixels as
        // IconBitmap starts them.
        for (int x = 0; row && x < 32 && row[x] != '\0'; ++x) {
            for (const auto& [key, colour] : p.palette) {
                // A space is never painted, even when the palette lists it. For other characters
                // the first matching entry wins, and one without an entry sets nothing.
                if (key != row[x] || key == ' ') continue;
                // COLORREF keeps red in its low byte, the bitmap in bits 16 to 23: RGB(255, 128,
                // 0) is 0x0080FF and is stored as 0xFF8000.
                b.rgb[static_cast<std::size_t>(y * 32 + x)] =
                    (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
                b.opaque[static_cast<std::size_t>(y * 32 + x)] = true;
                break;
            }
        }
    }
    return b;
}

}  // namespace

const IconBitmap* FindIcon(HICON icon) {
    const auto n = reinterpret_cast<std::uintptr_t>(icon);
    // The value alone tells the two kinds apart: 0x10005 is program icon 5, anything below the
    // base is a system id.
    if (n >= kProgramIconBase) {
        auto it = Registered().find(static_cast<int>(n - kProgramIconBase));
        return it == Registered().end() ? nullptr : &it->second;
    }
    // Converted once, at the first lookup of a system icon; later calls only search the map.
    static const std::map<int, IconBitmap> system{
        {IDI_APPLICATION, BitmapOf(*SystemIconPicture(IDI_APPLICATION))},
        {IDI_EXCLAMATION, BitmapOf(*SystemIconPicture(IDI_EXCLAMATION))},
        {IDI_ASTERISK, BitmapOf(*SystemIconPicture(IDI_ASTERISK))},
    };
    auto it = system.find(static_cast<int>(n));
    return it == system.end() ? nullptr : &it->second;
}

std::vector<std::uint32_t> IconPixels(HICON icon) {
    const IconBitmap* b = FindIcon(icon);
    if (b == nullptr) return {};
    std::vector<std::uint32_t> argb(b->rgb.size());
    // Opaque pixels get full alpha, so 0xFF8000 becomes 0xFFFF8000; the others become 0 whatever
    // colour they hold.
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = b->opaque[i] ? 0xFF000000u | b->rgb[i] : 0;
    return argb;
}

// Clips to both the surface and `clip`, whose right and bottom edges are exclusive, before
// touching a row. With x = -4 the first four columns are skipped.
void DrawIconOn(gdi::Surface& s, int x, int y, const IconBitmap& icon, const RECT& clip) {
    for (int iy = 0; iy < 32; ++iy) {
        const int sy = y + iy;
        if (sy < std::max(0, clip.top) || sy >= std::min(s.height, clip.bottom)) continue;
        for (int ix = 0; ix < 32; ++ix) {
            const int sx = x + ix;
            if (sx < std::max(0, clip.left) || sx >= std::min(s.width, clip.right)) continue;
            const std::size_t i = static_cast<std::size_t>(iy * 32 + ix);
            if (icon.opaque[i]) s.Row(sy)[sx] = icon.rgb[i];
        }
    }
}

}  // namespace user

using namespace user;

void RegisterIconResource(int id, const IconPicture& picture) {
    // A negative id would give a handle below kProgramIconBase, which FindIcon takes for a system
    // icon: -1 would become 0xFFFF.
    if (id < 0) return;
    Registered()[id] = BitmapOf(picture);
}

HICON LoadIcon(HINSTANCE instance, int id) {
    // Only a null instance reaches the system icons, and the id itself is then the handle. An id
    // without a system picture falls through to the registered ones.
    if (instance == nullptr && SystemIconPicture(id) != nullptr) return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(id));
    if (id < 0 || Registered().find(id) == Registered().end()) return nullptr;
    return reinterpret_cast<HICON>(kProgramIconBase + static_cast<std::uintptr_t>(id));
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    const IconBitmap* b = FindIcon(icon);
    if (b == nullptr || dc == nullptr) return FALSE;
    // Pixel by pixel through the context, so that its origin and clip apply.
    for (int iy = 0; iy < 32; ++iy)
        for (int ix = 0; ix < 32; ++ix) {
            const std::size_t i = static_cast<std::size_t>(iy * 32 + ix);
            if (!b->opaque[i]) continue;
            const std::uint32_t p = b->rgb[i];
            // Undoes the packing of BitmapOf: red comes from bits 16 to 23, and each BYTE cast
            // drops the bits above.
            SetPixel(dc, x + ix, y + iy, RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p)));
        }
    return TRUE;
}
