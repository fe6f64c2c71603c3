#!/usr/bin/env bash
# Builds every libFuzzer target with clang in build-fuzz/ and runs each one in turn.
#   fuzz/run.sh [SECONDS] [NAME-FILTER]      e.g. fuzz/run.sh 600 jpeg
# FUZZ_PARALLEL=1 runs the targets at the same time instead (one core each).
# Targets are the executables in build-fuzz/bin named fuzz_* or *_fuzzer. Seeds come from the
# folder of the target's CMakeLists.txt: corpus_<key>/ or corpus/<key>/ where <key> is part of
# the target's name, else corpus/. New inputs go to build-fuzz/corpus/<target>/ (the committed
# seeds stay as they are), findings to build-fuzz/findings/<target>/ with a log beside it.
# Sanitizers: address and undefined behaviour, both fatal. Exits 1 on any finding.
set -u
seconds=${1:-60}
filter=${2:-}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
jobs=${FUZZ_BUILD_JOBS:-4}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DLUMORA_FUZZ=ON -DLUMORA_GUI=OFF \
  -DLUMORA_BENCH=OFF -DLUMORA_WERROR="${LUMORA_WERROR:-ON}" >/dev/null || exit 2
targets=$(grep -ho 'lumora_add_fuzzer( *[A-Za-z0-9_]*' "$root"/fuzz/*/CMakeLists.txt |
  sed 's/lumora_add_fuzzer( *//' | grep -E '^fuzz_|_fuzzer$' | grep -- "$filter" | sort -u)
[ -n "$targets" ] || { echo "no fuzz targets match '$filter'"; exit 2; }
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $targets || exit 2

# Seed folders of a target, by the rule above.
seeds_of() {
  local target=$1 dir key found=""
  dir=$(dirname "$(grep -l "lumora_add_fuzzer( *$target\b" "$root"/fuzz/*/CMakeLists.txt | head -1)")
  for d in "$dir"/corpus_*/ "$dir"/corpus/*/; do
    [ -d "$d" ] || continue
    key=$(basename "$d")
    key=${key#corpus_}
    case "$target" in *"$key"*) found="$found ${d%/}" ;; esac
  done
  [ -z "$found" ] && [ -d "$dir/corpus" ] && found=" $dir/corpus"
  echo "$found"
}

# Runs one target; its verdict goes to build-fuzz/findings/<target>.verdict.
run_one() {
  local target=$1 bin="$build/bin/$1" work="$build/corpus/$1" findings="$build/findings/$1" seeds rc
  mkdir -p "$work" "$findings"
  seeds=$(seeds_of "$target")
  echo "== $target for ${seconds}s (seeds:${seeds:- none})"
  # shellcheck disable=SC2086
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
    "$bin" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" $seeds >"$findings.log" 2>&1
  rc=$?
  if [ $rc -ne 0 ]; then
    echo "!! $target: finding, see $findings.log and $findings/" | tee "$findings.verdict"
  else
    echo "ok $target: $(grep -m1 '^stat::number_of_executed_units' "$findings.log" | awk '{print $2}') runs" |
      tee "$findings.verdict"
  fi
}

status=0
for target in $targets; do
  [ -x "$build/bin/$target" ] || continue
  rm -f "$build/findings/$target.verdict"
  if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then run_one "$target" & else run_one "$target"; fi
done
wait
for target in $targets; do
  grep -q '^ok' "$build/findings/$target.verdict" 2>/dev/null || status=1
done
exit $status
