#!/usr/bin/env bash
# Debian's hardening flags as the environment CMake reads at a build folder's first configure:
#   eval "$(bash packaging/deb-flags.sh)"
# CFLAGS and CXXFLAGS carry the preprocessor flags too, since CMake reads no CPPFLAGS.
set -euo pipefail
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
get() { dpkg-buildflags --get "$1"; }
printf 'export CFLAGS=%q CXXFLAGS=%q LDFLAGS=%q\n' "$(get CFLAGS) $(get CPPFLAGS)" \
  "$(get CXXFLAGS) $(get CPPFLAGS)" "$(get LDFLAGS)"
