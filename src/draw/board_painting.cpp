// The board: the frame, the picture of every square, the liquids standing in
// them, the running heads and the spills, for the part of the main window a
// paint asks for.
#include "draw/board_painting.h"

#include "draw/liquid.h"
#include "rules/game_state.h"
#include "shell/shell_state.h"

namespace {

constexpr int kPictureSize = 32;
constexpr int kBand = 12;

HBITMAP Picture(int number) {
    if (number < 1 || number > PICTURE_COUNT) return nullptr;
    return shell.bitmaps[number];
}

// Copies pictures from one memory context; keeps the context's own bitmap to
// put back before the context goes.
class PictureSource {
public:
    explicit PictureSource(HDC dc) : mem_(CreateCompatibleDC(dc)) {}
    ~PictureSource() {
        if (!mem_) return;
        if (original_) SelectObject(mem_, original_);
        DeleteDC(mem_);
    }
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;

    bool ok() const { return mem_ != nullptr; }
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
    HDC mem_;
    HGDIOBJ original_ = nullptr;
};

void PaintFrame(HDC dc, const SquareRange& s) {
    PictureSource src(dc);
    if (!src.ok()) return;
    const int bottomBand = kBand + BOARD_ROWS * kPictureSize;     // 268
    const int rightBand = kBand + BOARD_COLUMNS * kPictureSize;   // 492
    const bool top = s.firstRow == 0, bottom = s.lastRow == BOARD_ROWS - 1;
    const bool left = s.firstColumn == 0, right = s.lastColumn == BOARD_COLUMNS - 1;

    if (src.Select(24)) {
        for (int c = s.firstColumn; c <= s.lastColumn; ++c) {
            if (top) BitBlt(dc, 32 * c + kBand, 0, kPictureSize, kBand, src.dc(), 0, 0, SRCCOPY);
            if (bottom) BitBlt(dc, 32 * c + kBand, bottomBand, kPictureSize, kBand, src.dc(), 0, 0, SRCCOPY);
        }
    }
    if (src.Select(25)) {
        for (int r = s.firstRow; r <= s.lastRow; ++r) {
            if (left) BitBlt(dc, 0, 32 * r + kBand, kBand, kPictureSize, src.dc(), 0, 0, SRCCOPY);
            if (right) BitBlt(dc, rightBand, 32 * r + kBand, kBand, kPictureSize, src.dc(), 0, 0, SRCCOPY);
        }
    }
    auto corner = [&](bool wanted, int picture, int x, int y) {
        if (wanted && src.Select(picture)) BitBlt(dc, x, y, kBand, kBand, src.dc(), 0, 0, SRCCOPY);
    };
    corner(left && top, 26, 0, 0);
    corner(right && top, 28, rightBand, 0);
    corner(left && bottom, 27, 0, bottomBand);
    corner(right && bottom, 29, rightBand, bottomBand);
}

bool IsCrossPiece(int piece) {
    return piece >= 0 && piece < PIECE_TYPE_COUNT && (pieceFlags[piece] & 0x00F) == 0x00F;
}

}  // namespace

void DrawPiece(HDC dc, int x, int y, int picture) {
    if (!Picture(picture)) return;
    PictureSource src(dc);
    if (!src.Select(picture)) return;
    BitBlt(dc, x, y, kPictureSize, kPictureSize, src.dc(), 0, 0, SRCCOPY);
}

void DrawPieceAt(HDC dc, int column, int row, int piece) {
    DrawPiece(dc, 32 * column + kBand, 32 * row + kBand, piece);
}

// Divisions truncate toward zero, so anything left of or above the first
// square still starts at square 0; the range reaches one square beyond the
// right and bottom edges of the rectangle.
SquareRange SquaresToPaint(const RECT& update) {
    SquareRange s;
    s.firstColumn = (update.left - kBand) / kPictureSize;
    if (s.firstColumn <= 0) s.firstColumn = 0;
    s.lastColumn = (update.right - kBand) / kPictureSize + 1;
    if (s.lastColumn > BOARD_COLUMNS - 1) s.lastColumn = BOARD_COLUMNS - 1;
    s.firstRow = (update.top - kBand) / kPictureSize;
    if (s.firstRow <= 0) s.firstRow = 0;
    s.lastRow = (update.bottom - kBand) / kPictureSize + 1;
    if (s.lastRow > BOARD_ROWS - 1) s.lastRow = BOARD_ROWS - 1;
    return s;
}

void PaintBoardArea(HDC dc, const RECT& update) {
    const SquareRange s = SquaresToPaint(update);
    PaintFrame(dc, s);

    for (int c = s.firstColumn; c <= s.lastColumn; ++c) {
        for (int r = s.firstRow; r <= s.lastRow; ++r) {
            const Cell& cell = game.board[c][r];
            DrawPieceAt(dc, c, r, cell.piece);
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
