#!/usr/bin/env bash
# The tests of what runs at once (the converter and lumoraconv's jobs, movie reading, the
# parallel tests, the message boxes of several threads, the conversion dialog's run, the
# viewer's read ahead) under ThreadSanitizer, in build-tsan/:  scripts/tsan.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-tsan
cmake -S "$root" -B "$build" -G Ninja -DLUMORA_TSAN=ON -DLUMORA_GUI=ON -DLUMORA_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_WERROR="${LUMORA_WERROR:-ON}" >/dev/null
cmake --build "$build" -j "${LUMORA_JOBS:-$(nproc)}" \
  --target convert_tests lumoraconv_tests movie_tests sheet_tests platform_tests convert_gui_tests \
  viewer_tests lumoraconv picdecode
# The suites check the Japanese texts, as ctest runs them.
export LANG=ja_JP.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE=
# Qt's libraries are not instrumented: scripts/tsan.supp names them, and only them.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp}
# The GUI suites as ctest runs them: offscreen, a runtime folder of their own.
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
for t in convert_tests lumoraconv_tests movie_tests sheet_tests platform_tests convert_gui_tests \
  viewer_tests; do
  echo "== $t under ThreadSanitizer"
  (cd "$build" && "bin/$t" --gtest_brief=1)
done
