#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh [--sanitize] [BUILD_DIR]
# LUMORA_JOBS caps the parallel compile jobs (default: the cores); LUMORA_WERROR=ON or OFF sets
# warnings as errors (a folder configured before keeps its choice when it is not set).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=OFF
if [ "${1:-}" = "--sanitize" ]; then sanitize=ON; shift; fi
build=${1:-$root/build}
[ "$sanitize" = ON ] && build=${1:-$root/build-asan}
werror=()
[ -n "${LUMORA_WERROR:-}" ] && werror=(-DLUMORA_WERROR="$LUMORA_WERROR")
cmake -S "$root" -B "$build" -G Ninja -DLUMORA_SANITIZE=$sanitize "${werror[@]}" \
  -DLUMORA_BENCH=$([ "$sanitize" = ON ] && echo OFF || echo ON) \
  -DCMAKE_BUILD_TYPE=$([ "$sanitize" = ON ] && echo Debug || echo RelWithDebInfo) >/dev/null
cmake --build "$build" -j "${LUMORA_JOBS:-$(nproc)}"
