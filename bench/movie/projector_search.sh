#!/usr/bin/env bash
# Times the projector search over a 200 MB file with a few movies in it, side by side with
# `grep -a -c RIFX` on the same file: bench/movie/projector_search.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
tool=$build/bin/projector_search
file=/tmp/lumora-projector-bench.exe
[ -f "$file" ] || "$tool" make "$file" 200
cat "$file" > /dev/null  # both runs read from the page cache

out=$(mktemp)
trap 'rm -f "$out"' EXIT

best() {  # the fastest of three runs, in seconds
  local best=
  for _ in 1 2 3; do
    local t0 t1
    t0=$(date +%s.%N)
    "$@" > "$out"  # not /dev/null: grep stops at its first match when it sees that
    t1=$(date +%s.%N)
    best=$(echo "$t1 - $t0" | bc -l | awk -v b="$best" '{ if (b == "" || $1 < b) print $1; else print b }')
  done
  echo "$best"
}

"$tool" "$file" | tail -n 5
ours=$(best "$tool" "$file")
grep_s=$(best grep -a -c RIFX "$file")
size=$(stat -c %s "$file")
awk -v o="$ours" -v g="$grep_s" -v s="$size" 'BEGIN {
  printf "projector search: %.3f s (%.0f MB/s)\n", o, s / o / 1e6
  printf "grep -a -c RIFX:  %.3f s (%.0f MB/s)\n", g, s / g / 1e6
  printf "speed ratio (ours / grep): %.2f (goal: at least 0.5)\n", g / o
}'
