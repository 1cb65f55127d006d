// The move loop of a window dragged by its caption (or moved from the
// system menu): an outline follows the mouse or the arrow keys; the window
// itself moves once, when the move is accepted.
#include "platform/user/window_move.h"

#include "platform/user/frame/frame.h"
#include "platform/user/screen_update.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

struct MoveState : SystemPart {
    std::optional<RECT> outline;
    HWND moving = nullptr;  // the window whose outline it is
};
std::optional<RECT>& Outline() { return System().Part<MoveState>().outline; }

void ShowOutline(const RECT& r) {
    if (Outline()) MarkScreenDirty(*Outline());
    Outline() = r;
    MarkScreenDirty(r);
}

void HideOutline() {
    if (Outline()) MarkScreenDirty(*Outline());
    Outline().reset();
}

RECT Shifted(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

std::optional<RECT> MoveOutline() { return Outline(); }

HWND MovingWindow() { return Outline() ? System().Part<MoveState>().moving : nullptr; }

void TrackMove(HWND w, POINT grab, bool keyboard) {
    if (Find(w) == nullptr) return;
    const RECT start = Get(w).rect;
    RECT now = start;
    System().Part<MoveState>().moving = w;
    ShowOutline(now);
    SetCapture(w);
    bool accepted = false;
    constexpr int kKeyStep = 8;
    MSG m;
    for (;;) {
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));  // the outer loop must see it too
            break;
        }
        if (Find(w) == nullptr || GetCapture() != w) break;
        bool done = false;
        switch (m.message) {
            case WM_MOUSEMOVE:
                if (!keyboard) {
                    now = Shifted(start, m.pt.x - grab.x, m.pt.y - grab.y);
                    ShowOutline(now);
                }
                break;
            case WM_LBUTTONUP:
            case WM_LBUTTONDOWN:
                accepted = true;
                done = true;
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                switch (m.wParam) {
                    case VK_ESCAPE: done = true; break;
                    case VK_RETURN: accepted = done = true; break;
                    case VK_LEFT: now = Shifted(now, -kKeyStep, 0); break;
                    case VK_RIGHT: now = Shifted(now, kKeyStep, 0); break;
                    case VK_UP: now = Shifted(now, 0, -kKeyStep); break;
                    case VK_DOWN: now = Shifted(now, 0, kKeyStep); break;
                    default: break;
                }
                ShowOutline(now);
                break;
            case WM_KEYUP:
            case WM_SYSKEYUP:
            case WM_CHAR:
            case WM_SYSCHAR:
                break;  // the keyboard belongs to the move while it lasts
            default:
                DispatchMessage(&m);
                break;
        }
        if (done) break;
    }
    HideOutline();
    if (GetCapture() == w) ReleaseCapture();
    if (accepted && Find(w) != nullptr && (now.left != start.left || now.top != start.top))
        // A move keeps the window's size and pixels: WM_MOVE alone, no WM_SIZE and no repaint.
        PlaceWindow(w, now.left, now.top, now.right - now.left, now.bottom - now.top, false, false);
}

}  // namespace user
