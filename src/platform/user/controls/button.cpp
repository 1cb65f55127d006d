// The "button" class: push buttons (the default one with a heavier outline),
// auto check boxes, auto radio buttons and group boxes.
#include "platform/user/controls/system_classes.h"
#include "platform/user/dialog_class.h"
#include "platform/user/label_text.h"
#include "platform/user/window_table.h"

namespace controls {

namespace {

// One per button window, made in WM_CREATE and fetched again through StateOf for each later
// message.
struct ButtonState : user::ClassData {
    int type = BS_PUSHBUTTON;
    // BM_SETCHECK stores its wParam here unchanged; painting and ClickButton take any non-zero
    // value as checked.
    UINT check = 0;
    bool pressed = false;   // drawn pushed in (mouse held over it, or Space held)
    bool tracking = false;  // the left button went down on it
    // Lets a Space release click only if the key also went down here; losing the focus clears it.
    bool spaceDown = false;
};

// Callers must test for null: ButtonType turns it into -1, and ButtonProc passes the message to
// DefWindowProc.
ButtonState* StateOf(HWND w) { return user::ClassDataOf<ButtonState>(w); }

bool IsPush(int type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

// Inside a dialog the heavy outline follows the focus to a push button and
// goes back to the default button when the focus leaves the push buttons.
bool LooksDefault(HWND w, const ButtonState& s) {
    HWND parent = GetParent(w);
    HWND focus = GetFocus();
    // Outside a dialog the focus plays no part and the button's own type decides.
    if (!user::IsDialogWindow(parent)) return s.type == BS_DEFPUSHBUTTON;
    // ButtonType gives -1 for a window with no button state, so focus in a text field leaves the
    // outline on the default button.
    bool focusOnPush = focus && GetParent(focus) == parent && IsPush(ButtonType(focus));
    if (focusOnPush) return focus == w;
    return s.type == BS_DEFPUSHBUTTON;
}

// Repaints w and its sibling push buttons together, because LooksDefault depends on where the
// focus is, so one focus change can alter two buttons at once.
void InvalidatePushSiblings(HWND w) {
    const user::Window* parent = user::Find(GetParent(w));
    if (!parent) return;
    for (HWND c : parent->children)
        if (IsPush(ButtonType(c))) InvalidateRect(c, nullptr, FALSE);
}

// Fills a rectangle whose right and bottom edges are excluded, so a line one pixel thick needs x1
// = x0 + 1 or y1 = y0 + 1.
void Line(HDC dc, int x0, int y0, int x1, int y1, int colourIndex) { FillSys(dc, RECT{x0, y0, x1, y1}, colourIndex); }

void PaintPush(HWND w, HDC dc, const RECT& r, const ButtonState& s) {
    const int b = LooksDefault(w, s) ? 2 : 1;
    // The fill stays one pixel inside the edge and the outline skips the corners, so the four
    // corner pixels keep what was there before.
    FillSys(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, COLOR_BTNFACE);
    // The black outline with its corner pixels left out.
    for (int i = 0; i < b; ++i) {
        Line(dc, r.left + 1, r.top + i, r.right - 1, r.top + i + 1, COLOR_WINDOWFRAME);
        Line(dc, r.left + 1, r.bottom - 1 - i, r.right - 1, r.bottom - i, COLOR_WINDOWFRAME);
        Line(dc, r.left + i, r.top + 1, r.left + i + 1, r.bottom - 1, COLOR_WINDOWFRAME);
        Line(dc, r.right - 1 - i, r.top + 1, r.right - i, r.bottom - 1, COLOR_WINDOWFRAME);
    }
    // The bevel starts inside the outline, so a default button has one pixel less face on each
    // side.
    const RECT in{r.left + b, r.top + b, r.right - b, r.bottom - b};
    if (s.pressed) {
        Line(dc, in.left, in.top, in.right, in.top + 1, COLOR_BTNSHADOW);
        Line(dc, in.left, in.top, in.left + 1, in.bottom, COLOR_BTNSHADOW);
    } else {
        // Each pass is a pixel shorter than the one before, which mitres the corners. With in =
        // {0, 0, 10, 10}, the first highlight row covers x 0 to 8 and the shadow column at x 9
        // starts at y 1, so pixel (9, 0) keeps the face colour.
        for (int i = 0; i < 2; ++i) {
            Line(dc, in.left, in.top + i, in.right - 1 - i, in.top + i + 1, COLOR_BTNHIGHLIGHT);
            Line(dc, in.left + i, in.top, in.left + i + 1, in.bottom - 1 - i, COLOR_BTNHIGHLIGHT);
            Line(dc, in.left + 1 + i, in.bottom - 1 - i, in.right, in.bottom - i, COLOR_BTNSHADOW);
            Line(dc, in.right - 1 - i, in.top + 1 + i, in.right - i, in.bottom, COLOR_BTNSHADOW);
        }
    }
    const std::string text = GetWindowTextString(w);
    const int tw = LabelWidth(dc, text), th = FontHeight(dc);
    // Label and focus dots both move one pixel right and down with the pressed face, as x and y
    // feed both.
    const int shift = s.pressed ? 1 : 0;
    const int x = (r.left + r.right - tw) / 2 + shift, y = (r.top + r.bottom - th) / 2 + shift;
    DrawLabel(dc, x, y, text, GetSysColor(IsWindowEnabled(w) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (GetFocus() == w && !text.empty()) DrawFocusDots(dc, RECT{x - 2, y - 1, x + tw + 2, y + th + 1});
}

// 13 x 13 box, a cross when checked.
void PaintCheckMark(HDC dc, int x, int y, const ButtonState& s) {
    FillSys(dc, RECT{x, y, x + 13, y + 13}, COLOR_WINDOWFRAME);
    // The window colour is laid over a solid frame square, so a larger inset means a thicker
    // frame: 11 x 11 pixels stay inside normally, 9 x 9 while pressed.
    const int frame = s.pressed ? 2 : 1;
    FillSys(dc, RECT{x + frame, y + frame, x + 13 - frame, y + 13 - frame}, COLOR_WINDOW);
    if (s.check) {
        const COLORREF black = GetSysColor(COLOR_WINDOWTEXT);
        // Both diagonals run from 2 to 10 and cross at 6, which just fits the 9 x 9 inside of a
        // pressed box.
        for (int i = 2; i < 11; ++i) {
            SetPixel(dc, x + i, y + i, black);
            SetPixel(dc, x + 12 - i, y + i, black);
        }
    }
}

void PaintRadioMark(HDC dc, int x, int y, const ButtonState& s) {
    // '#' is the ring, 'o' the inside, '*' the dot shown when checked, and '.' is left unpainted.
    static const char* const kCircle[] = {
        "....####....",
        "..##oooo##..",
        ".#oooooooo#.",
        ".#oooooooo#.",
        "#oooo**oooo#",
        "#ooo****ooo#",
        "#ooo****ooo#",
        "#oooo**oooo#",
        ".#oooooooo#.",
        ".#oooooooo#.",
        "..##oooo##..",
        "....####....",
    };
    const COLORREF black = GetSysColor(COLOR_WINDOWFRAME), white = GetSysColor(COLOR_WINDOW);
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 12; ++col) {
            char c = kCircle[row][col];
            // An unchecked '*' falls through to the white branch, which wipes out a dot drawn
            // earlier.
            if (c == '#' || (c == '*' && s.check))
                SetPixel(dc, x + col, y + row, black);
            else if (c != '.')
                SetPixel(dc, x + col, y + row, white);
        }
}

void PaintCheckOrRadio(HWND w, HDC dc, const RECT& r, const ButtonState& s) {
    // WM_ERASEBKGND does nothing for buttons, so the old mark and label must be cleared here.
    FillSys(dc, r, COLOR_WINDOW);
    // Types other than the two radio ones get the 13 pixel box, as Paint has already taken out
    // push buttons and group boxes.
    const int box = s.type == BS_AUTORADIOBUTTON || s.type == BS_RADIOBUTTON ? 12 : 13;
    const int top = (r.top + r.bottom - box) / 2;
    if (box == 12)
        PaintRadioMark(dc, r.left, top, s);
    else
        PaintCheckMark(dc, r.left, top, s);
    const std::string text = GetWindowTextString(w);
    const int th = FontHeight(dc), tw = LabelWidth(dc, text);
    // The text offset is 18 pixels for both marks, so labels of check boxes and radio buttons line
    // up although the circle is a pixel narrower.
    const int x = r.left + 13 + 5, y = (r.top + r.bottom - th) / 2;
    DrawLabel(dc, x, y, text, GetSysColor(IsWindowEnabled(w) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    if (GetFocus() == w && !text.empty()) DrawFocusDots(dc, RECT{x - 2, y - 1, std::min<int>(x + tw + 2, r.right), y + th + 1});
}

void PaintGroupBox(HWND w, HDC dc, const RECT& r) {
    const std::string text = GetWindowTextString(w);
    const int th = FontHeight(dc);
    // The top edge runs through the middle of the caption: with a font 16 high it lies 8 pixels
    // down. Only the edges and caption are painted, so the box does not cover what is drawn inside
    // it.
    const int top = r.top + th / 2;
    FillSys(dc, RECT{r.left, r.top, r.right, top}, COLOR_WINDOW);
    FillSys(dc, RECT{r.left, top, r.right, top + 1}, COLOR_WINDOWFRAME);
    FillSys(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_WINDOWFRAME);
    FillSys(dc, RECT{r.left, top, r.left + 1, r.bottom}, COLOR_WINDOWFRAME);
    FillSys(dc, RECT{r.right - 1, top, r.right, r.bottom}, COLOR_WINDOWFRAME);
    if (!text.empty()) {
        const int tw = LabelWidth(dc, text);
        // Cuts a gap in the top edge with 2 pixels to spare on each side of the caption: a label
        // 40 wide sits at 8 to 48 in a gap from 6 to 50.
        FillSys(dc, RECT{r.left + 6, r.top, r.left + 10 + tw, r.top + th}, COLOR_WINDOW);
        DrawLabel(dc, r.left + 8, r.top, text, GetSysColor(IsWindowEnabled(w) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
}

void Paint(HWND w, ButtonState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    // The font goes in before the painters run because they measure the text with this DC.
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    RECT r{};
    GetClientRect(w, &r);
    if (IsPush(s.type))
        PaintPush(w, dc, r, s);
    else if (s.type == BS_GROUPBOX)
        PaintGroupBox(w, dc, r);
    else
        PaintCheckOrRadio(w, dc, r, s);
    SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

void SetPressed(HWND w, ButtonState& s, bool pressed) {
    // Mouse moves and repeated key downs ask for the same state again and again; returning here
    // spares a repaint each time.
    if (s.pressed == pressed) return;
    s.pressed = pressed;
    InvalidateRect(w, nullptr, FALSE);
}

// The auto radio buttons of w's group: from the WS_GROUP control at or before
// w up to the next WS_GROUP control.
void UncheckGroupOthers(HWND w) {
    const user::Window* parent = user::Find(GetParent(w));
    if (!parent) return;
    const auto& kids = parent->children;
    std::size_t at = 0;
    while (at < kids.size() && kids[at] != w) ++at;
    if (at == kids.size()) return;
    // Stops at index 0 even without WS_GROUP, so controls ahead of the first marked one form a
    // group too. For A(group) B C(group) D and w = B, the range is A and B.
    std::size_t first = at;
    while (first > 0 && !(user::Get(kids[first]).style & WS_GROUP)) --first;
    for (std::size_t i = first; i < kids.size(); ++i) {
        // The first control may carry WS_GROUP itself, so only a later one ends the group.
        if (i > first && (user::Get(kids[i]).style & WS_GROUP)) break;
        // Going through BM_SETCHECK makes each button that was checked repaint itself.
        if (kids[i] != w && ButtonType(kids[i]) == BS_AUTORADIOBUTTON) SendMessage(kids[i], BM_SETCHECK, 0, 0);
    }
}

}  // namespace

// Can be asked of a window of another class: -1 matches none of the types compared here, so
// sibling loops need no class test first.
int ButtonType(HWND w) {
    const ButtonState* s = StateOf(w);
    return s ? s->type : -1;
}

// The common end of a mouse click and a Space press. The check state changes before the parent is
// told, so a BN_CLICKED handler that asks for it gets the new value. Nothing reads s after that
// notification.
void ClickButton(HWND w) {
    ButtonState* s = StateOf(w);
    if (!s || !IsWindowEnabled(w)) return;
    if (s->type == BS_AUTOCHECKBOX) {
        SendMessage(w, BM_SETCHECK, s->check ? 0 : 1, 0);
    } else if (s->type == BS_AUTORADIOBUTTON) {
        UncheckGroupOthers(w);
        SendMessage(w, BM_SETCHECK, 1, 0);
    }
    HWND parent = GetParent(w);
    if (parent) SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(w)), MAKELPARAM(HandleWord(w), BN_CLICKED));
}

LRESULT ButtonProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Must come before the StateOf lookup, since this message creates the state.
    if (msg == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        user::MakeClassData<ButtonState>(w).type = static_cast<int>(cs->style & BS_TYPEMASK);
        return 0;
    }
    ButtonState* s = StateOf(w);
    if (!s) return DefWindowProc(w, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT:
        Paint(w, *s);
        return 0;
    // Claims the background is erased, leaving all drawing to WM_PAINT.
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        switch (s->type) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_AUTORADIOBUTTON:
        case BS_RADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case WM_SETFONT:
    case WM_GETFONT:
        return FontMessage(w, msg, wParam, lParam);
    case BM_GETCHECK:
        return static_cast<LRESULT>(s->check);
    case BM_SETCHECK:
        if (s->check != wParam) {
            s->check = static_cast<UINT>(wParam);
            InvalidateRect(w, nullptr, FALSE);
        }
        return 0;
    case BM_GETSTATE:
        // The check value is combined with 4 for pressed and 8 for focus: a checked box with the
        // focus gives 1 | 8 = 9.
        return static_cast<LRESULT>(s->check | (s->pressed ? 4 : 0) | (GetFocus() == w ? 8 : 0));
    case BM_SETSTATE:
        SetPressed(w, *s, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // Changes the type only; the outline and the WM_GETDLGCODE answer follow from it.
        s->type = static_cast<int>(wParam & BS_TYPEMASK);
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default handling goes first, so the repaint sees the new text or enabled state.
        LRESULT r = DefWindowProc(w, msg, wParam, lParam);
        InvalidateRect(w, nullptr, FALSE);
        return r;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (msg == WM_KILLFOCUS) {
            // Losing the focus cancels a press in progress: the later mouse or key release finds
            // its flag cleared and does not click.
            s->spaceDown = false;
            s->tracking = false;
            s->pressed = false;
        }
        InvalidateRect(w, nullptr, FALSE);
        // wParam names the window at the other end of the focus change. If either end is a push
        // button, the heavy outline may have to move.
        if (IsPush(s->type) || IsPush(ButtonType(HwndFromWord(static_cast<WORD>(wParam))))) InvalidatePushSiblings(w);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (s->type == BS_GROUPBOX || !IsWindowEnabled(w)) return 0;
        SetFocus(w);
        // With the capture, moves and the release still arrive here when the pointer is outside
        // the button, which the tracking below relies on.
        SetCapture(w);
        s->tracking = true;
        SetPressed(w, *s, true);
        return 0;
    case WM_MOUSEMOVE:
        if (s->tracking) {
            RECT r{};
            GetClientRect(w, &r);
            // The words are signed: a captured pointer one pixel left of the window sends 0xFFFF,
            // which must read as -1.
            const int x = static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), y = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
            SetPressed(w, *s, x >= 0 && y >= 0 && x < r.right && y < r.bottom);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->tracking) {
            s->tracking = false;
            if (GetCapture() == w) ReleaseCapture();
            // Read before SetPressed clears it; false means the pointer was outside at release, so
            // there is no click.
            bool click = s->pressed;
            SetPressed(w, *s, false);
            if (click) ClickButton(w);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && s->type != BS_GROUPBOX) {
            s->spaceDown = true;
            SetPressed(w, *s, true);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && s->spaceDown) {
            s->spaceDown = false;
            SetPressed(w, *s, false);
            ClickButton(w);
            return 0;
        }
        break;
    case WM_CHAR:
        // The key down and key up cases have already dealt with Space, so its character goes no
        // further.
        if (wParam == ' ') return 0;
        break;
    default:
        break;
    }
    return DefWindowProc(w, msg, wParam, lParam);
}

}  // namespace controls
