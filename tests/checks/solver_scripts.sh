#!/usr/bin/env bash
# floxar-solve against the real program: for a handful of seeds, the script
# it prints for three stages, run headless, ends on the third stage-cleared
# box with the score the solver foresaw, and nothing on standard error.
set -euo pipefail
build=${2:-build}
floxar="$build/floxar"
solve="$build/floxar-solve"
for program in "$floxar" "$solve"; do
    [ -x "$program" ] || { echo "FAIL: $program was not built" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Arguments it cannot use: the usage on standard error and status 2.
for args in "" "65536" "1 0" "1 100" "x" "1 2 3"; do
    set +e
    # shellcheck disable=SC2086  # the words are the arguments
    "$solve" $args >"$work/out" 2>"$work/err"
    status=$?
    set -e
    [ $status -eq 2 ] && [ ! -s "$work/out" ] && grep -q "usage: floxar-solve SEED \[STAGES\]" "$work/err" ||
        fail "floxar-solve $args: status $status, or no usage"
done

for seed in 1 4242 12345 31337 65535; do
    "$solve" "$seed" 3 >"$work/$seed.txt" || fail "floxar-solve $seed 3 found no way"
    [ "$(head -n1 "$work/$seed.txt")" = "time $seed" ] || fail "the script for $seed does not begin with 'time $seed'"
    foreseen=$(sed -nE 's/^# stage 3 cleared: score ([0-9]+).*/\1/p' "$work/$seed.txt")
    [ -n "$foreseen" ] || fail "the script for $seed does not say what the third stage ends on"
    echo "dump $work/$seed.json" >>"$work/$seed.txt"
    export XDG_CONFIG_HOME="$work/config-$seed"  # never touch the player's own settings
    mkdir -p "$XDG_CONFIG_HOME"
    "$floxar" --headless --script "$work/$seed.txt" 2>"$work/$seed.err" || fail "seed $seed: the script failed: $(cat "$work/$seed.err")"
    [ ! -s "$work/$seed.err" ] || fail "seed $seed: the program wrote to standard error: $(cat "$work/$seed.err")"
    dump=$(cat "$work/$seed.json")
    [[ $dump == *'"stage":3,'* ]] || fail "seed $seed: the game is not at the fourth stage after three were cleared"
    [[ $dump == *"\"score\":$foreseen,"* ]] || fail "seed $seed: the score is not the $foreseen foreseen"
    [[ $dump == *'"focus":"messagebox"'* ]] || fail "seed $seed: the stage-cleared box is not open"
done
echo "solver scripts ok"
