#!/usr/bin/env bash
# Filtered batch reduction side by side in one run: COUNT generated 12-megapixel JPEG photos to
# 1000 x 750 at quality 85 on all cores, lumoraconv --filter lanczos against vipsthumbnail run
# by xargs -P; then the PSNR of both against a double-precision Lanczos-3 reduction of each
# whole source, and the total sizes.
#   bench/convert/compare_vips.sh [BUILD_DIR]
# Environment: COUNT (48), JOBS (nproc), REPEAT (5, median of), WORK (a fresh folder in /tmp).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
tool=$build/bin/lumoraconv
photos_tool=$build/bin/convert_bench_photos
psnr_tool=$build/bin/convert_resample_psnr
count=${COUNT:-48}
jobs=${JOBS:-$(nproc)}
repeat=${REPEAT:-5}
if [ -n "${WORK:-}" ]; then
  work=$WORK; mkdir -p "$work"
else
  work=$(mktemp -d /tmp/lumora-vipsbench.XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
command -v vipsthumbnail >/dev/null || { echo "vipsthumbnail not found (Debian package libvips-tools)"; exit 1; }
for t in "$tool" "$photos_tool" "$psnr_tool"; do
  [ -x "$t" ] || { echo "build $(basename "$t") in $build first"; exit 1; }
done
mkdir -p "$work/in"
if [ "$(ls "$work/in" | wc -l)" -ne "$count" ]; then
  rm -f "$work"/in/*; "$photos_tool" "$work/in" "$count" 4000 3000 detail
fi
: >"$work/settings.ini"

ours() {
  "$tool" -q --settings "$work/settings.ini" -j "$jobs" -f jpeg --quality 85 --resize 25 \
    --filter lanczos -o "$work/ours" "$work/in"
}
theirs() {
  ls "$work"/in/*.jpg | xargs -P "$jobs" -n 1 vipsthumbnail --size 1000x750 \
    -o "$work/vips/%s.jpg[Q=85,strip]"
}
# Wall seconds of one run into a fresh output folder.
timed() {
  local out=$1; shift
  rm -rf "${work:?}/$out"; mkdir -p "$work/$out"; sync
  local t0 t1
  t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f\n", b - a}'
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

ours_times=() vips_times=()
for ((i = 0; i < repeat; i++)); do  # alternating, so that both bear the same load
  ours_times+=("$(timed ours ours)")
  vips_times+=("$(timed vips theirs)")
done
to=$(printf '%s\n' "${ours_times[@]}" | median)
tv=$(printf '%s\n' "${vips_times[@]}" | median)
echo "$count photos of 4000x3000 to 1000x750, quality 85, $jobs jobs, median of $repeat (load $(cut -d' ' -f1 /proc/loadavg))"
echo "  lumoraconv --filter lanczos: ${ours_times[*]}"
echo "  vipsthumbnail via xargs -P:  ${vips_times[*]}"
awk -v a="$to" -v b="$tv" 'BEGIN {printf "time: lumoraconv %.2f s, vipsthumbnail %.2f s, ratio %.2f (goal: at most 0.80)\n", a, b, a / b}'

# PSNR of each output against the reference of its source, averaged over the photos.
for f in "$work"/in/*.jpg; do
  n=$(basename "$f" .jpg)
  echo "$f $work/ours/$n.jpg $work/vips/$n.jpg"
done | xargs -P "$jobs" -L 1 "$psnr_tool" >"$work/psnr.txt"
po=$(grep "/ours/" "$work/psnr.txt" | awk '{s += $2} END {printf "%.2f", s / NR}')
pv=$(grep "/vips/" "$work/psnr.txt" | awk '{s += $2} END {printf "%.2f", s / NR}')
echo "PSNR against a double-precision Lanczos-3 reduction: lumoraconv $po dB, vipsthumbnail $pv dB"
so=$(du -cb "$work"/ours/*.jpg | tail -1 | cut -f1)
sv=$(du -cb "$work"/vips/*.jpg | tail -1 | cut -f1)
awk -v a="$so" -v b="$sv" 'BEGIN {printf "size: lumoraconv %d bytes, vipsthumbnail %d bytes, ratio %.3f (goal: at most 1.02)\n", a, b, a / b}'
