#!/usr/bin/env bash
# The files a desktop reads, as their own validators judge them: the man page
# (mandoc -Tlint), the desktop entry (desktop-file-validate) and the metainfo
# (appstreamcli --pedantic), clean but for the application id's capital
# letters, which stay as released.
set -uo pipefail
source=${1:-.}
fail() { echo "FAIL: $*" >&2; exit 1; }
missing=()
for tool in mandoc desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: ${missing[*]} not installed (Debian: mandoc, desktop-file-utils, appstream)"
    exit 77
fi
app=io.github.floxar.Floxar

out=$(mandoc -Tlint -W style "$source/dist/floxar.6" 2>&1) || fail "mandoc -Tlint: $out"
[ -z "$out" ] || fail "mandoc -Tlint: $out"

out=$(desktop-file-validate "$source/dist/$app.desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"

out=$(appstreamcli validate --pedantic --no-net --no-color "$source/dist/$app.metainfo.xml" 2>&1) ||
    fail "appstreamcli: $out"
others=$(printf '%s\n' "$out" | grep -E '^[EWIP]: ' | grep -v "cid-contains-uppercase-letter $app\$") &&
    fail "appstreamcli: $others"
grep -q '<url type="homepage">https://' "$source/dist/$app.metainfo.xml" || fail "the metainfo names no homepage"
echo "dist files: ok"
