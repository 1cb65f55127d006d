#!/usr/bin/env bash
# The notes of a game's opening, as the sound log records them: the landing
# notes of the setup flight, the start tune in full once the last piece has
# landed, no note for the pieces placed while it plays, then the placement and
# flow notes of the game.
set -euo pipefail
build=${2:-build}
floxar="$build/floxar"
[ -x "$floxar" ] || { echo "FAIL: $floxar was not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Seed 700000000 gives a first stage whose row 5 is free and whose liquid
# spills on its first step. Squares are 32 pixels from (12, 12).
cat >"$work/script.txt" <<SCRIPT
time 700000000
key Enter
# the setup flight has ended and the start tune plays: four pieces placed
wait 2000
click 28 188
wait 200
click 60 188
wait 200
click 92 188
wait 200
click 124 188
wait 200
dump $work/during.json
# the tune is over: one more piece
wait 8000
click 284 220
# the start delay runs out and the liquid takes its first step
wait 20000
sound-log $work/notes.txt
quit
SCRIPT
"$floxar" --headless --script "$work/script.txt" || fail "the script run ended with status $?"

placed=$(grep -o '"board":\[\[\[[^"]*' "$work/during.json" | grep -o '\[[2-8],[0-9]*\]' | wc -l)
[ "$placed" -ge 1 ] || fail "no piece was placed while the start tune played"

notes=$(tr '\n' ',' <"$work/notes.txt")
landing='(40 32,rest 128,)+'
tune='40 12,42 12,44 12,45 12,44 12,42 12,44 6,40 12,52 12,51 12,49 12,47 6,45 12,44 6,42 12,'
tune+='44 4,40 4,45 12,47 12,49 12,47 4,42 12,44 12,45 12,44 4,42 4,47 6,45 12,44 4,rest 128,'
after='36 32,rest 128,46 32,rest 128,'
[[ $notes =~ ^${landing}${tune}${after} ]] || fail "the sound log reads: $notes"
