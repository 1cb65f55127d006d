// Playing by the keys: the arrows and Enter (or Space) must do what a click on
// the same square does, to the board, the queue, the score and the sound; the
// selector's frame shows on the board and goes when the mouse moves over it.

#include <cstdint>

#include "program_run.h"

namespace shell_test {
namespace {

// Seed 700000000: the Start piece of the first stage is at (3, 2).
const std::string kPlay = "time 700000000\nkey Enter\nwait 6000\n";

// The first arrow shows the selector on (7, 3); then one step a press.
std::string SelectorTo(int column, int row, int extra = 0) {
    std::string keys = "key Left\n";
    const int dx = column - 7, dy = row - 3;
    for (int i = 0; i < std::abs(dx) + extra; ++i) keys += dx < 0 ? "key Left\n" : "key Right\n";
    for (int i = 0; i < std::abs(dy) + extra; ++i) keys += dy < 0 ? "key Up\n" : "key Down\n";
    return keys;
}

std::string ClickOn(int column, int row) {
    return "click " + std::to_string(12 + 32 * column + 16) + " " + std::to_string(12 + 32 * row + 16) + "\n";
}

enum class Expect { Placed, Unchanged, Either };

struct DropCase {
    const char* name;
    std::string before;  // after the first stage has started
    int column, row;
    std::string keys;   // after SelectorTo
    std::string mouse;  // what the player of the mouse does instead
    Expect expect;
    long paused;
};

void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

// Horizontal pipes up to (4, 2) in front of the Start, and the liquid let in.
const std::string kPipeReached = "click 28 252\nwait 200\nclick 60 252\nwait 200\nclick 92 252\nwait 200\nclick 156 92\nwait 200\nkey A\nwait 400\n";

class KeyboardDrop : public ProgramRun, public ::testing::WithParamInterface<DropCase> {
protected:
    std::string RunOne(const std::string& name, const std::string& body) {
        const std::string path = dir + "/" + name + ".txt";
        WriteFile(path, kPlay + GetParam().before + "dump " + name + "_before.json\n" + body +
                            "wait 200\ndump " + name + ".json\nsound-log " + name + "_sound.txt\n");
        EXPECT_EQ(Wait(Start(path)), 0) << name;
        return Dump(name + ".json");
    }
};

TEST_P(KeyboardDrop, DoesWhatAClickOnTheSquareDoes) {
    const DropCase& c = GetParam();
    const std::string keys = RunOne("keys", SelectorTo(c.column, c.row, c.column == 0 || c.column == 14 ? 3 : 0) + c.keys);
    const std::string mouse = RunOne("mouse", c.mouse);
    for (const char* field : {"board", "queue", "score", "paused", "settingUp"})
        EXPECT_EQ(Value(keys, field), Value(mouse, field)) << field;
    EXPECT_EQ(ReadFile(dir + "/keys_sound.txt"), ReadFile(dir + "/mouse_sound.txt"));
    EXPECT_EQ(Number(keys, "paused"), c.paused);
    EXPECT_EQ(Value(keys, "selector"), "[" + std::to_string(c.column) + "," + std::to_string(c.row) + "]");

    const std::string before = Dump("keys_before.json");
    if (c.expect == Expect::Placed) {
        EXPECT_EQ(PieceAt(keys, c.column, c.row), Numbers(Value(before, "queue"))[0]) << "the head of the queue was dropped";
    } else if (c.expect == Expect::Unchanged) {
        EXPECT_EQ(Value(keys, "queue"), Value(before, "queue")) << "nothing was dropped";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardDrop,
    ::testing::Values(
        DropCase{"TopLeftCornerPastTheEdges", "", 0, 0, "key Enter\n", ClickOn(0, 0), Expect::Placed, 0},
        DropCase{"BottomRightCornerPastTheEdges", "", 14, 7, "key Enter\n", ClickOn(14, 7), Expect::Placed, 0},
        DropCase{"SpaceWhileRunning", "", 9, 1, "key Space\n", ClickOn(9, 1), Expect::Placed, 0},
        DropCase{"TheStartPiece", "", 3, 2, "key Enter\n", ClickOn(3, 2), Expect::Unchanged, 0},
        DropCase{"APipeTheLiquidReached", kPipeReached, 4, 2, "key Enter\n", ClickOn(4, 2), Expect::Unchanged, 0},
        DropCase{"DuringTheSetupFlight", "key Ctrl+N\nwait 60\n", 5, 5, "key Enter\n", ClickOn(5, 5), Expect::Either, 0},
        DropCase{"EnterWhilePausedResumesAndDrops", "key Esc\n", 8, 6, "key Enter\n", ClickOn(8, 6), Expect::Placed, 0},
        DropCase{"SpaceWhilePausedOnlyResumes", "key Esc\n", 8, 6, "key Space\n", "key Space\n", Expect::Unchanged, 0},
        DropCase{"ArrowsAloneDropNothing", "key Esc\n", 6, 2, "", "", Expect::Unchanged, 1}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

using Selector = ProgramRun;

TEST_F(Selector, FramesItsSquareAndGoesWhenTheMouseMovesOverTheBoard) {
    WriteFile(dir + "/shown.txt", kPlay + "key Up\nscreenshot shown.png main\ndump shown.json\nmove 300 200\n"
                                          "screenshot hidden.png main\ndump hidden.json\nkey Down\ndump again.json\n");
    WriteFile(dir + "/plain.txt", kPlay + "move 300 200\nscreenshot plain.png main\n");
    ASSERT_EQ(Wait(Start(dir + "/shown.txt")), 0);
    ASSERT_EQ(Wait(Start(dir + "/plain.txt")), 0);
    EXPECT_EQ(Value(Dump("shown.json"), "selector"), "[7,3]");
    EXPECT_EQ(Value(Dump("hidden.json"), "selector"), "null");
    EXPECT_EQ(Value(Dump("again.json"), "selector"), "[7,3]") << "shown again where it was";
    EXPECT_EQ(Value(Dump("again.json"), "mouseX"), "300") << "the keys never move the mouse";

    const std::vector<std::uint32_t> shown = ReadPng(dir + "/shown.png").pixels;
    const std::vector<std::uint32_t> plain = ReadPng(dir + "/plain.png").pixels;
    ASSERT_EQ(shown.size(), 504u * 304u);
    ASSERT_EQ(plain.size(), shown.size());
    EXPECT_TRUE(ReadPng(dir + "/hidden.png").pixels == plain) << "the square is painted back as it was";

    // Square (7, 3) starts at (236, 108): a two-pixel ring of black and white dots.
    int differing = 0;
    for (int y = 0; y < 304; ++y) {
        for (int x = 0; x < 504; ++x) {
            const std::uint32_t got = shown[y * 504 + x];
            const int sx = x - 236, sy = y - 108;
            const bool inSquare = sx >= 0 && sx < 32 && sy >= 0 && sy < 32;
            const bool ring = inSquare && (sx < 2 || sy < 2 || sx >= 30 || sy >= 30);
            if (ring) {
                EXPECT_EQ(got, (sx + sy) % 2 ? 0xFFFFFFu : 0x000000u) << sx << "," << sy;
            } else if (got != plain[y * 504 + x]) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0) << "only the ring is drawn";
}

// The fixed pieces of a new stage fly over the board while the selector is
// on and moving: none of them may carry its frame along or leave it behind.
TEST_F(Selector, StaysOutOfTheFlightAndComesBackAfterIt) {
    const std::string newStage = "key Ctrl+N\nwait 6000\n";
    std::string wander = "key Up\nkey Ctrl+N\n";
    for (int i = 0; i < 60; ++i) wander += i % 2 ? "wait 30\nkey Left\n" : "wait 30\nkey Right\n";
    WriteFile(dir + "/keys.txt", kPlay + wander + "wait 6000\ndump after.json\nscreenshot framed.png main\nmove 300 200\nscreenshot hidden.png main\n");
    WriteFile(dir + "/plain.txt", kPlay + newStage + "move 300 200\nscreenshot plain.png main\n");
    ASSERT_EQ(Wait(Start(dir + "/keys.txt")), 0);
    ASSERT_EQ(Wait(Start(dir + "/plain.txt")), 0);
    EXPECT_EQ(Value(Dump("after.json"), "selector"), "[7,3]");
    const std::vector<std::uint32_t> plain = ReadPng(dir + "/plain.png").pixels;
    ASSERT_FALSE(plain.empty());
    EXPECT_TRUE(ReadPng(dir + "/hidden.png").pixels == plain);
    EXPECT_EQ(ReadPng(dir + "/framed.png").pixels[108 * 504 + 236], 0x000000u) << "drawn again once the stage is set up";
}

// The Pause key (a pad's B and Start) pauses and resumes in turn, and with the
// selector showing it drops nothing, unlike Space.
TEST_F(Selector, PauseKeyPausesAndResumesInTurn) {
    WriteFile(dir + "/pause.txt", kPlay + SelectorTo(9, 1) + "dump before.json\nkey Pause\nwait 200\ndump paused.json\nkey Pause\nwait 200\ndump resumed.json\n");
    ASSERT_EQ(Wait(Start(dir + "/pause.txt")), 0);
    EXPECT_EQ(Number(Dump("paused.json"), "paused"), 1);
    EXPECT_EQ(Number(Dump("resumed.json"), "paused"), 0);
    EXPECT_EQ(Value(Dump("resumed.json"), "queue"), Value(Dump("before.json"), "queue"));
}

}  // namespace
}  // namespace shell_test
