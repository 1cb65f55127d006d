#!/usr/bin/env bash
# The desktop window remembered between runs, under a virtual X server of
# 1280 x 1024: the scale and fullscreen state are written to [Floxar] when the
# game ends and used by the next run; the command line's --scale and
# --fullscreen win for their run and are not written; a remembered scale too
# large for the display drops to the largest that fits; the window carries
# the game's icon.
set -euo pipefail
. "$(dirname "$0")/lib/virtual_desktop.sh"

ini="$work/config/floxar/Kavrel.ini"
mkdir -p "$work/config/floxar"

# Runs the game with ARGS until it shows its window, lets ACTION (a function
# of the window id) act on it, then ends it as the close button does.
run() {  # ACTION ARGS...
    local action=$1
    shift
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS=detect_leaks=0 \
        timeout 60 "$floxar" --boxed "$@" >"$work/game.log" 2>&1 &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --name '^Floxar$' | head -n1) || fail "no Floxar window appeared: $(cat "$work/game.log")"
    "$action" "$window"
    kill -TERM "$game_pid"
    wait "$game_pid" || fail "the program did not end cleanly: $(cat "$work/game.log")"
    game_pid=""
}
setting() { sed -n "s/^$1=//p" "$ini" | tr -d '\r'; }
size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# The window is 640 * scale wide once it has been laid out.
expect_size() {  # WINDOW SIZE
    for _ in $(seq 50); do
        [ "$(size "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    fail "the window is $(size "$1"), not $2"
}

press_f11() {
    xdotool windowfocus --sync "$1" key F11
    sleep 0.5
}
icon_and_f11() {  # the icon shows once the first picture does; F11 then goes fullscreen
    expect_size "$1" 640x480
    for _ in $(seq 50); do
        xprop -id "$1" _NET_WM_ICON | grep -qF 'Icon (32 x 32)' && break
        sleep 0.1
    done
    xprop -id "$1" _NET_WM_ICON | grep -qF 'Icon (32 x 32)' || fail "the window has no 32 x 32 icon: $(xprop -id "$1" _NET_WM_ICON | head -c 200)"
    press_f11 "$1"
}
printf '[Floxar]\nScale=1\n' >"$ini"
run icon_and_f11
[ "$(setting Scale)" = 1 ] && [ "$(setting Fullscreen)" = On ] || fail "first run kept: $(cat "$ini")"

# With no window manager here fullscreen changes nothing on the screen, but
# F11 tells: it writes Off only if the run started in fullscreen.
run press_f11
[ "$(setting Scale)" = 1 ] && [ "$(setting Fullscreen)" = Off ] || fail "second run kept: $(cat "$ini")"

# The command line wins and is not written.
at_scale_2() { expect_size "$1" 1280x960; }
run at_scale_2 --scale 2 --fullscreen
[ "$(setting Scale)" = 1 ] && [ "$(setting Fullscreen)" = Off ] || fail "the command line was written: $(cat "$ini")"

# Scale 3 (1920 x 1440) does not fit 1280 x 1024: 2 does.
sed -i 's/^Scale=.*/Scale=3/' "$ini"
run at_scale_2
[ "$(setting Scale)" = 2 ] || fail "the scale that fits was not kept: $(cat "$ini")"
echo "desktop window ok"
