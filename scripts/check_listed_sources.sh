#!/usr/bin/env bash
# Fails when a source file of a library or program folder is missing from its CMakeLists.txt,
# which lists its sources by name: scripts/check_listed_sources.sh [ROOT]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
status=0
for dir in platform gifdecode settings settings/gui image movie convert convert/gui resources \
  slideshow viewer tools/lumoraconv tools/moviegen tests/fixtures; do
  [ -f "$root/$dir/CMakeLists.txt" ] || continue
  for src in "$root/$dir"/*.c "$root/$dir"/*.cpp; do
    [ -e "$src" ] || continue
    name=$(basename "$src")
    if ! grep -qE "(^|[[:space:]/(])${name//./\\.}([[:space:])]|$)" "$root/$dir/CMakeLists.txt"; then
      echo "$dir/$name is not listed in $dir/CMakeLists.txt"
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "sources: every file is listed in its folder's CMakeLists.txt"
exit "$status"
