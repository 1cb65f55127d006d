// The menu loop: a modal loop of its own (nested GetMessage) that owns the
// mouse and keyboard while a menu of a window is selected or open. Paints,
// timers and posted messages of other windows are dispatched as usual; every
// time the loop is about to wait it tells the owner with WM_ENTERIDLE.
#include <algorithm>
#include <array>
#include <tuple>
#include <cctype>

#include "platform/user/menus/menu_bar.h"
#include "platform/user/menus/menu_layout.h"
#include "platform/user/menus/menu_model.h"
#include "platform/user/frame/frame.h"
#include "platform/user/input.h"
#include "platform/user/window_table.h"

namespace menus {

namespace {

constexpr LPCSTR kPopupClass = "#menupopup";

// An open popup. The innermost one lives in the Tracker's own fields; the one
// a submenu was opened from stays on the screen behind it as `parent`.
struct Level {
    HMENU popup = nullptr;
    HWND window = nullptr;
    RECT rect{};
    PopupLayout layout;
    int item = -1;
};

struct Tracker {
    HWND owner = nullptr;
    HMENU bar = nullptr;       // nullptr when only the system menu is tracked
    RECT barRect{};            // screen coordinates
    std::vector<RECT> barItems;  // relative to barRect
    int barItem = -1;          // selected bar item, -1 for none

    HMENU popup = nullptr;  // the open popup, if any
    HWND popupWindow = nullptr;
    RECT popupRect{};  // screen coordinates
    PopupLayout layout;
    int popupItem = -1;
    bool systemMenu = false;

    bool done = false;
    bool chosen = false;
    UINT command = 0;

    bool pressedOpen = false;  // the current press opened the popup it is over
    bool icon = false;         // the system menu of an icon, which stands at iconRect
    RECT iconRect{};
    Level parent;              // while a submenu is open
};

struct TrackingState : user::SystemPart {
    Tracker* tracker = nullptr;  // the innermost menu being tracked
    HMENU systemMenu = nullptr;
};

TrackingState& Tracking() { return user::System().Part<TrackingState>(); }

LRESULT PopupProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        const Tracker* t = Tracking().tracker;
        if (t && t->popupWindow == w) PaintPopup(dc, t->popup, t->layout, t->popupItem);
        if (t && t->parent.window == w) PaintPopup(dc, t->parent.popup, t->parent.layout, t->parent.item);
        EndPaint(w, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProc(w, msg, wParam, lParam);
}

void RegisterPopupClass() {
    if (user::FindClass(kPopupClass)) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = kPopupClass;
    RegisterClass(&wc);
}

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

HMENU SystemMenu(HWND w) {
    HMENU& menu = Tracking().systemMenu;
    if (!Find(menu)) {
        menu = Create();
        Menu* m = Find(menu);
        m->items = {
            Item{0, SC_RESTORE, "&Restore", nullptr},
            Item{0, SC_MOVE, "&Move", nullptr},
            Item{0, SC_MINIMIZE, "Mi&nimize", nullptr},
            Item{MF_SEPARATOR, 0, "", nullptr},
            Item{0, SC_CLOSE, "&Close\tAlt+F4", nullptr},
        };
    }
    const user::Window* win = user::Find(w);
    bool iconic = IsIconic(w);
    bool canMinimise = win && !win->Child() && (win->style & WS_MINIMIZEBOX) && !iconic;
    EnableMenuItem(menu, SC_RESTORE, iconic ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, SC_MOVE, iconic ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(menu, SC_MINIMIZE, canMinimise ? MF_ENABLED : MF_GRAYED);
    return menu;
}

void RepaintBar(Tracker& t) {
    if (t.bar) DrawMenuBar(t.owner);
}

void ClosePopup(Tracker& t) {
    if (t.parent.window) DestroyWindow(t.parent.window);
    t.parent = Level{};
    if (t.popupWindow) DestroyWindow(t.popupWindow);
    t.popupWindow = nullptr;
    t.popup = nullptr;
    t.popupItem = -1;
    t.systemMenu = false;
}

// Shows `popup` with its top left at screen point p (kept on the screen).
void ShowPopup(Tracker& t, HMENU popup, POINT p, int index, bool systemMenu) {
    SendMessage(t.owner, WM_INITMENUPOPUP, static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(popup)),
                MAKELPARAM(static_cast<WORD>(index), systemMenu ? 1 : 0));
    MenuFontDC measure;
    t.layout = LayoutPopup(measure.dc(), popup);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    p.x = std::max(0, std::min(p.x, sw - t.layout.width));
    p.y = std::max(0, std::min(p.y, sh - t.layout.height));
    t.popup = popup;
    t.systemMenu = systemMenu;
    t.popupRect = RECT{p.x, p.y, p.x + t.layout.width, p.y + t.layout.height};
    RegisterPopupClass();
    t.popupWindow = CreateWindow(kPopupClass, "", WS_POPUP, p.x, p.y, t.layout.width, t.layout.height, t.owner, nullptr, nullptr, nullptr);
    if (t.popupWindow) ShowWindow(t.popupWindow, SW_SHOWNA);
}

void OpenPopupAt(Tracker& t, HMENU popup, POINT p, int index, bool systemMenu) {
    ClosePopup(t);
    if (Find(popup)) ShowPopup(t, popup, p, index, systemMenu);
}

// Opens the submenu of popup item `index` beside the item; false if the item
// has none (or one is open already: submenus go one level deep).
bool OpenSubmenu(Tracker& t, int index) {
    const Menu* m = Find(t.popup);
    if (t.parent.popup || !m || index < 0 || static_cast<std::size_t>(index) >= m->items.size()) return false;
    const Item& item = m->items[static_cast<std::size_t>(index)];
    if (!item.popup || item.Inactive() || !Find(item.popup)) return false;
    t.parent = Level{t.popup, t.popupWindow, t.popupRect, t.layout, index};
    const RECT row = t.layout.items[static_cast<std::size_t>(index)];
    t.popupWindow = nullptr;
    ShowPopup(t, item.popup, POINT{t.popupRect.right - 1, t.popupRect.top + row.top - 1}, index, false);
    t.popupItem = -1;
    return true;
}

// Back to the popup the submenu was opened from, its item still highlighted.
void CloseSubmenu(Tracker& t) {
    if (!t.parent.popup) return;
    if (t.popupWindow) DestroyWindow(t.popupWindow);
    t.popup = t.parent.popup;
    t.popupWindow = t.parent.window;
    t.popupRect = t.parent.rect;
    t.layout = t.parent.layout;
    t.popupItem = t.parent.item;
    t.parent = Level{};
}

RECT BarItemScreenRect(const Tracker& t, int item) {
    RECT r = t.barItems[static_cast<std::size_t>(item)];
    return RECT{r.left + t.barRect.left, r.top + t.barRect.top, r.right + t.barRect.left, r.bottom + t.barRect.top};
}

void SelectBarItem(Tracker& t, int item, bool open) {
    if (item != t.barItem || (open && !t.popup) || (!open && t.popup)) {
        ClosePopup(t);
        t.barItem = item;
        RepaintBar(t);
    }
    if (!open || item < 0 || t.popup) return;
    const Item& it = Find(t.bar)->items[static_cast<std::size_t>(item)];
    if (!it.popup) return;
    RECT r = BarItemScreenRect(t, item);
    OpenPopupAt(t, it.popup, POINT{r.left, r.bottom}, item, false);
}

void Highlight(Tracker& t, int item) {
    if (item == t.popupItem) return;
    t.popupItem = item;
    if (t.popupWindow) InvalidateRect(t.popupWindow, nullptr, FALSE);
}

void Choose(Tracker& t, UINT command) {
    t.chosen = true;
    t.command = command;
    t.done = true;
}

// Enter or a click on a popup item: greyed items and separators do nothing.
void ChoosePopupItem(Tracker& t, int index) {
    const Menu* m = Find(t.popup);
    if (!m || index < 0 || static_cast<std::size_t>(index) >= m->items.size()) return;
    const Item& item = m->items[static_cast<std::size_t>(index)];
    if (item.Separator() || item.Inactive() || item.popup) return;
    Choose(t, item.id);
}

// A bar item without a popup is a command of its own.
void ChooseBarItem(Tracker& t, int index) {
    const Item& item = Find(t.bar)->items[static_cast<std::size_t>(index)];
    if (item.popup)
        SelectBarItem(t, index, true), Highlight(t, -1);
    else if (!item.Inactive())
        Choose(t, item.id);
}

int PopupItemAt(const Tracker& t, POINT screen) {
    if (!t.popup || !Inside(t.popupRect, screen)) return -1;
    POINT p{screen.x - t.popupRect.left, screen.y - t.popupRect.top};
    const Menu* m = Find(t.popup);
    for (std::size_t i = 0; i < t.layout.items.size(); ++i)
        if (Inside(t.layout.items[i], p)) return m->items[i].Separator() ? -1 : static_cast<int>(i);
    return -1;
}

// The item of the popup behind an open submenu under a screen point.
int ParentItemAt(const Tracker& t, POINT screen) {
    if (!t.parent.popup || !Inside(t.parent.rect, screen)) return -1;
    POINT p{screen.x - t.parent.rect.left, screen.y - t.parent.rect.top};
    const Menu* m = Find(t.parent.popup);
    for (std::size_t i = 0; i < t.parent.layout.items.size(); ++i)
        if (Inside(t.parent.layout.items[i], p)) return m->items[i].Separator() ? -1 : static_cast<int>(i);
    return -1;
}

// The mouse over the popup behind the submenu: another item there closes the
// submenu (and opens that item's, if it has one).
void BackToParentItem(Tracker& t, int item) {
    if (item < 0 || item == t.parent.item) return;
    CloseSubmenu(t);
    t.popupItem = -1;
    Highlight(t, item);
    OpenSubmenu(t, item);
}

int BarItemAtScreen(const Tracker& t, POINT screen) {
    if (!t.bar) return -1;
    for (std::size_t i = 0; i < t.barItems.size(); ++i)
        if (Inside(BarItemScreenRect(t, static_cast<int>(i)), screen)) return static_cast<int>(i);
    return -1;
}

// Next selectable popup item from `from` in direction `step`, wrapping.
int NextPopupItem(const Tracker& t, int from, int step) {
    const Menu* m = Find(t.popup);
    if (!m || m->items.empty()) return -1;
    const int n = static_cast<int>(m->items.size());
    int i = from;
    for (int k = 0; k < n; ++k) {
        i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
        if (!m->items[static_cast<std::size_t>(i)].Separator()) return i;
    }
    return -1;
}

int ItemByMnemonic(HMENU menu, char letter) {
    const Menu* m = Find(menu);
    if (!m || letter == 0) return -1;
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (std::size_t i = 0; i < m->items.size(); ++i)
        if (!m->items[i].Separator() && Mnemonic(m->items[i].text) == letter) return static_cast<int>(i);
    return -1;
}

void HandleMouse(Tracker& t, const MSG& msg) {
    POINT p{static_cast<short>(LOWORD(static_cast<DWORD>(msg.lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(msg.lParam)))};
    if (msg.message != WM_NCLBUTTONDOWN && msg.message != WM_NCLBUTTONDBLCLK && msg.hwnd) ClientToScreen(msg.hwnd, &p);
    const int onBar = BarItemAtScreen(t, p);
    const int onPopup = PopupItemAt(t, p);
    const bool overParent = t.parent.popup && Inside(t.parent.rect, p);
    const bool buttonDown = msg.message == WM_MOUSEMOVE && (msg.wParam & MK_LBUTTON) != 0;
    switch (msg.message) {
    case WM_MOUSEMOVE:
        if (onBar >= 0 && (t.popup || buttonDown) && onBar != t.barItem) {
            SelectBarItem(t, onBar, true);
        } else if (overParent) {
            BackToParentItem(t, ParentItemAt(t, p));
        } else if (t.popup && Inside(t.popupRect, p)) {
            Highlight(t, onPopup);
            OpenSubmenu(t, onPopup);
        } else if (t.popup && buttonDown) {
            Highlight(t, -1);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (onBar >= 0) {
            t.pressedOpen = !(t.popup && onBar == t.barItem && !t.systemMenu);
            SelectBarItem(t, onBar, true);
        } else if (overParent) {
            BackToParentItem(t, ParentItemAt(t, p));
        } else if (t.popup && Inside(t.popupRect, p)) {
            Highlight(t, onPopup);
            OpenSubmenu(t, onPopup);
        } else if (t.icon && Inside(t.iconRect, p) && user::LastPressWasDoubleClick()) {
            Choose(t, SC_RESTORE);
        } else {
            t.done = true;  // a click outside every menu closes it
        }
        break;
    case WM_LBUTTONUP:
        if (onPopup >= 0) {
            ChoosePopupItem(t, onPopup);
        } else if (onBar >= 0 && onBar == t.barItem) {
            const Item& item = Find(t.bar)->items[static_cast<std::size_t>(onBar)];
            if (!item.popup)
                ChooseBarItem(t, onBar);
            else if (!t.pressedOpen)
                t.done = true;  // a second click on an open item closes it
        }
        t.pressedOpen = false;
        break;
    default:
        break;
    }
}

void HandleKey(Tracker& t, const MSG& msg) {
    const int key = static_cast<int>(msg.wParam);
    const Menu* barMenu = Find(t.bar);
    const int barCount = barMenu ? static_cast<int>(barMenu->items.size()) : 0;
    if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
        // Alt pressed and let go alone leaves the menu, as it entered it.
        if (key == VK_MENU && msg.lParam == 1) t.done = true;
        return;
    }
    switch (key) {
    case VK_F10:
        t.done = true;
        return;
    case VK_ESCAPE:
        if (t.parent.popup)
            CloseSubmenu(t);
        else if (t.popup && t.bar && !t.systemMenu)
            SelectBarItem(t, t.barItem, false);  // back to the bar
        else
            t.done = true;
        return;
    case VK_LEFT:
    case VK_RIGHT:
        if (key == VK_LEFT && t.parent.popup) {
            CloseSubmenu(t);
            return;
        }
        if (key == VK_RIGHT && OpenSubmenu(t, t.popupItem)) {
            Highlight(t, NextPopupItem(t, -1, 1));
            return;
        }
        if (barCount > 0 && !t.systemMenu) {
            int next = ((t.barItem < 0 ? 0 : t.barItem) + (key == VK_LEFT ? barCount - 1 : 1)) % barCount;
            bool open = t.popup != nullptr;
            SelectBarItem(t, next, open);
            if (open) Highlight(t, NextPopupItem(t, -1, 1));
        }
        return;
    case VK_UP:
    case VK_DOWN:
        if (t.popup) {
            Highlight(t, NextPopupItem(t, t.popupItem, key == VK_UP ? -1 : 1));
        } else if (t.barItem >= 0) {
            SelectBarItem(t, t.barItem, true);
            Highlight(t, NextPopupItem(t, -1, 1));
        }
        return;
    case VK_RETURN:
        if (OpenSubmenu(t, t.popupItem))
            Highlight(t, NextPopupItem(t, -1, 1));
        else if (t.popup)
            ChoosePopupItem(t, t.popupItem);
        else if (t.barItem >= 0)
            ChooseBarItem(t, t.barItem), Highlight(t, NextPopupItem(t, -1, 1));
        return;
    default:
        break;
    }
    char letter = 0;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) letter = static_cast<char>(key);
    if (!letter) return;
    if (t.popup) {
        int i = ItemByMnemonic(t.popup, letter);
        if (i >= 0) {
            Highlight(t, i);
            if (OpenSubmenu(t, i))
                Highlight(t, NextPopupItem(t, -1, 1));
            else
                ChoosePopupItem(t, i);
        }
    } else if (t.bar) {
        int i = ItemByMnemonic(t.bar, letter);
        if (i >= 0) ChooseBarItem(t, i), Highlight(t, NextPopupItem(t, -1, 1));
    }
}

bool IsMouse(UINT m) {
    return m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDOWN ||
           m == WM_RBUTTONUP || m == WM_NCLBUTTONDOWN || m == WM_NCLBUTTONDBLCLK;
}

bool IsKey(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_KEYUP || m == WM_SYSKEYUP || m == WM_CHAR || m == WM_SYSCHAR; }

std::array<bool, 256> KeysDown() {
    std::array<bool, 256> keys{};
    for (int vk = 0; vk < 256; ++vk) keys[static_cast<std::size_t>(vk)] = GetKeyState(vk) < 0;
    return keys;
}

void RunLoop(Tracker& t) {
    Tracker* outer = Tracking().tracker;
    Tracking().tracker = &t;
    HWND oldCapture = SetCapture(t.owner);
    // WM_ENTERIDLE goes out whenever the loop may be about to wait. A key that
    // changed nothing, with the keys as they were at the last WM_ENTERIDLE,
    // earns none: the owner's answer to it (an Enter posted while F1 is held,
    // on a greyed item) would otherwise come back for ever.
    bool idle = true;
    std::array<bool, 256> keysAtIdle{};
    while (!t.done && IsWindow(t.owner)) {
        if (idle) {
            keysAtIdle = KeysDown();
            SendMessage(t.owner, WM_ENTERIDLE, MSGF_MENU, static_cast<LPARAM>(HandleWord(t.popupWindow ? t.popupWindow : t.owner)));
            if (t.done || !IsWindow(t.owner)) break;
        }
        MSG msg{};
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        const auto before = std::make_tuple(t.barItem, t.popup, t.popupItem);
        if (IsKey(msg.message)) {
            if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) HandleKey(t, msg);
            idle = t.done || before != std::make_tuple(t.barItem, t.popup, t.popupItem) || KeysDown() != keysAtIdle;
        } else {
            if (IsMouse(msg.message))
                HandleMouse(t, msg);
            else
                DispatchMessage(&msg);
            idle = true;
        }
    }
    ClosePopup(t);
    t.barItem = -1;
    if (IsWindow(t.owner)) RepaintBar(t);
    if (GetCapture() == t.owner) ReleaseCapture();
    if (oldCapture && IsWindow(oldCapture)) SetCapture(oldCapture);
    Tracking().tracker = outer;
    if (t.chosen && IsWindow(t.owner)) {
        bool system = t.command >= 0xF000;
        PostMessage(t.owner, system ? WM_SYSCOMMAND : WM_COMMAND, t.command, 0);
    }
}

void Begin(Tracker& t, HWND w, bool withBar = true) {
    t.owner = w;
    t.bar = withBar && Find(GetMenu(w)) ? GetMenu(w) : nullptr;
    if (t.bar) {
        const user::Window& win = user::Get(w);
        const RECT outer = user::OuterRectOnScreen(win);
        const RECT bar = user::LayoutFrame(win).menuBar;
        t.barRect = RECT{outer.left + bar.left, outer.top + bar.top, outer.left + bar.right, outer.top + bar.bottom};
        MenuFontDC measure;
        t.barItems = BarLayout(measure.dc(), t.bar, bar.right - bar.left);
    }
    SendMessage(w, WM_INITMENU, static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(t.bar ? t.bar : SystemMenu(w))), 0);
}

}  // namespace

int HighlightedBarItem(HWND w) {
    const Tracker* t = Tracking().tracker;
    return t && t->owner == w ? t->barItem : -1;
}

void CloseForOtherProgram() {
    Tracker* t = Tracking().tracker;
    if (t == nullptr || t->done) return;
    t->done = true;
    PostMessage(t->owner, WM_NULL, 0, 0);  // the loop is waiting for a message: this one ends it
}

void TrackBar(HWND w, int item, unsigned mnemonic) {
    if (Tracking().tracker || !IsWindow(w)) return;
    Tracker t;
    Begin(t, w);
    if (!t.bar) {
        return;  // no menu to enter
    } else if (mnemonic != 0) {
        int i = ItemByMnemonic(t.bar, static_cast<char>(mnemonic));
        if (i < 0) return;
        ChooseBarItem(t, i);
        Highlight(t, NextPopupItem(t, -1, 1));
        if (t.done) {  // a bar item without a popup
            PostMessage(w, WM_COMMAND, t.command, 0);
            return;
        }
    } else if (item >= 0 && item < static_cast<int>(t.barItems.size())) {
        t.pressedOpen = true;
        SelectBarItem(t, item, true);
    } else {
        SelectBarItem(t, 0, false);
    }
    RunLoop(t);
}

void TrackSystemMenu(HWND w, POINT p) {
    if (Tracking().tracker || !IsWindow(w)) return;
    Tracker t;
    Begin(t, w);
    t.pressedOpen = true;
    OpenPopupAt(t, SystemMenu(w), p, 0, true);
    RunLoop(t);
}

void TrackIconMenu(HWND w) {
    if (Tracking().tracker || !IsWindow(w) || !IsIconic(w)) return;
    Tracker t;
    Begin(t, w, false);
    t.icon = true;
    t.iconRect = user::OuterRectOnScreen(user::Get(w));
    t.pressedOpen = true;
    HMENU menu = SystemMenu(w);
    MenuFontDC measure;
    const int height = LayoutPopup(measure.dc(), menu).height;
    OpenPopupAt(t, menu, POINT{t.iconRect.left, t.iconRect.top - height}, 0, true);
    RunLoop(t);
}

}  // namespace menus
