#include "shell/option_commands.h"

#include "shell/commands.h"
#include "shell/player_options.h"
#include "shell/settings_file.h"

PlayerOptions options;

void CheckOptionItems(HWND w) {
    HMENU menu = GetMenu(w);
    CheckMenuItem(menu, CMD_COLOUR_MARKS, MF_BYCOMMAND | (options.colourMarks ? MF_CHECKED : MF_UNCHECKED));
}

bool IsOptionItem(UINT command) { return command == CMD_COLOUR_MARKS; }

bool OnOptionCommand(HWND w, UINT command) {
    switch (command) {
        case CMD_COLOUR_MARKS:
            options.colourMarks = !options.colourMarks;
            SaveColourMarks();
            // The marks stand in the liquids already on the board, too.
            InvalidateRect(w, nullptr, FALSE);
            break;
        default: return false;
    }
    CheckOptionItems(w);
    return true;
}
