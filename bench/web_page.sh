#!/usr/bin/env bash
# The web page's figures and the desktop program's beside them, in one run.
#   bash bench/web_page.sh [BUILD_WEB] [BUILD] [SECONDS]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
web=${1:-$src/build-web} build=${2:-$src/build} seconds=${3:-10}
(cd "$src/tests/web" && [ -d node_modules ] || npm ci --no-audit --no-fund >/dev/null)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node "$src/bench/web_page.mjs" "$web" "$seconds" "$src/tests/web" "$build" | tee "$work/web"
read -r inside_x inside_y < <(sed -n "s/^the main window's inside on the game's screen: \([0-9]*\), \([0-9]*\)$/\1 \2/p" "$work/web")

# The desktop program under a virtual X server, the same moments.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.2; done
export DISPLAY=:$(cat "$work/display")
XDG_CONFIG_HOME=$work SDL_AUDIODRIVER=dummy "$build/floxar" --boxed --scale 2 &
game=$!
sleep 3
# Time on the processor from the scheduler, as for the browser: all threads, in ns.
ns() { cat /proc/"$1"/task/*/schedstat | awk '{sum += $1} END {print sum}'; }
cpu() { local a s=${1:-$seconds}; a=$(ns "$game"); sleep "$s"; echo "$(ns "$game") $a $s" | awk '{printf "%.2f %%\n", 100 * ($1 - $2) / 1e9 / $3}'; }
echo "desktop CPU, About box: $(cpu)"
window=$(xdotool search --name '^Floxar$' | head -1)
xdotool windowfocus --sync "$window" key Return
entered=$(date +%s.%N)
at() { sleep "$(awk -v at="$entered" -v s="$1" -v now="$(date +%s.%N)" 'BEGIN {t = at + s - now; print (t > 0 ? t : 0)}')"; }
# Its stage is the wall clock's, so the pieces go where the page's path lies,
# whatever this stage's path is: a piece each 450 ms all the same.
at 6
# The script's pieces, up to where it accelerates, as the page's.
lay() { sed -n '/^key A/q; s/^click \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$src/tests/web/first_stage.txt" | while read -r x y; do
  xdotool mousemove --window "$window" $((2 * (inside_x + x))) $((2 * (inside_y + y))) click 1; sleep 0.45; done; }
lay & laying=$!
echo "desktop CPU, laying pieces in the start delay: $(cpu)"
wait "$laying"
# Without the path, the liquid spills once it has filled its Start piece (22 s to 26 s).
at 22.5
echo "desktop CPU, the liquid running (filling its Start piece, 3 s): $(cpu 3)"
xdotool key Escape; sleep 0.5
echo "desktop CPU, paused: $(cpu)"
kill "$game"
wait "$game" 2>/dev/null || true
