// The two moving things outside the board: the fixed pieces flying from the
// Next window to their squares at the start of a stage, and the Next column
// scrolling each shift of the queue into view 8 pixels at a time.
#include "draw/flight.h"

#include <cstdlib>

#include "draw/board_painting.h"
#include "draw/gdi_scope.h"
#include "rules/game_state.h"
#include "rules/placement.h"
#include "shell/commands.h"
#include "shell/shell_state.h"
#include "sound/tunes.h"

namespace {

// The Next window: a column of squares between two bands of the board's frame.
constexpr int kColumnLeft = FRAME_WIDTH;  // the queue's column, x 12..43
constexpr int kColumnRight = FRAME_WIDTH + SQUARE_SIZE;
constexpr int kShown = 5;                 // entries 0..4 are in view at rest
constexpr int kNextHeight = kShown * SQUARE_SIZE;
constexpr int kBottomSquare = kNextHeight - SQUARE_SIZE;  // y of the bottom square

// The landing and the end of the setup after the last piece.
void Land() {
    PlaySound(SOUND_LAND);
    game.flightReady = 1;
    const PlacementEntry& e = game.placements[game.placementIndex];
    if (e.col >= 0 && e.col < BOARD_COLUMNS && e.row >= 0 && e.row < BOARD_ROWS)
        game.board[e.col][e.row].piece = game.flightPiece;
    ++game.placementIndex;
    if (game.placementIndex == game.placementCount) {
        game.settingUp = 0;
        game.placementIndex = 0;
        PostMessage(shell.mainWindow, WM_COMMAND, CMD_SETUP_DONE, 0);
    }
}

// A list that cannot be flown (an index past its end) ends the setup at once
// instead of reading past the list.
bool PlacementIndexValid() {
    return game.placementIndex >= 0 && game.placementIndex < game.placementCount && game.placementIndex < PLACEMENT_ROOM;
}

void StartFlight() {
    if (game.queueScroll != -1) return;  // wait until the Next column is at rest
    if (!PlacementIndexValid()) {
        game.settingUp = 0;
        game.placementIndex = 0;
        PostMessage(shell.mainWindow, WM_COMMAND, CMD_SETUP_DONE, 0);
        return;
    }
    game.flightReady = 0;
    const PlacementEntry& e = game.placements[game.placementIndex];
    game.flightTargetX = static_cast<word>(PixelOfSquare(e.col));
    game.flightTargetY = static_cast<word>(PixelOfSquare(e.row));
    game.flightPiece = e.piece;

    GrabSaveUnder(shell.mainWindow, shell.saveUnderBitmap, game.flightStartX, game.flightStartY);
    game.flightX = game.flightStartX;
    game.flightY = game.flightStartY;

    const int dx = game.flightTargetX - game.flightStartX;
    const int dy = game.flightTargetY - game.flightStartY;
    game.flightSteps = static_cast<word>((std::abs(dx) + std::abs(dy)) / SQUARE_SIZE);
    if (game.flightSteps != 0) {
        game.flightStepX = static_cast<word>(dx / game.flightSteps);
        game.flightStepY = static_cast<word>(dy / game.flightSteps);
    } else {
        game.flightStepX = static_cast<word>(dx);
        game.flightStepY = static_cast<word>(dy);
    }

    const int next = game.placementIndex + 6;
    AdvanceQueue(next < game.placementCount && next < PLACEMENT_ROOM ? game.placements[next].piece : word{PIECE_NONE});

    // The piece leaves the bottom of the Next column while it flies; without a
    // scroll timer the column is put at rest at once so the flight goes on.
    StartQueueScroll();
}

void MoveFlight(HDC dc) {
    const int piece = game.flightPiece;
    HBITMAP sprite = (piece >= 1 && piece <= PICTURE_COUNT) ? shell.bitmaps[piece] : nullptr;
    MoveSprite(dc, game.flightX, game.flightY, game.flightStepX, game.flightStepY, sprite, shell.saveUnderBitmap);
    game.flightX = static_cast<word>(game.flightX + game.flightStepX);
    game.flightY = static_cast<word>(game.flightY + game.flightStepY);

    --game.flightSteps;
    if (game.flightSteps == 0) {
        // The even steps fall short by the truncated remainder: the last move
        // ends exactly on the target.
        game.flightStepX = static_cast<word>(game.flightTargetX - game.flightX);
        game.flightStepY = static_cast<word>(game.flightTargetY - game.flightY);
    }
    if (game.flightSteps == -1) Land();
}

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

void FlyNextPiece() {
    WindowDC dc(shell.mainWindow);
    if (!dc) return;  // tried again on the next tick
    if (game.flightReady == 1)
        StartFlight();
    else
        MoveFlight(dc);
}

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
