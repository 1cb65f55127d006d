// Sizes, window rectangles, moving windows and converting coordinates.
#include <algorithm>

#include "platform/backend/backend.h"
#include "platform/user/frame/frame.h"
#include "platform/user/painting.h"
#include "platform/user/screen_update.h"
#include "platform/user/window_move.h"
#include "platform/user/window_table.h"

namespace user {

// Answers questions of size and position and moves windows. The screen's size comes from the back
// end and that of an existing window from the frame layout, while AdjustWindowRect does the
// frame's sums from a style alone. PlaceWindow stores a new rectangle, brings surface and dirty
// marks into line, and sends WM_MOVE and WM_SIZE last, so handlers see the finished state.
int ScreenWidth() { return backend::Current().ScreenSize().width; }
int ScreenHeight() { return backend::Current().ScreenSize().height; }

}  // namespace user

using namespace user;

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN: return ScreenWidth();
        case SM_CYSCREEN: return ScreenHeight();
        case SM_CYCAPTION: return kCaptionHeight;  // the bar and the line under it
        case SM_CYMENU: return kMenuBarLine;       // one line of a menu bar, without the line under it
        case SM_CXBORDER:
        case SM_CYBORDER: return kBorder;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return kDialogFrame;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR: return kIconSize;
        default: return 0;
    }
}

BOOL GetWindowRect(HWND w, RECT* r) {
    const Window* win = Find(w);
    if (win == nullptr || r == nullptr) return FALSE;
    *r = OuterRectOnScreen(*win);
    return TRUE;
}

BOOL GetClientRect(HWND w, RECT* r) {
    const Window* win = Find(w);
    if (win == nullptr || r == nullptr) return FALSE;
    *r = RECT{0, 0, ClientWidth(*win), ClientHeight(*win)};
    return TRUE;
}

// Grows a client rectangle to the outer one. A plain WS_CAPTION window has a border of 1, so the
// top moves up by 1 + 19 = 20, or 39 with a menu.
BOOL AdjustWindowRect(RECT* r, DWORD style, BOOL hasMenu) {
    if (r == nullptr) return FALSE;
    const bool child = (style & WS_CHILD) != 0;
    const int b = FrameThickness(style, child);
    int top = b;
    if (HasCaption(style, child)) top += kCaptionHeight;
    // Counts a single menu line, since the menu itself is not known here.
    if (hasMenu && !child) top += kMenuBarLine + 1;
    r->left -= b;
    r->top -= top;
    r->right += b;
    r->bottom += b;
    return TRUE;
}

namespace user {

bool PlaceWindow(HWND w, int x, int y, int width, int height, bool repaint, bool alwaysSize) {
    Window* win = Find(w);
    if (win == nullptr) return false;
    constexpr int kMaxExtent = 4096;
    // Negative sizes become 0 and larger ones stop at 4096, which also bounds the surface.
    const RECT wanted{x, y, x + std::clamp(width, 0, kMaxExtent), y + std::clamp(height, 0, kMaxExtent)};
    if (win->Minimised()) {
        // An icon stays where it is; the window goes there when restored.
        win->normalRect = wanted;
        return true;
    }
    // The old place and visibility are read before the rectangle is overwritten, to redraw what
    // was underneath.
    const RECT old = win->rect;
    const RECT oldOnScreen = OuterRectOnScreen(*win);
    const bool moved = old.left != wanted.left || old.top != wanted.top;
    const bool resized = (old.right - old.left) != (wanted.right - wanted.left) || (old.bottom - old.top) != (wanted.bottom - wanted.top);
    const bool shown = ReallyVisible(w);
    win->rect = wanted;
    win->normalRect = wanted;
    // A top-level window that only moves keeps its pixels, so marking the old and new screen areas
    // is enough.
    if (!win->Child()) {
        if (resized) {
            win->surface.Resize(wanted.right - wanted.left, wanted.bottom - wanted.top, 0xFFFFFF);
            InvalidateTree(w, true);
        } else if (repaint) {
            InvalidateWhole(w, true);
        }
        if (resized || repaint) win->frameDirty = true;
        if (win->Visible()) {
            MarkScreenDirty(oldOnScreen);
            MarkScreenDirty(OuterRectOnScreen(*win));
        }
    } else if (moved || resized || repaint) {
        // A child shares its parent's surface, so even a plain move needs both repainted.
        if (shown) InvalidateParentUnder(*win, old);
        InvalidateTree(w, true);
    }
    const RECT client = ClientInWindow(*win);
    // Sent even if nothing moved. Coordinates travel as 16 bits each, so -5 goes out as 0xFFFB.
    SendMessage(w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(wanted.left + client.left), static_cast<WORD>(wanted.top + client.top)));
    // The WM_MOVE handler may have destroyed the window, so it is looked up again before win is
    // used.
    if ((win = Find(w)) != nullptr && (resized || alwaysSize))
        SendMessage(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(ClientWidth(*win)), static_cast<WORD>(ClientHeight(*win))));
    return true;
}

}  // namespace user

BOOL MoveWindow(HWND w, int x, int y, int width, int height, BOOL repaint) {
    // Asks for WM_SIZE even when the size stays the same; an icon gets neither message.
    return PlaceWindow(w, x, y, width, height, repaint != FALSE, true) ? TRUE : FALSE;
}

void ScreenToClient(HWND w, POINT* p) {
    const Window* win = Find(w);
    if (win == nullptr || p == nullptr) return;
    const POINT origin = ClientOriginOnScreen(*win);
    p->x -= origin.x;
    p->y -= origin.y;
}

// Adds the origin that ScreenToClient subtracts; an unknown window leaves the point as it was.
void ClientToScreen(HWND w, POINT* p) {
    const Window* win = Find(w);
    if (win == nullptr || p == nullptr) return;
    const POINT origin = ClientOriginOnScreen(*win);
    p->x += origin.x;
    p->y += origin.y;
}
