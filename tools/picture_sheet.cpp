// floxar-picture_sheet FILE.png: every picture, cursor and the icon, enlarged
// on one sheet, for looking at the art after changing it.
//   row 1..3: pictures 1..23 in order; row 4: the frame pictures 24..29 and a
//   small framed board showing how the bands and corners join;
//   row 5: cursors 2..8, 210, 211 over light and dark ground; the icon.
#include <cstdio>
#include <string>

#include "platform/backend/headless/png_file.h"
#include "platform/gdi/surface.h"
#include "platform/user/screen.h"
#include "platform/win.h"
#include "res/resources.h"

namespace {

constexpr int kScale = 3;
constexpr int kGap = 8;
constexpr std::uint32_t kGround = 0x405060;

gdi::Surface sheet;

void Put(int x, int y, std::uint32_t rgb) {
    for (int dy = 0; dy < kScale; ++dy)
        for (int dx = 0; dx < kScale; ++dx) {
            int px = x * kScale + dx, py = y * kScale + dy;
            if (px >= 0 && py >= 0 && px < sheet.width && py < sheet.height) sheet.Row(py)[px] = rgb;
        }
}

// Copies a bitmap resource with its top-left at sheet point (x, y), unscaled units.
void Picture(int n, int x, int y) {
    HBITMAP b = LoadBitmap(nullptr, n);
    const gdi::Surface* s = gdi::BitmapSurface(b);
    if (s)
        for (int py = 0; py < s->height; ++py)
            for (int px = 0; px < s->width; ++px) Put(x + px, y + py, s->Row(py)[px]);
    DeleteObject(b);
}

void Cursor(int id, int x, int y) {
    HCURSOR c = LoadCursor(reinterpret_cast<HINSTANCE>(1), id);
    user::CursorImage image;
    if (!user::GetCursorImage(c, &image)) return;
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 32; ++px) {
            // Light ground on the left half, dark on the right, to show inversion.
            const std::uint32_t ground = px < 16 ? 0xE0E0E0 : 0x202020;
            const bool andBit = image.andMask[py] >> (31 - px) & 1, xorBit = image.xorMask[py] >> (31 - px) & 1;
            std::uint32_t out = andBit ? ground : 0;
            if (xorBit) out ^= 0xFFFFFF;
            if (px == image.hotX && py == image.hotY) out = 0xFF00FF;  // the hot spot
            Put(x + px, y + py, out);
        }
    DestroyCursor(c);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floxar-picture_sheet FILE.png\n");
        return 2;
    }
    RegisterPictures();
    RegisterCursorsAndIcon();

    const int step = 32 + kGap;
    sheet.Resize((kGap + 11 * step) * kScale, (kGap + 3 * step + 96 + step) * kScale, kGround);

    for (int n = 1; n <= 23; ++n) Picture(n, kGap + ((n - 1) % 8) * step, kGap + ((n - 1) / 8) * step);

    const int frameY = kGap + 3 * step;
    Picture(24, kGap, frameY);
    Picture(25, kGap + step, frameY);
    for (int n = 26; n <= 29; ++n) Picture(n, kGap + step + 20 + (n - 26) * 20, frameY);
    // A framed board of 3 x 2 squares.
    const int bx = kGap + 5 * step, by = frameY;
    Picture(26, bx, by);
    Picture(27, bx, by + 76);
    Picture(28, bx + 108, by);
    Picture(29, bx + 108, by + 76);
    for (int c = 0; c < 3; ++c) {
        Picture(24, bx + 12 + 32 * c, by);
        Picture(24, bx + 12 + 32 * c, by + 76);
    }
    for (int r = 0; r < 2; ++r) {
        Picture(25, bx, by + 12 + 32 * r);
        Picture(25, bx + 108, by + 12 + 32 * r);
    }
    const int inside[2][3] = {{14, 5, 18}, {2, 6, 10}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) Picture(inside[r][c], bx + 12 + 32 * c, by + 12 + 32 * r);

    const int cursorY = frameY + 96;
    int x = kGap;
    for (int id : {2, 3, 4, 5, 6, 7, 8, 210, 211}) {
        Cursor(id, x, cursorY);
        x += step;
    }
    HICON icon = LoadIcon(reinterpret_cast<HINSTANCE>(1), 201);
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP iconBitmap = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(screen, iconBitmap);
    PatBlt(screen, 0, 0, 32, 32, WHITENESS);
    DrawIcon(screen, 0, 0, icon);
    if (const gdi::Surface* s = gdi::BitmapSurface(iconBitmap))
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 32; ++px) Put(x + px, cursorY + py, s->Row(py)[px]);
    SelectObject(screen, old);
    DeleteObject(iconBitmap);
    DeleteDC(screen);

    if (!script::WritePng(argv[1], sheet)) {
        std::fprintf(stderr, "floxar-picture_sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
