// The setup flight: the fixed pieces of a new stage fly one by one from the
// bottom of the Next column to their squares, each flight shifting the queue.
#pragma once

#include "rules/game_output.h"

enum FlightOutcome {
    FLIGHT_GOES_ON,
    FLIGHT_QUEUE_SHIFTED,  // a flight has begun: the caller scrolls the Next column
    FLIGHT_SETUP_DONE,     // the last piece has landed (or the list cannot be flown)
};

// The flight starts with the first entry of the placement list.
void BeginSetupFlight();
// One tick of the flight: a new flight begins once the Next column is at
// rest, or the flying piece moves a step and perhaps lands.
FlightOutcome FlyNextPiece(GameOutput& out);
