#!/usr/bin/env bash
# A Wayland session without X, as the game sees it: weston nested on a
# virtual X server (its x11 back end), the game started with DISPLAY unset.
# The game says in one line that it shows the box, the About box comes up, a
# real Enter starts a stage whose board is on the screen, and SIGTERM ends the
# game as its close does, saving the settings file.
set -euo pipefail
. "$(dirname "$0")/lib/virtual_desktop.sh"
command -v weston >/dev/null || { echo "SKIPPED: weston is missing (./dev installs it): no Wayland compositor to run the game under"; exit 77; }

runtime="$work/runtime"
mkdir -p "$runtime" "$work/config"
chmod 700 "$runtime"
XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --socket=floxar-wayland --width=1280 --height=1024 --idle-time=0 \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "$weston_pid" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 100); do
    [ -S "$runtime/floxar-wayland" ] && break
    sleep 0.1
done
[ -S "$runtime/floxar-wayland" ] || fail "weston did not start: $(tail -n 5 "$work/weston.log")"
compositor=$(timeout 20 xdotool search --sync --class '^Weston Compositor$' | head -n1) || fail "weston shows no window"

env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=floxar-wayland SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy \
    XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS=detect_leaks=0 timeout 120 "$floxar" >"$work/game.log" 2>&1 &
game_pid=$!

# Pixels of COLOUR in weston's window (what the game shows on it).
count() {  # COLOUR
    xwd -id "$compositor" -silent >"$work/weston.xwd" 2>/dev/null && "$to_screen" --count "$1" "$work/weston.xwd"
}
wait_count() {  # COLOUR AT_LEAST WHAT
    for _ in $(seq 100); do
        [ "$(count "$1" || echo 0)" -ge "$2" ] && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
        sleep 0.2
    done
    fail "$3: $(cat "$work/game.log")"
}
# The About box's caption (dark blue), then the board's squares (dark red) after Enter.
wait_count 000080 2000 "the About box never showed"
grep -qx "floxar: showing the game in one window: SDL's wayland driver cannot place the game's windows" "$work/game.log" ||
    fail "the game did not say it shows the box: $(cat "$work/game.log")"
[ "$(wc -l <"$work/game.log")" = 1 ] || fail "the game said more than one line: $(cat "$work/game.log")"
xdotool mousemove --window "$compositor" 640 512 click 1
sleep 0.3
xdotool key Return
wait_count 800000 100000 "no stage was dealt after Enter"

kill -TERM "$game_pid"
wait "$game_pid" || fail "the game did not end cleanly: $(cat "$work/game.log")"
game_pid=""
grep -q '^\[Floxar\]' "$work/config/floxar/Kavrel.ini" 2>/dev/null || fail "the game's end did not write the settings file"
echo "wayland ok"
