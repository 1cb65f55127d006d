#!/usr/bin/env bash
# The web page's figures and the desktop program's beside them, in one run.
#   bash bench/web_page.sh [BUILD_WEB] [BUILD] [SECONDS]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
web=${1:-$src/build-web} build=${2:-$src/build} seconds=${3:-10}
(cd "$src/tests/web" && [ -d node_modules ] || npm ci --no-audit --no-fund >/dev/null)
node "$src/bench/web_page.mjs" "$web" "$seconds" "$src/tests/web"

# The desktop program under a virtual X server, the same moments.
work=$(mktemp -d)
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
cpu() { local a; a=$(ns "$game"); sleep "$seconds"; echo "$(ns "$game") $a $seconds" | awk '{printf "%.2f %%\n", 100 * ($1 - $2) / 1e9 / $3}'; }
echo "desktop CPU, About box: $(cpu)"
window=$(xdotool search --name '^Floxar$' | head -1)
xdotool windowfocus --sync "$window" key Return; sleep 7
echo "desktop CPU, playing a stage: $(cpu)"
xdotool key Escape; sleep 0.5
echo "desktop CPU, paused: $(cpu)"
kill "$game"
wait "$game" 2>/dev/null || true
