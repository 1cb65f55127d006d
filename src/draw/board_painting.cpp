// The board: the frame, the picture of every square, the liquids standing in
// them, the running heads and the spills, for the part of the main window a
// paint asks for.
#include "draw/board_painting.h"

#include "draw/gdi_scope.h"
#include "draw/liquid.h"
#include "rules/game_state.h"
#include "shell/commands.h"
#include "shell/shell_state.h"

namespace {

HBITMAP Picture(int number) {
    if (number < 1 || number > PICTURE_COUNT) return nullptr;
    return shell.bitmaps[number];
}

// Copies pictures from one memory context; keeps the context's own bitmap to
// put back before the context goes.
class PictureSource {
public:
    explicit PictureSource(HDC dc) : mem_(dc) {}
    ~PictureSource() {
        if (original_) SelectObject(mem_, original_);
    }
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;

    bool ok() const { return static_cast<HDC>(mem_) != nullptr; }
    HDC dc() const { return mem_; }

    // False when the picture is missing or cannot be selected.
    bool Select(int number) {
        HBITMAP b = Picture(number);
        if (!mem_ || !b) return false;
        HGDIOBJ displaced = SelectObject(mem_, b);
        if (!displaced) return false;
        if (!original_) original_ = displaced;
        return true;
    }

private:
    MemoryDC mem_;  // deleted after the original bitmap is back
    HGDIOBJ original_ = nullptr;
};

void PaintFrame(HDC dc, const SquareRange& s, PictureSource& src) {
    if (!src.ok()) return;
    const int bottomBand = PixelOfSquare(BOARD_ROWS);     // 268
    const int rightBand = PixelOfSquare(BOARD_COLUMNS);   // 492
    const bool top = s.firstRow == 0, bottom = s.lastRow == BOARD_ROWS - 1;
    const bool left = s.firstColumn == 0, right = s.lastColumn == BOARD_COLUMNS - 1;

    if (src.Select(PICTURE_BAND_ACROSS)) {
        for (int c = s.firstColumn; c <= s.lastColumn; ++c) {
            if (top) BitBlt(dc, PixelOfSquare(c), 0, SQUARE_SIZE, FRAME_WIDTH, src.dc(), 0, 0, SRCCOPY);
            if (bottom) BitBlt(dc, PixelOfSquare(c), bottomBand, SQUARE_SIZE, FRAME_WIDTH, src.dc(), 0, 0, SRCCOPY);
        }
    }
    if (src.Select(PICTURE_BAND_DOWN)) {
        for (int r = s.firstRow; r <= s.lastRow; ++r) {
            if (left) BitBlt(dc, 0, PixelOfSquare(r), FRAME_WIDTH, SQUARE_SIZE, src.dc(), 0, 0, SRCCOPY);
            if (right) BitBlt(dc, rightBand, PixelOfSquare(r), FRAME_WIDTH, SQUARE_SIZE, src.dc(), 0, 0, SRCCOPY);
        }
    }
    auto corner = [&](bool wanted, int picture, int x, int y) {
        if (wanted && src.Select(picture)) BitBlt(dc, x, y, FRAME_WIDTH, FRAME_WIDTH, src.dc(), 0, 0, SRCCOPY);
    };
    corner(left && top, PICTURE_CORNER_TOP_LEFT, 0, 0);
    corner(right && top, PICTURE_CORNER_TOP_RIGHT, rightBand, 0);
    corner(left && bottom, PICTURE_CORNER_BOTTOM_LEFT, 0, bottomBand);
    corner(right && bottom, PICTURE_CORNER_BOTTOM_RIGHT, rightBand, bottomBand);
}

bool IsCrossPiece(int piece) {
    return piece >= 0 && piece < PIECE_TYPE_COUNT && (pieceFlags[piece] & 0x00F) == 0x00F;
}

// A square's picture at (x, y), copied from `src`.
void CopyPicture(HDC dc, int x, int y, int picture, PictureSource& src) {
    if (!src.Select(picture)) return;
    BitBlt(dc, x, y, SQUARE_SIZE, SQUARE_SIZE, src.dc(), 0, 0, SRCCOPY);
}

}  // namespace

void DrawPiece(HDC dc, int x, int y, int picture) {
    if (!Picture(picture)) return;
    PictureSource src(dc);
    CopyPicture(dc, x, y, picture, src);
}

void DrawPieceAt(HDC dc, int column, int row, int piece) {
    DrawPiece(dc, PixelOfSquare(column), PixelOfSquare(row), piece);
}

// Divisions truncate toward zero, so anything left of or above the first
// square still starts at square 0; the range reaches one square beyond the
// right and bottom edges of the rectangle.
SquareRange SquaresToPaint(const RECT& update) {
    SquareRange s;
    s.firstColumn = (update.left - FRAME_WIDTH) / SQUARE_SIZE;
    if (s.firstColumn <= 0) s.firstColumn = 0;
    s.lastColumn = (update.right - FRAME_WIDTH) / SQUARE_SIZE + 1;
    if (s.lastColumn > BOARD_COLUMNS - 1) s.lastColumn = BOARD_COLUMNS - 1;
    s.firstRow = (update.top - FRAME_WIDTH) / SQUARE_SIZE;
    if (s.firstRow <= 0) s.firstRow = 0;
    s.lastRow = (update.bottom - FRAME_WIDTH) / SQUARE_SIZE + 1;
    if (s.lastRow > BOARD_ROWS - 1) s.lastRow = BOARD_ROWS - 1;
    return s;
}

void PaintBoardArea(HDC dc, const RECT& update) {
    const SquareRange s = SquaresToPaint(update);
    // One source context serves the frame and every square: the pictures
    // come out the same as from a context of their own each, without making
    // and deleting one per square.
    PictureSource pictures(dc);
    PaintFrame(dc, s, pictures);

    for (int c = s.firstColumn; c <= s.lastColumn; ++c) {
        for (int r = s.firstRow; r <= s.lastRow; ++r) {
            const Cell& cell = game.board[c][r];
            CopyPicture(dc, PixelOfSquare(c), PixelOfSquare(r), cell.piece, pictures);
            if (cell.marks & MARK_FILLED)
                DrawLiquid(dc, c, r, LIQUID_FULL | (cell.marks & (MARK_CROSS_V | MARK_CROSS_H)), cell.marks & 0x000F);
        }
    }

    for (int i = 0; i < FLOW_COLOURS; ++i) {
        const Flow& flow = game.flows[i];
        if (flow.direction != 0 && s.firstColumn <= flow.headCol && flow.headCol <= s.lastColumn &&
            s.firstRow <= flow.headRow && flow.headRow <= s.lastRow) {
            bool vertical = flow.direction == DIR_UP || flow.direction == DIR_DOWN;
            UINT colours = (vertical && IsCrossPiece(game.board[flow.headCol][flow.headRow].piece)) ? (i << 2) : i;
            DrawLiquid(dc, flow.headCol, flow.headRow, static_cast<UINT>(flow.direction), colours);
        }
        if (flow.spillStage > 0) DrawSpill(dc, flow.headCol, flow.headRow, flow.direction, i, flow.spillStage);
    }
}

void PaintBoard() {
    HWND w = shell.mainWindow;
    SetCapture(w);
    HCURSOR kept = SetCursor(shell.waitCursor);

    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (dc) PaintBoardArea(dc, ps.rcPaint);
    EndPaint(w, &ps);

    InvalidateRect(shell.stageField, nullptr, TRUE);
    InvalidateRect(shell.scoreField, nullptr, TRUE);
    InvalidateRect(shell.highScoreField, nullptr, TRUE);

    SetCursor(kept);
    ReleaseCapture();
}
