// The shell's one record: window handles, loaded resources, status-line
// metrics, paths and the last entered name, shared by the shell and the
// drawing code.
#pragma once

#include <string>

#include "platform/win.h"

constexpr int PICTURE_COUNT = 29;
constexpr int ENTERED_NAME_SIZE = 256;
// The Next window's client area: the column of coming pieces.
constexpr int NEXT_CLIENT_WIDTH = 56;
constexpr int NEXT_CLIENT_HEIGHT = 160;

struct ShellState {
    HINSTANCE instance;
    HACCEL accelTable;
    HCURSOR ringCursor;
    HCURSOR noEntryCursor;
    HCURSOR arrowCursor;
    HCURSOR pieceCursors[9];  // 2..8 used
    HCURSOR waitCursor;

    HWND mainWindow;
    HWND stageField, highScoreField, scoreField, blankPanel, accelButton, nextWindow;

    HBITMAP bitmaps[PICTURE_COUNT + 1];  // 1..29 used
    HBITMAP saveUnderBitmap;

    short statusHeight;
    short stageFieldWidth, highScoreFieldWidth, scoreFieldWidth, accelButtonWidth;

    std::string moduleDir;  // ends in its separator; no length limit
    std::string helpPath;
    char enteredName[ENTERED_NAME_SIZE];
    // While the name of a new entry is asked for: the dialog and the entry's place.
    HWND nameDialog;
    int namePlace;
};

extern ShellState shell;
