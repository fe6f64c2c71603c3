#!/usr/bin/env bash
# Times the program's JPEG reading (converter mode) and writing (quality 75) against
# libjpeg-turbo's own djpeg and cjpeg on the same 4000 x 3000 photograph-like picture, run for
# run, alternating, and prints median times and ratios. Needs libjpeg-turbo-progs.
#   bench/codecs/compare_jpeg.sh [BUILD_DIR] [RUNS]
# Per direction: the two whole processes, and our codec call alone (what the program pays when
# it opens or saves: no start-up, no PPM reading). djpeg is timed writing to /dev/null (it
# never holds the picture) and to a file; our reader holds the 36 MB picture in memory.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-15}
tool="$build/bin/lumora_jpeg_tool"
[ -x "$tool" ] || { echo "build lumora_jpeg_tool first: cmake --build $build --target lumora_jpeg_tool"; exit 2; }
command -v djpeg >/dev/null && command -v cjpeg >/dev/null || { echo "djpeg/cjpeg missing (libjpeg-turbo-progs)"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" photo "$work/photo.ppm" 4000 3000
cjpeg -quality 75 -outfile "$work/photo.jpg" "$work/photo.ppm"

# shellcheck source=bench/codecs/side_by_side.sh
. "$root/bench/codecs/side_by_side.sh"

echo "4000 x 3000 picture, $(stat -c %s "$work/photo.jpg") bytes of JPEG; medians of $runs runs"
echo "reading (lumora mode 2 vs djpeg):"
compare "djpeg -outfile /dev/null $work/photo.jpg" "$tool read $work/photo.jpg"
line "process vs djpeg to /dev/null" "$THEIRS" "$OURS"
line "ReadJpegFile call vs djpeg to /dev/null" "$THEIRS" "$CODEC"
compare "djpeg -outfile $work/d.ppm $work/photo.jpg" "$tool read $work/photo.jpg"
line "process vs djpeg to a file" "$THEIRS" "$OURS"
echo "writing at quality 75 (lumora vs cjpeg, both from the PPM):"
compare "cjpeg -quality 75 -outfile $work/c.jpg $work/photo.ppm" "$tool write $work/photo.ppm $work/l.jpg"
line "process vs cjpeg" "$THEIRS" "$OURS"
line "WriteJpegFile call vs cjpeg" "$THEIRS" "$CODEC"
if cmp -s "$work/c.jpg" "$work/l.jpg"; then echo "written files are identical"; else echo "written files differ"; fi
