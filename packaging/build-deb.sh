#!/usr/bin/env bash
# Builds the Debian package build-deb/lumora_<version>_<arch>.deb with Debian's hardening flags
# (a new compiler's warnings do not stop it) and checks it with lintian:
#   packaging/build-deb.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-deb}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DLUMORA_BENCH=OFF -DLUMORA_WERROR=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >/dev/null
# What the package holds, and the sample movie writer that packaging/check-deb.sh uses.
cmake --build "$build" -j "${LUMORA_JOBS:-$(nproc)}" --target lumora32 lumoraconv picdecode \
  lumorasys lumora_man lumora_icons lumora_palette_file lumora_changelog moviegen
rm -f "$build"/lumora_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/lumora_*.deb)
echo "$deb"
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb"
else
  echo "build-deb: lintian not found, the package is not checked"
fi
