#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: scripts/test.sh [--sanitize]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
# Tests are run with warnings as errors, as CI does.
export LUMORA_WERROR=${LUMORA_WERROR:-ON}
bash "$root/scripts/build.sh" "$@"
build=$root/build
[ "${1:-}" = "--sanitize" ] && build=$root/build-asan
export QT_QPA_PLATFORM=offscreen
# A runtime folder of the run's own: no viewer of this user already running takes a test's file.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A test that fails on a heavily loaded machine runs once more before it fails the run.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:2
