// DialogBox and EndDialog: a dialog is a window of our own class whose
// procedure offers every message to the program's dialog procedure first and
// does the usual dialog things with what it leaves (Close as Cancel, the
// focus kept on the control that had it when the dialog was deactivated).
#include <algorithm>
#include <vector>

#include "platform/kernel/resources.h"
#include "platform/user/controls/system_classes.h"
#include "platform/user/dialog_class.h"
#include "platform/user/dialogs/dialog_window.h"
#include "platform/user/modal.h"
#include "platform/user/window_table.h"

namespace dialogs {

namespace {

// Builds dialogs and runs them modally until they are ended. DialogBox turns a template into a
// window with controls, CreateDialogWindow attaches this state to it, and RunModal pumps messages
// while the state exists and is not marked ended. EndDialog merely sets that mark and the result;
// the loop then destroys the window. Since the program's procedure can destroy its dialog during a
// call, the state is fetched again after such calls.
struct DialogState : user::ClassData {
    DLGPROC proc = nullptr;
    int templateId = 0;
    bool messageBox = false;
    bool ended = false;
    int result = 0;
    // May name a control destroyed since it was stored, so the window procedure tests it with
    // IsWindow before using it.
    HWND savedFocus = nullptr;
    HFONT font = nullptr;  // deleted with the dialog
};

// Null for a window that is not a dialog, for one already destroyed, and for a dialog still inside
// CreateWindow, so it also serves as the test for being alive.
DialogState* StateOf(HWND w) { return user::ClassDataOf<DialogState>(w); }

// Open modal dialogs and message boxes, the innermost last.
struct ModalState : user::SystemPart {
    std::vector<HWND> stack;
};

std::vector<HWND>& ModalStack() { return user::System().Part<ModalState>().stack; }

// The dialog itself does not count: focus on the bare dialog window must still be moved to a
// control.
bool Inside(HWND dialog, HWND w) { return w && w != dialog && user::IsAncestor(dialog, w); }

LRESULT DialogWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState* s = StateOf(w);
    // Messages sent during creation arrive before the state is attached and get the default
    // treatment.
    if (!s) return DefWindowProc(w, msg, wParam, lParam);
    // The program's procedure does not see this message. The font goes here because the dialog
    // owns it, whichever way the window came to be destroyed.
    if (msg == WM_NCDESTROY) {
        if (s->font) DeleteObject(s->font);
        s->font = nullptr;
        return DefWindowProc(w, msg, wParam, lParam);
    }
    if (s->proc) {
        BOOL handled = s->proc(w, msg, wParam, lParam);
        // A nonzero answer means the program dealt with the message, and the steps below are left
        // out.
        if (handled) return handled;
        s = StateOf(w);
        if (!s) return 0;  // the procedure destroyed its dialog
    }
    switch (msg) {
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(w, IDCANCEL);
        // Sent even when the dialog has no Cancel button; the control handle in the message is
        // then made from null.
        SendMessage(w, WM_COMMAND, IDCANCEL, MAKELPARAM(HandleWord(cancel), BN_CLICKED));
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Focus outside the dialog does not overwrite the control remembered earlier.
            if (Inside(w, GetFocus())) s->savedFocus = GetFocus();
        } else {
            // Falls back to the first tab stop when the remembered control is gone or was never
            // set.
            HWND target = IsWindow(s->savedFocus) && Inside(w, s->savedFocus) ? s->savedFocus : GetNextDlgTabItem(w, nullptr, FALSE);
            if (target) SetFocus(target);
        }
        return 0;
    case WM_SETFOCUS: {
        HWND target = IsWindow(s->savedFocus) && Inside(w, s->savedFocus) ? s->savedFocus : GetNextDlgTabItem(w, nullptr, FALSE);
        if (target) SetFocus(target);
        return 0;
    }
    default:
        return DefWindowProc(w, msg, wParam, lParam);
    }
}

void RegisterDialogClass() {
    if (user::FindClass(user::kDialogClass)) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = DialogWindowProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A colour index plus one stands for the system colour, which the default erasing understands.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = user::kDialogClass;
    RegisterClass(&wc);
}

}  // namespace

bool IsDialog(HWND w) { return w && StateOf(w) != nullptr; }

// Takes over ownedFont at once: it is deleted here if creation fails and with the window
// otherwise, so the caller must not delete it.
HWND CreateDialogWindow(HWND owner, LPCSTR caption, DWORD style, int clientW, int clientH, DLGPROC proc,
                        HINSTANCE instance, int templateId, bool messageBox, HFONT ownedFont) {
    controls::RegisterSystemClasses();
    RegisterDialogClass();
    // The dialog starts hidden and is shown by RunModal, after its procedure has had
    // WM_INITDIALOG. It is a top-level window even if the template says child.
    style &= ~(WS_VISIBLE | WS_CHILD);
    RECT r{0, 0, clientW, clientH};
    AdjustWindowRect(&r, style, FALSE);
    // The adjusted rectangle can start below zero: a 200 pixel client with a border of 1 runs from
    // -1 to 201, so w is 202. On a screen 640 wide that puts x at 219.
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    HWND dialog = CreateWindow(user::kDialogClass, caption, style, x, y, w, h, owner, nullptr, instance, nullptr);
    if (!dialog) {
        if (ownedFont) DeleteObject(ownedFont);
        return nullptr;
    }
    DialogState& s = user::MakeClassData<DialogState>(dialog);
    s.proc = proc;
    s.templateId = templateId;
    s.messageBox = messageBox;
    s.font = ownedFont;
    return dialog;
}

// Returns the value given to EndDialog, -1 if the window is no dialog, and 0 if it was destroyed
// or the program quit before it was ended.
int RunModal(HWND dialog, HWND owner, LPARAM initParam) {
    if (!StateOf(dialog)) return -1;
    ModalStack().push_back(dialog);
    // An owner that was already disabled, by an outer dialog perhaps, is not enabled again at the
    // end.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner) EnableWindow(owner, FALSE);

    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero answer asks for the focus on the first tab stop; zero keeps the focus the
    // procedure chose itself.
    const LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, HandleWord(first), initParam);
    // A dialog ended or destroyed during WM_INITDIALOG is never shown.
    if (DialogState* s = StateOf(dialog); s && !s->ended) {
        if (setFocus && first) SetFocus(first);
        // Stored before ShowWindow, because the activation it causes looks at savedFocus.
        if (Inside(dialog, GetFocus())) s->savedFocus = GetFocus();
        ShowWindow(dialog, SW_SHOW);
        if (StateOf(dialog) && !Inside(dialog, GetFocus()) && GetActiveWindow() == dialog) {
            HWND target = s->savedFocus ? s->savedFocus : first;
            if (target) SetFocus(target);
        }
    }

    int result = 0;
    // The dispatched message may have destroyed the dialog, so the state is looked up afresh on
    // each turn.
    while (DialogState* s = StateOf(dialog)) {
        if (s->ended) {
            result = s->result;
            break;
        }
        if (owner && IsWindow(owner)) SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, HandleWord(dialog));
        MSG msg{};
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop must see it too
            break;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    // The owner comes back before the dialog goes, so that the activation
    // returns to it.
    if (disableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
    auto& stack = ModalStack();
    // Removed by value, so dialogs need not leave in the reverse order of opening.
    stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

HWND DefaultButton(HWND dialog) {
    const user::Window* d = user::Find(dialog);
    if (!d) return nullptr;
    for (HWND c : d->children)
        if (controls::ButtonType(c) == BS_DEFPUSHBUTTON) return c;
    return nullptr;
}

}  // namespace dialogs

namespace user {

void EndModalsAsOk() {
    // A copy, because the messages sent below run program code that can open or close dialogs and
    // so change the stack.
    const std::vector<HWND> open = dialogs::ModalStack();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        HWND d = *it;
        if (!IsWindow(d) || !dialogs::IsDialog(d) || dialogs::StateOf(d)->ended) continue;
        // An ordinary dialog first gets its OK pressed, so its procedure can do its usual work. If
        // it is still open after that, it is ended anyway; message boxes are ended directly.
        if (!IsMessageBox(d)) {
            HWND ok = GetDlgItem(d, IDOK);
            SendMessage(d, WM_COMMAND, IDOK, MAKELPARAM(HandleWord(ok), BN_CLICKED));
        }
        if (dialogs::DialogState* s = dialogs::StateOf(d); s && !s->ended) EndDialog(d, IDOK);
    }
}

}  // namespace user

int DialogBox(HINSTANCE instance, int templateId, HWND owner, DLGPROC proc) {
    const kernel::DialogResource* res = kernel::FindDialogResource(templateId);
    if (!res) return -1;
    const DLGTEMPLATE& t = res->Template();
    HFONT font = t.faceName ? CreateDialogFont(t.faceName, t.pointSize) : nullptr;
    TEXTMETRIC tm{};
    {
        // The inner block lets the measuring context go before the font is handed to the dialog.
        controls::FontDC measure(font ? font : GetStockObject(SYSTEM_FONT));
        GetTextMetrics(measure.dc(), &tm);
    }
    // Template units are a quarter of the average character width and an eighth of its height.
    // With a font 8 wide and 16 high, 100 by 50 units make 200 by 100 pixels; fractions are cut
    // off. The lower bound of 1 keeps a zero metric from flattening the dialog.
    const int baseX = std::max(1, tm.tmAveCharWidth), baseY = std::max(1, tm.tmHeight);
    auto px = [&](int units) { return units * baseX / 4; };
    auto py = [&](int units) { return units * baseY / 8; };
    HWND dialog = dialogs::CreateDialogWindow(owner, t.caption, t.style, px(t.cx), py(t.cy), proc, instance, templateId, false, font);
    if (!dialog) return -1;
    for (const DLGITEMTEMPLATE& item : res->Items()) {
        const DWORD style = (item.style | WS_CHILD | WS_VISIBLE) & ~WS_POPUP;
        HWND c = CreateWindow(item.className, item.text ? item.text : "", style, px(item.x), py(item.y), px(item.cx), py(item.cy), dialog,
                              reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), instance, nullptr);
        if (!c) {  // a template naming an unknown control class makes no dialog
            // This also deletes the font, through WM_NCDESTROY.
            DestroyWindow(dialog);
            return -1;
        }
        if (font) SendMessage(c, WM_SETFONT, static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(font)), FALSE);
    }
    return dialogs::RunModal(dialog, owner, 0);
}

// The window stays until RunModal notices the mark, so the calling procedure can go on using it. A
// second call before then replaces the result.
BOOL EndDialog(HWND dialog, int result) {
    dialogs::DialogState* s = dialogs::StateOf(dialog);
    if (!s) return FALSE;
    s->ended = true;
    s->result = result;
    PostMessage(dialog, WM_NULL, 0, 0);  // wakes the dialog's loop when ended from outside it
    return TRUE;
}

int GetDialogTemplateId(HWND w) {
    const auto* s = dialogs::StateOf(w);
    return s && !s->messageBox ? s->templateId : 0;
}

BOOL IsMessageBox(HWND w) {
    const auto* s = dialogs::StateOf(w);
    return s && s->messageBox ? TRUE : FALSE;
}
