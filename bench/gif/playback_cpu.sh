#!/usr/bin/env bash
# What playing an animated GIF costs the viewer: lumora32 under a private Xvfb plays the
# benchmarks' 1024 x 768 animation of 100 frames at 50 ms for SECONDS, and the CPU time it
# used then (user and system, from /proc) is printed as a share of one core. Three kinds of
# animation (bench/gif/gif_animation_scene.h): whole frames with the unchanged pixels
# transparent, moving rectangles, and whole frames of which nearly every pixel is new.
#   bench/gif/playback_cpu.sh [BUILD_DIR] [SECONDS]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-10}
command -v Xvfb >/dev/null || { echo "Xvfb is missing: bash scripts/setup.sh installs it"; exit 2; }
for bin in lumora32 make_gif_animation libpicdecode.so; do
  [ -e "$build/bin/$bin" ] || { echo "build $bin first: cmake --build $build"; exit 2; }
done

work=$(mktemp -d)
server=
viewer=
cleanup() {
  [ -n "$viewer" ] && kill "$viewer" 2>/dev/null && wait "$viewer" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The program from a folder of its own (its settings file: no hand-over to a running copy).
mkdir -p "$work/program" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/bin/lumora32" "$build/bin/libpicdecode.so" "$work/program/"
printf '[Slide Show]\nFilerUse=0\n' >"$work/program/lumora32.ini"
export XDG_RUNTIME_DIR="$work/runtime" LD_LIBRARY_PATH="$build/bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export HOME="$work" QT_QPA_PLATFORM=xcb

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/displayfd" >/dev/null 2>&1 &
server=$!
read -r -t 10 number <"$work/displayfd" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$number"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
echo "$(date -u +%F), load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores;" \
  "1024 x 768, 100 frames of 50 ms, ${seconds} s of playing"
for kind in whole rects allnew; do
  file=$("$build/bin/make_gif_animation" "$work" "$kind")
  "$work/program/lumora32" "$file" >/dev/null 2>&1 &
  viewer=$!
  sleep 3  # started, the first frames shown
  before=$(cpu_ticks "$viewer")
  sleep "$seconds"
  after=$(cpu_ticks "$viewer")
  kill "$viewer" && wait "$viewer" 2>/dev/null || true
  viewer=
  awk -v k="$kind" -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" \
    'BEGIN { printf "  %-6s: %.1f %% of one core\n", k, 100 * t / hz / s }'
done
