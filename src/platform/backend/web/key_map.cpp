#include "platform/backend/web/key_map.h"

#include <cstring>

#include "platform/win.h"

namespace backend {
namespace {

// n for the function key Fn (1 to 12), otherwise 0.
int FunctionKey(const char* code) {
    if (code[0] != 'F' || code[1] < '1' || code[1] > '9') return 0;
    if (code[2] == '\0') return code[1] - '0';
    if (code[1] == '1' && code[2] >= '0' && code[2] <= '2' && code[3] == '\0') return 10 + (code[2] - '0');
    return 0;
}

}  // namespace

bool BrowserKeepsKey(const char* code, bool ctrl, bool alt, bool meta) {
    // Reload, full screen and the developer tools.
    const int f = FunctionKey(code);
    if (f == 5 || f == 11 || f == 12) return true;
    // Back and forward.
    if (alt && (std::strcmp(code, "ArrowLeft") == 0 || std::strcmp(code, "ArrowRight") == 0)) return true;
    if (meta) return true;
    // Ctrl with anything but the game's own Ctrl+A, Ctrl+M, Ctrl+N and Ctrl+P
    // (accelerators of the period) and Ctrl itself: Ctrl+R, Ctrl+L, Ctrl+T,
    // Ctrl+W, Ctrl+F, Ctrl+Tab, the zoom keys...
    if (ctrl) {
        static constexpr const char* kGame[] = {"KeyA", "KeyM", "KeyN", "KeyP", "ControlLeft", "ControlRight", "ShiftLeft", "ShiftRight"};
        for (const char* g : kGame)
            if (std::strcmp(code, g) == 0) return false;
        return true;
    }
    return false;
}

int VirtualKeyOfWebKey(const char* key, const char* code) {
    // Letters and digits as the layout types them, so that Alt+G is the G
    // the player sees; on a layout without Latin letters, the key's place.
    if (key[0] != '\0' && key[1] == '\0') {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return 'A' + (c - 'a');
        if (c >= 'A' && c <= 'Z') return c;
        if (c >= '0' && c <= '9') return c;
    }
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0') return code[3];
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0') return code[5];
    if (const int n = FunctionKey(code)) return VK_F1 + (n - 1);
    struct Named {
        const char* code;
        int vk;
    };
    static constexpr Named kNamed[] = {
        {"Space", VK_SPACE},      {"Enter", VK_RETURN},        {"NumpadEnter", VK_RETURN}, {"Escape", VK_ESCAPE},
        {"Pause", VK_PAUSE},      {"Tab", VK_TAB},             {"Backspace", VK_BACK},     {"Delete", VK_DELETE},
        {"Home", VK_HOME},        {"End", VK_END},             {"PageUp", VK_PRIOR},       {"PageDown", VK_NEXT},
        {"ArrowLeft", VK_LEFT},   {"ArrowRight", VK_RIGHT},    {"ArrowUp", VK_UP},         {"ArrowDown", VK_DOWN},
        {"ShiftLeft", VK_SHIFT},  {"ShiftRight", VK_SHIFT},    {"ControlLeft", VK_CONTROL}, {"ControlRight", VK_CONTROL},
        {"AltLeft", VK_MENU},     {"AltRight", VK_MENU},
    };
    for (const Named& n : kNamed)
        if (std::strcmp(code, n.code) == 0) return n.vk;
    return 0;
}

}  // namespace backend
