// The 29 pictures of the board: pieces 1..23 (32 x 32) and the frame 24..29.
// Shapes are kept as text art; the regular parts (tile, checkerboard, walls,
// colour bars) are drawn by the few lines of code below.
#include <array>
#include <cstdint>
#include <string_view>

#include "res/resources.h"
#include "platform/win.h"
#include "shell/commands.h"

namespace {

// Palette keys used in the art.
std::uint32_t InkColour(char key) {
    switch (key) {
        case 'k': return 0x000000;  // black
        case 'r': return 0x800000;  // dark red
        case '.': return 0xC0C0C0;  // light grey
        case 'd': return 0x808080;  // dark grey
        case 'w': return 0xFFFFFF;  // white
        case 'b': return 0x0000FF;  // blue
        case 'n': return 0x000080;  // navy
        case 'c': return 0x00FFFF;  // cyan
        case 'C': return 0x00FFFF;  // cyan (lattice)
        case 'R': return 0xFF0000;  // red
        case 'G': return 0x00FF00;  // green
        case 'Y': return 0xFFFF00;  // yellow
        default: return 0xC0C0C0;
    }
}

constexpr int S = 32;

// A picture being drawn: one palette key per pixel.
struct Art {
    int width = S;
    int height = S;
    char px[S][S];  // [y][x]

    explicit Art(int w = S, int h = S, char fill = '.') : width(w), height(h) {
        for (auto& row : px)
            for (char& c : row) c = fill;
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    void Set(int x, int y, char c) {
        if (Inside(x, y)) px[y][x] = c;
    }
    void Block(int x0, int x1, int y0, int y1, char c) {  // inclusive
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Set(x, y, c);
    }
    void Register(int id) const {
        std::array<std::uint32_t, S * S> rgb{};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) rgb[static_cast<std::size_t>(y * width + x)] = InkColour(px[y][x]);
        RegisterBitmapResource(id, width, height, rgb.data());
    }
};

// Which pixels of a piece are channel.
struct Mask {
    bool on[S][S] = {};
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < S && y < S && on[y][x]; }
    void Band(int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) on[y][x] = true;
    }
    // Text art: '#' is channel; rows start at `top`.
    template <std::size_t N>
    void FromArt(const std::array<std::string_view, N>& rows, int top = 0) {
        for (std::size_t r = 0; r < N; ++r)
            for (std::size_t x = 0; x < rows[r].size() && x < S; ++x)
                if (rows[r][x] == '#') on[top + static_cast<int>(r)][x] = true;
    }
    Mask MirroredLeftRight() const {
        Mask m;
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) m.on[y][x] = on[y][S - 1 - x];
        return m;
    }
    Mask MirroredTopBottom() const {
        Mask m;
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) m.on[y][x] = on[S - 1 - y][x];
        return m;
    }
};

// ---------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------

// Picture 4: in at the left, out at the top. The outer edge of the channel is
// the path the liquid's arc polygon follows.
constexpr std::array<std::string_view, 32> kBendLeftUp = {
    "..........############..........",  //  0
    "..........############..........",
    "..........############..........",
    "..........############..........",
    "..........############..........",
    "..........############..........",  //  5
    "..........############..........",
    "..........############..........",
    "..........############..........",
    "..........############..........",
    "######################..........",  // 10
    "######################..........",
    "######################..........",
    "#####################...........",
    "#####################...........",
    "#####################...........",  // 15
    "####################............",
    "####################............",
    "###################.............",
    "##################..............",
    "################................",  // 20
    "#############...................",
    "................................",
    "................................",
    "................................",
    "................................",  // 25
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",  // 30
    "................................",
};

// Picture 8: the up-and-down channel narrows and passes under the across one.
constexpr std::array<std::string_view, 32> kCross = {
    "..........############..........",  //  0
    "..........############..........",
    "..........############..........",
    "..........############..........",
    "..........############..........",
    "..........############..........",  //  5
    "...........##########...........",
    "..............####..............",
    "................................",
    "................................",
    "################################",  // 10
    "################################",
    "################################",
    "################################",
    "################################",
    "################################",  // 15
    "################################",
    "################################",
    "################################",
    "################################",
    "################################",  // 20
    "################################",
    "................................",
    "................................",
    "..............####..............",
    "...........##########...........",  // 25
    "..........############..........",
    "..........############..........",
    "..........############..........",
    "..........############..........",
    "..........############..........",  // 30
    "..........############..........",
};

// Start pieces, rows 10..21: the half disc (o, in the liquid's colour) closes
// the channel on the left.
constexpr std::array<std::string_view, 12> kStartDisc = {
    "..............oo################",  // 10
    "............oooo################",
    "...........ooooo################",
    "...........ooooo################",
    "..........oooooo################",
    "..........oooooo################",  // 15
    "..........oooooo################",
    "..........oooooo################",
    "...........ooooo################",
    "...........ooooo################",
    "............oooo################",  // 20
    "..............oo################",
};

// Finish pieces, rows 10..21: the channel ends in a rounded tip.
constexpr std::array<std::string_view, 12> kFinishTip = {
    "##################..............",  // 10
    "####################............",
    "#####################...........",
    "#####################...........",
    "######################..........",
    "######################..........",  // 15
    "######################..........",
    "######################..........",
    "#####################...........",
    "#####################...........",
    "####################............",  // 20
    "##################..............",
};

// Frame lattice, rows 3..8 of picture 24, repeated every 8 pixels.
constexpr std::array<std::string_view, 6> kLattice = {
    "..CCC..C",
    "C..C..CC",
    "CC...CCC",
    "CC...CCC",
    "C..C..CC",
    "..CCC..C",
};

// The four frame corners, 12 x 12: the groove and its lattice turn the corner.
constexpr std::array<std::string_view, 12> kCornerTopLeft = {
    "............",
    "............",
    "..dddddddddd",
    "..dC..CCC..C",
    "..d.C..C..CC",
    "..d..C...CCC",
    "..dC.....CCC",
    "..dCC..C..CC",
    "..dC....C..C",
    "..d..CC..www",
    "..d.CCCC.w..",
    "..dCCCCCCw..",
};
constexpr std::array<std::string_view, 12> kCornerBottomLeft = {
    "..d.CCCC.w..",
    "..d..CC..w..",
    "..dC....Cddd",
    "..dCC..CC..C",
    "..dC...C..CC",
    "..d..C...CCC",
    "..d.CC...CCC",
    "..dCC..C..CC",
    "..dC..CCC..C",
    "..dwwwwwwwww",
    "............",
    "............",
};
constexpr std::array<std::string_view, 12> kCornerTopRight = {
    "............",
    "............",
    "dddddddddw..",
    "..CCC..C.w..",
    "C..C..CC.w..",
    "CC...CC..w..",
    "CC...C..Cw..",
    "C..C...CCw..",
    "..CC....Cw..",
    "wwd..CC..w..",
    "..d.CCCC.w..",
    "..dCCCCCCw..",
};
constexpr std::array<std::string_view, 12> kCornerBottomRight = {
    "..d.CCCC.w..",
    "..d..CC..w..",
    "dddC....Cw..",
    "..CCC..CCw..",
    "C..C....Cw..",
    "CC...CC..w..",
    "CC...CCC.w..",
    "C..C..CCCw..",
    "..CCC..C.w..",
    "wwwwwwwwww..",
    "............",
    "............",
};

// 5 x 7 capitals for the colour letters and the words.
struct Glyph {
    char letter;
    std::array<std::string_view, 7> rows;
};
constexpr Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#", "#", "#", "#", "#", "#", "#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
};

const Glyph& GlyphOf(char letter) {
    for (const Glyph& g : kFont)
        if (g.letter == letter) return g;
    return kFont[0];
}

// Draws a letter with its top-left at (x, y); returns its width.
int Letter(Art& art, char letter, int x, int y, char ink) {
    const Glyph& g = GlyphOf(letter);
    for (int r = 0; r < 7; ++r)
        for (std::size_t c = 0; c < g.rows[r].size(); ++c)
            if (g.rows[r][c] == '#') art.Set(x + static_cast<int>(c), y + r, ink);
    return static_cast<int>(g.rows[0].size());
}

// Words stand in rows 23..29, letters one pixel apart.
void Word(Art& art, std::string_view text, int x) {
    for (char ch : text) x += Letter(art, ch, x, 23, 'k') + 1;
}

// ---------------------------------------------------------------------------
// Common elements
// ---------------------------------------------------------------------------

void RaisedTile(Art& art) {
    art.Block(0, 31, 0, 31, '.');
    art.Block(0, 30, 0, 0, 'w');
    art.Block(0, 0, 0, 30, 'w');
    art.Block(31, 31, 0, 31, 'd');
    art.Block(0, 31, 31, 31, 'd');
}

// Checkerboard in the channel, and the sunken walls around it. Light falls from
// the top left: a wall above or left of the channel is in shadow, one below or
// right of it is lit.
void Channel(Art& art, const Mask& m) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
            if (m.At(x, y)) art.Set(x, y, (x + y) % 2 == 0 ? 'k' : 'r');
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            if (m.At(x, y)) continue;
            if (m.At(x + 1, y) || m.At(x, y + 1))
                art.Set(x, y, 'd');
            else if (m.At(x - 1, y) || m.At(x, y - 1))
                art.Set(x, y, 'w');
        }
}

// The Start piece's walls shade by height instead: its half disc is rimmed in
// shadow at the upper left and lit at the lower left.
void RimByHalf(Art& art, const Mask& m) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            if (m.At(x, y)) continue;
            if (m.At(x + 1, y) || m.At(x - 1, y) || m.At(x, y + 1) || m.At(x, y - 1))
                art.Set(x, y, y <= 15 ? 'd' : 'w');
        }
}

void DarkRedWell(Art& art) {
    art.Block(0, 31, 0, 31, '.');
    art.Block(3, 28, 1, 1, 'r');
    art.Block(3, 28, 30, 30, 'r');
    art.Block(2, 29, 2, 2, 'r');
    art.Block(2, 29, 29, 29, 'r');
    art.Block(1, 30, 3, 28, 'r');
    art.Block(3, 28, 0, 0, 'k');
    art.Set(2, 1, 'k');
    art.Set(29, 1, 'k');
    art.Set(1, 2, 'k');
    art.Set(30, 2, 'k');
    art.Block(0, 0, 3, 28, 'k');
}

// A sunken bar in the liquid's colour from column `left` to 29, rows 2..7.
void ColourBar(Art& art, int left, char colour) {
    art.Block(left, 29, 2, 2, 'd');
    art.Block(left, left, 2, 7, 'd');
    art.Block(left + 1, 28, 3, 6, colour);
    art.Block(29, 29, 3, 7, 'w');
    art.Block(left + 1, 29, 7, 7, 'w');
}

Mask HorizontalChannel() {
    Mask m;
    m.Band(0, 31, 10, 21);
    return m;
}

Mask VerticalChannel() {
    Mask m;
    m.Band(10, 21, 0, 31);
    return m;
}

Art Pipe(const Mask& m) {
    Art art;
    RaisedTile(art);
    Channel(art, m);
    return art;
}

// Liquid colours as painted (blue shows cyan) and the colour letters (pure blue for B).
constexpr char kLiquidInk[4] = {'c', 'R', 'G', 'Y'};
constexpr char kLetterInk[4] = {'b', 'R', 'G', 'Y'};
constexpr char kLetter[4] = {'B', 'R', 'G', 'Y'};

Art Start(int colour) {
    Art art;
    RaisedTile(art);
    ColourBar(art, 2, kLiquidInk[colour]);
    Mask channel;
    channel.Band(16, 31, 10, 21);
    Mask whole;
    whole.FromArt(kStartDisc, 10);
    for (int y = 10; y <= 21; ++y)
        for (int x = 0; x < S; ++x)
            if (kStartDisc[y - 10][x] == 'o') whole.on[y][x] = true;
    RimByHalf(art, whole);
    Channel(art, channel);
    for (int y = 10; y <= 21; ++y)
        for (int x = 0; x < 16; ++x)
            if (kStartDisc[y - 10][x] == 'o') art.Set(x, y, kLiquidInk[colour]);
    Letter(art, kLetter[colour], 3, 12, kLetterInk[colour]);
    Word(art, "START", 2);
    return art;
}

Art Finish(int colour) {
    Art art;
    RaisedTile(art);
    ColourBar(art, 2, kLiquidInk[colour]);
    Mask tip;
    tip.FromArt(kFinishTip, 10);
    Channel(art, tip);
    Letter(art, kLetter[colour], 24, 12, kLetterInk[colour]);
    Word(art, "FINISH", 2);
    return art;
}

Art Pass(int colour) {
    Art art;
    RaisedTile(art);
    Letter(art, kLetter[colour], 4, 2, kLetterInk[colour]);
    ColourBar(art, 11, kLiquidInk[colour]);
    Channel(art, HorizontalChannel());
    Word(art, "PASS", 4);
    return art;
}

// Block A: a raised disc in the well.
Art BlockDisc() {
    Art art;
    DarkRedWell(art);
    auto inDisc = [](int x, int y) {
        double dx = x - 15.5, dy = y - 15.5;
        return dx * dx + dy * dy <= 81.0;
    };
    for (int y = 7; y <= 24; ++y)
        for (int x = 7; x <= 24; ++x) {
            if (!inDisc(x, y)) continue;
            bool edge = !inDisc(x - 1, y) || !inDisc(x + 1, y) || !inDisc(x, y - 1) || !inDisc(x, y + 1);
            art.Set(x, y, !edge ? '.' : (x + y < 31 ? 'w' : 'd'));
        }
    return art;
}

// Block B: a blue rounded square in the well.
Art BlockSquare() {
    Art art;
    DarkRedWell(art);
    constexpr int l = 4, r = 27, t = 4, b = 26;
    auto inSquare = [&](int x, int y) {
        if (x < l || x > r || y < t || y > b) return false;
        int cx = x - l < r - x ? x - l : r - x;
        int cy = y - t < b - y ? y - t : b - y;
        return cx + cy >= 2;  // the corners are cut round
    };
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) {
            if (!inSquare(x, y)) continue;
            char ink = 'b';
            if (!inSquare(x, y - 1) || !inSquare(x - 1, y))
                ink = 'n';
            else if (!inSquare(x, y + 1) || !inSquare(x + 1, y))
                ink = 'c';
            art.Set(x, y, ink);
        }
    return art;
}

// Picture 24: the top and bottom band, a grooved strip with the lattice in it.
Art BandAcross() {
    Art art(32, 12);
    art.Block(0, 31, 2, 2, 'd');
    art.Block(0, 31, 9, 9, 'w');
    for (int y = 3; y <= 8; ++y)
        for (int x = 0; x < 32; ++x) art.Set(x, y, kLattice[y - 3][x % 8]);
    return art;
}

Art Transposed(const Art& a) {
    Art t(a.height, a.width);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) t.px[x][y] = a.px[y][x];
    return t;
}

Art Corner(const std::array<std::string_view, 12>& rows) {
    Art art(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) art.px[y][x] = rows[y][x];
    return art;
}

}  // namespace

void RegisterPictures() {
    Art well;
    DarkRedWell(well);
    well.Register(1);

    Pipe(HorizontalChannel()).Register(2);
    Pipe(VerticalChannel()).Register(3);

    Mask leftUp;
    leftUp.FromArt(kBendLeftUp);
    Pipe(leftUp).Register(4);
    Pipe(leftUp.MirroredTopBottom()).Register(5);
    Pipe(leftUp.MirroredLeftRight()).Register(6);
    Pipe(leftUp.MirroredLeftRight().MirroredTopBottom()).Register(7);

    Mask cross;
    cross.FromArt(kCross);
    Pipe(cross).Register(8);

    BlockDisc().Register(9);
    BlockSquare().Register(10);
    Art plain;
    RaisedTile(plain);
    plain.Register(11);

    for (int colour = 0; colour < 4; ++colour) {
        Start(colour).Register(12 + colour);
        Finish(colour).Register(16 + colour);
        Pass(colour).Register(20 + colour);
    }

    Art band = BandAcross();
    band.Register(PICTURE_BAND_ACROSS);
    Transposed(band).Register(PICTURE_BAND_DOWN);
    Corner(kCornerTopLeft).Register(PICTURE_CORNER_TOP_LEFT);
    Corner(kCornerBottomLeft).Register(PICTURE_CORNER_BOTTOM_LEFT);
    Corner(kCornerTopRight).Register(PICTURE_CORNER_TOP_RIGHT);
    Corner(kCornerBottomRight).Register(PICTURE_CORNER_BOTTOM_RIGHT);
}

const std::array<std::string_view, 7>& ColourLetterRows(int colour) { return GlyphOf(kLetter[colour & 3]).rows; }
