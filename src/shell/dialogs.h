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
// Failed saves of the table of best results, told in the player's words: the
// first failure of a run in a message box, and what is still unsaved when the
// program ends in a message box (while there is a window to own it) and on
// standard error, both naming the file.
void ShowSaveFailed(HWND owner);
void ShowResultsLost(HWND owner);
void PrintResultsLost();

// Copies the name entry's field into enteredName, as its OK does.
void TakeEnteredName(HWND dialog);
