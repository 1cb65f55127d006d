#!/usr/bin/env bash
# Every figure of what Floxar costs, beside its yardstick, in one table:
#   bench/run.sh [BUILD]    (BUILD: a Release build with its benchmarks; default build)
# The program is run under a virtual X server and measured from /proc: CPU
# while playing and while idle, thread wake-ups while idle, peak resident
# memory, and the time from exec to the first picture in the window. The
# period-style peer pipenightdreams is measured the same way in the same run.
# Painting is set against memcpy of the same bytes, stage generation against a
# plain C version of the same draws (bench/stage_baseline.c).
# FLOXAR=path measures another binary of the program (an older build, say).
# BENCH_PLAY_SECONDS and BENCH_IDLE_SECONDS set how long each figure is taken,
# BENCH_FIRST_FRAME_RUNS how many starts the first-frame figures are taken from.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
floxar=${FLOXAR:-$build/floxar}
play=${BENCH_PLAY_SECONDS:-10}
idle=${BENCH_IDLE_SECONDS:-30}
runs=${BENCH_FIRST_FRAME_RUNS:-7}
hz=$(getconf CLK_TCK)
fail() { echo "bench: $*" >&2; exit 1; }
[ -x "$floxar" ] || fail "$floxar was not built"
for tool in Xvfb xdotool xwininfo cc taskset; do command -v "$tool" >/dev/null || fail "$tool is missing"; done

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 2600x2000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb could not be started"
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy  # sound on, with a device that pulls like a real one

cc -O2 -o "$work/first_frame" "$here/first_frame.c" -lX11 -lXext -lXdamage 2>"$work/first_frame.log" ||
    fail "bench/first_frame.c did not build (libx11-dev, libxext-dev, libxdamage-dev): $(cat "$work/first_frame.log")"

rows=()
# Each figure is shown as it is taken, and all again in one table at the end.
row() {
    rows+=("$(printf '%-44s %12s   %s' "$1" "$2" "$3")")
    echo "${rows[-1]}" >&2
}

# CPU ticks (user + system, every thread) of a process.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Context switches of each thread, "tid count" a line: each is a wake-up of a
# sleeping thread or a preemption.
switches() {
    local t
    for t in /proc/"$1"/task/*; do
        awk -v tid="${t##*/}" '/ctxt_switches/ {s += $2} END {if (NR) print tid, s + 0}' "$t/status" 2>/dev/null || true
    done
}
cpu_percent() {  # PID SECONDS
    local a b
    a=$(ticks "$1")
    sleep "$2"
    b=$(ticks "$1")
    awk -v t=$((b - a)) -v s="$2" -v hz="$hz" 'BEGIN {printf "%.2f %%", 100 * t / hz / s}'
}
# Wake-ups of every thread in SECONDS: a thread started meanwhile counts all
# of its own, and one that ended counts one (it woke to end).
wakes() {  # PID SECONDS
    local a b
    a=$(switches "$1")
    sleep "$2"
    b=$(switches "$1")
    awk 'NR == FNR {before[$1] = $2; next} {n += $2 - ($1 in before ? before[$1] : 0); left[$1] = 1}
         END {for (t in before) if (!(t in left)) n += 1; print n + 0}' <(echo "$a") <(echo "$b")
}
# Waits until the program has let its sound device go (one thread left), at
# most 30 s, and says how long that took: a tune still playing is not idle.
settle() {  # PID
    local i
    for i in $(seq 0 300); do
        [ "$(ls /proc/"$1"/task | wc -l)" -le 1 ] && break
        sleep 0.1
    done
    echo "$((i / 10)) s"
}
peak_mb() { awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' "/proc/$1/status"; }

# Starts NAME's window (COMMAND...), sets $pid and $window, and $first to the
# time from exec to the first picture with anything but black in it, as the X
# server saw it, followed by how much of it the program ran on a CPU and how
# much it stood ready while others had the CPUs (bench/first_frame.c).
launch() {  # NAME COMMAND...
    local name=$1
    shift
    "$work/first_frame" "$@" >"$work/$name.first" 2>"$work/$name.log" || fail "$name showed nothing: $(cat "$work/$name.log")"
    first="$(sed -n 1p "$work/$name.first") $(sed -n 3p "$work/$name.first")"
    pid=$(sed -n 2p "$work/$name.first")
    pids+=("$pid")
    window=""
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1) && [ -n "$window" ] && break
        sleep 0.01
    done
    [ -n "$window" ] || fail "$name showed no window: $(cat "$work/$name.log")"
}
# The first frame of RUNS fresh starts: the median with the fastest and the
# slowest, and the median start's time on a CPU and waiting for one. One
# start says little on a shared machine.
first_frames() {  # NAME COMMAND...
    local name=$1 times=()
    shift
    for _ in $(seq "$runs"); do
        launch "$name" "$@"
        times+=("$first")
        stop "$pid"
    done
    printf '%s\n' "${times[@]}" | sort -n |
        awk '{t[NR] = $0} END {split(t[int((NR + 1) / 2)], m); split(t[1], lo); split(t[NR], hi)
             printf "%d ms (%d-%d; on CPU %d, waiting for one %d)", m[1], lo[1], hi[1], m[2], m[3]}'
}
stop() {  # a program held up by a dialog is not waited for
    kill "$1" 2>/dev/null || true
    for _ in $(seq 20); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# --- Floxar -----------------------------------------------------------------
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
# The game's windows as windows of the desktop (the default), then the box.
row "Floxar exec to first frame, windows (--scale 3)" "$(first_frames floxar_windows "$floxar" --seamless --scale 3)" "goal < 150 ms"
launch floxar_windows3 "$floxar" --seamless --scale 3
xdotool windowfocus --sync "$window" key Return  # closes the About box: the first stage is dealt
sleep 3
row "Floxar playing, normal speed, windows (--scale 3)" "$(cpu_percent "$pid" "$play")" "goal < 0.5 %"
stop "$pid"
for scale in 1 2 4; do
    [ "$scale" -eq 2 ] && row "Floxar exec to first frame (--boxed --scale 2)" "$(first_frames floxar "$floxar" --boxed --scale 2)" "goal < 150 ms"
    launch "floxar$scale" "$floxar" --boxed --scale "$scale"
    if [ "$scale" -eq 2 ]; then
        settled=$(settle "$pid")
        row "Floxar wake-ups, About box, sound on" "$(wakes "$pid" "$idle") / ${idle} s" "goal 0 (sound let go after $settled)"
    fi
    xdotool windowfocus --sync "$window" key Return  # closes the About box: the first stage is dealt
    sleep 3                                           # its pieces fly in
    row "Floxar playing, normal speed (--boxed --scale $scale)" "$(cpu_percent "$pid" "$play")" "goal <= 0.5 % at 2, below the peer"
    if [ "$scale" -eq 2 ]; then
        xdotool key a
        row "Floxar playing, accelerated (--boxed --scale 2)" "$(cpu_percent "$pid" "$play")" "goal < 3 %"
        row "Floxar peak RSS (--boxed --scale 2)" "$(peak_mb "$pid")" "goal < 30 MB"
        stop "$pid"
        launch floxar_idle "$floxar" --boxed --scale 2
        xdotool windowfocus --sync "$window" key Return
        sleep 3
        xdotool key Escape
        sleep 1
        settled=$(settle "$pid")
        row "Floxar wake-ups, paused, sound on" "$(wakes "$pid" "$idle") / ${idle} s" "goal 0 (sound let go after $settled)"
        xdotool key Escape
        xdotool windowfocus "$(xwininfo -root | awk '/Window id/ {print $4}')"
        sleep 1
        settled=$(settle "$pid")
        row "Floxar wake-ups, unfocused, sound on" "$(wakes "$pid" "$idle") / ${idle} s" "goal 0 (sound let go after $settled)"
    fi
    stop "$pid"
done

# --- The floor: a bare SDL window of the same size, measured the same way ----
if cc -O2 -o "$work/bare_window" "$here/bare_window.c" $(pkg-config --cflags --libs sdl2) 2>"$work/bare.log"; then
    row "bare SDL window, exec to first frame" "$(first_frames bare "$work/bare_window")" "floor of this machine"
fi

# --- The peer ---------------------------------------------------------------
peer=/usr/games/pipenightdreams
if [ -x "$peer" ]; then
    row "peer exec to first frame" "$(first_frames peer "$peer")" "reference"
    launch peer "$peer"
    xdotool windowfocus --sync "$window" key Return
    sleep 3
    row "peer running, after Return" "$(cpu_percent "$pid" "$play")" "reference"
    row "peer wake-ups, same screen" "$(wakes "$pid" "$idle") / ${idle} s" "reference"
    row "peer peak RSS" "$(peak_mb "$pid")" "reference"
    stop "$pid"
else
    row "peer (pipenightdreams)" "-" "not installed"
fi

# --- Painting and stage generation -------------------------------------------
# A ratio is only fair with both sides on one core: the cores of a shared
# machine can run at different speeds, and not by the same factor for every
# kind of work. Each ratio is taken on each core in turn (up to four), both
# sides pinned to it, and the worst core's is shown.
cores=$(awk '/^Cpus_allowed_list/ {n = split($2, part, ","); for (i = 1; i <= n; ++i) {
    split(part[i], r, "-"); for (c = r[1]; c <= (r[2] == "" ? r[1] : r[2]); ++c) print c}}' /proc/self/status | head -n 4)
pinned() { taskset -c "$core" "$@"; }
# The worst of "ratio<tab>detail" lines: the largest ratio, then every core's detail.
worst() { sort -t "$(printf '\t')" -k1,1gr | awk -F '\t' '{d = d (NR > 1 ? ", " : "") $2} NR == 1 {r = $1} END {printf "%s\t%s\n", r, d}'; }

# cpu_time in ns of each benchmark, by name: on a shared machine the wall clock
# counts the time other programs ran too (the stage figures are per CPU time as well).
# Each is the median of five repetitions, the two sides' repetitions run in
# a shuffled turn, so that a slow spell of the machine falls on both.
medians=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
for core in $cores; do
    pinned "$build/bench/bench_painting" --benchmark_format=csv --benchmark_min_time=0.2 "${medians[@]}" \
        --benchmark_filter='WholeBoardRepaint|MemcpyOfTheBoard' --benchmark_enable_random_interleaving=true 2>/dev/null |
        awk -F, -v core="$core" '$1 == "\"WholeBoardRepaint_median\"" {a = $4} $1 == "\"MemcpyOfTheBoard_median\"" {b = $4}
            END {if (a && b) printf "%.2f\tcore %s %.1f / %.1f us\n", a / b, core, a / 1000, b / 1000}'
done | worst >"$work/painting.txt"
IFS=$'\t' read -r ratio detail <"$work/painting.txt" || fail "the painting benchmark printed nothing"
row "board repaint / memcpy of its bytes" "$(printf '%.1f x' "$ratio")" "goal <= 4 x  (worst core; repaint / memcpy: $detail)"

# On each core, five rounds of the C version and then ours, so that both
# sides are sampled over the same minutes; each stage's median is taken.
cc -O2 -o "$work/stage_baseline" "$here/stage_baseline.c"
for core in $cores; do
    for run in 1 2 3 4 5; do
        pinned "$work/stage_baseline" 2000 | sed "s/^/$core /" >>"$work/baseline_runs.txt"
        pinned "$build/bench/bench_stage_generation" --benchmark_format=csv --benchmark_min_time=0.2 --benchmark_filter=BM_StageLayout \
            2>/dev/null | sed "s/^/$core,/" >>"$work/stages.csv"
    done
done
# The time_per_attempt column (seconds) is the one named so in the header,
# one further on for the core put in front.
column=$(awk -F, '/^[0-9]+,name/ {for (i = 1; i <= NF; ++i) if ($i == "\"time_per_attempt\"" || $i == "time_per_attempt") print i}' "$work/stages.csv" | head -n1)
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
for stage in $(seq 0 15); do
    for core in $cores; do
        c=$(awk -v k="$core" -v s="$stage" '$1 == k && $2 == s {print $3}' "$work/baseline_runs.txt" | median)
        ours=$(awk -F, -v k="$core" -v s="$stage" -v c="$column" '$1 == k && $2 == "\"BM_StageLayout/" s "\"" {print $c * 1e9}' "$work/stages.csv" | median)
        awk -v a="$ours" -v b="$c" -v k="$core" 'BEGIN {printf "%.2f\tcore %s %.1f / %.1f ns\n", a / b, k, a, b}'
    done | worst >"$work/stage.txt"
    IFS=$'\t' read -r ratio detail <"$work/stage.txt"
    attempts=$(awk -v s="$stage" '$2 == s {print $4; exit}' "$work/baseline_runs.txt")
    row "stage $stage generation, per attempt / C" "$(printf '%.2f x' "$ratio")" \
        "goal <= 0.6 x  (worst core; ours / C: $detail; $attempts attempts)"
done

echo "Floxar: $floxar"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at the end"
printf '%-44s %12s   %s\n' "figure" "value" "reference"
printf '%s\n' "${rows[@]}"
