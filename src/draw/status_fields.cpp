// The status line's fields (Stage, High Score, Score) and its blank panel.
// A field paints its frame and caption; its number is drawn by FIELD_REFRESH,
// which the field posts to itself after every paint and the game sends when a
// score changes.
#include "draw/status_fields.h"

#include "draw/gdi_scope.h"
#include "rules/game_state.h"
#include "shell/commands.h"
#include "shell/shell_state.h"

namespace {

constexpr int kTextRoom = 29;  // 28 characters and the terminator

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveTo(dc, x0, y0);
    LineTo(dc, x1, y1);
}

void PaintField(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (dc) {
        RECT r;
        GetClientRect(w, &r);
        DrawPanelFrame(w, dc);
        char text[kTextRoom];
        int length = GetWindowText(w, text, kTextRoom);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextAlign(dc, TA_LEFT | TA_BOTTOM);
        TextOut(dc, 5, r.bottom - 4, text, length);
    }
    EndPaint(w, &ps);
    PostMessage(w, WM_COMMAND, FIELD_REFRESH, 0);
}

void RefreshNumber(HWND w) {
    WindowDC dc(w);
    if (!dc) return;
    RECT r;
    GetClientRect(w, &r);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    unsigned number;
    if (w == shell.stageField)
        number = static_cast<uword>(game.stage + 1);
    else if (w == shell.highScoreField)
        number = game.bestScore;
    else
        number = game.score;
    char text[kTextRoom];
    int length = wsprintf(text, kTextRoom, "%u", number);
    SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
    TextOut(dc, r.right - 5, r.bottom - 4, text, length);
}

}  // namespace

LRESULT FieldWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PaintField(w);
        return 0;
    }
    if (msg == WM_COMMAND && wParam == FIELD_REFRESH) {
        RefreshNumber(w);
        return 0;
    }
    return DefWindowProc(w, msg, wParam, lParam);
}

LRESULT PanelWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        if (dc) DrawPanelFrame(w, dc);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProc(w, msg, wParam, lParam);
}

// A raised strip with a sunken box inside it. Each line runs one step past its
// last pixel, since a line's end point is not painted.
void DrawPanelFrame(HWND w, HDC dc) {
    RECT r;
    if (!GetClientRect(w, &r)) return;
    const int W = r.right, H = r.bottom;
    OwnedObject shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    if (!shadow) return;
    if (!SelectObject(dc, shadow)) return;
    Line(dc, 2, 3, W - 2, 3);
    Line(dc, 2, 3, 2, H - 2);
    Line(dc, 0, H - 1, W, H - 1);
    // The white pen stays selected afterwards; the shadow pen must not be.
    SelectObject(dc, GetStockObject(WHITE_PEN));
    Line(dc, W - 3, H - 3, 2, H - 3);
    Line(dc, W - 3, H - 3, W - 3, 2);
    Line(dc, 0, 0, W, 0);
}
