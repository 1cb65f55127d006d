// Block copies between contexts, with the raster operations we offer.
#include <cstring>
#include <vector>

#include "platform/gdi/raster.h"

using namespace gdi;

namespace {

bool NeedsSource(DWORD rop) { return rop == SRCCOPY || rop == SRCINVERT || rop == SRCAND || rop == SRCPAINT; }

// Applies `op` to each of `rows` rows of `n` pixels, row by row.
template <class Op>
void Rows(std::uint32_t* d, int dStride, const std::uint32_t* s, int sStride, int n, int rows, Op op) {
    for (; rows > 0; --rows, d += dStride, s += sStride)
        for (int i = 0; i < n; ++i) op(d[i], s[i]);
}

// Copies `rows` rows of `n` pixels between blocks that do not overlap. Most
// rows are short (a square or a frame band): their copy is a fixed few
// 8-pixel blocks laid from either end, chosen once for the block, where a
// call to memcpy per row costs more than the copy.
void CopyRows(std::uint32_t* d, int dStride, const std::uint32_t* s, int sStride, int n, int rows) {
    constexpr std::size_t kBlock = 8 * sizeof *d;
    auto put = [](std::uint32_t* to, const std::uint32_t* from) { std::memcpy(to, from, kBlock); };
    if (n < 8 || n > 32) {
        for (; rows > 0; --rows, d += dStride, s += sStride) std::memcpy(d, s, static_cast<std::size_t>(n) * sizeof *d);
    } else if (n <= 16) {
        for (; rows > 0; --rows, d += dStride, s += sStride) {
            put(d, s);
            put(d + n - 8, s + n - 8);
        }
    } else if (n == 32) {
        // A square's rows, the commonest: four blocks at fixed places.
        for (; rows > 0; --rows, d += dStride, s += sStride) {
            put(d, s);
            put(d + 8, s + 8);
            put(d + 16, s + 16);
            put(d + 24, s + 24);
        }
    } else {
        for (; rows > 0; --rows, d += dStride, s += sStride) {
            put(d, s);
            put(d + 8, s + 8);
            put(d + n - 16, s + n - 16);
            put(d + n - 8, s + n - 8);
        }
    }
}

// The raster operation chosen once per block, not per row.
void Combine(std::uint32_t* d, int dStride, const std::uint32_t* s, int sStride, int n, int rows, DWORD rop) {
    switch (rop) {
        case SRCCOPY: CopyRows(d, dStride, s, sStride, n, rows); break;
        case SRCINVERT: Rows(d, dStride, s, sStride, n, rows, [](std::uint32_t& a, std::uint32_t b) { a ^= b; }); break;
        case SRCAND: Rows(d, dStride, s, sStride, n, rows, [](std::uint32_t& a, std::uint32_t b) { a &= b; }); break;
        case SRCPAINT: Rows(d, dStride, s, sStride, n, rows, [](std::uint32_t& a, std::uint32_t b) { a |= b; }); break;
        default: break;
    }
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    if (!NeedsSource(rop)) return PatBlt(dst, x, y, width, height, rop);
    const DeviceContext* d = FindDC(dst);
    const DeviceContext* s = FindDC(src);
    if (!d || !s) return FALSE;
    Surface* to = d->Target();
    Surface* from = s->Target();
    if (!to || !from) return FALSE;
    if (width <= 0 || height <= 0) return TRUE;

    const int dx0 = d->SurfaceX(x), dy0 = d->SurfaceY(y);
    int sx0 = s->SurfaceX(srcX), sy0 = s->SurfaceY(srcY);
    // The block's offsets that have a source pixel: the source surface bounds
    // limit the copy; the source context's clip does not.
    const int u0 = std::max(0, -sx0), u1 = std::min(width, from->width - sx0);
    const int v0 = std::max(0, -sy0), v1 = std::min(height, from->height - sy0);
    if (u0 >= u1 || v0 >= v1) return TRUE;

    // Copying within one surface: take the source block aside first, so that
    // overlapping blocks copy as if all pixels were read before any was written.
    static std::vector<std::uint32_t> aside;
    int readStride = from->width;
    const std::uint32_t* readBase = from->pixels.data();
    if (from == to) {
        const int w = u1 - u0, h = v1 - v0;
        aside.resize(static_cast<std::size_t>(w) * h);
        for (int v = 0; v < h; ++v) {
            std::memcpy(aside.data() + static_cast<std::size_t>(v) * w, from->Row(sy0 + v0 + v) + sx0 + u0,
                        static_cast<std::size_t>(w) * sizeof(std::uint32_t));
        }
        readBase = aside.data();
        readStride = w;
        sx0 = -u0;
        sy0 = -v0;
    }

    for (const RECT& c : d->clip.Rects()) {
        const int ua = std::max({u0, c.left - dx0, -dx0}), ub = std::min({u1, c.right - dx0, to->width - dx0});
        const int va = std::max({v0, c.top - dy0, -dy0}), vb = std::min({v1, c.bottom - dy0, to->height - dy0});
        if (ua >= ub || va >= vb) continue;
        d->MarkDrawn(dx0 + ua, dy0 + va, dx0 + ub, dy0 + vb);
        const std::uint32_t* in = readBase + static_cast<std::ptrdiff_t>(sy0 + va) * readStride + sx0 + ua;
        Combine(to->Row(dy0 + va) + dx0 + ua, to->width, in, readStride, ub - ua, vb - va, rop);
    }
    return TRUE;
}
