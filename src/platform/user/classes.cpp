// Window classes: registered by integer atom (MAKEINTATOM) or by name.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/user/window_table.h"

namespace user {
namespace {

struct ClassState : SystemPart {
    std::vector<std::unique_ptr<WindowClass>> classes;
    // Named classes get atoms from the upper range, which integer atoms never reach.
    ATOM nextNamedAtom = 0xC000;
};

ClassState& Classes() { return System().Part<ClassState>(); }

// An integer atom travels as a pointer whose value is below 0x10000, so this test must come before
// anything reads the pointer as a string: MAKEINTATOM(5) is address 5, not text.
bool IsIntegerAtom(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

ATOM AtomOf(LPCSTR name) { return static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name)); }

// Ignores case, so "Button" finds "button". Comparing the lengths first keeps std::equal from
// reading past the end of b.
bool SameName(const std::string& a, LPCSTR b) {
    const std::size_t n = std::char_traits<char>::length(b);
    return a.size() == n && std::equal(a.begin(), a.end(), b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// An atom finds only classes without a name: the atom handed out for a named class finds nothing
// here. The pointer stays good when more classes are registered, since the vector moves its
// unique_ptrs and not the classes.
const WindowClass* FindClass(LPCSTR nameOrAtom) {
    if (nameOrAtom == nullptr) return nullptr;
    for (const auto& c : Classes().classes) {
        if (IsIntegerAtom(nameOrAtom) ? (c->name.empty() && c->atom == AtomOf(nameOrAtom))
                                      : (!c->name.empty() && SameName(c->name, nameOrAtom)))
            return c.get();
    }
    return nullptr;
}

}  // namespace user

ATOM RegisterClass(const WNDCLASS* wc) {
    using namespace user;
    if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr) return 0;
    if (FindClass(wc->lpszClassName) != nullptr) return 0;  // a class is registered once
    auto c = std::make_unique<WindowClass>();
    if (IsIntegerAtom(wc->lpszClassName)) {
        c->atom = AtomOf(wc->lpszClassName);
        if (c->atom == 0) return 0;
    } else {
        if (*wc->lpszClassName == '\0') return 0;
        ATOM& nextNamedAtom = Classes().nextNamedAtom;
        // Stops short of the wrap to 0, which means failure to the caller. Named classes thus get
        // 0xC000 to 0xFFFE, 16383 in all.
        if (nextNamedAtom == 0xFFFF) return 0;
        c->atom = nextNamedAtom++;
        c->name = wc->lpszClassName;
    }
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    c->menuId = wc->menuId;
    // Read before the move below, which leaves c null.
    const ATOM atom = c->atom;
    Classes().classes.push_back(std::move(c));
    return atom;
}

// 0 stands both for an unknown window and for a class registered by name.
ATOM GetClassAtom(HWND w) {
    const user::Window* win = user::Find(w);
    if (win == nullptr || !win->cls->name.empty()) return 0;
    return win->cls->atom;
}
