// The one record of the game and the constant catalogue every part reads:
// piece types and their openings, the liquid colours, the stage table, and
// the small records built on them. Every numeric field is a 16-bit word.
#pragma once

#include <cstdint>

using word = std::int16_t;    // a signed 16-bit word
using uword = std::uint16_t;  // an unsigned 16-bit word or a flag word

// ---------------------------------------------------------------------------
// Piece types
// ---------------------------------------------------------------------------
enum PieceType : word {
    PIECE_NONE = 0,
    PIECE_EMPTY = 1,
    PIECE_HORIZONTAL = 2,
    PIECE_VERTICAL = 3,
    PIECE_CURVE_LEFT_UP = 4,
    PIECE_CURVE_LEFT_DOWN = 5,
    PIECE_CURVE_RIGHT_UP = 6,
    PIECE_CURVE_RIGHT_DOWN = 7,
    PIECE_CROSS = 8,
    PIECE_BLOCK_A = 9,
    PIECE_BLOCK_B = 10,
    PIECE_BLOCK_C = 11,
    PIECE_START = 12,   // + colour
    PIECE_FINISH = 16,  // + colour
    PIECE_PASS = 20,    // + colour
    PIECE_TYPE_COUNT = 24,
};

// Opening and kind bits of a piece type.
enum PieceFlags : uword {
    OPEN_RIGHT = 0x001,
    OPEN_LEFT = 0x002,
    OPEN_DOWN = 0x004,
    OPEN_UP = 0x008,
    IS_START = 0x010,
    IS_FINISH = 0x020,
    COLOUR_TAG = 0x3C0,  // 0x040 << colour
    IS_BLOCK = 0x400,
};
constexpr uword FIXED_MASK = 0x7C0;

extern const uword pieceFlags[PIECE_TYPE_COUNT];

// Travel of a liquid; each value is the opening bit of the side it enters the next square by.
enum Direction : word { DIR_STOPPED = 0, DIR_LEFT = 1, DIR_RIGHT = 2, DIR_UP = 4, DIR_DOWN = 8 };

// Liquid colours 0 blue, 1 red, 2 green, 3 yellow.
constexpr int FLOW_COLOURS = 4;

// ---------------------------------------------------------------------------
// Board squares
// ---------------------------------------------------------------------------
enum CellMarks : uword {
    MARK_COLOUR_H = 0x0003,
    MARK_COLOUR_V = 0x000C,
    MARK_FILLED = 0x0100,
    MARK_CROSS_V = 0x0200,
    MARK_CROSS_H = 0x0400,
    MARK_ENTERED = 0x0800,
    MARK_ENTERED_H = 0x1000,
    MARK_ENTERED_V = 0x2000,
};

struct Cell {
    word piece;
    uword marks;
};

constexpr int BOARD_COLUMNS = 15;
constexpr int BOARD_ROWS = 8;
using Board = Cell[BOARD_COLUMNS][BOARD_ROWS];  // [column][row]

// Where the board sits in the main window's client area: a frame FRAME_WIDTH
// wide round BOARD_COLUMNS x BOARD_ROWS squares of SQUARE_SIZE pixels.
constexpr int SQUARE_SIZE = 32;
constexpr int FRAME_WIDTH = 12;
constexpr int BOARD_AREA_WIDTH = 2 * FRAME_WIDTH + BOARD_COLUMNS * SQUARE_SIZE;  // 504
constexpr int BOARD_AREA_HEIGHT = 2 * FRAME_WIDTH + BOARD_ROWS * SQUARE_SIZE;   // 280

// The left pixel of a column, or the top pixel of a row.
constexpr int PixelOfSquare(int square) { return FRAME_WIDTH + SQUARE_SIZE * square; }
// The column under an x, or the row under a y: -1 on the frame left of or
// above the squares, BOARD_COLUMNS (BOARD_ROWS) or more right of (below) them.
constexpr int SquareOfPixel(int pixel) { return pixel < FRAME_WIDTH ? -1 : (pixel - FRAME_WIDTH) / SQUARE_SIZE; }

struct Flow {
    word headCol;
    word headRow;
    word startCol;
    word startRow;
    word passCol;
    word passRow;
    word direction;
    word spillStage;
};

// ---------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------
constexpr int STAGE_COUNT = 16;
struct StageTable {
    word liquids[STAGE_COUNT];
    word blocks9[STAGE_COUNT];
    word blocks10[STAGE_COUNT];
    word blocks11[STAGE_COUNT];
    word passes[STAGE_COUNT];
};
// In the header, so that the layout code can be compiled for each stage's counts.
inline constexpr StageTable stageTable = {
    // stage index:  0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15
    .liquids =     { 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4 },
    .blocks9 =     { 2, 4, 2, 5, 7, 0, 1, 2, 3, 0, 2, 1, 1, 1, 2, 2 },
    .blocks10 =    { 0, 0, 0, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    .blocks11 =    { 0, 1, 0, 0, 1, 0, 1, 1, 2, 0, 1, 0, 0, 0, 1, 1 },
    .passes =      { 0, 1, 0, 1, 2, 0, 1, 2, 3, 0, 0, 1, 2, 3, 3, 4 },
};

constexpr int QUEUE_LENGTH = 6;

struct PlacementEntry {
    word col;
    word row;
    word piece;
};
constexpr int PLACEMENT_ROOM = 20;

constexpr int HIGH_SCORE_ENTRIES = 5;
constexpr int HIGH_NAME_SIZE = 256;

// What the rules play: three tunes and three effect notes.
enum SoundId : int {
    SOUND_GAME_OVER = 1,
    SOUND_START = 2,
    SOUND_STAGE_CLEARED = 3,
    SOUND_PLACE = 36,
    SOUND_LAND = 40,
    SOUND_FLOW = 46,
};

enum SoundFlags : uword { SOUND_MUSIC = 0x1, SOUND_EFFECTS = 0x2, SOUND_HIGH_TONE = 0x4 };

// ---------------------------------------------------------------------------
// GameState: alive for the whole run
// ---------------------------------------------------------------------------
struct GameState {
    // Board and liquids
    Board board;
    Flow flows[FLOW_COLOURS];
    word flowsRunning;
    word passCount;
    uword pendingPassMask;
    word movedThisTick[FLOW_COLOURS];
    word startDelay;
    word cellProgress;
    word accelerated;

    // Progress, score and table of best results
    word stage;
    uword score;
    uword bestScore;
    uword highScores[HIGH_SCORE_ENTRIES];
    word highStages[HIGH_SCORE_ENTRIES];
    char highNames[HIGH_SCORE_ENTRIES][HIGH_NAME_SIZE];

    // Queue, setup flight and placement
    word queue[QUEUE_LENGTH];
    word queueScroll;
    word settingUp;
    word flightReady;
    PlacementEntry placements[PLACEMENT_ROOM];
    word placementCount;
    word placementIndex;
    word flightPiece;
    word flightTargetX, flightTargetY;
    word flightX, flightY;
    word flightStepX, flightStepY;
    word flightSteps;
    word flightStartX, flightStartY;

    // Shell and input
    word paused;
    uword soundFlags;
    word autoCursor;
    word helpMode;
    word mouseX, mouseY;
};

extern GameState game;

// flags AND (0x40 << colour), colour 0..3.
constexpr uword ColourTagBit(int colour, uword flags) { return static_cast<uword>(flags & (0x40u << colour)); }

// A score grows by points and stops at 65535: wrapping round would enter a
// great result in the table as a small one.
constexpr uword AddToScore(uword score, unsigned points) { return static_cast<uword>(score + points > 0xFFFFu ? 0xFFFFu : score + points); }
