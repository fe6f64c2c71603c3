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

# shellcheck source=bench/codecs/side_by_side.sh
. "$root/bench/codecs/side_by_side.sh"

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
