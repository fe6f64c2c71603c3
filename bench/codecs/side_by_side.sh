# Side-by-side timing of two commands, sourced by compare_jpeg.sh and compare_png.sh. Needs
# $work (a scratch folder) and $runs set by the caller.

# Wall time of one process in microseconds; our tool's codec time goes to $work/codec.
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

# compare "THEIR COMMAND" "OUR COMMAND": alternates the two so that load hits both alike. Their
# command may hold a redirection; it runs in the timing subshell, with no shell of its own.
compare() {
  local theirs=$1 ours=$2 i
  : >"$work/a" && : >"$work/b" && : >"$work/codec"
  for ((i = 0; i < runs; i++)); do
    run_us eval "$theirs" >>"$work/a"
    # shellcheck disable=SC2086
    run_us $ours >>"$work/b"
  done
  THEIRS=$(median "$work/a") OURS=$(median "$work/b") CODEC=$(median "$work/codec")
}
