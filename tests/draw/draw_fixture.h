// Shared by the drawing tests: the pictures loaded as the main window loads
// them, and a memory context over a bitmap whose pixels can be read back.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "platform/gdi/surface.h"
#include "platform/win.h"
#include "res/resources.h"
#include "rules/game_state.h"
#include "shell/shell_state.h"

// A pixel as the surfaces hold it, 0x00RRGGBB.
constexpr std::uint32_t Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

inline void LoadPictures() {
    static bool registered = false;
    if (!registered) {
        RegisterPictures();
        registered = true;
    }
    for (int n = 1; n <= PICTURE_COUNT; ++n)
        if (!shell.bitmaps[n]) shell.bitmaps[n] = LoadBitmap(nullptr, n);
}

inline const gdi::Surface& PictureSurface(int n) { return *gdi::BitmapSurface(shell.bitmaps[n]); }
inline std::uint32_t PicturePixel(int n, int x, int y) {
    const gdi::Surface& s = PictureSurface(n);
    return s.Row(y)[x];
}

// A memory context over a bitmap filled with one colour nothing else uses.
struct Canvas {
    static constexpr std::uint32_t kPaper = 0x123456;

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    Canvas(int width, int height) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        previous = SelectObject(dc, bitmap);
        Clear();
    }
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    gdi::Surface& Surface() const { return *gdi::BitmapSurface(bitmap); }
    void Clear() {
        for (auto& p : Surface().pixels) p = kPaper;
    }
    std::uint32_t At(int x, int y) const { return Surface().Row(y)[x]; }
    bool Painted(int x, int y) const { return At(x, y) != kPaper; }

    // Every painted pixel, as (x, y).
    std::set<std::pair<int, int>> PaintedPixels() const {
        std::set<std::pair<int, int>> out;
        const gdi::Surface& s = Surface();
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.Row(y)[x] != kPaper) out.insert({x, y});
        return out;
    }
};

// A board of empty squares, no liquid running.
inline void ResetGame() {
    game = GameState{};
    for (auto& column : game.board)
        for (Cell& cell : column) cell = {PIECE_EMPTY, 0};
    game.queueScroll = -1;
}
