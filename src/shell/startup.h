#pragma once

#include "platform/win.h"

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPCSTR commandLine, int showCommand);
BOOL InitApplication(HINSTANCE instance, HINSTANCE previousInstance, int showCommand);
void FindModuleDirectory();
void RunDialog(DLGPROC dialogProcedure, int templateNumber);
