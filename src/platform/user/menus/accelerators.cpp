// Accelerator tables. A character-code entry (Ctrl+N is 14) is matched on the
// key press that would type that character, because the message loop offers
// each key press to TranslateAccelerator before TranslateMessage makes a
// character of it. A virtual-key entry is matched on the key press with
// exactly the Ctrl, Shift and Alt state it names.
#include <memory>
#include <vector>

#include "platform/kernel/resources.h"
#include "platform/user/menus/menu_model.h"
#include "platform/user/window_system.h"

namespace {

constexpr std::uintptr_t kFirstHandle = 0x7000;

struct AcceleratorState : user::SystemPart {
    std::vector<std::vector<ACCEL>> tables;
};

std::vector<std::vector<ACCEL>>& Tables() { return user::System().Part<AcceleratorState>().tables; }

const std::vector<ACCEL>* FindTable(HACCEL h) {
    auto v = reinterpret_cast<std::uintptr_t>(h);
    if (v < kFirstHandle || v - kFirstHandle >= Tables().size()) return nullptr;
    return &Tables()[v - kFirstHandle];
}

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The character a key press types, 0 for none: Ctrl+letter gives 1..26,
// letters and digits themselves (upper case with Shift).
unsigned CharacterOf(int vk, bool ctrl, bool shift, bool alt) {
    if (alt) return 0;
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) return static_cast<unsigned>(vk - 'A' + 1);
        return static_cast<unsigned>(shift ? vk : vk - 'A' + 'a');
    }
    if (ctrl) return 0;
    if (vk >= '0' && vk <= '9' && !shift) return static_cast<unsigned>(vk);
    if (vk == VK_SPACE) return ' ';
    return 0;
}

bool Matches(const ACCEL& a, const MSG& msg) {
    const bool ctrl = Down(VK_CONTROL), shift = Down(VK_SHIFT), alt = msg.message == WM_SYSKEYDOWN || Down(VK_MENU);
    const int vk = static_cast<int>(msg.wParam);
    if (a.fVirt & FVIRTKEY) {
        return a.key == vk && ctrl == ((a.fVirt & FCONTROL) != 0) && shift == ((a.fVirt & FSHIFT) != 0) &&
               alt == ((a.fVirt & FALT) != 0);
    }
    return msg.message == WM_KEYDOWN && a.key == CharacterOf(vk, ctrl, shift, alt);
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE, int id) {
    const std::vector<ACCEL>* entries = kernel::FindAcceleratorResource(id);
    if (!entries) return nullptr;
    Tables().push_back(*entries);
    return reinterpret_cast<HACCEL>(kFirstHandle + Tables().size() - 1);
}

int TranslateAccelerator(HWND w, HACCEL table, MSG* msg) {
    const std::vector<ACCEL>* entries = FindTable(table);
    if (!entries || !msg || !IsWindow(w)) return 0;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return 0;
    for (const ACCEL& a : *entries) {
        if (!Matches(a, *msg)) continue;
        // A command whose menu item is greyed is no accelerator at the moment:
        // the key goes on as an ordinary key.
        HMENU menu = GetMenu(w);
        if (menu) {
            const menus::Item* item = menus::FindItem(menu, a.cmd, MF_BYCOMMAND);
            if (item && item->Inactive()) return 0;
            SendMessage(w, WM_INITMENU, static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(menu)), 0);
        }
        SendMessage(w, WM_COMMAND, a.cmd, MAKELPARAM(0, 1));
        return 1;
    }
    return 0;
}
