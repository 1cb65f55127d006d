// A memory context over a small bitmap, for drawing tests, and a way to read
// its pixels back as text art: one character per pixel.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/win.h"

struct Canvas {
    static constexpr COLORREF kPaper = RGB(255, 255, 255);

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    Canvas(int width, int height) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        previous = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    gdi::Surface& Pixels() const { return *gdi::BitmapSurface(bitmap); }

    // Rows of the picture: each pixel as the character its colour maps to,
    // '?' for a colour not in the key; '.' is the white paper. Read straight
    // from the bitmap, whatever the context's clip.
    std::vector<std::string> Art(const std::map<COLORREF, char>& key) const {
        const gdi::Surface& s = Pixels();
        std::vector<std::string> rows;
        for (int y = 0; y < s.height; ++y) {
            std::string row;
            for (int x = 0; x < s.width; ++x) {
                const std::uint32_t p = s.Row(y)[x];
                const COLORREF c = RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
                auto it = key.find(c);
                row += c == kPaper ? '.' : it == key.end() ? '?' : it->second;
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Pixels that are not white paper.
    int Painted() const {
        int n = 0;
        for (std::uint32_t p : Pixels().pixels) n += p != 0xFFFFFF;
        return n;
    }
};
