// The dialog keyboard: Tab and Shift+Tab through the tab stops, arrows within
// a group, Enter for the default (or focused) push button, Esc for Cancel,
// and mnemonics, with Alt or, outside an edit field, without it. Keys are
// taken on the key press, before they become characters.
#include "platform/user/label_text.h"
#include "platform/user/controls/system_classes.h"
#include "platform/user/dialogs/dialog_window.h"
#include "platform/user/window_table.h"

namespace {

// Sorts the messages of a modal loop into keys that steer the dialog and those meant for a
// control. IsDialogMessage asks the focused control through WM_GETDLGCODE which keys it wants,
// acts on the rest, and translates and dispatches whatever it did not use. TRUE therefore means
// the message is finished with, and the caller must not dispatch it again; FALSE means it belongs
// to another window or cannot be handled here.
bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

void FocusControl(HWND c) {
    if (!c) return;
    SetFocus(c);
    // A control that supports selection, such as an edit field, has its text selected on arrival,
    // so typing replaces it.
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(c, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

char MnemonicOf(HWND c) {
    controls::Label l = controls::ParseLabel(GetWindowTextString(c));
    if (l.underline < 0) return 0;
    char ch = l.shown[static_cast<std::size_t>(l.underline)];
    // Raised to a capital because key presses carry capital letter codes: a label marked at 'f'
    // answers to 'F'. Zero means no mnemonic.
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// The control whose text has `letter` as its mnemonic, looking from the one
// after the focus onwards so that a second press finds a second control.
HWND ControlByMnemonic(HWND dialog, HWND focus, char letter) {
    const user::Window* d = user::Find(dialog);
    if (!d || d->children.empty()) return nullptr;
    const auto& kids = d->children;
    const std::size_t n = kids.size();
    std::size_t start = 0;
    // With the focus on the last of 3 children start is 3, and the remainder below wraps it to 0.
    // The focused control is thus tried last; without a focus the search begins at the first
    // child.
    for (std::size_t i = 0; i < n; ++i)
        if (kids[i] == focus) start = i + 1;
    for (std::size_t k = 0; k < n; ++k) {
        HWND c = kids[(start + k) % n];
        if (!IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
        if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) continue;  // an edit field's text is no label
        if (MnemonicOf(c) == letter) return c;
    }
    return nullptr;
}

// A static text's mnemonic goes to the control after it.
HWND ControlAfter(HWND dialog, HWND label) {
    const user::Window* d = user::Find(dialog);
    if (!d) return nullptr;
    bool seen = false;
    for (HWND c : d->children) {
        if (c == label) {
            seen = true;
            continue;
        }
        if (seen && IsWindowVisible(c) && IsWindowEnabled(c) && !controls::IsStatic(c)) return c;
    }
    return nullptr;
}

// A push button is clicked without moving the focus, other buttons are focused and then clicked,
// and a control that is no button just gets the focus. A label or group box passes the focus on to
// the next usable control.
void PressMnemonic(HWND dialog, HWND c) {
    if (controls::IsStatic(c)) {
        FocusControl(ControlAfter(dialog, c));
        return;
    }
    const int type = controls::ButtonType(c);
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        controls::ClickButton(c);
    } else if (type >= 0) {
        SetFocus(c);
        controls::ClickButton(c);
    } else {
        FocusControl(c);
    }
}

void PressEnter(HWND dialog, HWND focus) {
    const int focusType = controls::ButtonType(focus);
    // A focused push button goes before the default one, so Enter presses what the user has tabbed
    // to.
    if (focus && (focusType == BS_PUSHBUTTON || focusType == BS_DEFPUSHBUTTON) && user::IsAncestor(dialog, focus)) {
        controls::ClickButton(focus);
        return;
    }
    HWND def = dialogs::DefaultButton(dialog);
    if (!def) {
        // With no default button the dialog still hears IDOK. A default button that is hidden or
        // disabled makes Enter do nothing.
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    } else if (IsWindowEnabled(def) && IsWindowVisible(def)) {
        controls::ClickButton(def);
    }
}

}  // namespace

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog) || !msg->hwnd || !user::IsAncestor(dialog, msg->hwnd)) return FALSE;
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        HWND focus = GetFocus();
        // Focus outside this dialog counts as none, and then no control can claim the key.
        if (focus && !user::IsAncestor(dialog, focus)) focus = nullptr;
        const UINT code = focus ? static_cast<UINT>(SendMessage(focus, WM_GETDLGCODE, msg->wParam, 0)) : 0;
        const int key = static_cast<int>(msg->wParam);
        const bool alt = msg->message == WM_SYSKEYDOWN;
        if (!(code & DLGC_WANTALLKEYS) && !alt) {
            switch (key) {
            case VK_TAB:
                // The break leaves the switch, and the key goes on to the control by the dispatch
                // at the end.
                if (code & DLGC_WANTTAB) break;
                FocusControl(GetNextDlgTabItem(dialog, focus, Down(VK_SHIFT)));
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                if (code & DLGC_WANTARROWS) break;
                HWND next = GetNextDlgGroupItem(dialog, focus, key == VK_LEFT || key == VK_UP);
                // With nowhere else to go the focus stays put, yet the arrow key is still used up.
                if (next && next != focus) {
                    FocusControl(next);
                    // Moving to an auto radio button also chooses it, so the check follows the
                    // arrows.
                    if (controls::ButtonType(next) == BS_AUTORADIOBUTTON) controls::ClickButton(next);
                }
                return TRUE;
            }
            case VK_RETURN:
                PressEnter(dialog, focus);
                return TRUE;
            case VK_ESCAPE: {
                HWND cancel = GetDlgItem(dialog, IDCANCEL);
                SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(HandleWord(cancel), BN_CLICKED));
                return TRUE;
            }
            default:
                break;
            }
        }
        const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
        // Alt lets a mnemonic work even from an edit field. Without Alt the letter belongs to a
        // control that wants characters, and with Ctrl held it is no mnemonic at all.
        if (letter && !Down(VK_CONTROL) && (alt || !(code & DLGC_WANTCHARS))) {
            if (HWND c = ControlByMnemonic(dialog, focus, static_cast<char>(key))) {
                PressMnemonic(dialog, c);
                return TRUE;
            }
        }
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
