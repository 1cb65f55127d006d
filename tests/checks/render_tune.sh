#!/usr/bin/env bash
# floxar-render_tune writes a playable WAV of a tune and refuses what it cannot do.
set -euo pipefail
build=${2:-build}
tool="$build/floxar-render_tune"
[ -x "$tool" ] || { echo "FAIL: $tool was not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$tool" "$work/start.wav" >/dev/null || fail "rendering the start tune failed"
header=$(head -c 44 "$work/start.wav" | od -An -tx1 | tr -d ' \n')
# RIFF, WAVE, fmt chunk of 16 bytes, PCM, mono, 48000 Hz, 96000 bytes/s, 2-byte frames, 16 bits, data
[[ $header =~ ^52494646........57415645666d7420100000000100010080bb0000007701000200100064617461 ]] ||
    fail "not a 16-bit mono 48 kHz WAV: $header"
# 7.5 s of notes and the closing rest, rounded up to a millisecond: 7516 ms of 48 samples.
[ "$(stat -c %s "$work/start.wav")" -eq $((44 + 7516 * 48 * 2)) ] || fail "the start tune has the wrong length"

# The volume scales the synthesiser: the loudest sample at 50 is half that at 100.
peak() { tail -c +45 "$1" | od -An -v -td2 -w2 | tr -d ' -' | sort -n | tail -1; }
"$tool" "$work/full.wav" start --volume 100 >/dev/null || fail "--volume 100 failed"
"$tool" "$work/half.wav" start --volume 50 >/dev/null || fail "--volume 50 failed"
full=$(peak "$work/full.wav"); half=$(peak "$work/half.wav")
[ "$full" -gt 0 ] && [ $((full / 2)) -eq "$half" ] || fail "peak at 50 is $half, at 100 $full"

set +e
"$tool" "$work/x.wav" start --volume 101 2>/dev/null
[ $? -eq 2 ] || fail "a volume above 100 was not refused with status 2"
"$tool" "$work/x.wav" no-such-tune 2>/dev/null
[ $? -eq 2 ] || fail "an unknown tune was not refused with status 2"
"$tool" "$work/missing/dir/x.wav" >/dev/null 2>&1
[ $? -eq 1 ] || fail "an unwritable file was not reported"
exit 0
