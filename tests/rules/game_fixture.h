// A main window of our own for the rules' scenario tests: the game's commands
// and timers reach the real rule operations, the status fields count their
// refresh notices, the Game menu is a real menu, and every cursor request,
// modal window and posted command is written to one log.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rules/game_state.h"
#include "shell/shell_state.h"

// Pieces drawn as characters, one row of the board a line (missing squares are empty):
//   .  empty        -  horizontal   |  vertical     +  Cross        #  Block
//   J  left-up      7  left-down    L  right-up     r  right-down
//   S s  Start of blue, red     F f  Finish of blue, red     P p  Pass of blue, red
//   T t  Start of green, yellow (for four-liquid boards)
void LayBoard(const std::vector<std::string>& rows);

struct RulesTest : ::testing::Test {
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
