#pragma once

#include "platform/win.h"

constexpr int TEXT_BUFFER_SIZE = 256;

void CenterWindow(HWND w);
char* LoadText(char* buffer, int stringNumber);  // buffer of TEXT_BUFFER_SIZE bytes
int ShowMessage(HWND owner, int stringNumber, UINT boxStyle);
int FirstCheckedButton(HWND dialog, int first, int last);
void EnableToneButtons(HWND dialog, BOOL enable);

BOOL AboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GameOverDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SettingsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL HallOfFameDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL NameEntryDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
