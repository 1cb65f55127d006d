// The system control classes "button", "static" and "edit", which dialogs
// and programs create by name.
#pragma once

#include "platform/win.h"

namespace controls {

// Registers the three classes once; later calls do nothing. StartWindowSystem
// calls it, and dialogs before they make their controls.
void RegisterSystemClasses();

LRESULT ButtonProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);

// Presses a button as a click would: an auto check box toggles, an auto radio
// button is checked and its group unchecked, and the parent hears BN_CLICKED.
void ClickButton(HWND button);

// The BS_* type of a button, -1 for a window that is no button.
int ButtonType(HWND w);
bool IsStatic(HWND w);  // a static control or a group box: never takes the focus

// The font a control draws with (WM_SETFONT), the system font by default.
HFONT ControlFont(HWND w);
void SetControlFont(HWND w, HFONT font);
// WM_SETFONT and WM_GETFONT, answered alike by every control.
LRESULT FontMessage(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);

// A memory context with a control's font selected, for measuring text.
class FontDC {
public:
    explicit FontDC(HFONT font);
    ~FontDC();
    FontDC(const FontDC&) = delete;
    FontDC& operator=(const FontDC&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Fills r with a system colour.
void FillSys(HDC dc, const RECT& r, int colourIndex);
// The dotted rectangle around a focused control's text.
void DrawFocusDots(HDC dc, const RECT& r);

}  // namespace controls
