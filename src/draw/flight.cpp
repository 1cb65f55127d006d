// The two moving things outside the board, as they are painted: the fixed
// pieces flying from the Next window to their squares at the start of a stage
// (rules/setup_flight.cpp moves them), and the Next column scrolling each
// shift of the queue into view 8 pixels at a time.
#include "draw/flight.h"

#include "draw/board_painting.h"
#include "draw/gdi_scope.h"
#include "rules/game_state.h"
#include "shell/commands.h"
#include "shell/shell_state.h"

namespace {

// The Next window: a column of squares between two bands of the board's frame.
constexpr int kColumnLeft = FRAME_WIDTH;  // the queue's column, x 12..43
constexpr int kColumnRight = FRAME_WIDTH + SQUARE_SIZE;
constexpr int kShown = 5;                 // entries 0..4 are in view at rest
constexpr int kNextHeight = kShown * SQUARE_SIZE;
constexpr int kBottomSquare = kNextHeight - SQUARE_SIZE;  // y of the bottom square

// The scroll offset: how far every entry stands above its resting place.
int ScrollOffset() {
    if (game.queueScroll < 0 || game.queueScroll > 3) return 0;
    return (4 - game.queueScroll) * 8;
}

void PaintNextWindow(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) {
        EndPaint(w, &ps);
        return;
    }
    const RECT& u = ps.rcPaint;

    if (u.left < kColumnLeft || u.right >= kColumnRight) {
        MemoryDC mem(dc);
        Selection strip(mem, mem ? shell.bitmaps[PICTURE_BAND_DOWN] : nullptr);
        if (strip) {
            for (int i = 0; i < kShown; ++i) {
                if (u.left < kColumnLeft) BitBlt(dc, 0, SQUARE_SIZE * i, FRAME_WIDTH, SQUARE_SIZE, mem, 0, 0, SRCCOPY);
                if (u.right >= kColumnRight) BitBlt(dc, kColumnRight, SQUARE_SIZE * i, FRAME_WIDTH, SQUARE_SIZE, mem, 0, 0, SRCCOPY);
            }
        }
    }

    // Only the entries that can meet the update rectangle (both divisions
    // signed, truncating toward zero).
    const int d = ScrollOffset();
    int first = kShown - (u.bottom + d + SQUARE_SIZE) / SQUARE_SIZE;
    if (first < 0) first = 0;
    int last = kShown - (u.top + d) / SQUARE_SIZE;
    if (last > QUEUE_LENGTH) last = QUEUE_LENGTH;
    for (int i = first; i < last; ++i) DrawPiece(dc, kColumnLeft, (4 - i) * SQUARE_SIZE - d, game.queue[i]);

    // Below entry 0, while it slides down, the bottom square shows the empty piece.
    if (first == 0 && game.queueScroll != -1) {
        OwnedObject clip(CreateRectRgn(kColumnLeft, kNextHeight - d, kColumnRight, kNextHeight));
        if (clip) {
            SelectClipRgn(dc, clip);
            DrawPiece(dc, kColumnLeft, kBottomSquare, PIECE_EMPTY);
            SelectClipRgn(dc, nullptr);
        }
    }
    EndPaint(w, &ps);
}

void NextWindowMoved(HWND w) {
    RECT next, main;
    if (!GetWindowRect(w, &next) || !GetWindowRect(shell.mainWindow, &main)) return;
    game.flightStartX = static_cast<word>(next.left - main.left);
    game.flightStartY = static_cast<word>(next.bottom - main.bottom + shell.statusHeight + BOARD_AREA_HEIGHT - SQUARE_SIZE);
}

}  // namespace

void GrabSaveUnder(HWND w, HBITMAP bitmap, int x, int y) {
    WindowDC dc(w);
    if (!dc) return;
    MemoryDC mem(dc);
    if (!mem) return;
    Selection save(mem, bitmap);
    if (save) BitBlt(mem, 0, 0, SQUARE_SIZE, SQUARE_SIZE, dc, x, y, SRCCOPY);
}

// Six copies through a temporary bitmap, so that no screen pixel changes
// twice and the sprite never flickers.
void MoveSprite(HDC dc, int x, int y, int dx, int dy, HBITMAP sprite, HBITMAP save) {
    if (!dc || !sprite || !save) return;
    OwnedObject tmp(CreateCompatibleBitmap(dc, SQUARE_SIZE, SQUARE_SIZE));
    MemoryDC spriteDC(dc);
    MemoryDC saveDC(dc);
    MemoryDC tmpDC(dc);
    if (!tmp || !spriteDC || !saveDC || !tmpDC) return;
    Selection inSprite(spriteDC, sprite);
    Selection inSave(saveDC, save);
    Selection inTmp(tmpDC, tmp);
    if (inSprite && inSave && inTmp) {
        const int nx = x + dx, ny = y + dy;
        BitBlt(tmpDC, 0, 0, SQUARE_SIZE, SQUARE_SIZE, dc, nx, ny, SRCCOPY);          // the screen where it goes
        BitBlt(tmpDC, -dx, -dy, SQUARE_SIZE, SQUARE_SIZE, saveDC, 0, 0, SRCCOPY);    // true background where old and new overlap
        BitBlt(saveDC, dx, dy, SQUARE_SIZE, SQUARE_SIZE, spriteDC, 0, 0, SRCCOPY);   // old background with the sprite where new overlaps
        BitBlt(dc, nx, ny, SQUARE_SIZE, SQUARE_SIZE, spriteDC, 0, 0, SRCCOPY);       // the sprite at its new place
        BitBlt(dc, x, y, SQUARE_SIZE, SQUARE_SIZE, saveDC, 0, 0, SRCCOPY);           // the old place restored
        BitBlt(saveDC, 0, 0, SQUARE_SIZE, SQUARE_SIZE, tmpDC, 0, 0, SRCCOPY);        // the background of the new place
    }
}

void MoveFlyingSprite(int x, int y, int dx, int dy, int piece) {
    WindowDC dc(shell.mainWindow);
    HBITMAP sprite = (piece >= 1 && piece <= PICTURE_COUNT) ? shell.bitmaps[piece] : nullptr;
    MoveSprite(dc, x, y, dx, dy, sprite, shell.saveUnderBitmap);
}

void ScrollNextColumn(int s) {
    int bottom;
    if (s >= 1 && s <= 3)
        bottom = kBottomSquare + 8 * s;
    else if (s == -1)
        bottom = kNextHeight;
    else
        return;
    HWND w = shell.nextWindow;
    if (s == 1) {
        WindowDC dc(w);
        if (dc) DrawPiece(dc, kColumnLeft, kBottomSquare, PIECE_EMPTY);
    }
    const RECT clip{kColumnLeft, 0, kColumnRight, bottom};
    ScrollWindow(w, 0, 8, nullptr, &clip);
    UpdateWindow(w);
}

LRESULT NextWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_MOVE:
            NextWindowMoved(w);
            return 0;
        case WM_GETMINMAXINFO:
            if (lParam) reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize.x = NEXT_CLIENT_WIDTH;
            return 0;
        case WM_PAINT:
            PaintNextWindow(w);
            return 0;
        default:
            return DefWindowProc(w, msg, wParam, lParam);
    }
}
