#pragma once

#include <string>

#include "platform/win.h"

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPCSTR commandLine, int showCommand);
BOOL InitApplication(HINSTANCE instance, HINSTANCE previousInstance, int showCommand);
void FindModuleDirectory();
// The help file: beside the program (a build tree, a portable copy), else in the
// data folder of an installed game, found from the program's own place (an
// install moved elsewhere, `cmake --install --prefix`) or at the absolute path
// the build was configured with. When none is there, the configured path: the
// one the message about a missing help file names. The browser's build, which
// installs nothing, looks beside the program only.
std::string FindHelpFile(const std::string& moduleDir);
void RunDialog(DLGPROC dialogProcedure, int templateNumber);
