#!/usr/bin/env bash
# Times libpicdecode against the peer decoders of ../shared/peers (wuffs) on the same files in
# one run: photographs dithered to 256 colours at 4000 x 3000, 1024 x 768 and 128 x 128, and a
# smooth picture of long runs. The harness alternates the two decoders N times per file, each
# reading the file from the page cache and decoding to 8-bit indexes (output block, its zeroing
# and page faults included), and prints their medians; this script repeats it ROUNDS times,
# pinned to one core, and prints the medians of those.
#   bench/gif/compare_peers.sh [BUILD_DIR] [N] [ROUNDS]     (LUMORA_BENCH_CPU: the core, default the last)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-21}
rounds=${3:-5}
cpu=${LUMORA_BENCH_CPU:-$(($(nproc) - 1))}
peers="$build/bin/gif_peers" photos="$build/bin/gif_bench_photos" lib="$build/bin/libpicdecode.so"
if [ ! -x "$peers" ]; then
  echo "gif_peers is not built (no ../shared/peers beside the source tree): nothing to compare"
  exit 0
fi
[ -x "$photos" ] && [ -f "$lib" ] || { echo "build gif_bench_photos and picdecode first"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$photos" "$work"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "$(date -u +%F), core $cpu of $(nproc), load average $(cut -d' ' -f1-3 /proc/loadavg);" \
  "medians of $rounds rounds of $runs alternating decodes"
printf '  %-22s %10s %12s %8s\n' file wuffs picdecode ratio
for f in photo-4000x3000 photo-1024x768 photo-128x128 smooth-4000x3000; do
  : >"$work/w" && : >"$work/p"
  for ((i = 0; i < rounds; i++)); do
    read -r w p < <(taskset -c "$cpu" "$peers" "$work/$f.gif" "$runs" "$lib")
    echo "$w" >>"$work/w" && echo "$p" >>"$work/p"
  done
  w=$(median <"$work/w") p=$(median <"$work/p")
  awk -v f="$f" -v w="$w" -v p="$p" \
    'BEGIN { printf "  %-22s %7.2f ms %9.2f ms %8.2f\n", f, w, p, p / w }'
done
echo "  (ratio: picdecode time / wuffs time; below 1 is faster)"
