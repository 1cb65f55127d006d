// Stand-ins for the shell's operations until the shell lands; removed then.
#include <cstring>

#include "shell/dialogs.h"
#include "shell/shell_state.h"

ShellState shell;

namespace {
// Each path returns a literal, never null, so both callers below can read the result unchecked.
const char* Text(int number) {
    switch (number) {
        case 907: return "&Pause\tEsc";
        case 908: return "&Resume\tSpace";
        case 912: return "Cannot use a system timer!";
        case 913: return "Stage cleared!\nAre you ready for the next stage?";
    }
    return "";
}
}  // namespace

char* LoadText(char* buffer, int stringNumber) {
    std::strncpy(buffer, Text(stringNumber), TEXT_BUFFER_SIZE - 1);
    // strncpy writes no terminator when the text fills its whole count, so the last byte is set by
    // hand. The buffer must hold TEXT_BUFFER_SIZE bytes.
    buffer[TEXT_BUFFER_SIZE - 1] = '\0';
    return buffer;
}
int ShowMessage(HWND owner, int stringNumber, UINT boxStyle) { return MessageBox(owner, Text(stringNumber), "Floxar", boxStyle); }
// FALSE leaves a message to the dialog manager's default handling.
BOOL GameOverDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
BOOL NameEntryDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
