// The window system's own cursors and icons, as text art.
#include "platform/user/system_pictures.h"

#include <array>
#include <utility>

namespace user {
namespace {

// '.' transparent, '#' black, 'o' white, '~' inverts the screen.
constexpr const char* kArrow[32] = {
    "#",
    "##",
    "#o#",
    "#oo#",
    "#ooo#",
    "#oooo#",
    "#ooooo#",
    "#oooooo#",
    "#ooooooo#",
    "#oooooooo#",
    "#ooooo#####",
    "#oo#oo#",
    "#o##oo#",
    "##..#oo#",
    "#...#oo#",
    ".....#oo#",
    ".....#oo#",
    "......##",
};

// The art is 22 rows of 15 characters. The array has 32 entries, so entries 22 to 31 are null
// pointers, and code that walks the rows must test for null before reading one.
constexpr const char* kHourglass[32] = {
    "###############",
    "#ooooooooooooo#",
    "###############",
    ".#ooooooooooo#.",
    ".#o#o#o#o#o#o#.",
    ".#oo#o#o#o#oo#.",
    "..#oo#o#o#oo#..",
    "...#oo#o#oo#...",
    "....#oo#oo#....",
    ".....#ooo#.....",
    "......#o#......",
    "......#o#......",
    ".....#ooo#.....",
    "....#oo#oo#....",
    "...#ooooooo#...",
    "..#oooo#oooo#..",
    ".#ooo#o#o#ooo#.",
    ".#oo#o#o#o#oo#.",
    ".#o#o#o#o#o#o#.",
    "###############",
    "#ooooooooooooo#",
    "###############",
};

// Drawn entirely with '~', so it takes its contrast from whatever lies beneath it. It has 16 rows
// of 7 characters; entries 16 to 31 are null.
constexpr const char* kIBeam[32] = {
    "~~~.~~~",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "...~...",
    "~~~.~~~",
};

// The numbers after the art are the hot spot, column first and then row, both counted from 0. For
// the arrow that is the tip in the top left corner. They have to be adjusted together with the art
// if it is shifted.
constexpr CursorPicture kArrowCursor{kArrow, 0, 0};
// Column 7 is the middle of the 15 columns, and row 11 lies in the narrow neck of the glass.
constexpr CursorPicture kWaitCursor{kHourglass, 7, 11};
// Column 3 is the stem in the middle of the 7 columns, and row 8 is halfway down the 16 rows.
constexpr CursorPicture kIBeamCursor{kIBeam, 3, 8};

// ' ' transparent; the other keys are in the palette below.
constexpr std::array<std::pair<char, COLORREF>, 5> kPalette{{
    {'k', RGB(0, 0, 0)},
    {'w', RGB(255, 255, 255)},
    {'y', RGB(255, 255, 0)},
    {'b', RGB(0, 0, 128)},
    {'c', RGB(0, 128, 128)},
}};

// A small framed window with a blue title bar, a teal block and black lines in place of text.
// Unlike the cursors, the icons here fill the full 32 by 32 grid, with margins written out as
// spaces. A letter used in the art needs an entry in the palette above.
constexpr const char* kApplication[32] = {
    "                                ",
    "                                ",
    "                                ",
    "  kkkkkkkkkkkkkkkkkkkkkkkkkkkk  ",
    "  kbbbbbbbbbbbbbbbbbbbbbbbbbbk  ",
    "  kbbbbbbbbbbbbbbbbbbbbbbbbbbk  ",
    "  kbbbbbbbbbbbbbbbbbbbbbbbbbbk  ",
    "  kkkkkkkkkkkkkkkkkkkkkkkkkkkk  ",
    "  kwwwwwwwwwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwwwwwwwwwk  ",
    "  kwwcccccccwwwwwwwwwwwwwwwwwk  ",
    "  kwwcccccccwwwwwwwwwwwwwwwwwk  ",
    "  kwwcccccccwwwwkkkkkkkkkkwwwk  ",
    "  kwwcccccccwwwwwwwwwwwwwwwwwk  ",
    "  kwwcccccccwwwwkkkkkkkkwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwkkkkkkkkkkwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwwwwwwwwwk  ",
    "  kwwkkkkkkkkkkkkkkkkkkkkwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwwwwwwwwwk  ",
    "  kwwkkkkkkkkkkkkkkkkkkwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwwwwwwwwwk  ",
    "  kwwkkkkkkkkkkkkkkkkkkkkkwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwwwwwwwwwk  ",
    "  kkkkkkkkkkkkkkkkkkkkkkkkkkkk  ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// A yellow triangle with a black exclamation mark in columns 15 and 16: the stroke runs from row
// 10 to row 21 and the dot takes rows 24 and 25. The mark uses the same 'k' as the outline, so the
// two change colour together.
constexpr const char* kExclamation[32] = {
    "                                ",
    "                                ",
    "               kk               ",
    "               kk               ",
    "              kkkk              ",
    "              kyyk              ",
    "             kkyykk             ",
    "             kyyyyk             ",
    "            kyyyyyyk            ",
    "            kyyyyyyk            ",
    "           kyyykkyyyk           ",
    "           kyyykkyyyk           ",
    "          kyyyykkyyyyk          ",
    "          kyyyykkyyyyk          ",
    "         kyyyyykkyyyyyk         ",
    "         kyyyyykkyyyyyk         ",
    "        kyyyyyykkyyyyyyk        ",
    "       kkyyyyyykkyyyyyykk       ",
    "       kyyyyyyykkyyyyyyyk       ",
    "      kkyyyyyyykkyyyyyyykk      ",
    "      kyyyyyyyykkyyyyyyyyk      ",
    "     kyyyyyyyyykkyyyyyyyyyk     ",
    "     kyyyyyyyyyyyyyyyyyyyyk     ",
    "    kyyyyyyyyyyyyyyyyyyyyyyk    ",
    "    kyyyyyyyyyykkyyyyyyyyyyk    ",
    "   kyyyyyyyyyyykkyyyyyyyyyyyk   ",
    "   kyyyyyyyyyyyyyyyyyyyyyyyyk   ",
    "  kyyyyyyyyyyyyyyyyyyyyyyyyyyk  ",
    "  kyyyyyyyyyyyyyyyyyyyyyyyyyyk  ",
    " kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk ",
    "                                ",
    "                                ",
};

// Despite the name, the picture is a white letter i on a blue disc with a black edge. The dot is
// in rows 8 to 10 and the stem in rows 13 to 23.
constexpr const char* kAsterisk[32] = {
    "                                ",
    "              kkkk              ",
    "          kkkkkkkkkkkk          ",
    "        kkkbbbbbbbbbbkkk        ",
    "       kkbbbbbbbbbbbbbbkk       ",
    "      kkbbbbbbbbbbbbbbbbkk      ",
    "     kbbbbbbbbbbbbbbbbbbbbk     ",
    "    kkbbbbbbbbbbbbbbbbbbbbkk    ",
    "   kkbbbbbbbbbwwwwbbbbbbbbbkk   ",
    "   kbbbbbbbbbbwwwwbbbbbbbbbbk   ",
    "  kkbbbbbbbbbbwwwwbbbbbbbbbbkk  ",
    "  kbbbbbbbbbbbbbbbbbbbbbbbbbbk  ",
    "  kbbbbbbbbbbbbbbbbbbbbbbbbbbk  ",
    "  kbbbbbbbbbwwwwwwbbbbbbbbbbbk  ",
    " kkbbbbbbbbbwwwwwwbbbbbbbbbbbkk ",
    " kkbbbbbbbbbbbwwwwbbbbbbbbbbbkk ",
    " kkbbbbbbbbbbbwwwwbbbbbbbbbbbkk ",
    " kkbbbbbbbbbbbwwwwbbbbbbbbbbbkk ",
    "  kbbbbbbbbbbbwwwwbbbbbbbbbbbk  ",
    "  kbbbbbbbbbbbwwwwbbbbbbbbbbbk  ",
    "  kbbbbbbbbbbbwwwwbbbbbbbbbbbk  ",
    "  kkbbbbbbbbbbwwwwbbbbbbbbbbkk  ",
    "   kbbbbbbbbwwwwwwwwbbbbbbbbk   ",
    "   kkbbbbbbbwwwwwwwwbbbbbbbkk   ",
    "    kkbbbbbbbbbbbbbbbbbbbbkk    ",
    "     kbbbbbbbbbbbbbbbbbbbbk     ",
    "      kkbbbbbbbbbbbbbbbbkk      ",
    "       kkbbbbbbbbbbbbbbkk       ",
    "        kkkbbbbbbbbbbkkk        ",
    "          kkkkkkkkkkkk          ",
    "              kkkk              ",
    "                                ",
};

// The three icons share one palette, so a changed colour shows wherever its letter is used: 'b'
// colours both the title bar of the application icon and the disc of the asterisk icon, while 'y'
// appears in the exclamation icon alone.
constexpr IconPicture kApplicationIcon{kApplication, kPalette};
constexpr IconPicture kExclamationIcon{kExclamation, kPalette};
constexpr IconPicture kAsteriskIcon{kAsterisk, kPalette};

}  // namespace

// The result points to a constant that lives as long as the program, so callers may keep it and
// must not free it. A new cursor needs a case here besides its picture, or its id gives nullptr.
const CursorPicture* SystemCursorPicture(int id) {
    switch (id) {
        case IDC_ARROW: return &kArrowCursor;
        case IDC_WAIT: return &kWaitCursor;
        case IDC_IBEAM: return &kIBeamCursor;
        default: return nullptr;
    }
}

// Works as SystemCursorPicture does, with the same lifetime. Icon and cursor ids are both plain
// ints, so the compiler will not notice one passed to the wrong function.
const IconPicture* SystemIconPicture(int id) {
    switch (id) {
        case IDI_APPLICATION: return &kApplicationIcon;
        case IDI_EXCLAMATION: return &kExclamationIcon;
        case IDI_ASTERISK: return &kAsteriskIcon;
        default: return nullptr;
    }
}

}  // namespace user
