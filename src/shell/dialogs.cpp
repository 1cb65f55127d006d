// The five dialogs, the operations they share, and the texts of the string table.
#include "shell/dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rules/game_state.h"
#include "shell/commands.h"
#include "shell/settings_file.h"
#include "shell/shell_state.h"

namespace {

// The longest name in characters, without its terminating null.
constexpr int NAME_LENGTH = 254;

}  // namespace

// Keeps the window's size and moves it to the middle of the screen, with only the horizontal
// position rounded. A window 300 wide on a screen of 1024 has 362 free on each side; 362 + 4 =
// 366, and clearing the low three bits gives 360.
void CenterWindow(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // Half the free width, rounded to the nearest multiple of 8.
    const int x = ((GetSystemMetrics(SM_CXSCREEN) - width) / 2 + 4) & ~7;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    MoveWindow(w, x, y, width, height, FALSE);
}

// Hands back the caller's buffer so that the call can stand inside an expression. A string that
// cannot be loaded becomes empty text, so callers need no check. The size is not passed in: a
// shorter buffer could be overrun.
char* LoadText(char* buffer, int stringNumber) {
    if (LoadString(shell.instance, stringNumber, buffer, TEXT_BUFFER_SIZE) == 0) buffer[0] = '\0';
    return buffer;
}

int ShowMessage(HWND owner, int stringNumber, UINT boxStyle) {
    char text[TEXT_BUFFER_SIZE];
    return MessageBox(owner, LoadText(text, stringNumber), "Floxar", MB_OK | boxStyle);
}

namespace {

// Done and NotDone name no particular cause and keep the general text chosen at the start. With no
// default case, a compiler can warn when a new kind of failure is left out here.
std::string SaveFailureReason() {
    int text = IDS_SAVE_FAILED_OTHER;
    switch (LastSaveFailure()) {
        case ProfileUpdate::FileUnreadable: text = IDS_SAVE_FAILED_UNREADABLE; break;
        case ProfileUpdate::Locked: text = IDS_SAVE_FAILED_LOCKED; break;
        case ProfileUpdate::DiskFull: text = IDS_SAVE_FAILED_DISK_FULL; break;
        case ProfileUpdate::SizeLimit: text = IDS_SAVE_FAILED_SIZE_LIMIT; break;
        case ProfileUpdate::ReadOnlyFile: text = IDS_SAVE_FAILED_READ_ONLY_FILE; break;
        case ProfileUpdate::ReadOnlyDisk: text = IDS_SAVE_FAILED_READ_ONLY_DISK; break;
        case ProfileUpdate::NoPermission: text = IDS_SAVE_FAILED_NO_PERMISSION; break;
        case ProfileUpdate::NoFolder: text = IDS_SAVE_FAILED_NO_FOLDER; break;
        case ProfileUpdate::Done:
        case ProfileUpdate::NotDone: break;
    }
    char buffer[TEXT_BUFFER_SIZE];
    // The return type copies the text into a std::string before the local buffer goes away.
    return LoadText(buffer, text);
}

// A string of the table with its "%s" filled in; a path may make it longer than a buffer.
std::string Fill(int stringNumber, const std::string& first, const std::string& second = {}) {
    char format[TEXT_BUFFER_SIZE];
    LoadText(format, stringNumber);
    // Room for the longest format plus both insertions, each used once: a path of 100 bytes and a
    // reason of 40 give 256 + 140 = 396.
    std::vector<char> text(sizeof format + first.size() + second.size());
    wsprintf(text.data(), static_cast<int>(text.size()), format, first.c_str(), second.c_str());
    return text.data();
}

}  // namespace

void ShowSaveFailed(HWND owner) {
    MessageBox(owner, Fill(IDS_SCORES_NOT_SAVED, SaveFailureReason()).c_str(), "Floxar", MB_OK | MB_ICONEXCLAMATION);
}

// The arguments follow the order of the string's two "%s": the file, then the reason.
void ShowResultsLost(HWND owner) {
    MessageBox(owner, Fill(IDS_SCORES_LOST, ProfilePath(SETTINGS_FILE), SaveFailureReason()).c_str(), "Floxar", MB_OK | MB_ICONEXCLAMATION);
}

// Needs no window, so it also serves when none is left. The wording follows the count: 1 gives "1
// new high score ... it is lost", 3 gives "3 new high scores ... they are lost".
void PrintResultsLost() {
    const int count = UnsavedResults();
    std::fprintf(stderr, "floxar: %d new high score%s could not be saved in %s: %s; %s lost\n", count, count == 1 ? "" : "s",
                 ProfilePath(SETTINGS_FILE).c_str(), SaveFailureReason().c_str(), count == 1 ? "it is" : "they are");
}

// The last button is never asked: its id is the answer whenever none before it is checked, even if
// it is not checked either.
int FirstCheckedButton(HWND dialog, int first, int last) {
    for (int id = first; id < last; ++id)
        if (IsDlgButtonChecked(dialog, id)) return id;
    return last;
}

void EnableToneButtons(HWND dialog, BOOL enable) {
    EnableWindow(GetDlgItem(dialog, ITEM_HIGH_TONE), enable);
    EnableWindow(GetDlgItem(dialog, ITEM_NORMAL_TONE), enable);
}

BOOL AboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        CenterWindow(dialog);
        return TRUE;
    }
    // Esc reaches a dialog as IDCANCEL, so it closes this one just as OK does.
    if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

BOOL GameOverDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        CenterWindow(dialog);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    if (wParam == IDCANCEL) {  // Exit, Esc or Close
        // Posted rather than sent, so the main window acts on it only after this procedure has
        // ended the dialog and returned.
        PostMessage(shell.mainWindow, WM_COMMAND, CMD_EXIT, 0);
        EndDialog(dialog, 0);
    } else {
        // Whatever other command arrives ends the dialog with 1, the result that does not ask for
        // an exit.
        EndDialog(dialog, 1);
    }
    return TRUE;
}

// The controls are filled from the game's state once, at the start, and only OK writes them back.
// Clicks in between change nothing but the dialog itself, so Cancel has nothing to undo.
BOOL SettingsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        CenterWindow(dialog);
        CheckDlgButton(dialog, ITEM_MUSIC, (game.soundFlags & SOUND_MUSIC) ? 1 : 0);
        CheckDlgButton(dialog, ITEM_EFFECT, (game.soundFlags & SOUND_EFFECTS) ? 1 : 0);
        CheckDlgButton(dialog, ITEM_AUTO_CURSOR, game.autoCursor ? 1 : 0);
        CheckRadioButton(dialog, ITEM_HIGH_TONE, ITEM_NORMAL_TONE, (game.soundFlags & SOUND_HIGH_TONE) ? ITEM_HIGH_TONE : ITEM_NORMAL_TONE);
        // Only 0 grays the tone: a stored 4 (high tone, nothing playing) leaves it usable.
        if (game.soundFlags == 0) EnableToneButtons(dialog, FALSE);
        SetFocus(GetDlgItem(dialog, ITEM_MUSIC));
        // FALSE because the focus has just been set here; TRUE would let the dialog manager put it
        // on its own choice of control.
        return FALSE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (wParam) {
        case ITEM_MUSIC:
        case ITEM_EFFECT:
            // The tone's choice survives while it is grayed.
            if (IsDlgButtonChecked(dialog, static_cast<int>(wParam))) EnableToneButtons(dialog, TRUE);
            // Both boxes must be off to gray the tone: clearing Music while Effect is still
            // checked leaves it usable.
            if (!IsDlgButtonChecked(dialog, ITEM_MUSIC) && !IsDlgButtonChecked(dialog, ITEM_EFFECT)) EnableToneButtons(dialog, FALSE);
            return TRUE;
        case ITEM_SETTINGS_HELP:
            WinHelp(shell.mainWindow, shell.helpPath.c_str(), HELP_CONTEXT, TOPIC_SETTINGS);
            return TRUE;
        case IDOK: {
            game.soundFlags = 0;
            const word autoCursor = IsDlgButtonChecked(dialog, ITEM_AUTO_CURSOR) ? 1 : 0;
            // Saved only when it differs, unlike the sound, which goes to SaveSound on every OK.
            if (autoCursor != game.autoCursor) {
                game.autoCursor = autoCursor;
                SaveAutoCursor();
            }
            uword flags = 0;
            if (IsDlgButtonChecked(dialog, ITEM_MUSIC)) flags |= SOUND_MUSIC;
            if (IsDlgButtonChecked(dialog, ITEM_EFFECT)) flags |= SOUND_EFFECTS;
            // The tone is read even while grayed, so with both boxes off and the high tone chosen
            // the flags are 4 and not 0, and the choice is there when the dialog next opens.
            if (FirstCheckedButton(dialog, ITEM_HIGH_TONE, ITEM_NORMAL_TONE) == ITEM_HIGH_TONE) flags |= SOUND_HIGH_TONE;
            game.soundFlags = flags;
            SaveSound();
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 2);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL HallOfFameDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        CenterWindow(dialog);
        // Row k uses three ids: for k = 2 they are 103, 113 and 123. The bases lie 10 apart, so
        // more than 10 rows would make the score ids run into the stage ids.
        for (int k = 0; k < HIGH_SCORE_ENTRIES; ++k) {
            char number[8];
            wsprintf(number, sizeof number, "%u", game.highScores[k]);
            SetDlgItemText(dialog, ITEM_FIRST_SCORE + k, number);
            // Stages are stored counting from 0 and shown counting from 1: a stored 4 appears as
            // 5.
            wsprintf(number, sizeof number, "%u", static_cast<uword>(game.highStages[k] + 1));
            SetDlgItemText(dialog, ITEM_FIRST_STAGE + k, number);
            SetDlgItemText(dialog, ITEM_FIRST_NAME + k, game.highNames[k]);
        }
        SetFocus(GetDlgItem(dialog, IDOK));
        return FALSE;
    }
    // Only OK ends it: Esc and Close do nothing.
    if (msg == WM_COMMAND && wParam == IDOK) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

// The count passed includes the terminating null, so enteredName must hold 255 bytes and a longer
// text is cut to 254 characters.
void TakeEnteredName(HWND dialog) { GetDlgItemText(dialog, ITEM_NAME_FIELD, shell.enteredName, NAME_LENGTH + 1); }

BOOL NameEntryDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        CenterWindow(dialog);
        // Keeps the handle where code outside this procedure can reach the dialog while it is
        // open.
        shell.nameDialog = dialog;
        return TRUE;
    }
    // Only OK or Enter ends it, and always takes the field's text, empty or not.
    if (msg == WM_COMMAND && wParam == IDOK) {
        // Read before the dialog is ended, while its field still exists.
        TakeEnteredName(dialog);
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}
