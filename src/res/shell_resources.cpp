// The shell's resources: the menu, the accelerator table, the five dialog
// templates and the string table, registered with the window system.
#include "platform/win.h"
#include "res/resources.h"
#include "shell/commands.h"

namespace {

// Menu 200. All items start enabled; Pause and Resume take turns in one item.
const MENUITEMTEMPLATE mainMenu[] = {
    {MF_POPUP, 0, "&Game"},
    {0, CMD_NEW, "&New\t^N"},
    {0, CMD_PAUSE, "&Pause\tEsc"},
    {0, CMD_ACCEL, "&Accel\tA"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, CMD_EXIT, "E&xit"},
    {MF_POPUP, 0, "&Option"},
    {0, CMD_SETTINGS, "&Settings..."},
    {0, CMD_HIGH_SCORES, "&High Score..."},
    {MF_SEPARATOR, 0, nullptr},
    {0, CMD_COLOUR_MARKS, "Colour &Marks"},
    {MF_POPUP | MF_END, 0, "&Volume"},
    {0, CMD_VOLUME_MUTE, "&Mute\tCtrl+M"},
    {0, CMD_VOLUME_25, "&25 %"},
    {0, CMD_VOLUME_50, "&50 %"},
    {0, CMD_VOLUME_75, "&75 %"},
    {MF_END, CMD_VOLUME_100, "&100 %"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {0, CMD_HELP_INDEX, "&Index"},
    {0, CMD_HELP_PLAY, "&How to Play"},
    {0, CMD_HELP_COMMANDS, "&Commands"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, CMD_ABOUT, "&About Floxar..."},
};

// Accelerator table 202: Ctrl+N, Ctrl+P and Ctrl+A are character codes.
const ACCEL accelerators[] = {
    {0, 14, CMD_NEW},
    {0, 16, CMD_PAUSE},
    {0, 1, CMD_ACCEL},
    {FVIRTKEY, 'A', CMD_ACCEL},
    {FVIRTKEY, VK_ESCAPE, CMD_PAUSE},
    {FVIRTKEY, VK_SPACE, CMD_RESUME},
    {FVIRTKEY | FCONTROL, 'M', CMD_MUTE_TOGGLE},
    {FVIRTKEY, VK_PAUSE, CMD_PAUSE_TOGGLE},
};

// About uses this frame as it is, and the other four dialogs take it through DIALOG_POPUP, so a
// change here reaches all five.
constexpr DWORD DIALOG_FRAME = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD DIALOG_POPUP = WS_POPUP | DIALOG_FRAME;
constexpr DWORD PUSH = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD DEFAULT_PUSH = BS_DEFPUSHBUTTON | WS_TABSTOP;
// An AUTO box flips its own tick when clicked, so no dialog code has to toggle it.
constexpr DWORD CHECK = BS_AUTOCHECKBOX | WS_TABSTOP;
// For labels, icons and group boxes that need no ID of their own. Many items share it, so a lookup
// by ID cannot tell them apart; an item the program must read or change needs a real ID.
constexpr int NONE = -1;
constexpr const char* HELV = "Helv";
// Windows reads a name made of # and decimal digits as a numeric resource ID, so this means icon
// 201, which RegisterCursorsAndIcon provides. The number is spelled out here, so both have to
// change together.
#define ICON_201 "#201"

// The last four numbers of an item are x, y, width and height in dialog units: OK starts at 160
// and is 40 wide, so it ends at 200 of the dialog's 212.
const DLGITEMTEMPLATE aboutItems[] = {
    {WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON, 160, 12, 40, 14},
    {WC_STATIC, "Floxar", NONE, SS_LEFT, 48, 8, 92, 8},
    {WC_STATIC, "Version 1.00E", NONE, SS_LEFT, 48, 20, 92, 8},
    {WC_STATIC, "Kavrel", NONE, SS_LEFT, 48, 32, 120, 8},
    {WC_STATIC, ICON_201, NONE, SS_ICON, 12, 12, 18, 20},
};

// Exit carries IDCANCEL, the ID Windows also sends for the Esc key, so Esc counts as Exit here and
// not as a way back to the finished game.
const DLGITEMTEMPLATE gameOverItems[] = {
    {WC_STATIC, "Game Over", NONE, SS_LEFTNOWORDWRAP, 48, 12, 60, 8},
    {WC_BUTTON, "&Start", IDOK, DEFAULT_PUSH, 116, 8, 40, 14},
    {WC_BUTTON, "E&xit", IDCANCEL, PUSH, 116, 28, 40, 14},
    {WC_STATIC, ICON_201, NONE, SS_ICON, 12, 12, 18, 20},
};

// Item order matters: Tab follows it, and a group runs from one WS_GROUP item to the next. The
// flag on High starts a new group, in which the two automatic radio buttons switch each other off.
const DLGITEMTEMPLATE settingsItems[] = {
    {WC_BUTTON, "Sound", NONE, BS_GROUPBOX, 12, 8, 48, 40},
    {WC_BUTTON, "&Music", ITEM_MUSIC, CHECK | WS_GROUP, 16, 20, 36, 12},
    {WC_BUTTON, "&Effect", ITEM_EFFECT, CHECK, 16, 32, 36, 12},
    {WC_BUTTON, "Tone", NONE, BS_GROUPBOX, 72, 8, 48, 40},
    {WC_BUTTON, "H&igh", ITEM_HIGH_TONE, BS_AUTORADIOBUTTON | WS_GROUP, 76, 20, 40, 12},
    {WC_BUTTON, "&Normal", ITEM_NORMAL_TONE, BS_AUTORADIOBUTTON, 76, 32, 40, 12},
    {WC_BUTTON, "&Auto Mouse Cursor", ITEM_AUTO_CURSOR, CHECK, 16, 52, 104, 12},
    {WC_BUTTON, "OK", IDOK, DEFAULT_PUSH, 136, 8, 40, 14},
    {WC_BUTTON, "Cancel", IDCANCEL, PUSH, 136, 28, 40, 14},
    {WC_BUTTON, "&Help", ITEM_SETTINGS_HELP, PUSH, 136, 52, 40, 14},
};

// Row k of the Hall of Fame: place, score, stage and name.
#define HALL_ROW(k)                                                                      \
    {WC_STATIC, #k ".", NONE, SS_LEFT, 24, 32 + 12 * ((k) - 1), 16, 8},                 \
    {WC_STATIC, "0", ITEM_FIRST_SCORE + (k) - 1, SS_RIGHT, 36, 32 + 12 * ((k) - 1), 28, 8},              \
    {WC_STATIC, "1", ITEM_FIRST_STAGE + (k) - 1, SS_RIGHT, 76, 32 + 12 * ((k) - 1), 16, 8},              \
    {WC_STATIC, "", ITEM_FIRST_NAME + (k) - 1, SS_LEFTNOWORDWRAP, 108, 32 + 12 * ((k) - 1), 84, 8}

// The columns line up by their right edges: the Score heading and the scores both end at 36 + 28 =
// 64, Stage at 68 + 24 = 92 and its numbers at 76 + 16 = 92. Row 5 sits at 32 + 12 * 4 = 80 and
// ends at 88, inside the box that ends at 96. Row k adds k - 1 to each first ID, so the score,
// stage and name IDs each need five consecutive values that nothing else in the dialog uses.
const DLGITEMTEMPLATE hallOfFameItems[] = {
    {WC_BUTTON, "Hall of Fame", NONE, BS_GROUPBOX, 12, 8, 184, 88},
    {WC_STATIC, "Score", NONE, SS_RIGHT, 36, 20, 28, 8},
    {WC_STATIC, "Stage", NONE, SS_RIGHT, 68, 20, 24, 8},
    {WC_STATIC, "Name", NONE, SS_LEFT, 108, 20, 28, 8},
    HALL_ROW(1),
    HALL_ROW(2),
    HALL_ROW(3),
    HALL_ROW(4),
    HALL_ROW(5),
    {WC_BUTTON, "OK", IDOK, DEFAULT_PUSH, 208, 12, 40, 14},
};
#undef HALL_ROW

// The edit field comes first although it is drawn below the text, which makes it the first tab
// stop. ES_AUTOHSCROLL lets a name run on past the visible width, so the field's size does not
// limit its length.
const DLGITEMTEMPLATE nameEntryItems[] = {
    {WC_EDIT, "", ITEM_NAME_FIELD, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 12, 28, 120, 12},
    {WC_STATIC, "Congratulations!  You score is in the top five.  Please enter your name:", NONE, SS_LEFT, 12, 8, 128, 20},
    {WC_BUTTON, "OK", IDOK, DEFAULT_PUSH, 148, 8, 40, 14},
};

// The templates' own positions do not matter: every dialog centres itself.
const DLGTEMPLATE aboutDialog = {DIALOG_FRAME, 0, 0, 212, 101, "About Floxar", HELV, 8, aboutItems};
// Width and height must enclose the items: here the buttons end at 116 + 40 = 156 of 165 and 28 +
// 14 = 42 of 49. Dialog units scale with the font, so changing HELV or its size 8 resizes the
// whole dialog.
const DLGTEMPLATE gameOverDialog = {DIALOG_POPUP, 0, 0, 165, 49, "Floxar", HELV, 8, gameOverItems};
const DLGTEMPLATE settingsDialog = {DIALOG_POPUP, 0, 0, 186, 75, "Floxar", HELV, 8, settingsItems};
const DLGTEMPLATE hallOfFameDialog = {DIALOG_POPUP, 0, 0, 258, 106, "Floxar", HELV, 8, hallOfFameItems};
const DLGTEMPLATE nameEntryDialog = {DIALOG_POPUP, 0, 0, 200, 50, "Floxar", HELV, 8, nameEntryItems};

}  // namespace

// Ties each table above to the ID by which the program asks for it. The tables have static
// storage, so they stay valid for the whole run.
void RegisterShellResources() {
    // The menu is one flat list: MF_POPUP opens a submenu and MF_END marks the last entry of its
    // level. Volume has both, so after its own last item, 100 %, the Option menu is closed as
    // well.
    RegisterMenuResource(IDR_MENU, mainMenu);
    RegisterAcceleratorResource(IDR_ACCELERATORS, accelerators);

    RegisterDialogResource(IDD_ABOUT, aboutDialog);
    RegisterDialogResource(IDD_GAME_OVER, gameOverDialog);
    RegisterDialogResource(IDD_SETTINGS, settingsDialog);
    RegisterDialogResource(IDD_HALL_OF_FAME, hallOfFameDialog);
    RegisterDialogResource(IDD_NAME_ENTRY, nameEntryDialog);

    RegisterStringResource(IDS_NO_SOUND, "Cannot open Sound!");
    // Same text as the Pause item in mainMenu, tab and key name included; keep the two alike, or
    // the item's wording will differ once it has been switched to Resume and back.
    RegisterStringResource(IDS_PAUSE, "&Pause\tEsc");
    RegisterStringResource(IDS_RESUME, "&Resume\tSpace");
    RegisterStringResource(IDS_NO_TIMER, "Cannot use a system timer!");
    RegisterStringResource(IDS_STAGE_CLEARED, "Stage cleared!\nAre you ready for the next stage?");
    // The %s takes one of the reasons below. They are fragments without a full stop because the
    // sentence supplies it, as in "Cannot save the high scores: the disk is full."
    RegisterStringResource(IDS_SCORES_NOT_SAVED, "Cannot save the high scores: %s.\nThey are kept, and saved as soon as that can be done.");
    // Two %s, the place first and the reason second; a translation or rewording has to keep that
    // order.
    RegisterStringResource(IDS_SCORES_LOST, "The new high scores could not be saved in %s: %s.\nOK tries once more; if that fails too, they are lost.");
    RegisterStringResource(IDS_SAVE_FAILED_OTHER, "Kavrel.ini cannot be written");
    RegisterStringResource(IDS_SAVE_FAILED_UNREADABLE, "Kavrel.ini cannot be read");
    RegisterStringResource(IDS_SAVE_FAILED_LOCKED, "another copy of the game holds Kavrel.ini");
    RegisterStringResource(IDS_SAVE_FAILED_DISK_FULL, "the disk is full");
    RegisterStringResource(IDS_SAVE_FAILED_SIZE_LIMIT, "a limit on the size of files stops it");
    RegisterStringResource(IDS_SAVE_FAILED_READ_ONLY_FILE, "Kavrel.ini is read-only");
    RegisterStringResource(IDS_SAVE_FAILED_READ_ONLY_DISK, "the disk is read-only");
    RegisterStringResource(IDS_SAVE_FAILED_NO_PERMISSION, "the folder of Kavrel.ini may not be written to");
    RegisterStringResource(IDS_SAVE_FAILED_NO_FOLDER, "the folder of Kavrel.ini is missing");
}
