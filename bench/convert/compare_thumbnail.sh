#!/usr/bin/env bash
# Thumbnail of a 24-megapixel JPEG side by side in one run: lumoraconv --thumbnail 256 against
# gdk-pixbuf-thumbnailer -s 256, alternating, with the wall time and peak memory of each process.
#   bench/convert/compare_thumbnail.sh [BUILD_DIR]
# Environment: REPEAT (21, median of), WORK (a fresh folder in /tmp).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
tool=$build/bin/lumoraconv
photos_tool=$build/bin/convert_bench_photos
repeat=${REPEAT:-21}
if [ -n "${WORK:-}" ]; then
  work=$WORK; mkdir -p "$work"
else
  work=$(mktemp -d /tmp/lumora-thumbbench.XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
peer=$(command -v gdk-pixbuf-thumbnailer) || { echo "gdk-pixbuf-thumbnailer not found (Debian package libgdk-pixbuf2.0-bin)"; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found (Debian package time)"; exit 1; }
[ -x "$tool" ] && [ -x "$photos_tool" ] || { echo "build lumoraconv and convert_bench_photos in $build first"; exit 1; }
mkdir -p "$work/in"
[ -f "$work/in/photo000.jpg" ] || "$photos_tool" "$work/in" 1 6000 4000 detail
photo=$work/in/photo000.jpg
: >"$work/settings.ini"

# "seconds peak-KiB" of one run (time's own seconds have only two decimals).
measure() {
  local t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/time.txt" "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo "$(( (t1 - t0) / 1000 )) $(cat "$work/time.txt")" | awk '{printf "%.4f %d\n", $1 / 1e6, $2}'
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

: >"$work/ours.txt"; : >"$work/peer.txt"
for ((i = 0; i < repeat; i++)); do
  measure "$tool" --settings "$work/settings.ini" --thumbnail 256 "$photo" "$work/ours.png" >>"$work/ours.txt"
  measure "$peer" -s 256 "$photo" "$work/peer.png" >>"$work/peer.txt"
done
to=$(cut -d' ' -f1 "$work/ours.txt" | median); mo=$(cut -d' ' -f2 "$work/ours.txt" | median)
tp=$(cut -d' ' -f1 "$work/peer.txt" | median); mp=$(cut -d' ' -f2 "$work/peer.txt" | median)
echo "thumbnail 256 of a 6000x4000 JPEG, median of $repeat (load $(cut -d' ' -f1 /proc/loadavg))"
awk -v a="$to" -v b="$tp" 'BEGIN {printf "time: lumoraconv %.3f s, gdk-pixbuf-thumbnailer %.3f s, ratio %.2f (goal: at most 0.80)\n", a, b, a / b}'
awk -v a="$mo" -v b="$mp" 'BEGIN {printf "peak memory: lumoraconv %.1f MiB, gdk-pixbuf-thumbnailer %.1f MiB, ratio %.2f (goal: at most 2)\n", a / 1024, b / 1024, a / b}'
