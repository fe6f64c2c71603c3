#!/usr/bin/env bash
# Memory figure of the pixel limit: 15 copies of a 31-byte GIF declaring 30000 x 30000
# converted with -j 15 must keep the whole process under 300 MB and write nothing.
#   bench/memory/gif_bombs.sh [BUILD_DIR]      (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/out"
bomb=474946383961307530750000002c0000000030753075000204848f0100003b
for i in $(seq 1 15); do echo "$bomb" | xxd -r -p >"$work/in/bomb$i.gif"; done
set +e
/usr/bin/time -f '%M' -o "$work/rss" "$build/bin/lumoraconv" -q -j 15 -f bmp -o "$work/out" \
  "$work/in" 2>/dev/null
status=$?
set -e
kb=$(tail -1 "$work/rss")
written=$(find "$work/out" -type f | wc -l)
echo "15 GIF bombs, -j 15: exit $status, peak $((kb / 1024)) MB, $written files written"
[ "$status" -eq 1 ] && [ "$kb" -lt $((300 * 1024)) ] && [ "$written" -eq 0 ]
