#!/usr/bin/env bash
# Builds the Debian package from this tree: a copy of the tracked files (as
# they are in the work tree) with dist/debian laid in as its debian/, built
# with `dpkg-buildpackage -us -uc -b`. The .deb, its -dbgsym, the .changes
# and the .buildinfo land in OUTDIR (build-deb). DEB_BUILD_OPTIONS passes on
# (nocheck skips the unit tests, parallel=N builds with N jobs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-deb}" && cd "${1:-$root/build-deb}" && pwd)
version=$(dpkg-parsechangelog -l "$root/dist/debian/changelog" -S Version)
copy="$out/floxar-${version%-*}"
rm -rf "$copy"
mkdir -p "$copy"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$root" && git ls-files -z --cached --others --exclude-standard | grep -zv '^build' |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        xargs -0 cp --parents -t "$copy")
else
    (cd "$root" && tar --exclude='./build*' --exclude='./.git' -cf - .) | (cd "$copy" && tar -xf -)
fi
cp -r "$copy/dist/debian" "$copy/debian"
rm -f "$out"/floxar_"$version"_* "$out"/floxar-dbgsym_"$version"_*
(cd "$copy" && dpkg-buildpackage -us -uc -b)
rm -rf "$copy"
ls "$out"/floxar*_"$version"_*
