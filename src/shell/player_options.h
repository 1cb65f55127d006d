// The options this version adds to the period's settings: colour marks in the
// liquids and the sound volume. Kept in [Floxar] beside the others.
#pragma once

constexpr int VOLUME_FULL = 100;

struct PlayerOptions {
    bool colourMarks = false;    // off: every pixel as the period drew it
    int volume = VOLUME_FULL;    // 0 (mute) to 100 per cent
    int unmutedVolume = VOLUME_FULL;  // what Ctrl+M goes back to
};

extern PlayerOptions options;
