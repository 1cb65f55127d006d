// Cursors: the system ones, those loaded from the program's resources, the
// one on show, and the picture a back end draws for it.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/user/pictures.h"
#include "platform/user/screen.h"
#include "platform/user/screen_update.h"
#include "platform/user/system_pictures.h"
#include "platform/user/window_system.h"

namespace user {
namespace {

// Handle numbers: the three system cursors have fixed small numbers; every
// load of a resource gets a new number that is never used again.
constexpr std::uintptr_t kFirstLoaded = 16;

// Turns character pictures into 32 by 32 mask pairs, hands out handles that are plain numbers, and
// tracks which cursor is on show. A registered resource is a pattern kept by id; LoadCursor copies
// it into the live map under a fresh number. Image is the one way back from a handle to its masks,
// and setting, drawing and copying a cursor go through it. SetCursor and DestroyCursor keep the
// back end in step with the current handle.
struct Cursors : SystemPart {
    std::map<int, CursorImage> resources;
    std::map<std::uintptr_t, CursorImage> live;
    std::uintptr_t next = kFirstLoaded;
    HCURSOR current = nullptr;
};

Cursors& C() { return System().Part<Cursors>(); }

// Each pixel becomes an AND bit and an XOR bit: '#' gives 0 and 0 (black), 'o' 0 and 1 (white),
// '~' 1 and 1 (inverts what is below), anything else 1 and 0. A missing or short row stays
// transparent to its end.
CursorImage ImageOf(const CursorPicture& p) {
    CursorImage img;
    img.hotX = std::clamp(p.hotX, 0, 31);
    img.hotY = std::clamp(p.hotY, 0, 31);
    for (int y = 0; y < 32; ++y) {
        std::uint32_t andBits = 0xFFFFFFFFu;
        std::uint32_t xorBits = 0;
        const char* row = p.rows ? p.rows[y] : nullptr;
        for (int x = 0; row && x < 32 && row[x] != '\0'; ++x) {
            // The leftmost pixel is the top bit: x = 0 gives 0x80000000 and x = 31 gives 1.
            const std::uint32_t bit = 0x80000000u >> x;
            switch (row[x]) {
                case '#': andBits &= ~bit; break;
                case 'o': andBits &= ~bit; xorBits |= bit; break;
                case '~': xorBits |= bit; break;
                default: break;  // transparent
            }
        }
        img.andMask[y] = andBits;
        img.xorMask[y] = xorBits;
    }
    return img;
}

HCURSOR HandleOf(std::uintptr_t n) { return reinterpret_cast<HCURSOR>(n); }
std::uintptr_t NumberOf(HCURSOR c) { return reinterpret_cast<std::uintptr_t>(c); }

std::uintptr_t SystemNumber(int id) {
    switch (id) {
        case IDC_ARROW: return 1;
        case IDC_IBEAM: return 2;
        case IDC_WAIT: return 3;
        default: return 0;
    }
}

// The pointer leads into a map and holds until that cursor is destroyed. A null handle is number
// 0, which neither map contains, so it has no image.
const CursorImage* Image(HCURSOR c) {
    static const std::map<std::uintptr_t, CursorImage> system{
        {1, ImageOf(*SystemCursorPicture(IDC_ARROW))},
        {2, ImageOf(*SystemCursorPicture(IDC_IBEAM))},
        {3, ImageOf(*SystemCursorPicture(IDC_WAIT))},
    };
    const std::uintptr_t n = NumberOf(c);
    if (auto it = system.find(n); it != system.end()) return &it->second;
    if (auto it = C().live.find(n); it != C().live.end()) return &it->second;
    return nullptr;
}

}  // namespace

bool GetCursorImage(HCURSOR cursor, CursorImage* out) {
    const CursorImage* img = Image(cursor);
    if (img == nullptr || out == nullptr) return false;
    *out = *img;
    return true;
}

void DrawCursorOn(gdi::Surface& s, POINT at, HCURSOR cursor) {
    const CursorImage* img = Image(cursor);
    if (img == nullptr) return;
    for (int y = 0; y < 32; ++y) {
        // The hot spot lands on the given point: with at.y = 100 and hotY = 5 the top row goes to
        // 95. Rows and columns off the surface are skipped.
        const int sy = at.y - img->hotY + y;
        if (sy < 0 || sy >= s.height) continue;
        for (int x = 0; x < 32; ++x) {
            const int sx = at.x - img->hotX + x;
            if (sx < 0 || sx >= s.width) continue;
            const std::uint32_t bit = 0x80000000u >> x;
            std::uint32_t& px = s.Row(sy)[sx];
            // AND first, then XOR: with both bits set, 0x112233 becomes 0xEEDDCC.
            px = ((img->andMask[y] & bit) ? px : 0u) ^ ((img->xorMask[y] & bit) ? 0xFFFFFFu : 0u);
        }
    }
}

}  // namespace user

using namespace user;

void RegisterCursorResource(int id, const CursorPicture& picture) { C().resources[id] = ImageOf(picture); }

HCURSOR LoadCursor(HINSTANCE instance, int id) {
    // With an instance given, even a system id is looked up among the resources.
    if (instance == nullptr && SystemNumber(id) != 0) return HandleOf(SystemNumber(id));
    auto it = C().resources.find(id);
    if (it == C().resources.end()) return nullptr;
    // Each load is a copy of its own, so destroying one leaves the others.
    const std::uintptr_t n = C().next++;
    C().live[n] = it->second;
    return HandleOf(n);
}

BOOL DestroyCursor(HCURSOR c) {
    auto it = C().live.find(NumberOf(c));
    if (it == C().live.end()) return FALSE;  // a system cursor, or no cursor
    C().live.erase(it);
    if (C().current == c) {
        C().current = nullptr;
        backend::Current().ShowCursor(nullptr);
        MarkWholeScreenDirty();
    }
    return TRUE;
}

HCURSOR SetCursor(HCURSOR c) {
    // An unknown or destroyed handle counts as no cursor, so the current one is null or has an
    // image.
    if (c != nullptr && Image(c) == nullptr) c = nullptr;
    const HCURSOR old = C().current;
    if (c != old) {
        C().current = c;
        backend::Current().ShowCursor(Image(c));
    }
    return old;
}

HCURSOR GetCursor() { return C().current; }
