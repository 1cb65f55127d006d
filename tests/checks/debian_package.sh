#!/usr/bin/env bash
# The Debian package, built once from this tree as `./dev package` builds it
# (without its unit tests, which this suite runs itself): lintian --pedantic
# finds no error and no warning in the .deb or the .changes; unpacked into a
# scratch root, the program in usr/games says its release, finds its help
# file in usr/share/floxar when run headless, and on a virtual X server shows
# the help index the headless run shows.
set -euo pipefail
source=${1:-.}
missing=()
for tool in dpkg-buildpackage dh lintian; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: ${missing[*]} not installed (Debian: dpkg-dev, debhelper, lintian): the package was not built"
    exit 77
fi
if ! out=$(cd "$source" && dpkg-checkbuilddeps -B -P nocheck dist/debian/control 2>&1); then
    echo "SKIPPED: the package's build dependencies are missing: $out"
    exit 77
fi
. "$(dirname "$0")/lib/virtual_desktop.sh"

started=$SECONDS
DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" bash "$source/tools/debian_package.sh" "$work/deb" >"$work/build.log" 2>&1 ||
    fail "the package did not build: $(tail -30 "$work/build.log")"
echo "the package built in $((SECONDS - started)) s"
version=$(dpkg-parsechangelog -l "$source/dist/debian/changelog" -S Version)
deb=$(ls "$work"/deb/floxar_"$version"_*.deb)
ls "$work"/deb/floxar-dbgsym_"$version"_*.deb >/dev/null || fail "no -dbgsym package: $(ls "$work/deb")"

lintian --pedantic --info "$work"/deb/floxar_"$version"_*.changes "$deb" >"$work/lintian.log" 2>&1 || true
if grep -E '^[EW]: ' "$work/lintian.log"; then fail "lintian found errors or warnings (above)"; fi
grep -E '^[IPNX]: ' "$work/lintian.log" || true

root="$work/root"
dpkg -x "$deb" "$root"
app=io.github.floxar.Floxar
for f in usr/games/floxar usr/share/floxar/devizov.hlp usr/share/man/man6/floxar.6.gz usr/share/applications/$app.desktop \
         usr/share/metainfo/$app.metainfo.xml usr/share/icons/hicolor/256x256/apps/$app.png usr/share/doc/floxar/copyright \
         usr/share/doc/floxar/README.md.gz; do
    [ -f "$root/$f" ] || fail "the package has no $f"
done
program="$root/usr/games/floxar"
[ "$("$program" --version)" = "floxar ${version%-*}" ] || fail "--version says '$("$program" --version)', not floxar ${version%-*}"

# Headless: Help > Index finds the file in the data folder.
help_lines=('key Enter' 'wait 3500' 'key Alt+H' 'key I' 'wait 50')
help_script() {  # NAME SECONDS
    { printf 'time %s\n' "$2"; printf '%s\n' "${help_lines[@]}"; printf 'screenshot %s screen\ndump %s\n' "$work/$1.png" "$work/$1.json"; } >"$work/$1.txt"
    (cd "$work" && XDG_CONFIG_HOME="$work/headless" "$program" --headless --script "$work/$1.txt") || fail "the scripted run '$1' failed"
}
help_script headless 700000000
grep -q '"help": *"index"' "$work/headless.json" || fail "the installed game did not show its help index: $(cat "$work/headless.json")"

# On the virtual X server, in the box: the same keys give the same screen, the stage
# dealt in the second Enter was pressed in.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
    timeout 120 "$program" --boxed --scale 2 >"$work/game.log" 2>&1 &
game_pid=$!
window_id=$(timeout 20 xdotool search --sync --name '^Floxar$' | head -n1) || fail "no Floxar window appeared: $(cat "$work/game.log")"
sleep 1
xdotool mousemove --window "$window_id" 640 480
first=$(date +%s)
xdotool key --window "$window_id" Return
sleep 3.5
xdotool key --window "$window_id" alt+h
sleep 0.3
xdotool key --window "$window_id" i
shown=""
for _ in $(seq 50); do
    sleep 0.2
    xwd -id "$window_id" -silent >"$work/window.xwd" 2>/dev/null || continue
    for t in $(seq "$first" "$((first + 1))"); do
        [ -f "$work/desktop$t.png" ] || help_script "desktop$t" "$t"
        if "$to_screen" "$work/window.xwd" 2 "$work/window.png" "$work/desktop$t.png" 320 240 2>"$work/why"; then shown=$t; break 2; fi
    done
done
[ -n "$shown" ] || fail "the window never showed the help index as the headless run does: $(cat "$work/why")"
kill -TERM "$game_pid"
wait "$game_pid" || fail "the installed game did not end cleanly: $(cat "$work/game.log")"
game_pid=""
echo "debian package: ok ($(basename "$deb"))"
