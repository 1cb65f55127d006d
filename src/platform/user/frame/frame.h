// The non-client part of a window: frame, caption with its boxes, menu bar.
// Layout and painting live together so that AdjustWindowRect, hit testing
// and the pixels on the screen always agree.
#pragma once

#include "platform/user/window_table.h"
#include "platform/win.h"

namespace user {

// The virtual screen's size, as the back end offers it (640 x 480, the period
// desktop's, unless the windows are shown on the desktop's own display).
int ScreenWidth();
int ScreenHeight();

// Sizes of the period frames.
inline constexpr int kBorder = 1;        // a plain black line
inline constexpr int kDialogFrame = 4;   // black, two lines of the caption colour, black
inline constexpr int kSizingFrame = 4;   // black, two lines of the border colour, black
inline constexpr int kCaptionBar = 18;   // the caption bar; a black line follows it
inline constexpr int kCaptionHeight = kCaptionBar + 1;
inline constexpr int kMenuBarLine = 18;  // one line of a menu bar; a black line follows the bar
inline constexpr int kBoxSize = kCaptionBar;
inline constexpr int kIconSize = 32;

struct FrameLayout {
    int border = 0;   // frame thickness on every side
    RECT caption{};   // the bar, without the line under it; empty when none
    RECT sysBox{};    // empty when absent
    RECT minBox{};
    RECT maxBox{};
    RECT title{};     // where the title text goes
    RECT menuBar{};   // without the line under it; empty when none
    RECT client{};    // window coordinates (0, 0 is the outer top-left)
};

int FrameThickness(DWORD style, bool child);
bool HasCaption(DWORD style, bool child);
FrameLayout LayoutFrame(const Window& w);

// Client rectangle in window coordinates; empty while minimised.
RECT ClientInWindow(const Window& w);
int ClientWidth(const Window& w);
int ClientHeight(const Window& w);
// The client origin in screen coordinates.
POINT ClientOriginOnScreen(const Window& w);
// Where the window's outer top-left and client top-left lie in its top-level surface.
POINT WindowOriginInSurface(const Window& w);
POINT ClientOriginInSurface(const Window& w);
RECT OuterRectOnScreen(const Window& w);

// Redraws the frames marked dirty (every window's, children with a border
// included); called before client paints and before the screen is composed.
void PaintDirtyFrames();
void MarkFrameDirty(HWND w);

// DefWindowProc's WM_NCHITTEST.
int HitTestFrame(const Window& w, POINT screen);

// Minimised windows: the icon's place at the bottom of the desktop.
RECT IconSlotRect(int slot);

}  // namespace user
