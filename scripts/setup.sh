#!/usr/bin/env bash
# Installs the Debian packages Lumora builds, tests and benchmarks with (as root or via sudo).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev libjpeg62-turbo-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-ipafont-gothic dbus-daemon
  libgif-dev libjpeg-turbo-progs imagemagick ghostscript
  libspng-dev zlib1g-dev libfreetype-dev libfontconfig-dev qt6-translations-l10n netpbm
  time xxd feh libx11-dev libxext-dev
  libvips-tools libgdk-pixbuf2.0-bin libstb-dev
  desktop-file-utils appstream shared-mime-info libglib2.0-bin librsvg2-bin x11-utils man-db
  dpkg-dev file lintian debootstrap
  parallel jq
  gettext locales
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locales the tests run the program under: Japanese, and English.
wanted=()
for l in ja_JP.UTF-8 en_US.UTF-8; do
  locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || wanted+=("$l")
done
if [ ${#wanted[@]} -gt 0 ]; then
  echo "Generating locales: ${wanted[*]}"
  for l in "${wanted[@]}"; do
    grep -qx "$l UTF-8" /etc/locale.gen 2>/dev/null ||
      echo "$l UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
