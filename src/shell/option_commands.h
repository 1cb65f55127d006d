// The Option-menu items this version adds: colour marks and the volume.
#pragma once

#include "platform/win.h"

// Puts the menu's check marks in line with the options.
void CheckOptionItems(HWND w);

// Carries out an added command; false for any other command.
bool OnOptionCommand(HWND w, UINT command);

// Whether a command is one of the added Option-menu items.
bool IsOptionItem(UINT command);

// The sound device is held only with sound on in the settings and not muted.
bool SoundDeviceWanted();
