// MessageBox: a dialog made on the spot in the system font, centred on the
// screen, with the icon the style asks for, the text broken at '\n' and
// wrapped (a word too long for the screen, a long path, is broken as well),
// and its buttons in a row at the bottom.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/label_text.h"
#include "platform/user/controls/system_classes.h"
#include "platform/user/dialogs/dialog_window.h"

namespace {

// Builds a message box out of ordinary controls and hands it to the shared modal loop. MessageBox
// measures the wrapped text and the button row in the system font, derives the client size from
// them, creates the hidden dialog and fills it before RunModal shows it. A click reaches
// MessageBoxProc as WM_COMMAND; the button's id goes to EndDialog and comes back through RunModal
// as the result.
constexpr int kMargin = 16;
constexpr int kButtonGap = 12;

struct ButtonSpec {
    int id;
    LPCSTR text;
};

// The low four bits of the style choose the set, and a value without a case gets a lone OK. Order
// matters: MessageBox lays the entries out from left to right and makes the first one the default.
std::vector<ButtonSpec> ButtonsFor(UINT style) {
    switch (style & 0xF) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    default: return {{IDOK, "OK"}};
    }
}

int IconFor(UINT style) {
    switch (style & 0xF0) {
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return 0;
    }
}

// A box without a Cancel button ends with OK on Esc and Close, if it has OK.
BOOL MessageBoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    const int id = static_cast<int>(LOWORD(wParam));
    // Only an id that has a control in this box ends it. With MB_YESNO there is neither IDCANCEL
    // nor IDOK, so Esc leaves the box open.
    if (GetDlgItem(box, id)) {
        EndDialog(box, id);
    } else if (id == IDCANCEL && GetDlgItem(box, IDOK)) {
        EndDialog(box, IDOK);
    }
    return TRUE;
}

// The text control shows '&' as itself.
std::string WithoutMnemonics(const std::string& s) {
    std::string out;
    for (char c : s) {
        out += c;
        // A doubled '&' is drawn as one: "A&B" goes in as "A&&B". This happens before wrapping, so
        // the strings measured are those the control gets.
        if (c == '&') out += '&';
    }
    return out;
}

}  // namespace

// Returns the id that ended the box, or 0 if the dialog could not be created.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    controls::RegisterSystemClasses();
    const std::string body = text ? text : "";
    const std::vector<ButtonSpec> buttons = ButtonsFor(style);
    const int iconId = IconFor(style);
    HICON icon = iconId ? LoadIcon(nullptr, iconId) : nullptr;

    controls::FontDC measure(GetStockObject(SYSTEM_FONT));
    HDC dc = measure.dc();
    const int lineHeight = controls::FontHeight(dc);
    // Three quarters of the screen, less the margins and the icon column: 480 - 32 = 448 on a 640
    // pixel screen, 400 with an icon.
    const int maxTextWidth = GetSystemMetrics(SM_CXSCREEN) * 3 / 4 - 2 * kMargin - (icon ? 32 + kMargin : 0);
    const std::vector<std::string> lines = controls::WrapText(dc, WithoutMnemonics(body), maxTextWidth, true);
    int textWidth = 0;
    for (const std::string& l : lines) textWidth = std::max(textWidth, controls::LabelWidth(dc, l));
    const int textHeight = static_cast<int>(lines.size()) * lineHeight;

    const int buttonWidth = std::max(64, controls::TextWidth(dc, "Cancel") + 24);
    const int buttonHeight = lineHeight + 8;
    const int buttonsWidth = static_cast<int>(buttons.size()) * buttonWidth + (static_cast<int>(buttons.size()) - 1) * kButtonGap;
    const LPCSTR title = caption ? caption : "Error";
    const int textX = kMargin + (icon ? 32 + kMargin : 0);
    // The widest of three needs wins: icon with text, the button row, or the caption.
    const int clientW = std::max({textX + textWidth + kMargin, buttonsWidth + 2 * kMargin, controls::TextWidth(dc, title) + 48});
    const int bodyHeight = std::max(icon ? 32 : 0, textHeight);
    const int clientH = kMargin + bodyHeight + kMargin + buttonHeight + kMargin - 4;

    HWND box = dialogs::CreateDialogWindow(owner, title, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, clientW, clientH,
                                           MessageBoxProc, nullptr, 0, true, nullptr);
    if (!box) return 0;
    // Centres the text against a taller icon: one 16 pixel line starts at 16 + (32 - 16) / 2 = 24.
    const int textY = kMargin + (bodyHeight - textHeight) / 2;
    std::string shown;
    for (std::size_t i = 0; i < lines.size(); ++i) shown += (i ? "\n" : "") + lines[i];
    CreateWindow(WC_STATIC, shown.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, textX, textY, textWidth + 1, textHeight, box,
                 reinterpret_cast<HMENU>(static_cast<std::intptr_t>(-1)), nullptr, nullptr);
    if (icon) {
        HWND i = CreateWindow(WC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, kMargin + (bodyHeight - 32) / 2, 32, 32, box,
                              reinterpret_cast<HMENU>(static_cast<std::intptr_t>(-1)), nullptr, nullptr);
        SendMessage(i, STM_SETICON, static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(icon)), 0);
    }
    int x = (clientW - buttonsWidth) / 2;
    const int y = kMargin + bodyHeight + kMargin;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // WS_GROUP on the first button alone puts the whole row in one group for the arrow keys.
        const DWORD kind = i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        CreateWindow(WC_BUTTON, buttons[i].text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? DWORD{WS_GROUP} : DWORD{0}) | kind, x, y, buttonWidth,
                     buttonHeight, box, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(buttons[i].id)), nullptr, nullptr);
        x += buttonWidth + kButtonGap;
    }
    return dialogs::RunModal(box, owner, 0);
}
