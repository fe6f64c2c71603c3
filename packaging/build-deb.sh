#!/usr/bin/env bash
# Builds the Debian package lumora_<version>_<arch>.deb with Debian's hardening flags and checks
# it with lintian:
#   packaging/build-deb.sh [BUILD_DIR]   a build of its own (default build-deb/; a new
#                                        compiler's warnings do not stop it)
#   packaging/build-deb.sh --from BUILD  from a build already made with those flags
#                                        (eval "$(bash packaging/deb-flags.sh)" before its first
#                                        configure), as CI does with its plain build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
from=""
if [ "${1:-}" = "--from" ]; then from=$2; shift 2; fi
build=${from:-${1:-$root/build-deb}}
# The builder signs the package as Debian's tools do; else the build's default stands.
maintainer=()
[ -n "${DEBFULLNAME:-}" ] && [ -n "${DEBEMAIL:-}" ] &&
  maintainer=(-DLUMORA_MAINTAINER="$DEBFULLNAME <$DEBEMAIL>")
if [ -n "$from" ]; then
  grep -q '^CMAKE_CXX_FLAGS:.*-fstack-protector-strong' "$build/CMakeCache.txt" || {
    echo "build-deb: $build was not configured with Debian's flags (packaging/deb-flags.sh)"
    exit 1
  }
  # Only the installed paths change; the objects stay as they are.
  cmake "$build" -DCMAKE_INSTALL_PREFIX=/usr "${maintainer[@]}" >/dev/null
else
  eval "$(bash "$root/packaging/deb-flags.sh")"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX=/usr -DLUMORA_BENCH=OFF -DLUMORA_WERROR=OFF \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "${maintainer[@]}" >/dev/null
fi
# What the package holds, and the sample movie writer that packaging/check-deb.sh uses.
cmake --build "$build" -j "${LUMORA_JOBS:-$(nproc)}" --target lumora32 lumoraconv picdecode \
  lumorasys lumora_catalogue lumora_man lumora_icons lumora_palette_file lumora_changelog moviegen
rm -f "$build"/lumora_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/lumora_*.deb)
echo "$deb"

# Run paths name only folders relative to the program: an empty entry, such as the padding
# CMake leaves in the build tree's programs, would make the loader look in the working folder.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
bad=0
while IFS= read -r -d '' file; do
  runpath=$( (readelf -d "$file" 2>/dev/null || true) | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
  [ -n "$runpath" ] || continue
  IFS=: read -r -a entries <<<"$runpath:"
  for entry in "${entries[@]}"; do
    [[ "$entry" == '$ORIGIN'* ]] && continue
    echo "build-deb: ${file#"$unpacked"} has the run path entry '$entry' ($runpath)"
    bad=1
  done
done < <(find "$unpacked" -type f \( -perm -u+x -o -name '*.so*' \) -print0)
[ "$bad" -eq 0 ] || exit 1
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb"
else
  echo "build-deb: lintian not found, the package is not checked"
fi
