// Command numbers of the main window and its controls, and the other numbers
// the resources and the shell must agree on.
#pragma once

enum Command : unsigned {
    ID_ACCEL_BUTTON = 6,
    CMD_NEW = 100,
    CMD_PAUSE = 101,
    CMD_RESUME = 102,
    CMD_ACCEL = 103,
    CMD_EXIT = 104,
    CMD_SETTINGS = 110,
    CMD_HIGH_SCORES = 111,
    CMD_COLOUR_MARKS = 112,
    CMD_VOLUME_MUTE = 113,  // the Volume submenu: Mute, 25, 50, 75 and 100 per cent
    CMD_VOLUME_25 = 114,
    CMD_VOLUME_50 = 115,
    CMD_VOLUME_75 = 116,
    CMD_VOLUME_100 = 117,
    CMD_MUTE_TOGGLE = 118,  // Ctrl+M
    CMD_PAUSE_TOGGLE = 119,  // the Pause key and a pad's B and Start
    CMD_HELP_INDEX = 120,
    CMD_HELP_PLAY = 121,
    CMD_HELP_COMMANDS = 122,
    CMD_ABOUT = 124,
    CMD_STAGE_START = 140,
    CMD_SETUP_DONE = 142,
    FIELD_REFRESH = 170,  // to the status fields themselves
};

// Window class atoms.
enum ClassAtom : unsigned short {
    ATOM_FIELD = 500,
    ATOM_MAIN = 501,
    ATOM_PANEL = 502,
    ATOM_NEXT = 503,
};

// Resource numbers.
enum ResourceId : int {
    IDR_MENU = 200,
    IDI_FLOXAR = 201,
    IDR_ACCELERATORS = 202,
    IDD_ABOUT = 203,
    IDD_GAME_OVER = 204,
    IDD_SETTINGS = 206,
    IDD_HALL_OF_FAME = 207,
    IDD_NAME_ENTRY = 208,
    IDC_RING = 210,
    IDC_NO_ENTRY = 211,
    IDS_NO_SOUND = 906,
    IDS_PAUSE = 907,
    IDS_RESUME = 908,
    IDS_NO_TIMER = 912,
    IDS_STAGE_CLEARED = 913,
    IDS_SCORES_NOT_SAVED = 920,  // %s: the reason
    IDS_SCORES_LOST = 921,       // %s: the file, %s: the reason
    // Why a save failed, in the player's words, one for each kind of failure.
    IDS_SAVE_FAILED_OTHER = 930,
    IDS_SAVE_FAILED_UNREADABLE,
    IDS_SAVE_FAILED_LOCKED,
    IDS_SAVE_FAILED_DISK_FULL,
    IDS_SAVE_FAILED_SIZE_LIMIT,
    IDS_SAVE_FAILED_READ_ONLY_FILE,
    IDS_SAVE_FAILED_READ_ONLY_DISK,
    IDS_SAVE_FAILED_NO_PERMISSION,
    IDS_SAVE_FAILED_NO_FOLDER,
};

// Pictures 24..29: the frame round the board.
enum FramePicture : int {
    PICTURE_BAND_ACROSS = 24,  // the top and bottom bands
    PICTURE_BAND_DOWN = 25,    // the left and right bands, and the Next window's sides
    PICTURE_CORNER_TOP_LEFT = 26,
    PICTURE_CORNER_BOTTOM_LEFT = 27,
    PICTURE_CORNER_TOP_RIGHT = 28,
    PICTURE_CORNER_BOTTOM_RIGHT = 29,
};

// Item ids of the dialogs' controls.
enum DialogItem : int {
    ITEM_MUSIC = 101,  // Settings
    ITEM_EFFECT = 102,
    ITEM_AUTO_CURSOR = 103,
    ITEM_HIGH_TONE = 106,
    ITEM_NORMAL_TONE = 107,
    ITEM_SETTINGS_HELP = 802,
    ITEM_FIRST_SCORE = 101,  // Hall of Fame: row k's score, stage and name are these + k
    ITEM_FIRST_STAGE = 111,
    ITEM_FIRST_NAME = 121,
    ITEM_NAME_FIELD = 101,  // Name entry
};

// Context numbers of the help topics the program asks for.
enum HelpTopic : int {
    TOPIC_HOW_TO_PLAY = 10,
    TOPIC_COMMANDS = 15,
    TOPIC_GAME_MENU = 16,
    TOPIC_OPTION_MENU = 17,
    TOPIC_SETTINGS = 18,
};
