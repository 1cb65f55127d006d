// The window table, window creation and destruction, and the plain
// questions about a window (parent, owner, id, text, state).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>

#include "platform/user/focus.h"
#include "platform/user/frame/frame.h"
#include "platform/user/message_queue.h"
#include "platform/user/painting.h"
#include "platform/user/screen_update.h"
#include "platform/user/timers.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

// The largest width or height a window may have: keeps a surface's memory
// bounded whatever a caller asks for.
constexpr int kMaxWindowExtent = 4096;
// Slots 1 to 65535 can name windows; with the unused slot 0 the table grows to 65536 entries at
// most.
constexpr std::size_t kMaxHandles = 0xFFFF;
// Freed handle numbers wait in line until this many are free, so that a
// stale handle is unlikely to name a new window.
constexpr std::size_t kReuseAfter = 256;

struct Table : SystemPart {
    std::vector<std::unique_ptr<Window>> slots{1};  // slot 0 is never a window
    std::deque<std::size_t> freed;
    std::vector<HWND> topLevel;  // bottom first
    std::uint64_t serial = 0;    // of the newest window
    int cascade = 0;             // windows placed by DefaultPosition
};

Table& T() { return System().Part<Table>(); }

std::size_t SlotOf(HWND w) { return reinterpret_cast<std::uintptr_t>(w); }
HWND HandleOf(std::size_t slot) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(slot)); }

// Grows the table while it can and reuses a number only when more than 256 are waiting or the
// table is full. So with 256 freed slots a new one is still added, and with 257 the oldest comes
// back. With all 65535 in use it returns nullptr and the record is freed with the argument.
HWND Allocate(std::unique_ptr<Window> win) {
    Table& t = T();
    std::size_t slot;
    if (t.freed.size() > kReuseAfter || (t.slots.size() > kMaxHandles && !t.freed.empty())) {
        slot = t.freed.front();
        t.freed.pop_front();
    } else if (t.slots.size() <= kMaxHandles) {
        slot = t.slots.size();
        t.slots.emplace_back();
    } else {
        return nullptr;
    }
    win->serial = ++t.serial;
    win->handle = HandleOf(slot);
    // Only the owning pointer moves, so a Window* taken earlier stays good when the slots vector
    // grows.
    t.slots[slot] = std::move(win);
    return HandleOf(slot);
}

void Free(HWND w) {
    Table& t = T();
    t.slots[SlotOf(w)].reset();
    t.freed.push_back(SlotOf(w));
}

// A negative extent becomes 0, so a rectangle never has its right edge left of its left edge.
int ClampExtent(int v) { return std::clamp(v, 0, kMaxWindowExtent); }

POINT DefaultPosition() {
    // New windows that leave the place to us cascade down from the top-left.
    int& next = T().cascade;
    // Ten places, then over again: 8, 32, 56 and so on to 224, and the eleventh window is back at
    // 8.
    const int step = 8 + 24 * (next % 10);
    ++next;
    return {step, step};
}

// Moves the windows owned by `owner` to the top, each followed by its own owned windows. They are
// collected first because the moves disturb the order being walked. If A owns B and B owns C,
// bringing A up turns C, B, X, A into X, A, B, C.
void OrderOwnedAbove(HWND owner, std::vector<HWND>& order) {
    std::vector<HWND> owned;
    for (HWND h : order)
        if (Get(h).owner == owner) owned.push_back(h);
    for (HWND h : owned) {
        order.erase(std::find(order.begin(), order.end(), h));
        order.push_back(h);
        OrderOwnedAbove(h, order);
    }
}

}  // namespace

// A freed number yields nullptr because its slot is empty, until Allocate hands the number out
// again. Code that must know it still has the same window compares the record, not just the
// handle.
Window* Find(HWND w) {
    const std::size_t slot = SlotOf(w);
    Table& t = T();
    if (slot == 0 || slot >= t.slots.size()) return nullptr;
    return t.slots[slot].get();
}

Window& Get(HWND w) { return *Find(w); }

const std::vector<HWND>& TopLevelOrder() { return T().topLevel; }

void BringToTop(HWND topLevel) {
    std::vector<HWND>& order = T().topLevel;
    auto it = std::find(order.begin(), order.end(), topLevel);
    if (it == order.end()) return;
    // The copy shows whether anything really moved; raising a window that is already on top marks
    // nothing for repainting.
    const std::vector<HWND> before = order;
    order.erase(it);
    order.push_back(topLevel);
    OrderOwnedAbove(topLevel, order);
    if (order != before) {
        for (HWND h : order)
            if (Get(h).Visible()) MarkScreenDirty(OuterRectOnScreen(Get(h)));
    }
}

HWND TopLevelOf(HWND w) {
    Window* win = Find(w);
    while (win != nullptr && win->Child()) win = Find(win->parent);
    return win ? win->handle : nullptr;
}

// Climbs through child windows only and stops at the top-level one, so an owner does not count as
// an ancestor.
bool IsAncestor(HWND ancestor, HWND w) {
    for (Window* win = Find(w); win != nullptr; win = win->Child() ? Find(win->parent) : nullptr)
        if (win->handle == ancestor) return true;
    return false;
}

bool ReallyVisible(HWND w) {
    for (Window* win = Find(w); win != nullptr; win = win->Child() ? Find(win->parent) : nullptr)
        if (!win->Visible()) return false;
    // A dead handle skips the loop without meeting a hidden window; this turns that case into
    // false.
    return Find(w) != nullptr;
}

// Walks each tree depth first with its own stack, which runs empty before the next top-level
// window. A window's whole subtree therefore comes before any sibling above it.
std::vector<HWND> AllWindowsPaintOrder() {
    std::vector<HWND> out;
    std::vector<HWND> stack;
    for (HWND top : T().topLevel) {
        stack.push_back(top);
        while (!stack.empty()) {
            HWND h = stack.back();
            stack.pop_back();
            out.push_back(h);
            const auto& kids = Get(h).children;
            // Children are painted bottom first: push the top one first.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
        }
    }
    return out;
}

}  // namespace user

using namespace user;

// Builds the record hidden, links it into its parent or the top-level order, then sends WM_CREATE,
// WM_SIZE and WM_MOVE before showing it. Any of these handlers may destroy the window, so after
// each one the record is checked before it is used again. The caller gets nullptr if the window
// did not survive.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parentOrOwner, HMENU menuOrId, HINSTANCE instance, void* param) {
    const WindowClass* cls = FindClass(className);
    if (cls == nullptr) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    Window* parent = Find(parentOrOwner);
    if (child && (parent == nullptr || parent->destroying)) return nullptr;
    if (!child && parentOrOwner != nullptr && parent == nullptr) return nullptr;

    auto win = std::make_unique<Window>();
    win->cls = cls;
    win->proc = cls->proc;
    const bool wantVisible = (style & WS_VISIBLE) != 0;
    // WS_VISIBLE is held back so that the handlers below run on a hidden window; ShowWindow turns
    // it on at the end.
    win->style = style & ~(WS_VISIBLE | WS_MINIMIZE);
    win->text = windowName ? windowName : "";
    win->instance = instance;
    if (child) {
        win->parent = parentOrOwner;
        win->id = static_cast<int>(reinterpret_cast<std::uintptr_t>(menuOrId));
    } else {
        // A child given as owner stands for its top-level window, so an owner is always top-level.
        win->owner = parentOrOwner ? TopLevelOf(parentOrOwner) : nullptr;
        win->menu = menuOrId;
    }
    if (!child && x == CW_USEDEFAULT) {
        const POINT p = DefaultPosition();
        x = p.x;
        y = p.y;
    }
    // A default width decides the height too: on a 640 by 480 screen the window is 320 by 240,
    // whatever height was passed.
    if (width == CW_USEDEFAULT) {
        width = ScreenWidth() / 2;
        height = ScreenHeight() / 2;
    }
    win->rect = {x, y, x + ClampExtent(width), y + ClampExtent(height)};
    win->normalRect = win->rect;

    Window* raw = win.get();
    HWND h = Allocate(std::move(win));
    if (h == nullptr) return nullptr;
    if (child) {
        // The end of the list is the top of the z-order, so a new child starts above its siblings.
        Get(parentOrOwner).children.push_back(h);
    } else {
        // The class's menu is only a fallback for a caller that passes none.
        if (raw->menu == nullptr && cls->menuId != 0) raw->menu = LoadMenu(instance, cls->menuId);
        T().topLevel.push_back(h);
        raw->surface.Resize(raw->rect.right - raw->rect.left, raw->rect.bottom - raw->rect.top, 0xFFFFFF);
    }
    // The whole client area starts out invalid, so the first paint covers all of it.
    raw->update = gdi::Region(RECT{0, 0, ClientWidth(*raw), ClientHeight(*raw)});
    raw->eraseWanted = true;

    // The handler sees the final position and clamped size, but the style as the caller asked for
    // it, WS_VISIBLE included. The structure lives only as long as this call.
    CREATESTRUCT cs{param, instance, menuOrId, parentOrOwner, raw->rect.bottom - raw->rect.top,
                    raw->rect.right - raw->rect.left, raw->rect.top, raw->rect.left, style, windowName, className};
    const LRESULT created = SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    // The window may be gone already (WM_CREATE closed it) and its number
    // even given to a window made meanwhile: compare the record itself.
    if (Find(h) != raw || raw->destroying) return nullptr;
    raw->created = true;
    // An answer of -1 refuses the window. It goes through the full destruction, so its procedure
    // still gets WM_DESTROY and WM_NCDESTROY.
    if (created == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(ClientWidth(*raw)), static_cast<WORD>(ClientHeight(*raw))));
    if (Find(h) != raw) return nullptr;
    RECT client = ClientInWindow(*raw);
    // WM_MOVE reports the client area's corner, not the frame's: a window at 8 whose client area
    // begins 4 pixels in sends 12.
    SendMessage(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(raw->rect.left + client.left), static_cast<WORD>(raw->rect.top + client.top)));
    if (Find(h) != raw) return nullptr;
    if (wantVisible) ShowWindow(h, SW_SHOW);
    return Find(h) == raw ? h : nullptr;
}

// Works from the outside in: owned windows, then hiding and handing on the activation and focus,
// then WM_DESTROY, the children, and WM_NCDESTROY. Only after the last message is the record
// unlinked and its slot freed.
BOOL DestroyWindow(HWND w) {
    Window* win = Find(w);
    if (win == nullptr || win->destroying) return FALSE;
    // Set before any message goes out: a handler that destroys the same window again gets FALSE,
    // so the record stays alive until this call frees it.
    win->destroying = true;

    // Owned windows go first, so that nothing is left above a vanished owner.
    if (!win->Child()) {
        // A separate list is needed because each destruction removes its window from the top-level
        // order.
        std::vector<HWND> owned;
        for (HWND h : T().topLevel)
            if (Get(h).owner == w) owned.push_back(h);
        for (HWND h : owned) DestroyWindow(h);
    }

    // Leave the screen as a hidden window would: the activation, the focus
    // and the pixels under it go elsewhere while it can still hear about it.
    if (win->Visible()) {
        win->style &= ~WS_VISIBLE;
        if (win->Child()) {
            // A parent that is itself going needs no repainting under its children.
            if (Window* parent = Find(win->parent); parent && !parent->destroying) InvalidateParentUnder(*win, win->rect);
        } else {
            MarkScreenDirty(OuterRectOnScreen(*win));
        }
    }
    if (!win->Child()) PassActivationOn(w);
    TakeFocusFrom(w);

    SendMessage(w, WM_DESTROY, 0, 0);
    // The parent has heard WM_DESTROY while its children still live. The list is copied because
    // each child takes itself out of the original.
    const std::vector<HWND> children = Get(w).children;
    for (HWND c : children) DestroyWindow(c);
    SendMessage(w, WM_NCDESTROY, 0, 0);

    win = &Get(w);
    // This waits until the last message has been handled, since a handler could still set a timer,
    // post a message or take the focus. Nothing may remain under a number that will later name
    // another window.
    KillWindowTimers(w);
    PurgePosted(w);
    ForgetFocusOf(w);
    ForgetCaptureOf(w);
    if (win->Child()) {
        if (Window* parent = Find(win->parent)) {
            auto& kids = parent->children;
            kids.erase(std::remove(kids.begin(), kids.end(), w), kids.end());
        }
    } else {
        auto& order = T().topLevel;
        order.erase(std::remove(order.begin(), order.end(), w), order.end());
        // Windows it owned but could not destroy (they were being destroyed
        // already) must not keep a dangling owner.
        for (HWND h : order)
            if (Get(h).owner == w) Get(h).owner = nullptr;
        // The window owns its menu, whether passed in or loaded for the class, so one menu cannot
        // serve two windows.
        if (win->menu != nullptr) DestroyMenu(win->menu);
        ForgetDCsOf(w);
    }
    Free(w);
    return TRUE;
}

BOOL IsWindow(HWND w) { return Find(w) != nullptr; }

BOOL IsWindowVisible(HWND w) { return ReallyVisible(w) ? TRUE : FALSE; }

BOOL IsWindowEnabled(HWND w) {
    const Window* win = Find(w);
    return win && win->Enabled() ? TRUE : FALSE;
}

BOOL IsIconic(HWND w) {
    const Window* win = Find(w);
    return win && win->Minimised() ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call. Asking for the state it already has
// sends no WM_ENABLE.
BOOL EnableWindow(HWND w, BOOL enable) {
    Window* win = Find(w);
    if (win == nullptr) return FALSE;
    const BOOL wasDisabled = win->Enabled() ? FALSE : TRUE;
    if ((enable != FALSE) == win->Enabled()) return wasDisabled;
    if (enable) {
        win->style &= ~WS_DISABLED;
    } else {
        win->style |= WS_DISABLED;
        // A disabled window keeps no keyboard input.
        TakeFocusFrom(w);
        if (GetCapture() != nullptr && IsAncestor(w, GetCapture())) ReleaseCapture();
    }
    // Giving up the focus or capture may run handlers, so the window is looked up again first.
    if (Find(w)) SendMessage(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

// An owned top-level window has no parent here; GetOwner answers for it.
HWND GetParent(HWND w) {
    const Window* win = Find(w);
    return win && win->Child() ? win->parent : nullptr;
}

HWND GetOwner(HWND w) {
    const Window* win = Find(w);
    return win && !win->Child() ? win->owner : nullptr;
}

int GetDlgCtrlID(HWND w) {
    const Window* win = Find(w);
    return win && win->Child() ? win->id : 0;
}

HMENU GetMenu(HWND w) {
    const Window* win = Find(w);
    return win && !win->Child() ? win->menu : nullptr;
}

// The text goes through the window's procedure, so a control can handle it in its own way; null
// counts as empty.
void SetWindowText(HWND w, LPCSTR text) {
    if (Find(w) == nullptr) return;
    SendMessage(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND w, LPSTR buffer, int size) {
    if (Find(w) == nullptr || buffer == nullptr || size <= 0) return 0;
    return static_cast<int>(SendMessage(w, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND w) {
    if (Find(w) == nullptr) return 0;
    return static_cast<int>(SendMessage(w, WM_GETTEXTLENGTH, 0, 0));
}

// Makes room for the terminator, then cuts back to the count copied: "Save" needs 5 bytes and ends
// as 4. A dead handle gives an empty string.
std::string GetWindowTextString(HWND w) {
    const int length = GetWindowTextLength(w);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(w, text.data(), length + 1)));
    return text;
}
