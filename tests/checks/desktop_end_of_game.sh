#!/usr/bin/env bash
# However the desktop program ends while a new high score's name is being
# typed, the result is kept with the name typed so far: the window manager's
# close (Alt+F4 under openbox), SIGTERM, and the X server going away (then the
# program says why it ended, with a status that is not 0). The clock's seconds
# are fixed by the tests' preloaded library, so the stage dealt is the one the
# keys below play to a spill worth 2 points.
set -euo pipefail
command -v openbox >/dev/null || { echo "SKIPPED: openbox is missing (./dev installs it): the window manager's close needs one"; exit 77; }
. "$(dirname "$0")/lib/virtual_desktop.sh"
preload="$(cd "$build" && pwd)/tests/libfloxar_test_preload.so"
[ -f "$preload" ] || fail "$preload was not built"

keys() { xdotool key --delay 120 "$@"; }

# Starts the game, plays to the name prompt and types Zed. CONFIG: its folder.
play_to_the_name() {  # CONFIG
    mkdir -p "$1"
    LD_PRELOAD="$preload" FLOXAR_TEST_SECONDS=700000000 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$1" \
        ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 timeout 120 "$floxar" --scale 1 >"$1.log" 2>&1 &
    game_pid=$!
    window_id=$(timeout 20 xdotool search --sync --name '^Floxar$' | head -n1) || fail "no Floxar window appeared: $(cat "$1.log")"
    xdotool windowfocus --sync "$window_id" 2>/dev/null || true
    sleep 1
    keys Return  # the About box
    sleep 7      # the setup flight
    # The keyboard's selector shows at column 7, row 3: pieces go to columns
    # 0, 1 and 2 of row 7, then to column 4 of row 2, each once the Next
    # column has stopped moving.
    keys Left Left Left Left Left Left Left Left Down Down Down Down
    keys Return
    sleep 0.5
    keys Right Return
    sleep 0.5
    keys Right Return
    sleep 0.5
    keys Right Right Up Up Up Up Up Return
    sleep 0.5
    keys a
    sleep 9  # the spill and the game-over tune
    xdotool type --delay 120 Zed
    sleep 1
}

# Waits for the game to end; its status in $status.
ended() {
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
}

expect_zed() {  # CONFIG HOW
    grep -q '^HighScore1=2,1,Zed$' "$1/Kavrel.ini" 2>/dev/null ||
        fail "$2 at the name prompt lost the result: $(cat "$1/Kavrel.ini" 2>/dev/null) $(cat "$1.log")"
}

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1

play_to_the_name "$work/closed"
keys alt+F4
ended
[ "$status" -eq 0 ] || fail "the close ended with status $status: $(cat "$work/closed.log")"
expect_zed "$work/closed" "the window manager's close"

play_to_the_name "$work/terminated"
kill -TERM "$game_pid"
ended
[ "$status" -eq 0 ] || fail "SIGTERM ended with status $status: $(cat "$work/terminated.log")"
expect_zed "$work/terminated" "SIGTERM"

# Last: the X server itself goes.
play_to_the_name "$work/lost"
kill "$wm_pid" 2>/dev/null || true
{ kill -KILL "$xvfb_pid" && wait "$xvfb_pid"; } 2>/dev/null || true
xvfb_pid=""
ended
[ "$status" -ne 0 ] || fail "the program ended with status 0 when its display went away"
grep -q 'connection to the X display .* was lost' "$work/lost.log" || fail "nothing said why the program ended: $(cat "$work/lost.log")"
expect_zed "$work/lost" "the X server going away"
echo "end of game ok"
