// Dialog windows: the modal loop shared by DialogBox and MessageBox, and what
// the controls and the keyboard interface need to know of a dialog.
#pragma once

#include "platform/win.h"

namespace dialogs {

bool IsDialog(HWND w);

// A hidden dialog window with a client area of clientW x clientH pixels,
// centred on the screen. `templateId` is 0 for a message box.
HWND CreateDialogWindow(HWND owner, LPCSTR caption, DWORD style, int clientW, int clientH, DLGPROC proc,
                        HINSTANCE instance, int templateId, bool messageBox, HFONT ownedFont);

// Runs a dialog made by CreateDialogWindow modally: the owner disabled,
// WM_INITDIALOG, shown, its own message loop until EndDialog; then the owner
// enabled again and the dialog destroyed. Returns EndDialog's value.
int RunModal(HWND dialog, HWND owner, LPARAM initParam);

// The default push button of a dialog (BS_DEFPUSHBUTTON), nullptr for none.
HWND DefaultButton(HWND dialog);

}  // namespace dialogs
