// A main window of our own for the tests of the game as the shell runs it:
// the game's commands and timers reach the shell's play and through it the
// rules, the status fields count their refresh notices, the Game menu is a
// real menu, and every cursor request, modal window and posted command is
// written to one log. Boards are laid as the rules' tests lay them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../rules/rules_fixture.h"
#include "platform/win.h"
#include "rules/game_state.h"
#include "shell/shell_state.h"

struct PlayTest : ::testing::Test {
    static std::vector<std::string> log;  // "cursor", "command:N", "modal:N", "messagebox"
    static int scoreRefreshes, highScoreRefreshes;
    static std::function<void()> onCursor;  // runs inside each WM_SETCURSOR

    void SetUp() override;
    void TearDown() override;

    // Puts the mouse over client point (x, y) of the main window, as a player's move would.
    void MoveMouseTo(int x, int y);
    // Handles everything posted so far.
    void HandlePosted();
    void Ticks(int n);
    std::vector<std::pair<UINT, UINT>> Timers() const;
    std::string PauseItemText() const;
    bool NewItemGrayed() const;
    int Count(const std::string& entry) const;
    // Pixels of `colour` (0x00RRGGBB) in square (col, row) of the main window.
    int PixelsOfColour(int col, int row, std::uint32_t colour) const;
};
