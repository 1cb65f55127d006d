# Sourced by the desktop checks: the built program, a virtual X server of its
# own and a clean-up that ends both. Leaves $floxar, $to_screen, $work (a
# scratch directory removed at the end), $game_pid (for the caller to set)
# and DISPLAY set; a build without a desktop back end ends the check as
# skipped.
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
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb could not be started: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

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
