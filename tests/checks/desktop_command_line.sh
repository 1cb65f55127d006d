#!/usr/bin/env bash
# A bad --scale stops the program with one line saying why and status 2,
# before any window opens; no display gives one line naming the cause.
set -uo pipefail
build=${2:-build}
floxar="$build/floxar"
[ -x "$floxar" ] || { echo "FAIL: $floxar was not built" >&2; exit 1; }
err=$(mktemp)
trap 'rm -f "$err"' EXIT
fail=0
for args in "--scale 0" "--scale 9" "--scale x" "--scale 2.5" "--scale=" "--scale"; do
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$floxar" $args >/dev/null 2>"$err"
    status=$?
    if [ $status -ne 2 ] || [ "$(wc -l <"$err")" -ne 1 ] || ! grep -q "1 to 8" "$err"; then
        echo "FAIL: 'floxar $args' ended with status $status and said: $(cat "$err")" >&2
        fail=1
    fi
done

# Without a display the one line names the cause, and the status is 1.
# (Under the sanitizers, D-Bus's own allocation that SDL's start-up leaves
# behind is not ours to report.)
suppressions=$(mktemp)
trap 'rm -f "$err" "$suppressions"' EXIT
echo "leak:libdbus-1.so" >"$suppressions"
while IFS='|' read -r display wayland expected; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ${display:+DISPLAY=$display} ${wayland:+WAYLAND_DISPLAY=$wayland} \
        XDG_RUNTIME_DIR="$(dirname "$err")" LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0" timeout 20 "$floxar" >/dev/null 2>"$err"
    status=$?
    if [ $status -ne 1 ] || [ "$(wc -l <"$err")" -ne 1 ] || ! grep -qF "$expected" "$err"; then
        echo "FAIL: DISPLAY='$display' WAYLAND_DISPLAY='$wayland' ended with status $status and said: $(cat "$err")" >&2
        fail=1
    fi
done <<'CASES'
:9876||no X server answers on DISPLAY=:9876
|floxar-no-such-compositor|no Wayland compositor answers on WAYLAND_DISPLAY=floxar-no-such-compositor
||neither DISPLAY nor WAYLAND_DISPLAY is set
CASES
[ $fail -eq 0 ] && echo "command line ok"
exit $fail
