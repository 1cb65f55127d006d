// Whole boards compared with the pictures kept in tests/draw/golden/: one
// set up by hand in the middle of a game, one from a scripted run of the real
// program. Regenerate them only on purpose, after looking at them:
//   FLOXAR_REGENERATE_GOLDEN=1 build/tests/floxar_draw_tests --gtest_filter='Golden*'
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "draw/board_painting.h"
#include "../png_pixels.h"
#include "draw_fixture.h"
#include "platform/backend/headless/png_file.h"
#include "shell/player_options.h"

namespace {

void Put(int c, int r, int piece, uword marks = 0) { game.board[c][r] = {static_cast<word>(piece), marks}; }

// Red runs across through a Cross that yellow has run down through; blue has
// reached its Finish through its Pass; green has spilled out of a bend.
void MidGameBoard() {
    ResetGame();
    const uword red = MARK_FILLED | 1, yellow = MARK_FILLED | 3, blue = MARK_FILLED | 0, green = MARK_FILLED | 2;
    Put(0, 3, PIECE_START + 1, red);
    Put(1, 3, PIECE_HORIZONTAL, red);
    Put(2, 3, PIECE_HORIZONTAL, red);
    Put(3, 3, PIECE_CROSS, MARK_FILLED | MARK_CROSS_H | MARK_CROSS_V | 1 | (3 << 2));
    Put(4, 3, PIECE_HORIZONTAL, red);
    Put(5, 3, PIECE_HORIZONTAL);
    Put(13, 3, PIECE_FINISH + 1);
    game.flows[1] = {5, 3, 0, 3, 0, 0, DIR_RIGHT, 0};

    Put(1, 0, PIECE_START + 3, yellow);
    Put(2, 0, PIECE_HORIZONTAL, yellow);
    Put(3, 0, PIECE_CURVE_LEFT_DOWN, yellow);
    Put(3, 1, PIECE_VERTICAL, yellow);
    Put(3, 2, PIECE_VERTICAL, yellow);
    Put(3, 4, PIECE_VERTICAL, yellow);
    Put(3, 5, PIECE_CURVE_RIGHT_UP);
    Put(6, 5, PIECE_FINISH + 3);
    game.flows[3] = {3, 5, 1, 0, 0, 0, DIR_DOWN, 0};

    Put(6, 1, PIECE_START + 0, blue);
    Put(7, 1, PIECE_PASS + 0, blue);
    Put(8, 1, PIECE_HORIZONTAL, blue);
    Put(9, 1, PIECE_FINISH + 0, blue);

    Put(9, 5, PIECE_START + 2, green);
    Put(10, 5, PIECE_HORIZONTAL, green);
    Put(11, 5, PIECE_CURVE_LEFT_DOWN, green);
    Put(14, 7, PIECE_FINISH + 2);
    game.flows[2] = {11, 6, 9, 5, 0, 0, DIR_DOWN, 4};

    Put(5, 0, PIECE_BLOCK_A);
    Put(12, 2, PIECE_BLOCK_B);
    Put(1, 6, PIECE_BLOCK_C);
    Put(7, 7, PIECE_BLOCK_A);
    Put(10, 3, PIECE_VERTICAL);
    Put(6, 6, PIECE_CURVE_RIGHT_DOWN);
    Put(8, 4, PIECE_CROSS);
    game.cellProgress = 20;
}

TEST(GoldenBoard, AMidGameBoardLooksAsItDid) {
    LoadPictures();
    MidGameBoard();
    Canvas canvas(504, 280);
    PaintBoardArea(canvas.dc, {0, 0, 504, 280});

    const std::string golden = std::string(FLOXAR_SOURCE_DIR) + "/tests/draw/golden/mid_game_board.png";
    if (std::getenv("FLOXAR_REGENERATE_GOLDEN")) {
        ASSERT_TRUE(script::WritePng(golden, canvas.Surface()));
        GTEST_SKIP() << "regenerated " << golden;
    }
    int width = 0;
    const std::vector<std::uint32_t> want = ReadPng(golden, &width);
    ASSERT_FALSE(want.empty()) << "no golden picture at " << golden;
    if (width != 504 || canvas.Surface().pixels != want) {
        const std::string fresh = std::string(FLOXAR_BINARY_DIR) + "/mid_game_board.png";
        script::WritePng(fresh, canvas.Surface());
        ADD_FAILURE() << "the board differs from " << golden << "; see " << fresh;
    }
}

// With colour marks on, the same board carries each liquid's letter in black in
// its full pipes and nothing else changes; with them off it is the golden one
// above. The picture is left in the build directory to be looked at.
TEST(GoldenBoard, ColourMarksLetterEachLiquidInItsPipes) {
    LoadPictures();
    MidGameBoard();
    Canvas plain(504, 280);
    PaintBoardArea(plain.dc, {0, 0, 504, 280});
    options.colourMarks = true;
    Canvas marked(504, 280);
    PaintBoardArea(marked.dc, {0, 0, 504, 280});
    options.colourMarks = false;
    script::WritePng(std::string(FLOXAR_BINARY_DIR) + "/colour_marks_on.png", marked.Surface());
    script::WritePng(std::string(FLOXAR_BINARY_DIR) + "/colour_marks_off.png", plain.Surface());

    // Each full pipe square and the letter it shows; the top-left of a 5 x 7 letter.
    struct Mark {
        int column, row;
        char letter;
        int x, y;
    };
    const Mark marks[] = {
        {1, 3, 'R', 13, 12}, {2, 3, 'R', 13, 12}, {4, 3, 'R', 13, 12}, {3, 3, 'R', 13, 12},  // Cross: the across liquid
        {2, 0, 'Y', 13, 12}, {3, 0, 'Y', 11, 14}, {3, 1, 'Y', 13, 12}, {3, 2, 'Y', 13, 12}, {3, 4, 'Y', 13, 12},
        {8, 1, 'B', 13, 12}, {10, 5, 'G', 13, 12}, {11, 5, 'G', 11, 14},
    };
    // The letters' middle columns: B, R and G have ink at (0, 3); Y has none there but at (2, 3).
    std::set<std::pair<int, int>> letterPixels;
    for (const Mark& m : marks) {
        const int left = 12 + 32 * m.column + m.x, top = 12 + 32 * m.row + m.y;
        const int x = m.letter == 'Y' ? 2 : 0;
        EXPECT_EQ(marked.At(left + x, top + 3), 0u) << m.letter << " at " << m.column << "," << m.row;
        EXPECT_NE(plain.At(left + x, top + 3), 0u) << "the liquid itself is not black";
        for (int y = 0; y < 7; ++y)
            for (int dx = 0; dx < 5; ++dx) letterPixels.insert({left + dx, top + y});
    }
    int elsewhere = 0;
    for (int y = 0; y < 280; ++y)
        for (int x = 0; x < 504; ++x)
            if (marked.At(x, y) != plain.At(x, y) && (!letterPixels.count({x, y}) || marked.At(x, y) != 0u)) ++elsewhere;
    EXPECT_EQ(elsewhere, 0) << "only black letter pixels inside the marked squares differ";
}

// The main window's client area after a scripted game: the liquid has run
// through a Cross both ways and spilled. The program runs with a settings
// directory of its own, so the high scores on this machine play no part.
TEST(GoldenBoard, AScriptedGameThroughACrossBothWaysIntoASpill) {
    namespace fs = std::filesystem;
    const std::string program = std::string(FLOXAR_BINARY_DIR) + "/floxar";
    ASSERT_TRUE(fs::exists(program)) << "build the program first: " << program;
    const std::string golden = std::string(FLOXAR_SOURCE_DIR) + "/tests/draw/golden/cross_and_spill";
    const fs::path work = fs::path(::testing::TempDir()) / ("floxar_golden_run_" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string shot = (work / "main.png").string();

    std::ifstream in(golden + ".script");
    std::stringstream script;
    script << in.rdbuf() << "screenshot " << shot << " main\nquit\n";
    const std::string scriptPath = (work / "run.script").string();
    std::ofstream(scriptPath) << script.str();
    const std::string command = "XDG_CONFIG_HOME='" + work.string() + "' '" + program + "' --headless --script '" + scriptPath + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    if (std::getenv("FLOXAR_REGENERATE_GOLDEN")) {
        fs::copy_file(shot, golden + ".png", fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "regenerated " << golden << ".png";
    }
    int width = 0, goldenWidth = 0;
    const std::vector<std::uint32_t> got = ReadPng(shot, &width);
    const std::vector<std::uint32_t> want = ReadPng(golden + ".png", &goldenWidth);
    ASSERT_FALSE(want.empty()) << "no golden picture at " << golden << ".png";
    EXPECT_TRUE(width == goldenWidth && got == want) << "the run differs from " << golden << ".png; see " << shot;
}

}  // namespace
