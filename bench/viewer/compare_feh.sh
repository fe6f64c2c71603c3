#!/usr/bin/env bash
# From process start to the first frame showing a 6000 x 4000 JPEG at full size, the viewer
# against feh in the same run, the way a user sees it: under a private Xvfb (1920 x 1080) each
# program is started and the screen polled until the picture's marker colour shows. Runs
# alternate, RUNS of each; prints the medians and their ratio. Needs Xvfb, feh and cjpeg
# (scripts/setup.sh installs them).
#   bench/viewer/compare_feh.sh [BUILD_DIR] [RUNS]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
marker=FA14C8  # the colour of make_marked_photo's patch
for tool in Xvfb feh cjpeg; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/setup.sh installs it"; exit 2; }
done
for bin in lumora32 first_paint make_marked_photo; do
  [ -x "$build/bin/$bin" ] || { echo "build $bin first: cmake --build $build"; exit 2; }
done

work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$build/bin/make_marked_photo" "$work/photo.ppm" 6000 4000
cjpeg -quality 90 -outfile "$work/photo.jpg" "$work/photo.ppm"
rm "$work/photo.ppm"

# The program from a folder of its own, so that its settings file is this one: no hand-over to
# a copy already running. A private runtime folder keeps other sessions out.
mkdir -p "$work/program" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/bin/lumora32" "$work/program/"
printf '[Slide Show]\nFilerUse=0\n' >"$work/program/lumora32.ini"
export XDG_RUNTIME_DIR="$work/runtime" LD_LIBRARY_PATH="$build/bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export HOME="$work" QT_QPA_PLATFORM=xcb

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/displayfd" >/dev/null 2>&1 &
server=$!
read -r -t 10 number <"$work/displayfd" || { echo "Xvfb did not start"; exit 1; }
display=":$number"
cat "$work/photo.jpg" >/dev/null  # both read it from the page cache

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
: >"$work/ours" && : >"$work/feh"
for ((i = 0; i < runs; i++)); do
  "$build/bin/first_paint" "$display" "$marker" "$work/program/lumora32" "$work/photo.jpg" >>"$work/ours"
  "$build/bin/first_paint" "$display" "$marker" feh "$work/photo.jpg" >>"$work/feh"
done
ours=$(median "$work/ours") theirs=$(median "$work/feh")
echo "$(date -u +%F), load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores;" \
  "6000 x 4000 JPEG ($(stat -c %s "$work/photo.jpg") bytes), medians of $runs runs"
echo "  lumora32: $(paste -sd' ' "$work/ours") ms"
echo "  feh:      $(paste -sd' ' "$work/feh") ms"
awk -v a="$ours" -v b="$theirs" \
  'BEGIN { printf "  first paint: lumora32 %.0f ms, feh %.0f ms, ratio %.2f\n", a, b, a / b }'
