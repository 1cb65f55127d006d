// The drawing layer's costly paths: a whole-screen copy, rectangle fills,
// a bend's arc polygon and a line of text.
#include <benchmark/benchmark.h>

#include "platform/gdi/surface.h"
#include "platform/win.h"

namespace {

// A 640 x 480 surface with a DC whose region covers all of it. The destructor's body runs before
// the members are destroyed, so the DC goes while its surface still exists.
struct Screen {
    gdi::Surface surface;
    HDC dc = nullptr;
    Screen() {
        surface.Resize(640, 480, 0xC0C0C0);
        dc = gdi::CreateSurfaceDC(&surface, POINT{0, 0}, gdi::Region(RECT{0, 0, 640, 480}));
    }
    ~Screen() { gdi::DestroySurfaceDC(dc); }
};

// Copies from a bitmap of the screen's own size, so nothing is stretched; items are pixels, 307200
// per iteration.
void FullScreenBitBlt(benchmark::State& state) {
    Screen screen;
    HDC mem = CreateCompatibleDC(screen.dc);
    HBITMAP bitmap = CreateCompatibleBitmap(screen.dc, 640, 480);
    HGDIOBJ old = SelectObject(mem, bitmap);
    for (auto _ : state) {
        BitBlt(screen.dc, 0, 0, 640, 480, mem, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
    // The bitmap has to leave the DC before it is deleted, since GDI does not delete a selected
    // bitmap.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}
BENCHMARK(FullScreenBitBlt);

// Squares the size of a board square, pen and brush of one colour.
void SquareRectangles(benchmark::State& state) {
    Screen screen;
    HPEN pen = CreatePen(PS_INSIDEFRAME, 1, PALETTERGB(0, 255, 255));
    HBRUSH brush = CreateSolidBrush(PALETTERGB(0, 255, 255));
    HGDIOBJ oldPen = SelectObject(screen.dc, pen), oldBrush = SelectObject(screen.dc, brush);
    for (auto _ : state) {
        // 8 rows of 15 make the 120 items counted below; the last square, c = 14 and r = 7, spans
        // x 460..492 and y 236..268.
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 15; ++c) Rectangle(screen.dc, 32 * c + 12, 32 * r + 12, 32 * c + 44, 32 * r + 44);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 120);
    SelectObject(screen.dc, oldPen);
    SelectObject(screen.dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}
BENCHMARK(SquareRectangles);

// No pen or brush is selected, so this measures one large rectangle with those a new DC starts
// with.
void FullScreenRectangle(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        Rectangle(screen.dc, 0, 0, 640, 480);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FullScreenRectangle);

void BendArcPolygon(benchmark::State& state) {
    Screen screen;
    // Polygon closes the outline itself, from (10, 10) back to (10, 21). The repeated (18, 18)
    // adds an edge of no length.
    const POINT arc[] = {{10, 21}, {12, 21}, {13, 20}, {15, 20}, {16, 19}, {17, 19}, {18, 18}, {18, 18},
                         {19, 17}, {19, 16}, {20, 15}, {20, 13}, {21, 12}, {21, 10}, {10, 10}};
    for (auto _ : state) {
        Polygon(screen.dc, arc, 15);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BendArcPolygon);

void StatusLineText(benchmark::State& state) {
    Screen screen;
    // With this alignment (300, 300) is the text's bottom right corner, so the line extends left
    // and up from it.
    SetTextAlign(screen.dc, TA_RIGHT | TA_BOTTOM);
    for (auto _ : state) {
        TextOut(screen.dc, 300, 300, "High Score 65535", 16);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(StatusLineText);

}  // namespace
