/*
 * Carries out the colour-mark and volume commands of the Option menu. A handled command changes
 * the shared options record, writes the new value to the settings file and then sets the menu's
 * check marks from that record. A volume change also reaches the sound driver and may open or
 * close the device.
 */
#include "shell/option_commands.h"

#include <algorithm>
#include <iterator>

#include "rules/game_state.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/player_options.h"
#include "shell/settings_file.h"

PlayerOptions options;

namespace {

constexpr struct {
    UINT command;
    int volume;
} kVolumeItems[] = {{CMD_VOLUME_MUTE, 0}, {CMD_VOLUME_25, 25}, {CMD_VOLUME_50, 50}, {CMD_VOLUME_75, 75}, {CMD_VOLUME_100, 100}};

// Muting closes the device as if sound were off; the level coming back
// opens it again, with the same message as on the focus if it cannot be had.
void SetVolume(HWND w, int volume) {
    // The old level tells whether the change crosses between silence and sound: 100 to 50 leaves
    // the device as it is, 50 to 0 closes it, 0 to 50 opens it.
    const int previous = options.volume;
    options.volume = volume;
    // Zero is not remembered, so toggling mute at 75 gives 0 and toggling again gives 75.
    if (volume > 0) options.unmutedVolume = volume;
    SetSoundVolume(volume);
    SaveVolume();
    if (!game.soundFlags || GetFocus() != w) return;
    if (volume == 0 && previous > 0) {
        CloseSound();
    } else if (volume > 0 && previous == 0 && OpenSound() < 1) {
        game.soundFlags = 0;
        ShowMessage(w, IDS_NO_SOUND, MB_OK | MB_ICONEXCLAMATION);
    }
}

}  // namespace

bool SoundDeviceWanted() { return game.soundFlags != 0 && options.volume > 0; }

void CheckOptionItems(HWND w) {
    HMENU menu = GetMenu(w);
    CheckMenuItem(menu, CMD_COLOUR_MARKS, MF_BYCOMMAND | (options.colourMarks ? MF_CHECKED : MF_UNCHECKED));
    for (const auto& item : kVolumeItems)
        CheckMenuItem(menu, item.command, MF_BYCOMMAND | (item.volume == options.volume ? MF_CHECKED : MF_UNCHECKED));
}

// A plain range test: it relies on the added commands being numbered without a gap for others
// between these two.
bool IsOptionItem(UINT command) { return command >= CMD_COLOUR_MARKS && command <= CMD_VOLUME_100; }

bool OnOptionCommand(HWND w, UINT command) {
    switch (command) {
        case CMD_COLOUR_MARKS:
            options.colourMarks = !options.colourMarks;
            SaveColourMarks();
            // The marks stand in the liquids already on the board, too.
            InvalidateRect(w, nullptr, FALSE);
            break;
        case CMD_MUTE_TOGGLE: SetVolume(w, options.volume > 0 ? 0 : options.unmutedVolume); break;
        default: {
            const auto* item = std::find_if(std::begin(kVolumeItems), std::end(kVolumeItems), [command](const auto& i) { return i.command == command; });
            // An unknown command leaves before the check marks are touched.
            if (item == std::end(kVolumeItems)) return false;
            SetVolume(w, item->volume);
            break;
        }
    }
    CheckOptionItems(w);
    return true;
}
