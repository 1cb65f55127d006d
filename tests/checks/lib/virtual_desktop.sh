# Sourced by the desktop checks: the built program, a virtual X server of its
# own ($screen_size, 1280x1024 unless set) and a clean-up that ends both.
# Leaves $floxar, $to_screen, $work (a scratch directory removed at the end),
# $game_pid (for the caller to set) and DISPLAY set; a build without a
# desktop back end ends the check as skipped.
build=${2:-build}
floxar="$build/floxar"
to_screen="$build/floxar-xwd_screen"
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -x "$floxar" ] || fail "$floxar was not built"
[ -x "$to_screen" ] || fail "$to_screen was not built"
if env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$floxar" 2>&1 </dev/null | grep -q "no desktop back end"; then
    echo "SKIPPED: this build has no desktop back end (SDL 2 was not found)"
    exit 77
fi
for tool in Xvfb xdotool xwd xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs xvfb, xdotool, x11-apps and x11-utils)"
done

work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display number of the server's own choosing, so parallel runs never meet.
Xvfb -displayfd 3 -screen 0 "${screen_size:-1280x1024}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb could not be started: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
# The server answers before anything is started on it; one that has gone
# says so here rather than as a client's failure further on.
for _ in $(seq 100); do
    xwininfo -root >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
xwininfo -root >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer ($(kill -0 "$xvfb_pid" 2>/dev/null && echo running || echo gone)): $(cat "$work/xvfb.log")"

# Sets $seed to the second the first stage was dealt in, from FIRST on (the
# clock's second when Enter closed the About box): each candidate second's
# screen is made by the check's own `reference` and compared by its `shows`,
# which gets the further arguments.
find_dealt_stage() {  # FIRST [SHOWS ARGUMENTS...]
    local first=$1 t
    shift
    seed=""
    for _ in $(seq 100); do
        sleep 0.2
        for t in $(seq "$first" "$(date +%s)"); do
            [ -f "$work/stage$t.png" ] || reference "stage$t" "$t" 'key Enter' 'wait 3000'
            if shows "stage$t" "$@"; then
                seed=$t
                return 0
            fi
        done
    done
    fail "the window never showed the first stage of a second from $first on: $(cat "$work/why")"
}

# Away from the game the game stands still: the liquids let loose by A stop
# where they are in WINDOW while the root window has the keyboard, and run on
# once COMMAND (given the keyboard back to the game) has run.
stands_still_away() {  # WINDOW COMMAND...
    local window=$1 moved=""
    shift
    xdotool key a
    xdotool windowfocus "$(xwininfo -root | awk '/Window id/ {print $4}')"
    sleep 0.5
    xwd -id "$window" -silent >"$work/away1.xwd"
    sleep 2
    xwd -id "$window" -silent >"$work/away2.xwd"
    cmp -s "$work/away1.xwd" "$work/away2.xwd" || fail "the game went on while another window had the focus"
    "$@"
    for _ in $(seq 50); do
        sleep 0.2
        xwd -id "$window" -silent >"$work/back.xwd"
        cmp -s "$work/away2.xwd" "$work/back.xwd" || { moved=1; break; }
    done
    [ -n "$moved" ] || fail "the liquids did not run on when the game got the focus back"
}
