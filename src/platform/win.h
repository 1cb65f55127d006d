// The window system's face towards the game: the calls, messages, records and
// constants the game is written against, in the style of the 16-bit desktop the
// game was made for. Everything below this header (user/, gdi/, kernel/, sound/,
// help/, backend/) is ours and ordinary C++; nothing here knows SDL exists.
//
// Numeric values of messages and constants are our own choice. Handles are
// opaque small numbers: a window handle always fits in 16 bits, so that a
// control can report itself in the low word of a command's lParam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// ---------------------------------------------------------------------------
// Scalar types
// ---------------------------------------------------------------------------
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using BOOL = int;
using WPARAM = std::uint32_t;
using LPARAM = std::intptr_t;  // wide enough for the messages that carry a pointer (WM_CREATE, WM_SETTEXT, WM_GETTEXT)
using LRESULT = std::int32_t;
using COLORREF = std::uint32_t;
using ATOM = std::uint16_t;
using LPSTR = char*;
using LPCSTR = const char*;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

struct HWND__;
struct HDC__;
struct HGDIOBJ__;
struct HMENU__;
struct HCURSOR__;
struct HICON__;
struct HACCEL__;
struct HINSTANCE__;
using HWND = HWND__*;
using HDC = HDC__*;
using HGDIOBJ = HGDIOBJ__*;  // pens, brushes, bitmaps, regions and fonts share one handle space
using HBITMAP = HGDIOBJ;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HRGN = HGDIOBJ;
using HFONT = HGDIOBJ;
using HMENU = HMENU__*;
using HCURSOR = HCURSOR__*;
using HICON = HICON__*;
using HACCEL = HACCEL__*;
using HINSTANCE = HINSTANCE__*;

constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LONG MAKELONG(WORD lo, WORD hi) { return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }

// A window handle as a 16-bit word and back (window handles always fit).
inline WORD HandleWord(HWND w) { return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(w)); }
inline HWND HwndFromWord(WORD w) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(w)); }

struct POINT {
    int x;
    int y;
};

struct RECT {
    int left;
    int top;
    int right;   // exclusive
    int bottom;  // exclusive
};

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------
// COLORREF: 0x00BBGGRR; a palette-relative value carries 0x02 in its high byte.
// Surfaces are 32-bit, so a palette-relative value shows as its exact RGB.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16); }
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

enum : int {
    COLOR_SCROLLBAR,
    COLOR_BACKGROUND,
    COLOR_ACTIVECAPTION,
    COLOR_INACTIVECAPTION,
    COLOR_MENU,
    COLOR_WINDOW,
    COLOR_WINDOWFRAME,
    COLOR_MENUTEXT,
    COLOR_WINDOWTEXT,
    COLOR_CAPTIONTEXT,
    COLOR_ACTIVEBORDER,
    COLOR_INACTIVEBORDER,
    COLOR_APPWORKSPACE,
    COLOR_HIGHLIGHT,
    COLOR_HIGHLIGHTTEXT,
    COLOR_BTNFACE,
    COLOR_BTNSHADOW,
    COLOR_GRAYTEXT,
    COLOR_BTNTEXT,
    COLOR_INACTIVECAPTIONTEXT,
    COLOR_BTNHIGHLIGHT,
    COLOR_COUNT
};
COLORREF GetSysColor(int index);

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------
enum : UINT {
    WM_NULL = 0,
    WM_CREATE,         // lParam: CREATESTRUCT*; return -1 to refuse the window
    WM_DESTROY,
    WM_NCDESTROY,
    WM_MOVE,           // lParam: client origin in parent/screen coordinates (x low, y high)
    WM_SIZE,           // wParam: SIZE_*; lParam: client width low, height high
    WM_ACTIVATE,       // wParam: WA_INACTIVE / WA_ACTIVE / WA_CLICKACTIVE
    WM_SETFOCUS,       // wParam: window losing the focus
    WM_KILLFOCUS,      // wParam: window receiving the focus
    WM_ENABLE,         // wParam: TRUE when enabled
    WM_SETTEXT,        // lParam: const char*
    WM_GETTEXT,        // wParam: buffer size; lParam: char*; returns length copied
    WM_GETTEXTLENGTH,
    WM_PAINT,
    WM_CLOSE,
    WM_QUIT,           // wParam: exit code
    WM_ERASEBKGND,     // wParam: HDC (as a handle word value); return non-zero when erased
    WM_SHOWWINDOW,
    WM_SETCURSOR,      // wParam: window under the mouse (handle word); lParam: hit-test low, mouse message high
    WM_GETMINMAXINFO,  // lParam: MINMAXINFO*
    WM_NCHITTEST,      // lParam: screen point; returns HT*
    WM_NCLBUTTONDOWN,  // wParam: hit-test code; lParam: screen point
    WM_NCLBUTTONDBLCLK,
    WM_KEYDOWN,        // wParam: virtual key
    WM_KEYUP,
    WM_CHAR,           // wParam: character code
    WM_SYSKEYDOWN,     // keys with Alt held, and F10
    WM_SYSKEYUP,
    WM_SYSCHAR,
    WM_INITDIALOG,     // wParam: control to focus (handle word); return TRUE to let the system focus it
    WM_COMMAND,        // wParam: command / control id; lParam: control handle word low, notification high
    WM_SYSCOMMAND,     // wParam: SC_*
    WM_TIMER,          // wParam: timer id
    WM_INITMENU,
    WM_INITMENUPOPUP,
    WM_MENUSELECT,
    WM_ENTERIDLE,      // wParam: MSGF_DIALOGBOX / MSGF_MENU; lParam: window of the dialog or menu
    WM_MOUSEMOVE,      // lParam: client point (x low, y high, signed 16 bits each); wParam: MK_* state
    WM_LBUTTONDOWN,
    WM_LBUTTONUP,
    WM_LBUTTONDBLCLK,
    WM_RBUTTONDOWN,
    WM_RBUTTONUP,
    WM_CANCELMODE,
    WM_GETDLGCODE,     // returns DLGC_*
    WM_SETFONT,
    WM_GETFONT,
    WM_NEXTDLGCTL,
    WM_USER = 0x0400,
    // Control messages
    BM_GETCHECK = WM_USER + 0x100,
    BM_SETCHECK,
    BM_GETSTATE,
    BM_SETSTATE,
    BM_SETSTYLE,
    EM_GETSEL,
    EM_SETSEL,
    EM_LIMITTEXT,
    STM_SETICON,
};

enum : UINT { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
enum : UINT { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
enum : UINT { MSGF_DIALOGBOX = 0, MSGF_MESSAGEBOX = 1, MSGF_MENU = 2 };
enum : UINT { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8 };

// Hit-test codes (WM_NCHITTEST, WM_SETCURSOR)
enum : int {
    HTERROR = -2,
    HTTRANSPARENT = -1,
    HTNOWHERE = 0,
    HTCLIENT = 1,
    HTCAPTION = 2,
    HTSYSMENU = 3,
    HTMENU = 5,
    HTMINBUTTON = 8,
    HTMAXBUTTON = 9,
    HTBORDER = 18,
};

// System commands (WM_SYSCOMMAND)
enum : UINT { SC_RESTORE = 0xF120, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_CLOSE = 0xF060, SC_KEYMENU = 0xF100 };

// Notification codes
enum : WORD { BN_CLICKED = 0, EN_CHANGE = 0x300 };

// Dialog and message-box results
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// WM_GETDLGCODE results
enum : UINT { DLGC_WANTARROWS = 0x1, DLGC_WANTTAB = 0x2, DLGC_WANTALLKEYS = 0x4, DLGC_HASSETSEL = 0x8, DLGC_DEFPUSHBUTTON = 0x10, DLGC_UNDEFPUSHBUTTON = 0x20, DLGC_RADIOBUTTON = 0x40, DLGC_WANTCHARS = 0x80, DLGC_STATIC = 0x100, DLGC_BUTTON = 0x2000 };

// ---------------------------------------------------------------------------
// Window styles
// ---------------------------------------------------------------------------
enum : DWORD {
    WS_OVERLAPPED = 0x00000000,
    WS_POPUP = 0x80000000,
    WS_CHILD = 0x40000000,
    WS_MINIMIZE = 0x20000000,
    WS_VISIBLE = 0x10000000,
    WS_DISABLED = 0x08000000,
    WS_CLIPSIBLINGS = 0x04000000,
    WS_CLIPCHILDREN = 0x02000000,
    WS_MAXIMIZE = 0x01000000,
    WS_BORDER = 0x00800000,
    WS_DLGFRAME = 0x00400000,
    WS_CAPTION = WS_BORDER | WS_DLGFRAME,
    WS_VSCROLL = 0x00200000,
    WS_HSCROLL = 0x00100000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    WS_GROUP = 0x00020000,
    WS_TABSTOP = 0x00010000,
    WS_MINIMIZEBOX = 0x00020000,  // shares its bit with WS_GROUP, which only controls use
    WS_MAXIMIZEBOX = 0x00010000,  // shares its bit with WS_TABSTOP, likewise
    WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
};

// Dialog styles (low word of a dialog's style)
enum : DWORD { DS_MODALFRAME = 0x0080, DS_SETFONT = 0x0040 };

// Control styles (low word of a control's style)
enum : DWORD {
    BS_PUSHBUTTON = 0x0,
    BS_DEFPUSHBUTTON = 0x1,
    BS_CHECKBOX = 0x2,
    BS_AUTOCHECKBOX = 0x3,
    BS_RADIOBUTTON = 0x4,
    BS_AUTORADIOBUTTON = 0x9,
    BS_GROUPBOX = 0x7,
    BS_TYPEMASK = 0xF,

    SS_LEFT = 0x0,
    SS_CENTER = 0x1,
    SS_RIGHT = 0x2,
    SS_ICON = 0x3,
    SS_LEFTNOWORDWRAP = 0xC,
    SS_TYPEMASK = 0xF,

    ES_LEFT = 0x0,
    ES_AUTOHSCROLL = 0x80,
};

// Class styles
enum : UINT { CS_VREDRAW = 0x1, CS_HREDRAW = 0x2, CS_DBLCLKS = 0x8, CS_BYTEALIGNCLIENT = 0x1000 };

constexpr int CW_USEDEFAULT = -32768;

enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8, SW_RESTORE = 9 };

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

// A class name is either a text ("button") or an integer atom passed as
// MAKEINTATOM(atom): a pointer value below 0x10000.
inline LPCSTR MAKEINTATOM(ATOM atom) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(atom)); }

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;  // a brush, or (system colour index + 1)
    int menuId;            // menu resource number, 0 for none
    LPCSTR lpszClassName;  // MAKEINTATOM(atom) or a text
};

struct CREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    DWORD style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

struct TEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
};

// ---------------------------------------------------------------------------
// Windows, classes and the message loop
// ---------------------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parentOrOwner, HMENU menuOrId, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND w);
BOOL IsWindow(HWND w);
BOOL IsWindowVisible(HWND w);
BOOL IsWindowEnabled(HWND w);
BOOL IsIconic(HWND w);
BOOL ShowWindow(HWND w, int command);
BOOL EnableWindow(HWND w, BOOL enable);  // returns TRUE if the window was disabled before
HWND GetParent(HWND w);
HWND GetOwner(HWND w);                    // owner of a top-level window (ours: Win16 used GetWindow)
int GetDlgCtrlID(HWND w);
LRESULT DefWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
void SetWindowText(HWND w, LPCSTR text);
int GetWindowText(HWND w, LPSTR buffer, int size);  // copies at most size - 1 characters
int GetWindowTextLength(HWND w);
std::string GetWindowTextString(HWND w);
ATOM GetClassAtom(HWND w);  // the class atom a window was created with (0 for a named system class)

LRESULT SendMessage(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL GetMessage(MSG* msg, HWND filter, UINT first, UINT last);  // FALSE on WM_QUIT
BOOL TranslateMessage(const MSG* msg);                            // WM_KEYDOWN -> WM_CHAR
LRESULT DispatchMessage(const MSG* msg);
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// ---------------------------------------------------------------------------
// Timers and the clock
// ---------------------------------------------------------------------------
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);
UINT SetTimer(HWND w, UINT id, UINT periodMs, TIMERPROC proc);  // 0 on failure
BOOL KillTimer(HWND w, UINT id);
DWORD GetTickCount();        // milliseconds of the platform clock
DWORD GetClockSeconds();     // wall-clock seconds of the platform clock (seeds the game)

// ---------------------------------------------------------------------------
// Focus, activation, capture, keyboard state
// ---------------------------------------------------------------------------
HWND SetFocus(HWND w);  // returns the window that had the focus
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND w);
HWND SetCapture(HWND w);
void ReleaseCapture();
HWND GetCapture();

enum : int {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,  // Alt
    VK_PAUSE = 0x13,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
    // '0'..'9' and 'A'..'Z' are their ASCII codes
    VK_F1 = 0x70,
    VK_F4 = 0x73,
    VK_F10 = 0x79,
    VK_F11 = 0x7A,
};
short GetKeyState(int virtualKey);  // high bit set while the key is down

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------
enum : int { SM_CXSCREEN, SM_CYSCREEN, SM_CYCAPTION, SM_CYMENU, SM_CXBORDER, SM_CYBORDER, SM_CXDLGFRAME, SM_CYDLGFRAME, SM_CXICON, SM_CYICON, SM_CXCURSOR, SM_CYCURSOR };
int GetSystemMetrics(int index);
BOOL GetWindowRect(HWND w, RECT* r);  // outer rectangle in screen coordinates
BOOL GetClientRect(HWND w, RECT* r);  // (0, 0, width, height)
BOOL MoveWindow(HWND w, int x, int y, int width, int height, BOOL repaint);
BOOL AdjustWindowRect(RECT* r, DWORD style, BOOL hasMenu);
void ScreenToClient(HWND w, POINT* p);
void ClientToScreen(HWND w, POINT* p);
HWND WindowFromPoint(POINT screenPoint);

// ---------------------------------------------------------------------------
// Cursors and icons
// ---------------------------------------------------------------------------
// System cursors for LoadCursor(nullptr, ...)
enum : int { IDC_ARROW = 32512, IDC_WAIT = 32514, IDC_IBEAM = 32513 };
enum : int { IDI_EXCLAMATION = 32515, IDI_ASTERISK = 32516, IDI_APPLICATION = 32512 };
HCURSOR LoadCursor(HINSTANCE instance, int id);  // nullptr instance: a system cursor
HICON LoadIcon(HINSTANCE instance, int id);      // nullptr instance: a system icon
BOOL DestroyCursor(HCURSOR c);
HCURSOR SetCursor(HCURSOR c);  // returns the cursor it replaced
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* p);    // screen coordinates
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);  // 32 x 32 at (x, y); transparent pixels left alone

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------
HDC BeginPaint(HWND w, PAINTSTRUCT* ps);
void EndPaint(HWND w, const PAINTSTRUCT* ps);
HDC GetDC(HWND w);  // client area of the window, clipped to it
int ReleaseDC(HWND w, HDC dc);
void InvalidateRect(HWND w, const RECT* r, BOOL erase);  // r nullptr: the whole client area
void ValidateRect(HWND w, const RECT* r);
BOOL GetUpdateRect(HWND w, RECT* r, BOOL erase);
void UpdateWindow(HWND w);
void ScrollWindow(HWND w, int dx, int dy, const RECT* scroll, const RECT* clip);

// ---------------------------------------------------------------------------
// Drawing (GDI)
// ---------------------------------------------------------------------------
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_NULL = 5, PS_INSIDEFRAME = 6 };
enum : int { WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN, SYSTEM_FONT, DIALOG_FONT };
enum : UINT { TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24 };
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : DWORD { SRCCOPY = 0x00CC0020, SRCINVERT = 0x00660046, SRCAND = 0x008800C6, SRCPAINT = 0x00EE0086, PATCOPY = 0x00F00021, DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062 };
enum : int { NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3, ERROR_REGION = 0 };

HDC CreateCompatibleDC(HDC dc);  // dc may be nullptr (the screen)
BOOL DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* rgb);  // 0x00RRGGBB, row by row
BOOL GetBitmapSize(HBITMAP b, int* width, int* height);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);  // returns the object displaced; nullptr on failure
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int index);
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
int SelectClipRgn(HDC dc, HRGN rgn);  // copies the region; nullptr removes the clip
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
DWORD MoveTo(HDC dc, int x, int y);  // returns the previous position (x low, y high)
BOOL LineTo(HDC dc, int x, int y);    // the end point is not painted
int FillRect(HDC dc, const RECT* r, HBRUSH brush);
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);  // 0xFFFFFFFF outside the surface or clip
DWORD SetViewportOrg(HDC dc, int x, int y);  // returns the previous origin (x low, y high)
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
UINT SetTextAlign(HDC dc, UINT align);
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
DWORD GetTextExtent(HDC dc, LPCSTR text, int length);  // width low, height high
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm);
int GetTextCharacterExtra(HDC dc);
HFONT CreateDialogFont(LPCSTR faceName, int pointSize);  // "Helv" 8 and "System" are ours

// ---------------------------------------------------------------------------
// Menus and accelerators
// ---------------------------------------------------------------------------
enum : UINT {
    MF_BYCOMMAND = 0x0000,
    MF_BYPOSITION = 0x0400,
    MF_ENABLED = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_STRING = 0x0000,
    MF_UNCHECKED = 0x0000,
    MF_CHECKED = 0x0008,
    MF_POPUP = 0x0010,
    MF_SEPARATOR = 0x0800,
    MF_END = 0x0080,  // in a menu template: the last item of its popup (or of the bar)
};

// A menu resource is a flat list: an MF_POPUP item opens a popup whose items
// follow it, up to and including the item marked MF_END; the last item of the
// bar carries MF_END as well.
struct MENUITEMTEMPLATE {
    UINT flags;
    UINT id;
    LPCSTR text;
};

HMENU LoadMenu(HINSTANCE instance, int id);
HMENU GetMenu(HWND w);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // 0xFFFFFFFF for a popup, 0 for a separator
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);  // returns the previous state, -1 if none
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT newId, LPCSTR newText);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);  // MF_CHECKED or MF_UNCHECKED; the previous state, -1 if none
BOOL DestroyMenu(HMENU menu);
void DrawMenuBar(HWND w);

enum : BYTE { FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };
struct ACCEL {
    BYTE fVirt;  // 0 for a character-code entry
    WORD key;    // character code, or virtual key with FVIRTKEY
    WORD cmd;
};
HACCEL LoadAccelerators(HINSTANCE instance, int id);
int TranslateAccelerator(HWND w, HACCEL table, MSG* msg);  // non-zero when the message was an accelerator

// ---------------------------------------------------------------------------
// Dialogs and message boxes
// ---------------------------------------------------------------------------
// Control classes named in a template.
inline constexpr LPCSTR WC_BUTTON = "button";
inline constexpr LPCSTR WC_STATIC = "static";
inline constexpr LPCSTR WC_EDIT = "edit";

struct DLGITEMTEMPLATE {
    LPCSTR className;  // WC_BUTTON, WC_STATIC or WC_EDIT
    LPCSTR text;       // for SS_ICON: the icon resource as "#201"
    int id;            // -1 for none
    DWORD style;       // WS_CHILD | WS_VISIBLE are implied
    int x, y, cx, cy;  // dialog units
};

struct DLGTEMPLATE {
    DWORD style;
    int x, y, cx, cy;  // dialog units
    LPCSTR caption;
    LPCSTR faceName;
    int pointSize;
    std::span<const DLGITEMTEMPLATE> items;
};

int DialogBox(HINSTANCE instance, int templateId, HWND owner, DLGPROC proc);  // -1 when it cannot be made
BOOL EndDialog(HWND dialog, int result);
HWND GetDlgItem(HWND dialog, int id);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
UINT IsDlgButtonChecked(HWND dialog, int id);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
int GetDialogTemplateId(HWND w);  // the template a dialog was made from, 0 when w is no dialog

enum : UINT { MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNO = 0x4, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONASTERISK = 0x40 };
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
BOOL IsMessageBox(HWND w);

// ---------------------------------------------------------------------------
// Resources: the program registers its own at start-up; the Load* calls above
// and LoadBitmap/LoadString below hand them out.
// ---------------------------------------------------------------------------
struct CursorPicture {
    // 32 rows of 32 characters: '.' transparent, '#' black, 'o' white, '~' inverts the screen
    const char* const* rows;
    int hotX;
    int hotY;
};
struct IconPicture {
    // 32 rows of 32 characters, each a key into the palette; ' ' is transparent
    const char* const* rows;
    std::span<const std::pair<char, COLORREF>> palette;
};

void RegisterMenuResource(int id, std::span<const MENUITEMTEMPLATE> items);
void RegisterAcceleratorResource(int id, std::span<const ACCEL> entries);
void RegisterDialogResource(int id, const DLGTEMPLATE& tmpl);
void RegisterStringResource(int id, LPCSTR text);
void RegisterBitmapResource(int id, int width, int height, const std::uint32_t* rgb);  // copied
void RegisterCursorResource(int id, const CursorPicture& picture);
void RegisterIconResource(int id, const IconPicture& picture);

HBITMAP LoadBitmap(HINSTANCE instance, int id);  // a new bitmap the caller deletes; nullptr if unknown
int LoadString(HINSTANCE instance, int id, LPSTR buffer, int size);  // length copied, 0 if unknown

// ---------------------------------------------------------------------------
// Kernel: module path, formatting, private profile files
// ---------------------------------------------------------------------------
std::string GetModuleFileName(HINSTANCE instance);  // full path of the executable, any length

// Formats like the 16-bit wsprintf: %d, %u, %x, %c are 16-bit values, %ld, %lu
// 32-bit, %s a text. Writes at most size - 1 characters and a terminator.
int wsprintf(LPSTR buffer, int size, LPCSTR format, ...);

// A file name without a directory lives in $XDG_CONFIG_HOME (default ~/.config).
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR file);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
std::string ProfilePath(LPCSTR file);  // where a profile file of that name lives
// Runs `update` as one read-change-write of the file: under the lock every write
// of the file takes, its reads see one reading of the file and its writes, and
// its writes reach the disk together in one replacement of the file, or none
// of them does. `update` runs only when its writes can be applied: not when the
// lock stays held elsewhere past a few seconds (Locked) nor when the file is
// there but cannot be read at all (FileUnreadable); each failure is one line on
// standard error, and the result says why it failed.
enum class ProfileUpdate {
    Done,
    NotDone,         // a write in it was refused, or the failure has no name below
    FileUnreadable,  // the file is there but cannot be read at all
    Locked,          // another program held the lock past the wait
    DiskFull,        // no room on the disk (or over the disk quota)
    SizeLimit,       // a file size limit of the process (ulimit -f)
    ReadOnlyFile,    // the file's own write bits forbid it
    ReadOnlyDisk,    // the file system is mounted read-only
    NoPermission,    // the folder may not be written
    NoFolder,        // the folder is missing, or is not a folder
};
ProfileUpdate UpdatePrivateProfile(LPCSTR file, const std::function<void()>& update);
// Runs `read` with the file read once: its reads of the file all look at that
// one reading, however many keys they ask for.
void ReadPrivateProfile(LPCSTR file, const std::function<void()>& read);

// ---------------------------------------------------------------------------
// Sound driver: one voice queue
// ---------------------------------------------------------------------------
enum : int { S_QUEUEEMPTY = 0, S_THRESHOLD = 1, S_ALLTHRESHOLD = 2 };
// Failures of the driver's calls (0 is success).
enum : int {
    S_SERDVNA = -1,  // the device is not open (or cannot be)
    S_SERQFUL = -2,  // the voice queue is full
    S_SERDSR = -3,   // no such voice
    S_SERDNT = -4,   // note number out of range
    S_SERDLN = -5,   // length out of range
    S_SERDDT = -6,   // dots out of range
    S_SERDST = -7,   // unknown state to wait for
};
int OpenSound();   // number of voices, below 1 on failure
void CloseSound();
int SetVoiceNote(int voice, int note, int length, int dots);
int StartSound();
int StopSound();
int CountVoiceNotes(int voice);
int WaitSoundState(int state);
void SetSoundVolume(int percent);  // 0..100, scales what the synthesiser plays; 100 at start

// ---------------------------------------------------------------------------
// Help engine
// ---------------------------------------------------------------------------
enum : UINT { HELP_CONTEXT = 0x1, HELP_QUIT = 0x2, HELP_INDEX = 0x3 };
BOOL WinHelp(HWND caller, LPCSTR helpFile, UINT command, DWORD data);
