// What the rules show and play while they decide. A tick of the liquids or of
// the setup flight paints, plays and refreshes between its decisions, and the
// order matters (a head is painted before the Finish rule looks at it, the
// cursor is chosen before the move that changes it), so the rules call these
// at the points where it happens. Decisions the caller can act on afterwards
// come back as results instead (flow.h, placement.h, setup_flight.h).
#pragma once

struct GameOutput {
    // The mouse cursor is chosen anew, where it is over the board.
    virtual void RefreshCursor() = 0;
    // The score went up; bestToo when it is also the new best.
    virtual void ShowScore(bool bestToo) = 0;
    virtual void PlaySound(int id) = 0;
    // The liquid in the head square (column, row), as its progress and way in
    // show it; colours: the colour, shifted 2 left for a Cross's upright arm.
    // False when nothing could be painted: the head then waits for the next tick.
    virtual bool PaintHead(int column, int row, int direction, int colours) = 0;
    // Picture `stage` (1..3) of a spill at the head square.
    virtual void PaintSpill(int column, int row, int direction, int colour, int stage) = 0;
    // The setup flight: keep what lies under the piece about to leave (x, y),
    // then move the flying piece by (dx, dy), both in main-window coordinates.
    virtual void SaveUnderFlight(int x, int y) = 0;
    virtual void MoveFlyingPiece(int x, int y, int dx, int dy, int piece) = 0;

protected:
    ~GameOutput() = default;
};
