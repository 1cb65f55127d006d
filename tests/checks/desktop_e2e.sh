#!/usr/bin/env bash
# The real program on the desktop back end, under a virtual X server: the About
# box shows pixel for pixel at its own size, with no GPU stack loaded; then the
# box is closed with a real key press, the window's pixels are the scripted
# runner's screen at exactly twice the size (the stage that was dealt, found by
# the second it was dealt in), a click lays a piece, the game stands still while
# the window has lost the focus, and ending the program the way the window's
# close button does saves the settings file.
set -euo pipefail
. "$(dirname "$0")/lib/virtual_desktop.sh"

# The scripted runner's screen after SCRIPT lines (printf format, seconds as $1).
reference() {  # NAME SECONDS SCRIPT...
    local name=$1 seconds=$2
    shift 2
    { printf 'time %s\n' "$seconds"; printf '%s\n' "$@"; printf 'screenshot %s screen\ndump %s\n' "$work/$name.png" "$work/$name.json"; } >"$work/$name.txt"
    XDG_CONFIG_HOME="$work/headless" "$floxar" --headless --script "$work/$name.txt" || fail "the scripted run '$name' failed"
}

# Waits until the window shows the screen of REF (the cursor's square aside).
window_id="" scale=2
shows() {  # REF CURSOR_X CURSOR_Y
    xwd -id "$window_id" -silent >"$work/window.xwd" 2>/dev/null &&
        "$to_screen" "$work/window.xwd" "$scale" "$work/window.png" "$work/$1.png" "$2" "$3" 2>"$work/why"
}
wait_for() {  # REF CURSOR_X CURSOR_Y
    for _ in $(seq 100); do
        shows "$@" && return 0
        sleep 0.2
    done
    fail "the window never showed '$1': $(cat "$work/why")"
}

mkdir -p "$work/config" "$work/headless" "$work/config1"
reference about 0 'wait 500'

# At its own size first: the screen image shown as it is, through the
# window's surface rather than a GPU stack.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config1" ASAN_OPTIONS=detect_leaks=0 \
    timeout 60 "$floxar" --boxed --scale 1 >"$work/game1.log" 2>&1 &
game_pid=$!
window_id=$(timeout 20 xdotool search --sync --name '^Floxar$' | head -n1) || fail "no Floxar window appeared: $(cat "$work/game1.log")"
scale=1
wait_for about 320 240
if grep -qE '/lib(GL|GLX|EGL|GLdispatch)[.-]' "/proc/$game_pid/maps"; then
    fail "the desktop loaded a GPU stack: $(grep -oE '/[^ ]*lib(GL|GLX|EGL|GLdispatch)[^ ]*' "/proc/$game_pid/maps" | sort -u | tr '\n' ' ')"
fi
kill -TERM "$game_pid"
wait "$game_pid" || fail "the program at --scale 1 did not end cleanly: $(cat "$work/game1.log")"
game_pid=""
scale=2

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS=detect_leaks=0 \
    timeout 120 "$floxar" --boxed --scale 2 >"$work/game.log" 2>&1 &
game_pid=$!
window_id=$(timeout 20 xdotool search --sync --name '^Floxar$' | head -n1) || fail "no Floxar window appeared: $(cat "$work/game.log")"

# The About box first.
wait_for about 320 240

# Enter closes it with a real key press; the first stage is dealt in a second
# somewhere between the press and the picture.
xdotool mousemove --window "$window_id" 1200 900
xdotool windowfocus --sync "$window_id"
first=$(date +%s)
xdotool key Return
find_dealt_stage "$first" 320 240

# A free square of that stage (screen point of its middle), found by the runner.
# (the queue moves up when a piece is laid)
queue() { grep -o '"queue":\[[^]]*\]' "$work/$1.json"; }
square=""
for at in "261 203" "229 203" "261 235" "101 107" "389 267"; do
    reference "click$seed" "$seed" 'key Enter' 'wait 3000' "screen-click $at" 'wait 2000'
    if [ "$(queue "click$seed")" != "$(queue "stage$seed")" ]; then
        square=$at
        break
    fi
done
[ -n "$square" ] || fail "none of the tried squares takes a piece in the stage of second $seed"
read -r x y <<<"$square"
xdotool mousemove --window "$window_id" $((x * 2)) $((y * 2)) click 1
wait_for "click$seed" "$x" "$y"

# Away from the window the game stands still until the window has the keyboard again.
stands_still_away "$window_id" xdotool windowfocus --sync "$window_id"

# SIGTERM reaches the program as SDL's quit request, the event the window's
# close button sends (there is no window manager here to press it).
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/game.log")"
grep -q '^\[Floxar\]' "$work/config/floxar/Kavrel.ini" 2>/dev/null || fail "closing the window did not write the settings file"
echo "desktop ok (stage of second $seed, piece laid at $x,$y)"
