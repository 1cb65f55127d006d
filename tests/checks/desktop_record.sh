#!/usr/bin/env bash
# A game recorded on the real desktop replays exactly without a screen: the
# program runs under a virtual X server with --record and is played by real
# key presses and clicks through the About box, the stage's setup, a few
# placements, a pause and its resume, a focus change, Accelerate, the spill
# and the name entry; then the recording runs headless and ends in the state
# the desktop game ended in, field for field, writing no settings. A second
# game is recorded on a desktop whose sound device cannot be opened: its
# replay shows "Cannot open Sound!" too, and ends in the same state.
set -euo pipefail
. "$(dirname "$0")/lib/virtual_desktop.sh"

# Starts the game recording to NAME.txt with its settings in CONFIG and SDL's
# audio DRIVER; window_id is its window, once that takes the keyboard.
start_recording() {  # NAME CONFIG DRIVER
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=$3 XDG_CONFIG_HOME="$2" ASAN_OPTIONS=detect_leaks=0 \
        timeout 120 "$floxar" --boxed --scale 2 --record "$work/$1.txt" >"$work/$1.log" 2>&1 &
    game_pid=$!
    window_id=$(timeout 20 xdotool search --sync --name '^Floxar$' | head -n1) || fail "no Floxar window appeared: $(cat "$work/$1.log")"
    for _ in $(seq 50); do
        xdotool windowfocus --sync "$window_id" 2>/dev/null && break  # refused until the window is mapped
        sleep 0.2
    done
}
# Ends the recorded game NAME as the desktop does at logout: it must end well.
stop_recording() {  # NAME WHAT
    kill -TERM "$game_pid"
    local status=0
    wait "$game_pid" || status=$?
    game_pid=""
    [ "$status" -eq 0 ] || fail "$2 ended with status $status: $(cat "$work/$1.log")"
}
# The recording NAME.txt replayed headless, with a settings folder of its own
# (NAME-replay-config), ends in the state of the recorded game (NAME.txt.json).
replays_alike() {  # NAME WHAT
    mkdir -p "$work/$1-replay-config"
    { cat "$work/$1.txt"; echo "end-dump $work/$1-replay.json"; } >"$work/$1-replay.txt"
    XDG_CONFIG_HOME="$work/$1-replay-config" "$floxar" --headless --script "$work/$1-replay.txt" || fail "the replay of $2 failed"
    if ! cmp -s "$work/$1.txt.json" "$work/$1-replay.json"; then
        diff <(tr ',' '\n' <"$work/$1.txt.json") <(tr ',' '\n' <"$work/$1-replay.json") | head -20 >&2
        fail "the replay of $2 ended in another state than the recorded game"
    fi
}

mkdir -p "$work/config"
start_recording game "$work/config" dummy

# The scripted runner's screen after SCRIPT lines, and its dump.
reference() {  # NAME SECONDS SCRIPT...
    local name=$1 seconds=$2
    shift 2
    { printf 'time %s\n' "$seconds"; printf '%s\n' "$@"; printf 'screenshot %s screen\ndump %s\n' "$work/$name.png" "$work/$name.json"; } >"$work/$name.txt"
    XDG_CONFIG_HOME="$work/headless" "$floxar" --headless --script "$work/$name.txt" || fail "the scripted run '$name' failed"
}
shows() {  # REF: the window shows the runner's screen of REF (the cursor's square aside)
    xwd -id "$window_id" -silent >"$work/window.xwd" 2>/dev/null &&
        "$to_screen" "$work/window.xwd" 2 "$work/window.png" "$work/$1.png" 320 240 2>"$work/why"
}
mkdir -p "$work/headless"

# The About box, then the stage builds itself (the pieces' flight); the stage
# dealt is found by the second it was dealt in, as the runner draws it.
xdotool mousemove --window "$window_id" 640 480
first=$(date +%s)
xdotool key Return
find_dealt_stage "$first"

# Placements that let the liquid score before it spills (a score enters the
# table): the runner tries the Start's neighbours, after laying a few pieces
# of the queue out of the way first.
numbers() { tr -c '0-9' ' ' | tr -s ' ' '\n' | grep -v '^$'; }
mapfile -t board < <(grep -o '"board":.*' "$work/stage$seed.json" | numbers | head -240)
sc=$(grep -o '"startCol":[0-9]*' "$work/stage$seed.json" | head -n1 | numbers)
sr=$(grep -o '"startRow":[0-9]*' "$work/stage$seed.json" | head -n1 | numbers)
free() { [ "$1" -ge 0 ] && [ "$1" -lt 15 ] && [ "$2" -ge 0 ] && [ "$2" -lt 8 ] && [ "${board[$((($1 * 8 + $2) * 2))]}" -eq 1 ]; }  # an empty square
aside=()
for c in $(seq 0 14); do
    for r in $(seq 0 7); do
        if free "$c" "$r" && [ $(((c - sc) * (c - sc) + (r - sr) * (r - sr))) -ge 16 ] && [ ${#aside[@]} -lt 5 ]; then aside+=("$c $r"); fi
    done
done
plan=""
for k in 2 3 4 5 0 1; do
    for n in "$((sc + 1)) $sr" "$((sc - 1)) $sr" "$sc $((sr + 1))" "$sc $((sr - 1))"; do
        read -r c r <<<"$n"
        free "$c" "$r" || continue
        squares=("${aside[@]:0:k}" "$n")
        lines=('key Enter' 'wait 3000')
        for sq in "${squares[@]}"; do
            read -r c r <<<"$sq"
            lines+=("click $((28 + 32 * c)) $((28 + 32 * r))" 'wait 300')
        done
        reference try "$seed" "${lines[@]}" 'key A' 'wait 8000'
        if [ "$(grep -o '"score":[0-9]*' "$work/try.json" | numbers)" -gt 0 ]; then
            plan=("${squares[@]}")
            break 2
        fi
    done
done
[ -n "$plan" ] || fail "no placements found that score in the stage of second $seed"
for sq in "${plan[@]}"; do
    read -r c r <<<"$sq"
    xdotool mousemove --window "$window_id" $(((37 + 32 * c) * 2)) $(((75 + 32 * r) * 2)) click 1
    sleep 0.4
done
# A pause by Esc and its resume by Space.
xdotool key Escape
sleep 0.5
xdotool key space
sleep 0.3
# Away from the window and back.
root=$(xwininfo -root | awk '/Window id/ {print $4}')
xdotool windowfocus "$root"
sleep 1
xdotool windowfocus --sync "$window_id"
sleep 0.3
# Accelerate: the liquids start at once and soon spill; the name goes into the table.
xdotool key a
sleep 8
# A name in letters past ASCII: the desktop's text input gives them in UTF-8.
xdotool type --delay 100 'Renée Müller'
xdotool key Return
sleep 1
xdotool key Return
sleep 0.5

stop_recording game "the recorded game"
[ -s "$work/game.txt" ] && [ -s "$work/game.txt.json" ] || fail "the recording was not written: $(cat "$work/game.log")"
for line in '^journal [0-9]' '^seconds ' '^setting Floxar HighScore1' ' tick ' ' key-down Esc$' ' down left ' ' focus-lost$' ' focus-gained$' ' key-down A$' ' close$'; do
    grep -q -- "$line" "$work/game.txt" || fail "the recording has no line matching '$line'"
done
grep -q '"highNames":\["Ren\\u00e9e M\\u00fcller"' "$work/game.txt.json" || fail "the name never went into the table: $(grep -o '"highNames":[^]]*]' "$work/game.txt.json")"
grep -q '^HighScore1=[0-9]*,[0-9]*,Renée Müller$' "$work/config/floxar/Kavrel.ini" || fail "the name is not in the file in UTF-8: $(cat "$work/config/floxar/Kavrel.ini")"

# The replay: headless, its own (empty) settings directory, the dump written once it has ended.
replays_alike game "the recorded game"
[ -z "$(ls -A "$work/game-replay-config")" ] || fail "the replay wrote settings: $(ls -A "$work/game-replay-config")"
grep -q '^audio opened$' "$work/game.txt" || fail "the recording does not say the sound device opened"
tail -n1 "$work/game.txt" | grep -qx 'journal-end' || fail "the recording does not end with journal-end"

# No sound device (SDL knows no such driver): the game says so in a box; two
# presses of Enter close it and the About box.
mkdir -p "$work/silent-config/floxar"
printf '[Floxar]\nSound=3\n' >"$work/silent-config/floxar/Kavrel.ini"
start_recording silent "$work/silent-config" floxar-no-such-driver
sleep 1
xdotool key Return
sleep 0.5
xdotool key Return
sleep 1
stop_recording silent "the game without a sound device"
grep -q '^audio refused$' "$work/silent.txt" || fail "the recording does not say the sound device refused: $(grep '^audio' "$work/silent.txt")"
grep -q '"soundFlags":0' "$work/silent.txt.json" || fail "the game never heard that the sound device refused"
replays_alike silent "the game without a sound device"
echo "record ok ($(grep -c '^at ' "$work/game.txt") lines taken, score $(grep -o '"score":[0-9]*' "$work/game.txt.json"))"
