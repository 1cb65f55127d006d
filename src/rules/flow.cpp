/*
 * Moves the coloured liquids through the pipes, one tick per call of AdvanceFlows, and reports
 * whether the stage goes on, is cleared or is lost. A single progress counter in the global game
 * state serves all colours, so their heads cross their squares in step. At the start of each
 * crossing AdvanceHead marks the square left behind, picks the way out and tests the next square;
 * DrawHead then paints the head and applies the Finish rule. A refused entry starts a spill, which
 * is painted over later ticks and ends the game. Painting, sound and score display go through
 * GameOutput.
 */
#include "rules/flow.h"

#include "rules/game_output.h"
#include "rules/game_state.h"

namespace {

// In pieceFlags only the Cross (0x00F) has all four bits, so comparing with this mask is the test
// for a Cross.
constexpr uword ALL_OPENINGS = OPEN_RIGHT | OPEN_LEFT | OPEN_DOWN | OPEN_UP;
constexpr uword BOTH_SIDES = OPEN_LEFT | OPEN_RIGHT;

bool Vertical(word direction) { return direction == DIR_UP || direction == DIR_DOWN; }
bool OnBoard(int col, int row) { return col >= 0 && col < BOARD_COLUMNS && row >= 0 && row < BOARD_ROWS; }

// The first opening present, tried straight on first, never back the way the liquid came.
void ChooseExit(Flow& flow, uword flags) {
    struct Way { uword opening; word direction; int dc, dr; };
    static constexpr Way right{OPEN_RIGHT, DIR_RIGHT, 1, 0}, left{OPEN_LEFT, DIR_LEFT, -1, 0},
                         up{OPEN_UP, DIR_UP, 0, -1}, down{OPEN_DOWN, DIR_DOWN, 0, 1};
    // Example: piece 4 (0x00A, open left and up) entered heading right has no right opening, so
    // the second try, up, wins and the head moves one row up.
    Way order[3];
    switch (flow.direction) {
        case DIR_RIGHT: order[0] = right, order[1] = up, order[2] = down; break;
        case DIR_LEFT: order[0] = left, order[1] = up, order[2] = down; break;
        case DIR_DOWN: order[0] = down, order[1] = left, order[2] = right; break;
        default: order[0] = up, order[1] = left, order[2] = right; break;
    }
    // On a Cross the straight way always matches first, so liquids never turn there. If nothing
    // matches, head and direction stay unchanged.
    for (const Way& way : order) {
        if (flags & way.opening) {
            flow.direction = way.direction;
            flow.headCol = static_cast<word>(flow.headCol + way.dc);
            flow.headRow = static_cast<word>(flow.headRow + way.dr);
            return;
        }
    }
}

// The entry tests on the new head square; true when the liquid may not enter.
bool EntryFails(int colour, const Flow& flow) {
    // Must come first, since the head indexes the board below.
    if (!OnBoard(flow.headCol, flow.headRow)) return true;
    const Cell& cell = game.board[flow.headCol][flow.headRow];
    const uword flags = pieceFlags[cell.piece];
    if (!(flow.direction & flags)) return true;
    if (flags & COLOUR_TAG) {
        if (!ColourTagBit(colour, flags)) return true;
        // Not a pure test: entering a Pass also clears this colour's pending bit, which DrawHead
        // checks at the Finish. Among tagged pieces only a Pass is open on both sides.
        if ((flags & BOTH_SIDES) == BOTH_SIDES) game.pendingPassMask &= static_cast<uword>(~ColourTagBit(colour, 0xFFFF));
        return false;
    }
    if (cell.marks & MARK_ENTERED) {
        // Only a Cross can be run through twice, once each way.
        if (cell.marks & MARK_ENTERED_H) return !Vertical(flow.direction);
        if (cell.marks & MARK_ENTERED_V) return Vertical(flow.direction);
        // Entered before with neither arm marked, so not a Cross: refused.
        return true;
    }
    return false;
}

void AdvanceHead(int colour, GameOutput& out) {
    Flow& flow = game.flows[colour];
    out.RefreshCursor();
    // Progress 1 and 2 both allow a move; this flag stops a second one at 2 after a move at 1. It
    // is cleared from 3 on.
    game.movedThisTick[colour] = 1;

    // Taken before ChooseExit moves the head on.
    Cell& left = game.board[flow.headCol][flow.headRow];
    const uword leftFlags = pieceFlags[left.piece];
    // A Cross holds two liquids: the vertical colour sits two bits higher, so 3 down and 1 across
    // give (3 << 2) | 1 = 13.
    if ((leftFlags & (OPEN_LEFT | OPEN_RIGHT | OPEN_UP)) == (OPEN_LEFT | OPEN_RIGHT | OPEN_UP)) {
        if (Vertical(flow.direction))
            left.marks |= static_cast<uword>((colour << 2) | MARK_CROSS_V | MARK_FILLED);
        else
            left.marks |= static_cast<uword>(colour | MARK_CROSS_H | MARK_FILLED);
    } else {
        left.marks |= static_cast<uword>(colour | MARK_FILLED);
    }

    ChooseExit(flow, leftFlags);

    if (EntryFails(colour, flow)) {
        flow.spillStage = 1;
    } else {
        Cell& entered = game.board[flow.headCol][flow.headRow];
        entered.marks |= MARK_ENTERED;
        if ((pieceFlags[entered.piece] & ALL_OPENINGS) == ALL_OPENINGS)
            entered.marks |= Vertical(flow.direction) ? MARK_ENTERED_V : MARK_ENTERED_H;
        game.score = AddToScore(game.score, game.accelerated ? 2 : 1);
        const bool best = game.score > game.bestScore;
        if (best) game.bestScore = game.score;
        out.ShowScore(best);
    }
    out.PlaySound(SOUND_FLOW);
}

// The head painted, then the Finish rule on what was painted.
void DrawHead(int colour, bool spillCompleted, GameOutput& out) {
    if (spillCompleted) return;
    Flow& flow = game.flows[colour];
    if (!OnBoard(flow.headCol, flow.headRow)) return;
    Cell& cell = game.board[flow.headCol][flow.headRow];
    const uword flags = pieceFlags[cell.piece];
    const bool crossArm = Vertical(flow.direction) && (flags & ALL_OPENINGS) == ALL_OPENINGS;
    if (!out.PaintHead(flow.headCol, flow.headRow, flow.direction, crossArm ? colour << 2 : colour)) return;

    if ((flags & IS_FINISH) && game.cellProgress >= 22) {
        // The flow stops here only if its pending bit was cleared on the way.
        if (ColourTagBit(colour, game.pendingPassMask)) {
            flow.spillStage = 1;
        } else {
            flow.direction = DIR_STOPPED;
            cell.marks = static_cast<uword>(colour | MARK_FILLED);
            // Counted once, because AdvanceFlows skips a stopped flow from now on.
            --game.flowsRunning;
        }
    }
}

}  // namespace

TickOutcome AdvanceFlows(GameOutput& out) {
    if (game.startDelay > 0) {
        --game.startDelay;
        return TICK_GOES_ON;
    }

    ++game.cellProgress;
    // Accelerated progress stays even: 2, 4 ... 32, then 34 wraps to 2, giving 16 ticks a square
    // instead of 32.
    if (game.accelerated && (game.cellProgress & 1)) ++game.cellProgress;
    if (game.cellProgress >= 33) game.cellProgress = game.accelerated ? 2 : 1;

    bool spillCompleted = false;
    for (int colour = 0; colour < FLOW_COLOURS; ++colour) {
        if (game.cellProgress >= 3) game.movedThisTick[colour] = 0;
        Flow& flow = game.flows[colour];
        if (flow.direction == DIR_STOPPED) continue;

        if (flow.spillStage >= 1 && flow.spillStage <= 3) {
            out.PaintSpill(flow.headCol, flow.headRow, flow.direction, colour, flow.spillStage);
            // Stages 1, 2 and 3 are painted on successive ticks; reaching 4 ends the game in this
            // same call.
            if (++flow.spillStage == 4) spillCompleted = true;
        } else if (flow.spillStage == 0 && !game.movedThisTick[colour] && (game.cellProgress == 1 || game.cellProgress == 2)) {
            // (A spilt liquid, stage 4, never moves again: its head may lie off the board.)
            AdvanceHead(colour, out);
        }
        DrawHead(colour, spillCompleted, out);
    }

    if (spillCompleted) return TICK_GAME_OVER;
    return game.flowsRunning == 0 ? TICK_STAGE_CLEARED : TICK_GOES_ON;
}
