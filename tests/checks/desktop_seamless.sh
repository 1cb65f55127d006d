#!/usr/bin/env bash
# The game's windows as windows of the desktop, under a virtual X server of
# 1920 x 1080 with a window manager (openbox), at the scale that fits (3):
# the About box comes up centred on the display; after Enter the main window
# (1518 x 1032) and the Next window (174 x 543) stand side by side without
# frames and nothing of the period desktop's teal is on the screen; each
# window's pixels, reduced by the scale, are the scripted runner's pixels of
# that window; a drag of the period caption moves the main window and leaves
# the Next window where it stood; Alt+G opens the Game menu as a window of its
# own; Option, Settings opens a dialog centred on the display; the window
# manager's close of the help window closes it alone; minimise and
# restore bring the Next window back beside the main window; a click on the
# Next window activates it; away from the game's windows the game stands
# still; the window manager's close of the main window saves the table.
set -euo pipefail
screen_size=1920x1080
. "$(dirname "$0")/lib/virtual_desktop.sh"
trap 'fail "the command at line $LINENO failed: $(cat "$work/game.log" 2>/dev/null)"' ERR
command -v openbox >/dev/null || { echo "SKIPPED: openbox is missing (./dev installs it): the game's windows need a window manager to move them"; exit 77; }

openbox --sm-disable >"$work/openbox.log" 2>&1 &
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start on $DISPLAY (Xvfb $(kill -0 "$xvfb_pid" 2>/dev/null && echo running || echo gone)): $(cat "$work/openbox.log") $(cat "$work/xvfb.log")"

scale=3
# The scripted runner's screen after SCRIPT lines, with a dump of its state.
reference() {  # NAME SECONDS SCRIPT...
    local name=$1 seconds=$2
    shift 2
    { printf 'time %s\n' "$seconds"; printf '%s\n' "$@"; printf 'screenshot %s screen\ndump %s\n' "$work/$name.png" "$work/$name.json"; } >"$work/$name.txt"
    XDG_CONFIG_HOME="$work/headless" "$floxar" --headless --script "$work/$name.txt" || fail "the scripted run '$name' failed"
}
# x y width height of a window on the screen
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
# The first shown window named NAME (windows come and go while xdotool looks: it is asked again).
find_window() {  # NAME
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$id" ] && echo "$id" && return 0
        sleep 0.2
    done
    return 1
}
# The windows of the game mapped on the screen now.
windows() {
    local found
    for _ in $(seq 20); do
        found=$(xdotool search --onlyvisible --pid "$(pgrep -P "$game_pid" | head -n1)" 2>/dev/null) && break
        sleep 0.1
    done
    echo "$found" | sort
}
# Whether window WINDOW shows the runner's pixels of REF at LEFT TOP (reduced by the scale).
shows() {  # WINDOW REF LEFT TOP
    xwd -id "$1" -silent >"$work/window.xwd" 2>/dev/null &&
        "$to_screen" "$work/window.xwd" "$scale" "$work/window.png" "$work/$2.png" 320 240 "$3" "$4" 2>"$work/why"
}
wait_shows() {  # WINDOW REF LEFT TOP
    for _ in $(seq 50); do
        shows "$@" && return 0
        sleep 0.2
    done
    fail "window $1 never showed the runner's '$2' at ($3, $4): $(cat "$work/why")"
}
# The runner's rectangle of a window: "main" or "next" from a dump.
dumped() {  # REF NAME
    grep -o "\"$2\":\[[-0-9,]*\]" "$work/$1.json" | tr -d '[]"a-z:' | tr ',' ' '
}
# Centred on the display as the dialog manager centres (to a few of its pixels).
centred() {  # WINDOW WHAT
    local x y w h near=$((4 * scale))
    read -r x y w h <<<"$(geometry "$1")"
    [ $((x + w / 2 - 960)) -ge -$near ] && [ $((x + w / 2 - 960)) -le $near ] &&
        [ $((y + h / 2 - 540)) -ge -$near ] && [ $((y + h / 2 - 540)) -le $near ] ||
        fail "$2 is at $x,$y, $w x $h: not centred on the display"
}

mkdir -p "$work/config" "$work/headless"
reference about 0 'wait 500'

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS=detect_leaks=0 \
    timeout 120 "$floxar" >"$work/game.log" 2>&1 &
game_pid=$!

# The About box alone first, centred, its pixels the runner's (which centres
# it on a 640 x 480 screen).
about=$(find_window '^About Floxar$') || fail "no About box appeared: $(cat "$work/game.log")"
centred "$about" "the About box"
# (Centred on a screen of 640 x 360, it is 60 rows higher than on the runner's.)
read -r x y _ _ <<<"$(geometry "$about")"
wait_shows "$about" about $((x / scale)) $((y / scale + (480 - 1080 / scale) / 2))
[ "$(windows | wc -l)" = 1 ] || fail "more than the About box is shown before it closes"

first=$(date +%s)
xdotool windowfocus --sync "$about" key Return
main=$(find_window '^Floxar$') || fail "no main window appeared"
next=$(find_window '^Next$') || fail "no Next window appeared"
sleep 1
read -r mx my mw mh <<<"$(geometry "$main")"
read -r nx ny nw nh <<<"$(geometry "$next")"
[ "$mw x $mh" = "1518 x 1032" ] || fail "the main window is $mw x $mh, not 1518 x 1032"
[ "$nw x $nh" = "174 x 543" ] || fail "the Next window is $nw x $nh, not 174 x 543"
[ "$nx" = $((mx + mw)) ] && [ "$ny" = "$my" ] || fail "the Next window ($nx,$ny) is not beside the main window ($mx,$my, $mw wide)"
for w in "$main" "$next"; do
    xprop -id "$w" _MOTIF_WM_HINTS | grep -q '0x2, 0x0, 0x0' || fail "window $w has a frame of the window manager: $(xprop -id "$w" _MOTIF_WM_HINTS)"
done
# Fixed in size for the window manager (a tiling one floats such a window).
xprop -id "$main" WM_NORMAL_HINTS | grep -q 'minimum size: 1518 by 1032' &&
    xprop -id "$main" WM_NORMAL_HINTS | grep -q 'maximum size: 1518 by 1032' ||
    fail "the main window's size is not fixed for the window manager: $(xprop -id "$main" WM_NORMAL_HINTS)"
# The game's pictures hold a little teal of their own: none is outside its windows.
xwd -root -silent >"$work/root.xwd"
teal=$("$to_screen" --count 008080 "$work/root.xwd" "$mx" "$my" "$mw" "$mh" "$nx" "$ny" "$nw" "$nh")
[ "$teal" = 0 ] || fail "$teal pixels of the period desktop's teal are on the screen"
xprop -id "$next" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" || fail "the Next window is not transient for the main window"

# The main and Next windows hold the stage dealt in some second after the
# press: the runner's picture of that second, window by window.
seed=""
for _ in $(seq 50); do
    for t in $(seq "$first" "$(date +%s)"); do
        [ -f "$work/stage$t.png" ] || reference "stage$t" "$t" 'key Enter' 'wait 3000'
        read -r l tp _ _ <<<"$(dumped "stage$t" main)"
        if shows "$main" "stage$t" "$l" "$tp"; then
            seed=$t
            break 2
        fi
    done
    sleep 0.2
done
[ -n "$seed" ] || fail "the main window shows none of the stages dealt from second $first on: $(cat "$work/why")"
read -r l tp _ _ <<<"$(dumped "stage$seed" next)"
wait_shows "$next" "stage$seed" "$l" "$tp"

# A drag of the period caption moves the main window; the Next window stays.
xdotool mousemove $((mx + 700)) $((my + 20)) mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove $((mx + 700 - step * 10)) $((my + 20 + step * 5))
    sleep 0.1
done
xdotool mouseup 1
sleep 0.5
read -r mx2 my2 _ _ <<<"$(geometry "$main")"
read -r nx2 ny2 _ _ <<<"$(geometry "$next")"
[ "$mx2,$my2" != "$mx,$my" ] || fail "dragging the caption did not move the main window"
[ "$nx2,$ny2" = "$nx,$ny" ] || fail "the Next window went along with the main window ($nx,$ny -> $nx2,$ny2)"

# Alt+G: the Game menu is a window of its own, above the main window's menu bar.
before=$(windows)
xdotool windowfocus --sync "$main" key alt+g
sleep 0.5
popup=$(comm -13 <(echo "$before") <(windows) | head -n1)
[ -n "$popup" ] || fail "Alt+G opened no window of its own"
read -r px py pw ph <<<"$(geometry "$popup")"
[ "$py" -ge "$my2" ] && [ "$px" -ge "$mx2" ] && [ "$pw" -gt 0 ] || fail "the Game menu is at $px,$py"
xdotool key Escape Escape
sleep 0.3
[ "$(windows)" = "$before" ] || fail "the Game menu did not close: $(windows | tr "\n" " ") were $(echo $before); $(cat "$work/game.log")"

# Option, Settings: a dialog centred on the display.
before=$(windows)
xdotool key alt+o s
sleep 0.5
dialog=$(comm -13 <(echo "$before") <(windows) | head -n1)
[ -n "$dialog" ] || fail "Option, Settings opened no window"
centred "$dialog" "the Settings dialog"
reference settings "$seed" 'key Enter' 'wait 3000' 'key Alt+O' 'key S' 'wait 500'
read -r x y _ _ <<<"$(geometry "$dialog")"
wait_shows "$dialog" settings $((x / scale)) $((y / scale + (480 - 1080 / scale) / 2))
xdotool key Escape
sleep 0.3

# The window manager's close of the help window closes the help window alone.
xdotool key alt+h i
help=$(find_window '^Floxar Help$') || fail "Help, Index showed no help window"
xdotool windowactivate --sync "$help" key alt+F4 2>/dev/null
for _ in $(seq 50); do
    windows | grep -qx "$help" || break
    sleep 0.1
done
windows | grep -qx "$help" && fail "Alt+F4 did not close the help window"
kill -0 "$game_pid" 2>/dev/null && windows | grep -qx "$main" || fail "closing the help window closed the game: $(cat "$work/game.log")"

# Minimised to the task bar and back: the Next window goes and comes with it,
# placed beside the main window again.
xdotool windowminimize --sync "$main"
sleep 0.5
windows | grep -qx "$next" && fail "the Next window stayed when the main window was minimised"
xdotool windowactivate --sync "$main" 2>/dev/null
sleep 0.5
read -r mx3 my3 mw3 _ <<<"$(geometry "$main")"
read -r nx3 ny3 _ _ <<<"$(geometry "$next")"
[ "$nx3,$ny3" = "$((mx3 + mw3)),$my3" ] || fail "restored, the Next window ($nx3,$ny3) is not beside the main window ($mx3,$my3)"

# An open menu closes when another program's window takes the keyboard, as
# a click outside it closes it.
xev -name "another program" -geometry 200x100+0+0 >/dev/null 2>&1 &
other_pid=$!
other=$(find_window '^another program$') || fail "xev showed no window"
xdotool windowactivate --sync "$main" 2>/dev/null
before=$(windows)
xdotool windowfocus --sync "$main" key alt+g
for _ in $(seq 30); do
    [ "$(windows)" != "$before" ] && break
    sleep 0.1
done
[ "$(windows)" != "$before" ] || fail "Alt+G opened no menu window"
xdotool windowactivate --sync "$other" 2>/dev/null
for _ in $(seq 30); do
    [ "$(windows)" = "$before" ] && break
    sleep 0.1
done
[ "$(windows)" = "$before" ] || fail "the Game menu stayed open when another program's window took the keyboard"
kill "$other_pid"

# A press on the Next window's period caption goes to the window manager as a
# move, and makes the Next window the active one, as a click on it does.
xdotool windowactivate --sync "$main" 2>/dev/null
sleep 0.3
xwd -id "$next" -silent >"$work/next.xwd"
[ "$("$to_screen" --count 000080 "$work/next.xwd")" = 0 ] || fail "the Next window's caption is active with the main window active"
xdotool mousemove $((nx3 + 60)) $((ny3 + 10 * scale)) mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove $((nx3 + 60 + step * 10)) $((ny3 + 10 * scale + step * 10))
    sleep 0.1
done
xdotool mouseup 1
for _ in $(seq 50); do
    sleep 0.1
    xwd -id "$next" -silent >"$work/next.xwd"
    [ "$("$to_screen" --count 000080 "$work/next.xwd")" -gt 1000 ] && break
done
[ "$("$to_screen" --count 000080 "$work/next.xwd")" -gt 1000 ] || fail "a drag of the Next window's caption did not make it active"
read -r nx4 ny4 _ _ <<<"$(geometry "$next")"
[ "$nx4,$ny4" != "$nx3,$ny3" ] || fail "a drag of the Next window's caption did not move it"
nx3=$nx4 ny3=$ny4
xdotool windowactivate --sync "$main" 2>/dev/null
sleep 0.3

# A click on the Next window makes it the active one (its caption turns the
# active blue), as it always did; the game's focus stays the game's.
xwd -id "$next" -silent >"$work/next.xwd"
[ "$("$to_screen" --count 000080 "$work/next.xwd")" = 0 ] || fail "the Next window's caption is active before the click"
xdotool mousemove $((nx3 + 80)) $((ny3 + 300)) click 1
for _ in $(seq 50); do
    sleep 0.1
    xwd -id "$next" -silent >"$work/next.xwd"
    [ "$("$to_screen" --count 000080 "$work/next.xwd")" -gt 1000 ] && break
done
[ "$("$to_screen" --count 000080 "$work/next.xwd")" -gt 1000 ] || fail "a click on the Next window did not make it active"

# Fullscreen: a black window of the game's covers the display behind its
# windows, which stay where they stand and in front; F11 again takes it away.
read -r mx5 my5 mw5 mh5 <<<"$(geometry "$main")"
before=$(windows)
xdotool windowactivate --sync "$main" key F11 2>/dev/null
backdrop=""
for _ in $(seq 30); do
    backdrop=$(comm -13 <(echo "$before") <(windows) | head -n1)
    [ -n "$backdrop" ] && break
    sleep 0.1
done
[ -n "$backdrop" ] || fail "F11 showed no black window behind the game"
[ "$(geometry "$backdrop")" = "0 0 1920 1080" ] || fail "the black window is at $(geometry "$backdrop"), not over the whole display"
[ "$(geometry "$main")" = "$mx5 $my5 $mw5 $mh5" ] || fail "fullscreen moved the main window: $(geometry "$main")"
xwd -root -silent >"$work/full.xwd"
behind=$("$to_screen" --count 000000 "$work/full.xwd")
[ "$behind" -lt $((1920 * 1080 - mw5 * mh5 / 2)) ] || fail "the black window stands in front of the main window"
xdotool key F11
for _ in $(seq 30); do
    [ "$(windows)" = "$before" ] && break
    sleep 0.1
done
[ "$(windows)" = "$before" ] || fail "F11 again did not take the black window away"

# Away from the game's windows the game stands still, until one of them has the keyboard again.
stands_still_away "$main" xdotool windowactivate --sync "$main"

# The window manager's close of the main window is the game's Close: the table is saved.
# (openbox's Alt+F4 asks the focused window to close.)
xdotool windowactivate --sync "$main" key alt+F4 2>/dev/null
wait "$game_pid" || fail "the program did not end cleanly: $(cat "$work/game.log")"
game_pid=""
grep -q '^\[Floxar\]' "$work/config/floxar/Kavrel.ini" 2>/dev/null || fail "closing the main window did not write the settings file"
echo "seamless desktop ok"
