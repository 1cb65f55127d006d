// Reaching the controls of a dialog by id, and the tab and group order.
#include <cstring>

#include "platform/user/controls/system_classes.h"
#include "platform/user/window_table.h"

namespace {

// Looks controls up by id and works out where Tab and the arrow keys lead. Both kinds of search
// rest on the dialog's list of direct children, whose order is the order of travel. Step does the
// circular walk: the tab search gives it the whole list and asks for tab stops, while the group
// search first cuts out the run of children between WS_GROUP marks.
const std::vector<HWND>* Children(HWND dialog) {
    const user::Window* d = user::Find(dialog);
    return d ? &d->children : nullptr;
}

DWORD StyleOf(HWND w) {
    const user::Window* win = user::Find(w);
    return win ? win->style : 0;
}

bool CanTakeFocus(HWND c) { return IsWindowVisible(c) && IsWindowEnabled(c) && !controls::IsStatic(c); }

// Steps from `from` through `list` (wrapping) and returns the first control
// that `ok` accepts, or nullptr.
template <typename Ok>
HWND Step(const std::vector<HWND>& list, HWND from, bool previous, Ok ok) {
    const int n = static_cast<int>(list.size());
    if (n == 0) return nullptr;
    // If from is not in the list, the walk begins at the first entry, or at the last when going
    // backwards.
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (list[static_cast<std::size_t>(i)] == from) at = i;
    int i = at;
    // n steps reach each entry once, with from itself tested last. Going back from 0 in a list of
    // 4 gives (0 + 3) % 4 = 3.
    for (int k = 0; k < n; ++k) {
        if (i < 0)
            i = previous ? n - 1 : 0;
        else
            i = (i + (previous ? n - 1 : 1)) % n;
        if (ok(list[static_cast<std::size_t>(i)])) return list[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

}  // namespace

// With duplicate ids the first child in the list wins. Controls nested inside other controls are
// not searched.
HWND GetDlgItem(HWND dialog, int id) {
    const std::vector<HWND>* kids = Children(dialog);
    if (!kids) return nullptr;
    for (HWND c : *kids)
        if (GetDlgCtrlID(c) == id) return c;
    return nullptr;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    if (HWND c = GetDlgItem(dialog, id)) SetWindowText(c, text);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        // A missing control still leaves the caller a terminated, empty string.
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return GetWindowText(c, buffer, size);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    const std::vector<HWND>* kids = Children(dialog);
    if (!kids) return FALSE;
    for (HWND c : *kids) {
        const int id = GetDlgCtrlID(c);
        // Both ends count: with first 10, last 13 and check 12, the buttons 10, 11 and 13 are
        // cleared. A check outside the range clears them all.
        if (id >= first && id <= last) SendMessage(c, BM_SETCHECK, id == check ? 1 : 0, 0);
    }
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    return c ? static_cast<UINT>(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, msg, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND>* kids = Children(dialog);
    if (!kids) return nullptr;
    HWND next = Step(*kids, control, previous, [](HWND c) { return CanTakeFocus(c) && (StyleOf(c) & WS_TABSTOP); });
    // With no tab stop to go to, the caller gets its own control back, which is null if it passed
    // null.
    return next ? next : control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND>* kids = Children(dialog);
    if (!kids || !control) return control;
    // The group: from the WS_GROUP control at or before `control` up to the next one.
    std::size_t at = 0;
    while (at < kids->size() && (*kids)[at] != control) ++at;
    if (at == kids->size()) return control;
    // The walk back stops at the first child even if that lacks WS_GROUP. For children A (group),
    // B, C, D (group) and control B, the group is A, B, C, and the step after C is A.
    std::size_t first = at;
    while (first > 0 && !(StyleOf((*kids)[first]) & WS_GROUP)) --first;
    // Starts past the control, so its own WS_GROUP mark does not end the group.
    std::size_t end = at + 1;
    while (end < kids->size() && !(StyleOf((*kids)[end]) & WS_GROUP)) ++end;
    std::vector<HWND> group(kids->begin() + static_cast<std::ptrdiff_t>(first), kids->begin() + static_cast<std::ptrdiff_t>(end));
    // WS_TABSTOP plays no part here, so arrows reach group members that Tab passes by.
    HWND next = Step(group, control, previous, CanTakeFocus);
    return next ? next : control;
}
