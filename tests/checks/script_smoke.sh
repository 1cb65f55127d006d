#!/usr/bin/env bash
# Runs the real program headlessly on a short script: the command line, the
# files a script writes, a bad line's exit status, and that two runs of the
# same script give the same bytes.
set -euo pipefail
build=${2:-build}
floxar="$build/floxar"
[ -x "$floxar" ] || { echo "FAIL: $floxar was not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"  # never touch the player's own settings
mkdir -p "$XDG_CONFIG_HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The command line.
"$floxar" --help | grep -q -- "--headless --script FILE" || fail "--help does not list --headless --script FILE"
version=$("$floxar" --version)
[[ $version =~ ^floxar\ [0-9]+\.[0-9]+ ]] || fail "--version printed '$version'"
"$floxar" --frobnicate --version >"$work/out" 2>"$work/err" || fail "an unknown option stopped the program"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q -- "--frobnicate" "$work/err" || fail "an unknown option gave no single warning line"
set +e
"$floxar" --headless >/dev/null 2>&1
[ $? -eq 2 ] || fail "--headless without --script did not exit with 2"
set -e

run() {  # run DIR: play the opening of a game and write everything a script can write
    local out=$1
    mkdir -p "$out"
    cat >"$work/script.txt" <<SCRIPT
time 700000000
# the About box comes first
key Enter
wait 4000
screenshot $out/screen.png
screenshot $out/main.png main
screenshot $out/next.png next
dump $out/state.json
sound-log $out/notes.txt
quit
SCRIPT
    "$floxar" --headless --script "$work/script.txt" || fail "the script run ended with status $?"
}
run "$work/first"
for f in screen.png main.png next.png; do
    [ "$(head -c 8 "$work/first/$f" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$f is not a PNG"
done
grep -q '"shell"' "$work/first/state.json" || fail "the dump has no shell object"
[ -f "$XDG_CONFIG_HOME/floxar/Kavrel.ini" ] || fail "closing the program did not write its settings"

run "$work/second"
for f in screen.png main.png next.png state.json notes.txt; do
    cmp -s "$work/first/$f" "$work/second/$f" || fail "$f differs between two runs of the same script"
done

# A line that cannot run names itself and gives status 2.
printf 'key Enter\nwait 100\nclick 10 ten\n' >"$work/bad.txt"
set +e
"$floxar" --headless --script "$work/bad.txt" 2>"$work/err"
status=$?
set -e
[ $status -eq 2 ] || fail "a bad script exited with $status"
grep -q "bad.txt:3: click: 'ten'" "$work/err" || fail "the error does not name line 3: $(cat "$work/err")"
echo "script smoke: ok"
