#!/usr/bin/env bash
# What a packager gets: `cmake --install` lands the stripped program, its help
# file where the program looks for it, and its documents; the versions agree; a
# configure without SDL 2 stops and names it unless the desktop program is
# turned off. (tests/checks/dist_files.sh validates the desktop files.)
set -euo pipefail
source=${1:-.}
build=${2:-build}
[ -x "$build/floxar" ] || { echo "FAIL: $build/floxar was not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Installed under another prefix than the one configured, as
# `cmake --install build --prefix ~/.local` does.
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
app=io.github.floxar.Floxar
for f in share/doc/floxar/LICENSE share/doc/floxar/NEWS share/doc/floxar/README.md bin/floxar \
         share/floxar/devizov.hlp share/man/man6/floxar.6 \
         share/applications/$app.desktop share/metainfo/$app.metainfo.xml share/icons/hicolor/64x64/apps/$app.png; do
    [ -f "$prefix/$f" ] || fail "$f was not installed"
done
program="$prefix/bin/floxar"
readelf -S "$program" | grep -qE '\.symtab|\.debug_' && fail "the installed program is not stripped"
"$program" --help | grep -q -- --config-dir || fail "the installed program does not run"
# It finds its help file in the data folder.
printf 'time 700000000\nkey Enter\nwait 6000\nkey Alt+H\nkey I\nwait 50\ndump %s\n' "$work/help.json" >"$work/help.txt"
(cd "$work" && "$program" --headless --script "$work/help.txt") || fail "the installed program's scripted run failed"
grep -q '"help": *"index"' "$work/help.json" || fail "the installed program did not show its help: $(cat "$work/help.json")"

# Every place that names the release names the same one.
version=$("$program" --version)
[ "$version" = "floxar $(grep -m1 -E '^[0-9]+\.[0-9]+\.[0-9]+$' "$source/NEWS")" ] ||
    fail "--version says '$version' but NEWS begins with another release"
grep -q "<release version=\"${version#floxar }\"" "$prefix/share/metainfo/$app.metainfo.xml" ||
    fail "the metainfo has no release ${version#floxar }"
grep -q "\"Floxar ${version#floxar }\"" "$prefix/share/man/man6/floxar.6" || fail "the man page names another release"
packaged=$(sed -n '1s/^floxar (\(.*\)-[0-9]*) .*/\1/p' "$source/dist/debian/changelog")
[ "$packaged" = "${version#floxar }" ] || fail "dist/debian/changelog packages release '$packaged'"

# Without SDL 2 the configure stops and says so, unless asked for no desktop.
configure() { cmake -S "$source" -B "$work/$1" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON "${@:2}" >"$work/$1.log" 2>&1; }
configure no-sdl && fail "a configure without SDL 2 went through"
grep -q "needs SDL2" "$work/no-sdl.log" || fail "a configure without SDL 2 did not name it: $(cat "$work/no-sdl.log")"
configure headless-only -DFLOXAR_DESKTOP=OFF || fail "-DFLOXAR_DESKTOP=OFF did not configure: $(cat "$work/headless-only.log")"
echo "packaging: ok"
