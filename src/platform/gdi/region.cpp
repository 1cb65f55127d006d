/*
 * Holds an area as a list of non-empty rectangles that share no pixel, with right and bottom edges
 * exclusive. Adding a rectangle first cuts it out of those already held, and cutting replaces each
 * one by the pieces left around the hole. Intersecting clips rectangle against rectangle, which
 * cannot create an overlap, so the list stays disjoint through every operation.
 */
#include <algorithm>

#include "platform/gdi/surface.h"

namespace gdi {
namespace {

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Intersection(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The parts of `a` outside `b`, at most four, appended to `out`.
void AppendDifference(const RECT& a, const RECT& b, std::vector<RECT>& out) {
    const RECT i = Intersection(a, b);
    if (IsEmpty(i)) {
        out.push_back(a);
        return;
    }
    // Strips above and below take the full width, and the side pieces only the rows between them,
    // so no two overlap. Cutting {2,2,4,4} out of {0,0,6,6} leaves {0,0,6,2}, {0,4,6,6}, {0,2,2,4}
    // and {4,2,6,4}.
    if (a.top < i.top) out.push_back(RECT{a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom) out.push_back(RECT{a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left) out.push_back(RECT{a.left, i.top, i.left, i.bottom});
    if (i.right < a.right) out.push_back(RECT{i.right, i.top, a.right, i.bottom});
}

}  // namespace

Region::Region(const RECT& r) {
    if (!IsEmpty(r)) rects_.push_back(r);
}

RECT Region::Bounds() const {
    if (rects_.empty()) return RECT{0, 0, 0, 0};
    RECT b = rects_.front();
    for (const RECT& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::Contains(int x, int y) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

void Region::Union(const RECT& r) {
    if (IsEmpty(r)) return;
    // Without this cut, pixels already covered would be held twice.
    Subtract(r);
    rects_.push_back(r);
}

void Region::Union(const Region& other) {
    // The loop below would otherwise walk the very list that Union(r) replaces.
    if (&other == this) return;
    for (const RECT& r : other.rects_) Union(r);
}

// In place: cut by a rectangle the list never grows, and it keeps its storage.
void Region::Intersect(const RECT& r) {
    std::size_t kept = 0;
    for (const RECT& a : rects_) {
        const RECT i = Intersection(a, r);
        // kept never passes the rectangle being read, so no unread one is overwritten.
        if (!IsEmpty(i)) rects_[kept++] = i;
    }
    rects_.resize(kept);
}

void Region::Intersect(const Region& other) {
    if (&other == this) return;
    std::vector<RECT> kept;
    for (const RECT& a : rects_) {
        for (const RECT& b : other.rects_) {
            const RECT i = Intersection(a, b);
            if (!IsEmpty(i)) kept.push_back(i);
        }
    }
    rects_ = std::move(kept);
}

void Region::Subtract(const RECT& r) {
    if (IsEmpty(r)) return;
    std::vector<RECT> kept;
    for (const RECT& a : rects_) AppendDifference(a, r, kept);
    rects_ = std::move(kept);
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

}  // namespace gdi
