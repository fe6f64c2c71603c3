#!/usr/bin/env bash
# Times the program's PNG writing and reading against ImageMagick (`convert`, default settings)
# and netpbm's pngtopnm on the same 4000 x 3000 photograph-like picture, run for run,
# alternating, and prints median times, ratios and file sizes; then the thumbnailer
# (`lumoraconv --thumbnail 256`) on a 1.6 MB movie of 45 bitmap members. Needs imagemagick and
# netpbm (scripts/setup.sh installs both).
#   bench/codecs/compare_png.sh [BUILD_DIR] [RUNS]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-9}
tool="$build/bin/lumora_png_tool"
conv="$build/bin/lumoraconv"
[ -x "$tool" ] && [ -x "$conv" ] ||
  { echo "build lumora_png_tool and lumoraconv first"; exit 2; }
command -v convert >/dev/null && command -v pngtopnm >/dev/null ||
  { echo "convert (imagemagick) or pngtopnm (netpbm) missing"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" photo "$work/photo.bmp" 4000 3000
convert "$work/photo.bmp" "$work/theirs.png"

run_us() {
  local t0 t1 out
  t0=$(date +%s%N)
  out=$("$@")
  t1=$(date +%s%N)
  case "$out" in codec_us*) echo "${out#codec_us }" >>"$work/codec" ;; esac
  echo $(((t1 - t0) / 1000))
}
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
line() {
  awk -v n="$1" -v a="$2" -v b="$3" \
    'BEGIN { printf "  %-46s %8.1f ms vs %8.1f ms   ratio %.3f\n", n, b / 1000, a / 1000, b / a }'
}
# compare "THEIR COMMAND" "OUR COMMAND": alternates the two so that load hits both alike.
compare() {
  local theirs=$1 ours=$2 i
  : >"$work/a" && : >"$work/b" && : >"$work/codec"
  for ((i = 0; i < runs; i++)); do
    # shellcheck disable=SC2086
    run_us sh -c "$theirs" >>"$work/a"
    # shellcheck disable=SC2086
    run_us $ours >>"$work/b"
  done
  THEIRS=$(median "$work/a") OURS=$(median "$work/b") CODEC=$(median "$work/codec")
}

echo "4000 x 3000 24-bit picture; medians of $runs runs"
echo "writing (lumora vs convert in.bmp out.png):"
compare "convert $work/photo.bmp $work/im.png" "$tool write $work/photo.bmp $work/ours.png"
line "process vs convert" "$THEIRS" "$OURS"
line "WritePngFile call vs convert" "$THEIRS" "$CODEC"
ours_size=$(stat -c %s "$work/ours.png") theirs_size=$(stat -c %s "$work/im.png")
awk -v a="$theirs_size" -v b="$ours_size" \
  'BEGIN { printf "  file size: ours %d bytes, convert %d bytes, ratio %.3f\n", b, a, b / a }'
echo "reading convert's file (lumora vs pngtopnm and convert to /dev/null):"
compare "pngtopnm $work/theirs.png >/dev/null" "$tool read $work/theirs.png"
line "process vs pngtopnm" "$THEIRS" "$OURS"
line "ReadPngFile call vs pngtopnm" "$THEIRS" "$CODEC"
compare "convert $work/theirs.png ppm:- >/dev/null" "$tool read $work/theirs.png"
line "process vs convert" "$THEIRS" "$OURS"

"$tool" movie "$work/movie.dir"
echo "thumbnailer on a $(stat -c %s "$work/movie.dir")-byte movie of 45 bitmap members:"
: >"$work/t"
for ((i = 0; i < runs; i++)); do run_us "$conv" --thumbnail 256 "$work/movie.dir" "$work/t.png" >>"$work/t"; done
awk -v t="$(median "$work/t")" 'BEGIN { printf "  lumoraconv --thumbnail 256: %.1f ms (goal: under 150 ms)\n", t / 1000 }'
