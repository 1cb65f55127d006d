#!/usr/bin/env bash
# A bad --scale stops the program with one line saying why and status 2,
# before any window opens.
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
[ $fail -eq 0 ] && echo "command line ok"
exit $fail
