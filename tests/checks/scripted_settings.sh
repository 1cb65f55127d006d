#!/usr/bin/env bash
# A scripted run keeps its settings where it is told (--config-dir, else an
# absolute $XDG_CONFIG_HOME) and otherwise in a directory of its own that is
# gone afterwards: the player's home is never written.
set -euo pipefail
build=${2:-build}
floxar="$(cd "$build" && pwd)/floxar"
[ -x "$floxar" ] || { echo "FAIL: $floxar was not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work/home" "$work/tmp"
printf 'time 1000\nkey Enter\nwait 500\nquit\n' >"$work/script.txt"
empty() { [ -z "$(ls -A "$1")" ]; }

for xdg in unset "" relative/config; do
    if [ "$xdg" = unset ]; then unset XDG_CONFIG_HOME; else export XDG_CONFIG_HOME=$xdg; fi
    (cd "$work" && HOME="$work/home" TMPDIR="$work/tmp" "$floxar" --headless --script script.txt) ||
        fail "the run with XDG_CONFIG_HOME $xdg ended with status $?"
    empty "$work/home" || fail "XDG_CONFIG_HOME $xdg: the run wrote into HOME: $(find "$work/home")"
    empty "$work/tmp" || fail "XDG_CONFIG_HOME $xdg: the private settings directory was left: $(find "$work/tmp")"
done
unset XDG_CONFIG_HOME

# --config-dir, relative and not there yet, wins over $XDG_CONFIG_HOME.
(cd "$work" && HOME="$work/home" XDG_CONFIG_HOME="$work/xdg" "$floxar" --headless --config-dir chosen/dir/ --script script.txt) ||
    fail "the run with --config-dir ended with status $?"
[ -f "$work/chosen/dir/Kavrel.ini" ] || fail "--config-dir: no Kavrel.ini in the chosen directory"
[ ! -e "$work/xdg" ] && empty "$work/home" || fail "--config-dir: the run wrote elsewhere too"

# A directory is not a script.
set +e
HOME="$work/home" "$floxar" --headless --script "$work" 2>"$work/err"
status=$?
set -e
[ $status -eq 2 ] && grep -q "is a directory" "$work/err" || fail "a directory as script gave status $status: $(cat "$work/err")"
echo "scripted settings: ok"
