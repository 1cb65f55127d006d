#!/usr/bin/env bash
# The page's icons (src/platform/backend/web/icon-192.png and icon-512.png,
# kept in the tree because the browser build cannot run our tools) are icon
# 201 as floxar-icon_png draws it now. To renew them after a change of the
# icon: build/floxar-icon_png 192 src/platform/backend/web/icon-192.png (and 512).
set -u
src=$1
build=${2:-build}
tool="$build/floxar-icon_png"
[ -x "$tool" ] || { echo "FAIL: $tool was not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
for size in 192 512; do
    "$tool" "$size" "$work/icon-$size.png" || { echo "FAIL: $tool $size failed" >&2; exit 1; }
    if ! cmp -s "$work/icon-$size.png" "$src/src/platform/backend/web/icon-$size.png"; then
        echo "FAIL: src/platform/backend/web/icon-$size.png is not icon 201 at $size pixels as floxar-icon_png draws it" >&2
        fail=1
    fi
done
exit $fail
