#!/usr/bin/env bash
# The web page in Debian's chromium: the About box, a whole first stage and
# the table of best results (two tabs at once, then a reload), each picture
# identical to the headless runner's at the same moment. The page is the one
# ./dev test builds in build-web/ (FLOXAR_WEB_BUILD names another). Skipped,
# saying why, where the page, chromium or the npm registry is not there.
set -uo pipefail
src=$1
build=${2:-build}
web=${FLOXAR_WEB_BUILD:-$src/build-web}
skip() { echo "SKIPPED: $*"; exit 77; }

floxar="$(cd "$build" && pwd)/floxar"
[ -x "$floxar" ] || { echo "FAIL: $floxar was not built" >&2; exit 1; }
[ -f "$web/floxar.wasm" ] && [ -f "$web/floxar.js" ] && [ -f "$web/floxar.html" ] ||
    skip "no web build in $web (./dev test makes it where emscripten can be installed; ./dev web builds and serves it)"
chromium=${FLOXAR_CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || skip "no chromium at $chromium (Debian: chromium)"
command -v node >/dev/null && command -v npm >/dev/null || skip "node and npm are needed to drive chromium (Debian: nodejs npm)"

# The driver's one package, as locked; kept between runs while the lock is unchanged.
driver=$src/tests/web
if ! cmp -s "$driver/package-lock.json" "$driver/node_modules/.floxar-lock"; then
    log=$(mktemp)
    if ! (cd "$driver" && npm ci --no-audit --no-fund) >"$log" 2>&1; then
        tail -5 "$log"
        rm -f "$log"
        skip "npm ci in tests/web failed (no npm registry here?)"
    fi
    rm -f "$log"
    cp "$driver/package-lock.json" "$driver/node_modules/.floxar-lock"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! FLOXAR_CHROMIUM=$chromium node "$driver/drive.mjs" "$web" "$floxar" "$work"; then
    # Keep the pictures that differed for a reader.
    keep="$(cd "$build" && pwd)/web_page_failure"
    rm -rf "$keep" && cp -r "$work" "$keep"
    echo "FAIL: the web page differs from the headless runner; the pictures are in $keep" >&2
    exit 1
fi
