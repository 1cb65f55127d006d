/*
 * Keeps the menus of the program and implements the menu calls on them. A handle is an index into
 * one table plus a fixed base, and Find turns it back into a Menu. LoadMenu builds a tree of menus
 * from a flat template; popups are menus of their own in the same table, tied to their parent by
 * the handle in the item. The calls that read or change one item go through FindItem or a checked
 * position, and the state they change lives in the item's flags.
 */
#include "platform/user/menus/menu_model.h"

#include <cctype>
#include <cstring>
#include <memory>

#include "platform/kernel/resources.h"
#include "platform/user/frame/frame.h"
#include "platform/user/window_system.h"

namespace menus {

namespace {

// Menu handles count up from here, so that a stray small number is no menu.
constexpr std::uintptr_t kFirstHandle = 0x6000;

// Owns every menu. A destroyed menu leaves an empty slot, so the other handles keep their index
// and an old handle is not given out again.
struct MenuState : user::SystemPart {
    std::vector<std::unique_ptr<Menu>> table;
};

std::vector<std::unique_ptr<Menu>>& Table() { return user::System().Part<MenuState>().table; }

// Builds the items of one menu from the flat template list, starting at *pos,
// up to and including the item marked MF_END. Popups take the items after them.
bool BuildFrom(std::span<const MENUITEMTEMPLATE> list, std::size_t* pos, HMENU into, int depth) {
    if (depth > 8) return false;  // a template nested this deep is broken
    Menu* menu = Find(into);
    while (*pos < list.size()) {
        // `pos` is shared with the recursive calls, so a parent goes on right after its popup's
        // last item. In the list File (popup), New, Exit (end), Help (popup, end), About (end),
        // File takes New and Exit, and Help takes About.
        const MENUITEMTEMPLATE& t = list[(*pos)++];
        Item item;
        // MF_END only shapes the template and is not kept in the item.
        item.flags = t.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
        item.id = t.id;
        item.text = t.text ? t.text : "";
        if (t.flags & MF_POPUP) {
            item.popup = Create();
            menu = Find(into);  // Create may have moved the table
            item.id = 0xFFFFFFFF;
            if (!BuildFrom(list, pos, item.popup, depth + 1)) return false;
        }
        menu->items.push_back(std::move(item));
        // Tested after the popup has been built, as the last item of a menu may itself be a popup
        // whose items still follow.
        if (t.flags & MF_END) return true;
    }
    return depth == 0;  // the bar may end without MF_END at the end of the list
}

// The popup handles are copied first because the reset frees the items. Emptying the slot before
// descending also ends the recursion if a popup leads back to a menu already destroyed.
void Destroy(HMENU m) {
    Menu* menu = Find(m);
    if (!menu) return;
    std::vector<HMENU> popups;
    for (const Item& i : menu->items)
        if (i.popup) popups.push_back(i.popup);
    Table()[reinterpret_cast<std::uintptr_t>(m) - kFirstHandle].reset();
    for (HMENU p : popups) Destroy(p);
}

}  // namespace

// Gives nullptr for a null handle, one outside the table and one whose menu was destroyed.
Menu* Find(HMENU m) {
    auto v = reinterpret_cast<std::uintptr_t>(m);
    if (v < kFirstHandle || v - kFirstHandle >= Table().size()) return nullptr;
    return Table()[v - kFirstHandle].get();
}

HMENU Create() {
    Table().push_back(std::make_unique<Menu>());
    return reinterpret_cast<HMENU>(kFirstHandle + Table().size() - 1);
}

// By position only `menu` itself is searched, with separators and popups counted. Otherwise `item`
// is a command id, looked for depth first through the popups, and the first match wins; popup
// items and separators never match. `owner` is written only on success. The pointer points into
// the menu's item vector, so adding items may invalidate it.
Item* FindItem(HMENU menu, UINT item, UINT flags, HMENU* owner) {
    Menu* m = Find(menu);
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return nullptr;
        if (owner) *owner = menu;
        return &m->items[item];
    }
    for (Item& i : m->items) {
        if (i.popup) {
            if (Item* found = FindItem(i.popup, item, flags, owner)) return found;
        } else if (!i.Separator() && i.id == item) {
            if (owner) *owner = menu;
            return &i;
        }
    }
    return nullptr;
}

// Gives the upper-case letter after the first single '&', or 0 for none: "E&xit" gives 'X', and "A
// && &B" skips the pair and gives 'B'.
char Mnemonic(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

}  // namespace menus

// Each call builds a separate menu, so checks and greying in one copy do not show in another.
HMENU LoadMenu(HINSTANCE, int id) {
    const std::vector<MENUITEMTEMPLATE>* list = kernel::FindMenuResource(id);
    if (!list || list->empty()) return nullptr;
    HMENU bar = menus::Create();
    std::size_t pos = 0;
    if (!menus::BuildFrom(*list, &pos, bar, 0)) {
        menus::Destroy(bar);
        return nullptr;
    }
    return bar;
}

HMENU GetSubMenu(HMENU menu, int position) {
    menus::Menu* m = menus::Find(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return nullptr;
    return m->items[static_cast<std::size_t>(position)].popup;
}

int GetMenuItemCount(HMENU menu) {
    menus::Menu* m = menus::Find(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    menus::Menu* m = menus::Find(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return 0xFFFFFFFF;
    const menus::Item& i = m->items[static_cast<std::size_t>(position)];
    if (i.popup) return 0xFFFFFFFF;
    // A separator answers 0, while a popup or a bad position answers 0xFFFFFFFF.
    return i.Separator() ? 0 : i.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    const menus::Item* i = menus::FindItem(menu, item, flags);
    if (!i) return 0xFFFFFFFF;
    // For a popup the item count sits above the low flag byte: three items give 0x300 plus the
    // flags.
    if (i->popup) return (static_cast<UINT>(GetMenuItemCount(i->popup)) << 8) | (i->flags & 0xFF) | MF_POPUP;
    return i->flags;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    const menus::Item* i = menus::FindItem(menu, item, flags);
    if (!i || !buffer || size <= 0) return 0;
    // One byte is kept for the terminator: "Open" into a buffer of 3 gives "Op" and returns 2.
    int n = std::min(static_cast<int>(i->text.size()), size - 1);
    std::memcpy(buffer, i->text.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    menus::Item* i = menus::FindItem(menu, item, flags);
    // -1 marks a missing item, since 0 means that it was enabled before.
    if (!i) return -1;
    BOOL previous = static_cast<BOOL>(i->flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are replaced, so flags with neither of them enable the item.
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    menus::Item* i = menus::FindItem(menu, item, flags);
    if (!i) return 0xFFFFFFFF;
    const DWORD previous = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT newId, LPCSTR newText) {
    menus::Item* i = menus::FindItem(menu, item, flags);
    if (!i) return FALSE;
    // The old flags are not merged: a check mark or greying not named in `flags` is gone. With
    // MF_POPUP, `newId` carries the handle of the popup instead of a command id.
    i->flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP) {
        i->popup = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(newId));
        i->id = 0xFFFFFFFF;
    } else {
        i->popup = nullptr;
        i->id = newId;
    }
    i->text = (flags & MF_SEPARATOR) || !newText ? "" : newText;
    return TRUE;
}

BOOL DestroyMenu(HMENU menu) {
    if (!menus::Find(menu)) return FALSE;
    menus::Destroy(menu);
    return TRUE;
}

// The calls above that change an item mark no frame themselves; this is how a caller reports a
// changed bar.
void DrawMenuBar(HWND w) {
    if (user::Find(w)) user::MarkFrameDirty(w);
}
