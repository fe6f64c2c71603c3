#!/usr/bin/env bash
# Times lumoraconv (jobs = cores and jobs = 1) against ImageMagick's mogrify on the same work in
# one run: COUNT generated ~2-megapixel JPEG photos to BMP and to JPEG, each also resized to 50 %.
#   bench/convert/compare_mogrify.sh [BUILD_DIR]
# Environment: COUNT (200), WORK (a fresh folder under /tmp), JOBS (nproc), REPEAT (3, best of),
#   MOGRIFY_THREADS (unset: ImageMagick's default, all cores; 1: one thread per run).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
tool=$build/bin/lumoraconv
photos_tool=$build/bin/convert_bench_photos
count=${COUNT:-200}
jobs=${JOBS:-$(nproc)}
repeat=${REPEAT:-3}
if [ -n "${WORK:-}" ]; then
  work=$WORK; mkdir -p "$work"
else
  work=$(mktemp -d /tmp/lumora-convbench.XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
command -v mogrify >/dev/null || { echo "mogrify not found (Debian package imagemagick)"; exit 1; }
[ -x "$tool" ] && [ -x "$photos_tool" ] || { echo "build lumoraconv and convert_bench_photos in $build first"; exit 1; }

# The photos are made once per folder (and kept when WORK is given).
mkdir -p "$work/in"
if [ "$(ls "$work/in" | wc -l)" -ne "$count" ]; then
  rm -f "$work"/in/*; "$photos_tool" "$work/in" "$count" 1632 1224
fi
: >"$work/settings.ini"
if [ -n "${MOGRIFY_THREADS:-}" ]; then export MAGICK_THREAD_LIMIT=$MOGRIFY_THREADS; fi

# Runs "$@" REPEAT times, each into a fresh $work/out, and prints the best wall time: the page
# cache of this machine is shared, so single runs vary with what the previous one left behind.
seconds() {
  local best="" t0 t1 i
  for ((i = 0; i < repeat; i++)); do
    rm -rf "$work/out"; mkdir -p "$work/out"
    sync  # so that no run pays for the write-back of the one before
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s.%N)
    best=$(echo "$t0 $t1 $best" | awk '{d = $2 - $1; if ($3 != "" && $3 < d) d = $3; printf "%.3f", d}')
  done
  echo "$best"
}

# name | lumoraconv options | mogrify options
cases=(
  "BMP|-f bmp|-format bmp"
  "JPEG|-f jpeg --quality 75|-format jpg -quality 75"
  "BMP 50%|-f bmp --resize 50|-format bmp -resize 50%"
  "JPEG 50%|-f jpeg --quality 75 --resize 50|-format jpg -quality 75 -resize 50%"
)
echo "$count photos of 1632x1224, best of $repeat; lumoraconv -j $jobs and -j 1; mogrify threads: ${MOGRIFY_THREADS:-default}"
printf '%-9s %10s %10s %10s %12s %12s\n' work "conv -j$jobs" "conv -j1" mogrify "speed-up -j$jobs" "speed-up -j1"
for c in "${cases[@]}"; do
  IFS='|' read -r name conv mog <<<"$c"
  # shellcheck disable=SC2086
  tn=$(seconds "$tool" -q --settings "$work/settings.ini" -j "$jobs" $conv -o "$work/out" "$work/in")
  # shellcheck disable=SC2086
  t1=$(seconds "$tool" -q --settings "$work/settings.ini" -j 1 $conv -o "$work/out" "$work/in")
  # shellcheck disable=SC2086
  tm=$(seconds mogrify -path "$work/out" $mog "$work"/in/*.jpg)
  awk -v n="$name" -v a="$tn" -v b="$t1" -v m="$tm" \
    'BEGIN {printf "%-9s %9.2fs %9.2fs %9.2fs %11.2fx %11.2fx\n", n, a, b, m, m / a, m / b}'
done
echo "goal: speed-up -j$jobs >= $(awk -v j="$jobs" 'BEGIN {printf "%.1f", 0.6 * j}')x, speed-up -j1 >= 1.00x"
