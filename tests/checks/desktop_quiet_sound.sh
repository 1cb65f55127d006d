#!/usr/bin/env bash
# On a machine whose sound configuration names a card that is not there, the
# desktop program prints nothing on the terminal: the audio library's own
# complaints are dropped (the game shows "Cannot open Sound!" itself).
set -euo pipefail
. "$(dirname "$0")/lib/virtual_desktop.sh"

# An ALSA default device that is listed but cannot open.
mkdir -p "$work/home" "$work/config"
cat >"$work/home/.asoundrc" <<'ALSA'
pcm.!default {
    type plug
    slave.pcm "dmix:CARD=FloxarNoCard"
    hint { show on description "A card that is not there" }
}
ALSA
HOME="$work/home" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=alsa XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS=detect_leaks=0 \
    timeout 60 "$floxar" --boxed --scale 1 >"$work/out.log" 2>"$work/err.log" &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Floxar$' | head -n1) || fail "no Floxar window appeared: $(cat "$work/err.log")"
# The About box goes, the main window takes the focus and asks for the device,
# and again after the focus has been away.
xdotool windowfocus --sync "$window" key Return
sleep 1.5
xdotool key Return
xdotool windowfocus "$(xwininfo -root | awk '/Window id/ {print $4}')"
sleep 0.5
xdotool windowfocus --sync "$window"
sleep 1.5
kill -TERM "$game_pid"
wait "$game_pid" || fail "the program did not end cleanly: $(cat "$work/err.log")"
game_pid=""
[ ! -s "$work/err.log" ] && [ ! -s "$work/out.log" ] || fail "the program printed: $(head -c 600 "$work/out.log" "$work/err.log")"
echo "quiet without sound ok"
