// floxar-solve SEED [STAGES]: plays the game in memory with the rules alone,
// from the stage the clock's seconds SEED deal, and prints a script for
// `floxar --headless --script` that starts a game and clears STAGES stages
// (1..99, default 1; the seventeenth is the first again), every liquid through
// its Pass to its Finish. Each later stage is dealt for seconds of the
// solver's choosing, set with `time` just before the stage-cleared box is
// closed. After each stage a comment gives the score the box shows. Where it
// finds no way it says so in one line on standard error and ends with status 1.
//
// A stage is planned as a route for each liquid (a shortest search, liquid
// after liquid, a Cross where one route crosses another), then played tick by
// tick with the real rules: the queue's pieces go onto the routes as they come
// (the rest onto a square off them), and the liquids run as the game runs
// them, so every placement is known to come before its liquid arrives. The
// program's ticks are foreseen to within kMarginMs; the placements are played
// that much later than the script makes them, and no stage is accelerated once
// its liquids may have begun to move, so the score is foreseen exactly.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <queue>
#include <string>
#include <vector>

#include "number_argument.h"
#include "rules/flow.h"
#include "rules/game_state.h"
#include "rules/placement.h"
#include "rules/progression.h"
#include "rules/random.h"
#include "rules/setup_flight.h"
#include "rules/stage_generation.h"

namespace {

// What the headless program does around the rules, in milliseconds, as its
// dumps show it (check_solver_scripts fails when they stop matching).
constexpr long kScrollStepMs = 40;     // the Next column's scroll timer; four steps a shift
constexpr long kClickGapMs = 200;      // between clicks: the scroll of the last one has ended
constexpr long kMarginMs = 300;        // how far the program's ticks may fall from those foreseen
constexpr long kLandingNoteMs = 0;     // the setup's end waits for the last landing note: played by then
constexpr long kClearedTuneMs = 4000;  // at most, before the stage-cleared box opens
// Where the flights start: the Next window's bottom square in the main
// window's coordinates, with both windows where the program first puts them.
constexpr int kFlightStartX = 506, kFlightStartY = 109;

constexpr int kAttempts = 400;     // routings tried for one stage
constexpr int kSecondsTried = 64;  // seconds tried for a later stage
constexpr long kMostStages = 99;

// The seconds that deal the stage after one dealt for `seconds`.
unsigned NextSeconds(unsigned seconds) { return (seconds * 25173u + 13849u) & 0xFFFFu; }

struct Quiet final : GameOutput {
    void RefreshCursor() override {}
    void ShowScore(bool) override {}
    void PlaySound(int) override {}
    bool PaintHead(int, int, int, int) override { return true; }
    void PaintSpill(int, int, int, int, int) override {}
    void SaveUnderFlight(int, int) override {}
    void MoveFlyingPiece(int, int, int, int, int) override {}
};
Quiet quiet;

// A moment of the game: the record and the random source.
struct Snapshot {
    GameState record;
    std::uint32_t random;
    void Take() { record = game, random = RandomState(); }
    void Restore() const { game = record, RestoreRandomState(random); }
};

// ---------------------------------------------------------------------------
// Dealing and the setup flight
// ---------------------------------------------------------------------------

// Deals the stage for `seed` and flies its setup as the program's two timers
// would; returns the milliseconds from the deal to the last landing.
long DealAndFly(std::uint16_t seed) {
    SeedRandom(seed);
    ResetStageState();
    MakeLayout();
    FillFirstQueue();
    BeginSetupFlight();
    game.queueScroll = -1;
    game.flightStartX = kFlightStartX;
    game.flightStartY = kFlightStartY;
    long tick = 0, scrollStep = -1;  // when the next game tick and scroll step fall due
    for (;;) {
        tick += FAST_PERIOD_MS;
        while (scrollStep >= 0 && scrollStep < tick) scrollStep = ScrollQueueStep() ? -1 : scrollStep + kScrollStepMs;
        switch (FlyNextPiece(quiet)) {
            case FLIGHT_QUEUE_SHIFTED:
                game.queueScroll = 0;
                scrollStep = tick + kScrollStepMs;
                break;
            case FLIGHT_SETUP_DONE: return tick;
            case FLIGHT_GOES_ON: break;
        }
    }
}

// ---------------------------------------------------------------------------
// Routes
// ---------------------------------------------------------------------------

struct Square {
    int col, row;
    bool operator==(const Square&) const = default;
};
bool OnBoard(Square s) { return s.col >= 0 && s.col < BOARD_COLUMNS && s.row >= 0 && s.row < BOARD_ROWS; }

// The four ways, as the opening bit of the side a liquid enters by.
constexpr word kWays[4] = {DIR_RIGHT, DIR_LEFT, DIR_DOWN, DIR_UP};
Square Step(Square s, word way) {
    switch (way) {
        case DIR_RIGHT: return {s.col + 1, s.row};
        case DIR_LEFT: return {s.col - 1, s.row};
        case DIR_DOWN: return {s.col, s.row + 1};
        default: return {s.col, s.row - 1};
    }
}
word Back(word way) { return way == DIR_RIGHT ? DIR_LEFT : way == DIR_LEFT ? DIR_RIGHT : way == DIR_DOWN ? DIR_UP : DIR_DOWN; }
bool Upright(word way) { return way == DIR_UP || way == DIR_DOWN; }
// The opening on the side a liquid leaves by when it moves `way`.
uword ExitOpening(word way) { return way == DIR_RIGHT ? OPEN_RIGHT : way == DIR_LEFT ? OPEN_LEFT : way == DIR_DOWN ? OPEN_DOWN : OPEN_UP; }

// The pipe a liquid entering by moving `in` and leaving moving `out` needs.
word PipeFor(word in, word out) {
    const uword openings = static_cast<uword>(in | ExitOpening(out));  // `in` is the bit of the side it enters by
    for (word piece = PIECE_HORIZONTAL; piece < PIECE_CROSS; ++piece)
        if ((pieceFlags[piece] & 0xF) == openings) return piece;
    return PIECE_NONE;
}

// What the routes so far ask of each square: a pipe, and which way a route
// runs straight through it (for a Cross where another route crosses).
struct Plan {
    word need[BOARD_COLUMNS][BOARD_ROWS] = {};   // 0: nothing
    word reserved[BOARD_COLUMNS][BOARD_ROWS];     // -1 free, else the colour whose fixed piece needs it
    int detour[BOARD_COLUMNS][BOARD_ROWS] = {};   // extra cost of a square, so that attempts take other ways
    Plan() { std::memset(reserved, -1, sizeof reserved); }
};

struct Fixed {
    Square start, finish, pass;
    bool hasPass;
};

struct Search {
    const Plan& plan;
    int colour;
    std::array<int, 4> order;  // the ways in the order they are tried

    bool Empty(Square s) const { return OnBoard(s) && game.board[s.col][s.row].piece == PIECE_EMPTY; }
    bool Foreign(Square s) const { return plan.reserved[s.col][s.row] >= 0 && plan.reserved[s.col][s.row] != colour; }
    bool Free(Square s) const { return Empty(s) && !Foreign(s) && plan.need[s.col][s.row] == 0; }
    // The cost of entering s moving `way`; 0 where it cannot be entered. A
    // route already running straight across the square the other way is
    // crossed with a Cross; a square another liquid's fixed piece needs is
    // run through upright only, so that its own liquid can cross it level.
    int Cost(Square s, word way) const {
        if (!Empty(s)) return 0;
        const word n = plan.need[s.col][s.row];
        if (n == 0) return Foreign(s) ? (Upright(way) ? 6 : 0) : 1;
        return (n == PIECE_HORIZONTAL && Upright(way)) || (n == PIECE_VERTICAL && !Upright(way)) ? 4 : 0;
    }

    // The cheapest way from `first` (entered moving `in`) to `goal`, entered
    // moving `goalWay`: the squares and the pipes they need, or empty.
    struct Leg {
        std::vector<Square> squares;
        std::vector<word> pipes;
    };
    Leg Route(Square first, word in, Square goal, word goalWay) const {
        auto index = [](Square s, int way) { return ((s.col * BOARD_ROWS) + s.row) * 4 + way; };
        auto wayIndex = [](word way) { return way == DIR_RIGHT ? 0 : way == DIR_LEFT ? 1 : way == DIR_DOWN ? 2 : 3; };
        constexpr int N = BOARD_COLUMNS * BOARD_ROWS * 4;
        std::vector<int> cost(N, 1 << 30), from(N, -1);
        using Item = std::pair<int, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        auto enter = [&](Square s, word way, int c, int prev) {
            const int i = index(s, wayIndex(way));
            if (c >= cost[i]) return;
            cost[i] = c;
            from[i] = prev;
            open.push({c, i});
        };
        if (Cost(first, in) > 0) enter(first, in, Cost(first, in), -1);
        while (!open.empty()) {
            auto [c, i] = open.top();
            open.pop();
            if (c != cost[i]) continue;
            const Square s{i / 4 / BOARD_ROWS, i / 4 % BOARD_ROWS};
            const word way = kWays[i % 4];
            const bool straight = !Free(s);
            for (int k : order) {
                const word out = kWays[k];
                if (out == Back(way) || (straight && out != way)) continue;
                const Square next = Step(s, out);
                if (next == goal) {
                    if (out != goalWay) continue;
                    Leg leg;
                    for (int j = i, w = out; j >= 0; w = kWays[j % 4], j = from[j]) {
                        const Square at{j / 4 / BOARD_ROWS, j / 4 % BOARD_ROWS};
                        leg.squares.push_back(at);
                        leg.pipes.push_back(plan.need[at.col][at.row] == 0 ? PipeFor(kWays[j % 4], static_cast<word>(w)) : word{PIECE_CROSS});
                    }
                    std::reverse(leg.squares.begin(), leg.squares.end());
                    std::reverse(leg.pipes.begin(), leg.pipes.end());
                    return leg;
                }
                if (const int step = Cost(next, out)) enter(next, out, c + step + plan.detour[next.col][next.row], i);
            }
        }
        return {};
    }
};

// Lays the route of one liquid into the plan; false when there is none. A
// route through a Pass is two legs, the second free to cross the first.
bool RouteLiquid(Plan& plan, int colour, const Fixed& f, const std::array<int, 4>& order) {
    const Search search{plan, colour, order};
    const Square first{f.start.col + 1, f.start.row};
    auto lay = [&](const Search::Leg& leg) {
        for (std::size_t i = 0; i < leg.squares.size(); ++i) plan.need[leg.squares[i].col][leg.squares[i].row] = leg.pipes[i];
    };
    if (!f.hasPass) {
        const Search::Leg leg = search.Route(first, DIR_RIGHT, f.finish, DIR_RIGHT);
        lay(leg);
        return !leg.squares.empty();
    }
    for (word through : {DIR_RIGHT, DIR_LEFT}) {
        const Search::Leg toPass = search.Route(first, DIR_RIGHT, f.pass, through);
        if (toPass.squares.empty()) continue;
        Plan before = plan;
        lay(toPass);
        const Search::Leg toFinish = search.Route(Step(f.pass, through), through, f.finish, DIR_RIGHT);
        if (!toFinish.squares.empty()) {
            lay(toFinish);
            return true;
        }
        plan = before;
    }
    return false;
}

std::vector<Fixed> FixedPieces(int liquids) {
    std::vector<Fixed> fixed(static_cast<std::size_t>(liquids), Fixed{{-9, -9}, {-9, -9}, {-9, -9}, false});
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) {
            const int piece = game.board[c][r].piece;
            if (piece < PIECE_START) continue;
            const int colour = piece % 4;
            if (colour >= liquids) continue;
            Fixed& f = fixed[static_cast<std::size_t>(colour)];
            if (piece < PIECE_FINISH) f.start = {c, r};
            else if (piece < PIECE_PASS) f.finish = {c, r};
            else f.pass = {c, r}, f.hasPass = true;
        }
    return fixed;
}

// The squares each liquid must have to itself: in front of its Start and
// Finish, and both sides of its Pass.
void Reserve(Plan& plan, const std::vector<Fixed>& fixed) {
    for (std::size_t colour = 0; colour < fixed.size(); ++colour) {
        const Fixed& f = fixed[colour];
        std::vector<Square> own{{f.start.col + 1, f.start.row}, {f.finish.col - 1, f.finish.row}};
        if (f.hasPass) own.insert(own.end(), {{f.pass.col - 1, f.pass.row}, {f.pass.col + 1, f.pass.row}});
        for (Square s : own)
            if (OnBoard(s)) plan.reserved[s.col][s.row] = static_cast<word>(colour);
    }
}

// ---------------------------------------------------------------------------
// Playing a plan
// ---------------------------------------------------------------------------

struct Click {
    long atMs;  // from the start of play (the moment the game timer first runs at play's pace)
    Square square;
};

struct Played {
    bool cleared = false;
    std::vector<Click> clicks;
    long accelerateAtMs = -1;  // -1: not accelerated
    long clearedAtMs = 0;
};

// The tick on which each square of the plan is first entered, with every
// pipe in place from the start; -1 for a plan the liquids do not clear.
bool EntryTicks(const Plan& plan, long (&entered)[BOARD_COLUMNS][BOARD_ROWS]) {
    const Snapshot before = [] { Snapshot s; s.Take(); return s; }();
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) {
            entered[c][r] = -1;
            if (plan.need[c][r]) game.board[c][r].piece = plan.need[c][r];
        }
    bool cleared = false;
    for (long tick = 1; tick < 100000; ++tick) {
        const TickOutcome o = AdvanceFlows(quiet);
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            for (int r = 0; r < BOARD_ROWS; ++r)
                if (entered[c][r] < 0 && (game.board[c][r].marks & MARK_ENTERED)) entered[c][r] = tick;
        if (o != TICK_GOES_ON) {
            cleared = o == TICK_STAGE_CLEARED;
            break;
        }
    }
    before.Restore();
    return cleared;
}

bool Accepts(word need, word piece) { return need == piece || (piece == PIECE_CROSS && (need == PIECE_HORIZONTAL || need == PIECE_VERTICAL)); }

// Plays the stage from the end of its setup: clicks every kClickGapMs until
// the plan is laid, then Accelerate while the liquids have not begun, and the
// liquids to the end. Leaves the game as the play left it.
Played Play(const Plan& plan) {
    Played played;
    long entered[BOARD_COLUMNS][BOARD_ROWS];
    if (!EntryTicks(plan, entered)) return played;

    bool laid[BOARD_COLUMNS][BOARD_ROWS] = {};
    int left = 0;
    Square spare{-1, -1};  // a square off the routes for the pieces they cannot use
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) {
            if (plan.need[c][r]) ++left;
            else if (game.board[c][r].piece == PIECE_EMPTY && spare.col < 0) spare = {c, r};
        }

    // Where the head piece goes: the square of the routes that takes it and
    // is reached first, else the spare square, else the route square reached last.
    auto target = [&](word piece) {
        Square best{-1, -1}, latest{-1, -1};
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            for (int r = 0; r < BOARD_ROWS; ++r) {
                if (!plan.need[c][r] || laid[c][r]) continue;
                if (Accepts(plan.need[c][r], piece) && (best.col < 0 || entered[c][r] < entered[best.col][best.row])) best = {c, r};
                if (latest.col < 0 || entered[c][r] > entered[latest.col][latest.row]) latest = {c, r};
            }
        return best.col >= 0 ? best : spare.col >= 0 ? spare : latest;
    };

    long tickAt = NORMAL_PERIOD_MS;
    long clickAt = kMarginMs;  // as the script makes it; played kMarginMs later
    long period = NORMAL_PERIOD_MS;
    for (;;) {
        if (left > 0 && clickAt + kMarginMs < tickAt) {
            const Square s = target(game.queue[0]);
            const word piece = game.queue[0];
            game.queueScroll = -1;
            if (!PlacePiece(PixelOfSquare(s.col) + SQUARE_SIZE / 2, PixelOfSquare(s.row) + SQUARE_SIZE / 2).placed) return played;
            played.clicks.push_back({clickAt, s});
            if (plan.need[s.col][s.row]) {
                const bool fits = Accepts(plan.need[s.col][s.row], piece);
                if (fits && !laid[s.col][s.row]) --left;
                laid[s.col][s.row] = fits;
            }
            clickAt += kClickGapMs;
            // Laid before the liquids may have begun: accelerated from here on.
            // (The first tick that moves them comes once the delay has run out.)
            if (left == 0 && game.startDelay > 0 && clickAt + kMarginMs < tickAt + NORMAL_PERIOD_MS * game.startDelay) {
                played.accelerateAtMs = clickAt;
                Accelerate();
                period = FAST_PERIOD_MS;
                tickAt = clickAt + kMarginMs + FAST_PERIOD_MS;
            }
            continue;
        }
        switch (AdvanceFlows(quiet)) {
            case TICK_GAME_OVER: return played;
            case TICK_STAGE_CLEARED:
                played.cleared = left == 0;
                played.clearedAtMs = tickAt;
                return played;
            case TICK_GOES_ON: break;
        }
        tickAt += period;
    }
}

// ---------------------------------------------------------------------------
// A stage, and the script
// ---------------------------------------------------------------------------

struct Script {
    std::string text;
    long now = 0;  // ms since the key that dealt the stage
    void Line(const std::string& line) { text += line + '\n'; }
    void WaitUntil(long ms) {
        if (ms > now) Line("wait " + std::to_string(ms - now));
        now = std::max(now, ms);
    }
};

// Solves the stage just dealt; writes its play from the deal to the
// stage-cleared box into the script.
bool SolveStage(Script& script, unsigned seed) {
    const long landed = DealAndFly(static_cast<std::uint16_t>(seed));
    const long playFrom = landed + kLandingNoteMs;  // the game timer starts at play's pace
    const int liquids = stageTable.liquids[game.stage];
    const std::vector<Fixed> fixed = FixedPieces(liquids);
    Snapshot dealt;
    dealt.Take();

    std::array<int, 4> ways{0, 1, 2, 3};
    std::vector<int> colours(static_cast<std::size_t>(liquids));
    std::iota(colours.begin(), colours.end(), 0);
    std::uint32_t choice = seed * 2654435761u + 1;  // the solver's own choices, the same for a seed each run
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) {
            choice = choice * 1103515245u + 12345u;
            std::next_permutation(colours.begin(), colours.end());
            if (attempt % 24 == 0 || liquids < 4) std::rotate(ways.begin(), ways.begin() + (choice >> 16) % 4, ways.end());
            if ((choice >> 20) & 1) std::swap(ways[(choice >> 22) % 4], ways[(choice >> 25) % 4]);
        }
        Plan plan;
        Reserve(plan, fixed);
        for (auto& column : plan.detour)
            for (int& d : column) d = attempt == 0 ? 0 : static_cast<int>((choice = choice * 1103515245u + 12345u) >> 29);
        bool routed = true;
        for (int colour : colours) routed = routed && RouteLiquid(plan, colour, fixed[static_cast<std::size_t>(colour)], ways);
        if (!routed) continue;
        dealt.Restore();
        const Played played = Play(plan);
        if (!played.cleared) continue;

        for (const Click& c : played.clicks) {
            script.WaitUntil(playFrom + c.atMs);
            script.Line("click " + std::to_string(PixelOfSquare(c.square.col) + SQUARE_SIZE / 2) + " " +
                        std::to_string(PixelOfSquare(c.square.row) + SQUARE_SIZE / 2));
        }
        if (played.accelerateAtMs >= 0) {
            script.WaitUntil(playFrom + played.accelerateAtMs);
            script.Line("key A");
        }
        script.WaitUntil(playFrom + played.clearedAtMs + kMarginMs + kClearedTuneMs);
        return true;
    }
    return false;
}

int Usage(const char* why) {
    std::fprintf(stderr,
                 "floxar-solve: %s\n"
                 "usage: floxar-solve SEED [STAGES]\n"
                 "  SEED    the clock's seconds that deal the first stage, 0..65535\n"
                 "  STAGES  how many stages to clear, 1..99 (default 1)\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return Usage(argc < 2 ? "missing SEED" : "too many arguments");
    long seed, stages = 1;
    if (!ParseNumber(argv[1], 0, 65535, &seed)) return Usage("SEED must be a number from 0 to 65535");
    if (argc == 3 && !ParseNumber(argv[2], 1, kMostStages, &stages)) return Usage("STAGES must be a number from 1 to 99");

    std::string out;
    StartNewGame();
    unsigned dealing = static_cast<unsigned>(seed);
    for (long n = 0; n < stages; ++n) {
        // The first stage is the seed's; a later one is dealt for the first
        // seconds of a fixed sequence that give a stage with a way through.
        Script stage;
        bool solved = SolveStage(stage, dealing);
        for (int tries = 1; !solved && n > 0 && tries < kSecondsTried; ++tries) {
            dealing = NextSeconds(dealing);
            solved = SolveStage(stage, dealing);
        }
        if (!solved) {
            std::fprintf(stderr, "floxar-solve: no way found through stage %d dealt for seconds %u\n", game.stage + 1, dealing);
            return 1;
        }
        AwardStageBonus();
        AdvanceStage();
        // The key closes the About box, or the last stage-cleared box, and the stage is dealt.
        out += "time " + std::to_string(dealing) + "\nkey Enter\n" + stage.text;
        out += "# stage " + std::to_string(n + 1) + " cleared: score " + std::to_string(game.score) + "\n";
        dealing = NextSeconds(dealing);
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}
