#pragma once

// Builds the current stage's layout, fills the queue and starts the setup flight.
void SetupStage();
