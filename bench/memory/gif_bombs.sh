#!/usr/bin/env bash
# Memory figure of the GIF size check: 16 copies of a 31-byte GIF declaring 16000 x 16000 (within
# the pixel limit, so only the size-against-data rule stops them) converted with -j 16 must keep
# the whole process under 300 MB, write nothing, exit 1, and take under a second.
#   bench/memory/gif_bombs.sh [BUILD_DIR]      (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/out"
bomb=474946383961803e803e0000002c00000000803e803e000204848f0100003b
for i in $(seq 1 16); do echo "$bomb" | xxd -r -p >"$work/in/bomb$i.gif"; done
set +e
/usr/bin/time -f '%M %e' -o "$work/rss" "$build/bin/lumoraconv" -q -j 16 -f bmp -o "$work/out" \
  "$work/in" 2>/dev/null
status=$?
set -e
read -r kb seconds < <(tail -1 "$work/rss")
written=$(find "$work/out" -type f | wc -l)
echo "16 GIF bombs of 16000 x 16000, -j 16: exit $status, peak $((kb / 1024)) MB, ${seconds} s," \
  "$written files written"
[ "$status" -eq 1 ] && [ "$kb" -lt $((300 * 1024)) ] && [ "$written" -eq 0 ] &&
  awk -v s="$seconds" 'BEGIN { exit !(s < 1) }'
