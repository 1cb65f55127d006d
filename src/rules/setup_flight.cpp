#include "rules/setup_flight.h"

#include <cstdlib>

#include "rules/game_state.h"
#include "rules/placement.h"

namespace {

FlightOutcome EndSetup() {
    game.settingUp = 0;
    game.placementIndex = 0;
    return FLIGHT_SETUP_DONE;
}

// The landing and the end of the setup after the last piece.
FlightOutcome Land(GameOutput& out) {
    out.PlaySound(SOUND_LAND);
    game.flightReady = 1;
    const PlacementEntry& e = game.placements[game.placementIndex];
    if (e.col >= 0 && e.col < BOARD_COLUMNS && e.row >= 0 && e.row < BOARD_ROWS)
        game.board[e.col][e.row].piece = game.flightPiece;
    ++game.placementIndex;
    return game.placementIndex == game.placementCount ? EndSetup() : FLIGHT_GOES_ON;
}

// A list that cannot be flown (an index past its end) ends the setup at once
// instead of reading past the list.
bool PlacementIndexValid() {
    return game.placementIndex >= 0 && game.placementIndex < game.placementCount && game.placementIndex < PLACEMENT_ROOM;
}

FlightOutcome StartFlight(GameOutput& out) {
    if (game.queueScroll != -1) return FLIGHT_GOES_ON;  // wait until the Next column is at rest
    if (!PlacementIndexValid()) return EndSetup();
    game.flightReady = 0;
    const PlacementEntry& e = game.placements[game.placementIndex];
    game.flightTargetX = static_cast<word>(PixelOfSquare(e.col));
    game.flightTargetY = static_cast<word>(PixelOfSquare(e.row));
    game.flightPiece = e.piece;

    out.SaveUnderFlight(game.flightStartX, game.flightStartY);
    game.flightX = game.flightStartX;
    game.flightY = game.flightStartY;

    const int dx = game.flightTargetX - game.flightStartX;
    const int dy = game.flightTargetY - game.flightStartY;
    game.flightSteps = static_cast<word>((std::abs(dx) + std::abs(dy)) / SQUARE_SIZE);
    if (game.flightSteps != 0) {
        game.flightStepX = static_cast<word>(dx / game.flightSteps);
        game.flightStepY = static_cast<word>(dy / game.flightSteps);
    } else {
        game.flightStepX = static_cast<word>(dx);
        game.flightStepY = static_cast<word>(dy);
    }

    const int next = game.placementIndex + 6;
    AdvanceQueue(next < game.placementCount && next < PLACEMENT_ROOM ? game.placements[next].piece : word{PIECE_NONE});
    // The piece leaves the bottom of the Next column while it flies.
    return FLIGHT_QUEUE_SHIFTED;
}

FlightOutcome MoveFlight(GameOutput& out) {
    out.MoveFlyingPiece(game.flightX, game.flightY, game.flightStepX, game.flightStepY, game.flightPiece);
    game.flightX = static_cast<word>(game.flightX + game.flightStepX);
    game.flightY = static_cast<word>(game.flightY + game.flightStepY);

    --game.flightSteps;
    if (game.flightSteps == 0) {
        // The even steps fall short by the truncated remainder: the last move
        // ends exactly on the target.
        game.flightStepX = static_cast<word>(game.flightTargetX - game.flightX);
        game.flightStepY = static_cast<word>(game.flightTargetY - game.flightY);
    }
    return game.flightSteps == -1 ? Land(out) : FLIGHT_GOES_ON;
}

}  // namespace

void BeginSetupFlight() {
    game.flightReady = 1;
    game.settingUp = 1;
    game.placementIndex = 0;
}

FlightOutcome FlyNextPiece(GameOutput& out) { return game.flightReady == 1 ? StartFlight(out) : MoveFlight(out); }
