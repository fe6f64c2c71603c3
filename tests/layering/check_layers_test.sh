#!/usr/bin/env bash
# The layering check on small trees: each case writes one file with one include beside a clean
# file and expects the check to pass or fail. tests/layering/check_layers_test.sh SOURCE_DIR
set -uo pipefail
src=$(cd "${1:?source dir}" && pwd)
check=$src/scripts/check_layers.sh
failures=0

# case: the file, the include line, pass or fail.
run_case() {
  local file=$1 include=$2 expect=$3 tree got
  tree=$(mktemp -d)
  mkdir -p "$tree/platform" "$tree/tests/support" "$(dirname "$tree/$file")"
  printf '#include "platform/block.h"\n#include <vector>\n' >"$tree/platform/clean.cpp"
  printf '%s\n' "$include" >"$tree/$file"
  for dir in image movie convert viewer slideshow settings resources; do mkdir -p "$tree/$dir"; done
  if bash "$check" "$tree" >"$tree/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expect" ]; then
    echo "FAILED: $file with '$include': expected $expect, got $got"
    cat "$tree/out"
    failures=$((failures + 1))
  fi
  rm -rf "$tree"
}

run_case image/bad.cpp '#include "viewer/view_window.h"' fail
run_case image/qt.cpp '#include <QImage>' fail
run_case movie/up.h '#include "convert/engine.h"' fail
run_case settings/odd.cpp '#include "tests/support/test_files.h"' fail
run_case slideshow/dlg.cpp '#include "viewer/program_values.h"' fail
run_case convert/gui/dlg.cpp '#include "viewer/frame.h"' fail
run_case convert/engine.cpp '#include <QString>' fail
run_case convert/gui/dlg.cpp '#include <QDialog>' pass
run_case convert/gui/dlg.cpp '#include "convert/engine.h"' pass
run_case viewer/w.cpp '#include "slideshow/img_cont1_dlg.h"' pass
run_case image/dib.cpp '#include <sys/types.h>' pass
run_case image/dib.cpp '#include "image/packed_dib.h"' pass

# A table whose module names one below it could hide a circle: refused.
tree=$(mktemp -d)
printf 'image: movie\nmovie: image\n' >"$tree/layers.txt"
mkdir -p "$tree/image"
if LUMORA_LAYERS=$tree/layers.txt bash "$check" "$tree" >/dev/null 2>&1; then
  echo "FAILED: a table with a circle was accepted"
  failures=$((failures + 1))
fi
rm -rf "$tree"

[ "$failures" -eq 0 ] && echo "layering check: all cases as expected"
exit $((failures > 0))
