// Menu objects behind HMENU: a menu bar or a popup, each a list of items.
#pragma once

#include <string>
#include <vector>

#include "platform/win.h"

namespace menus {

struct Item {
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
    UINT id = 0;
    std::string text;  // "&New\t^N": '&' marks the mnemonic, a tab starts the accelerator column
    HMENU popup = nullptr;

    bool Separator() const { return (flags & MF_SEPARATOR) != 0; }
    bool Inactive() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
};

struct Menu {
    std::vector<Item> items;
};

Menu* Find(HMENU m);  // nullptr for a handle that is no menu
HMENU Create();

// The item of `menu` named by command or position; *owner gets the menu that
// holds it (a command is also looked for in the popups).
Item* FindItem(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr);

// The mnemonic character of a text ('&x' gives 'X', upper case), 0 for none.
char Mnemonic(const std::string& text);

}  // namespace menus
