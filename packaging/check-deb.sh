#!/usr/bin/env bash
# Installs the Debian package into a fresh minimal Debian 12 made with debootstrap, lets apt
# resolve its dependencies, and uses it there as a user would: converts a movie, opens a JPEG
# and a GIF in the viewer, reads the manual page, asks gio the file type of a movie; then installs
# it again, upgrades over an older version and removes it, checking that no file is left.
#   packaging/check-deb.sh [DEB]   (as root; build the package with packaging/build-deb.sh)
# LUMORA_DEB_MIRROR names another archive for debootstrap. Skips (exit 0) where debootstrap
# cannot run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "${1:-$(ls "$root"/build-deb/lumora_*.deb | head -n 1)}")
moviegen=$(dirname "$deb")/bin/moviegen
skip() { echo "check-deb: skipped: $*"; exit 0; }
[ "$(id -u)" -eq 0 ] || skip "needs root"
command -v debootstrap >/dev/null 2>&1 || skip "debootstrap is not installed (apt-get install debootstrap)"
[ -x "$moviegen" ] || { echo "check-deb: $moviegen missing (run packaging/build-deb.sh)"; exit 1; }

start=$(date +%s)
target=$(mktemp -d /var/tmp/lumora-check-deb.XXXXXX)
cleanup() {
  for m in proc dev/pts dev; do umount -l "$target/$m" 2>/dev/null || true; done
  rm -rf --one-file-system "$target"
}
trap cleanup EXIT
step() { echo "== $* ($(($(date +%s) - start)) s)"; }
in_target() { chroot "$target" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }

step "debootstrap bookworm"
debootstrap --variant=minbase bookworm "$target" ${LUMORA_DEB_MIRROR:-} >"$target.log" 2>&1 ||
  { tail -n 20 "$target.log"; rm -f "$target.log"; skip "debootstrap could not make the system"; }
rm -f "$target.log"
mount -t proc proc "$target/proc"
mount --bind /dev "$target/dev"
mount --bind /dev/pts "$target/dev/pts"
# The same archives as this machine (with its updates), so the computed versions resolve.
if [ -z "${LUMORA_DEB_MIRROR:-}" ]; then
  cp /etc/apt/sources.list.d/*.sources "$target/etc/apt/sources.list.d/" 2>/dev/null &&
    rm -f "$target/etc/apt/sources.list" || true
fi
echo 'APT::Sandbox::User "root";' >"$target/etc/apt/apt.conf.d/90lumora-check"
in_target apt-get update -qq

step "install the package; apt resolves its dependencies"
cp "$deb" "$target/tmp/lumora.deb"
in_target apt-get install -y -qq --no-install-recommends /tmp/lumora.deb >/dev/null
in_target dpkg -L lumora | sort >"$target/tmp/files-of-package"
# What the checks below use, the MIME database and the manual reader among them.
in_target apt-get install -y -qq --no-install-recommends shared-mime-info libglib2.0-bin man-db \
  >/dev/null

step "use it"
"$moviegen" "$target/tmp" >/dev/null
movie=$(cd "$target/tmp" && ls *.dir | head -n 1)
in_target lumoraconv -f bmp --min-size 1x1 -o /tmp/out "/tmp/$movie"
ls "$target/tmp/out"/*/*.bmp >/dev/null
cp "$root/resources/samples/sample.bmp" "$target/tmp/"
in_target lumoraconv -q -o /tmp/jpeg /tmp/sample.bmp
printf 'GIF89a\2\0\1\0\200\0\0\377\0\0\0\0\377,\0\0\0\0\2\0\1\0\0\2\2D\n\0;' >"$target/tmp/picture.gif"
for picture in /tmp/jpeg/sample.jpg /tmp/picture.gif; do
  # On the offscreen platform: the viewer must still be running with the GIF library bound.
  in_target sh -c 'mkdir -p -m 700 /tmp/rt; XDG_RUNTIME_DIR=/tmp/rt QT_QPA_PLATFORM=offscreen lumora32 "$1" &
    pid=$!
    for i in $(seq 1 100); do grep -q libpicdecode.so /proc/$pid/maps 2>/dev/null && break; sleep 0.2; done
    grep -q libpicdecode.so /proc/$pid/maps || { echo "lumora32 has no GIF library"; exit 1; }
    sleep 2
    kill $pid || { echo "lumora32 ended by itself"; exit 1; }' _ "$picture"
  echo "lumora32 opened $picture"
done
in_target man lumoraconv 2>/dev/null | grep -q -- '--jobs'
echo "man lumoraconv lists the options"
type=$(in_target gio info -a standard::content-type "/tmp/$movie" | sed -n 's/^ *standard::content-type: //p')
echo "$movie is $type"
[ "$type" = application/x-director ]
[ -f "$target/root/.config/lumora/lumora32.ini" ] || in_target sh -c 'mkdir -p /root/.config/lumora && echo "[x]" >/root/.config/lumora/lumora32.ini'

step "install again, upgrade over an older version, remove, purge"
in_target apt-get install -y -qq --reinstall /tmp/lumora.deb >/dev/null
old=$target/tmp/old
dpkg-deb -R "$deb" "$old"
sed -i 's/^Version: .*/Version: 0.9/' "$old/DEBIAN/control"
dpkg-deb -b "$old" "$target/tmp/lumora-old.deb" >/dev/null
in_target apt-get install -y -qq --allow-downgrades /tmp/lumora-old.deb >/dev/null
in_target apt-get install -y -qq /tmp/lumora.deb >/dev/null
[ "$(in_target dpkg-query -W -f='${Version}' lumora)" = "$(dpkg-deb -f "$deb" Version)" ]
in_target apt-get remove -y -qq lumora >/dev/null
in_target apt-get purge -y -qq lumora >/dev/null
left=$(while read -r f; do if [ -f "$target$f" ]; then echo "$f"; fi; done <"$target/tmp/files-of-package")
[ -z "$left" ] || { echo "left after removal: $left"; exit 1; }
[ -f "$target/root/.config/lumora/lumora32.ini" ] || { echo "removal deleted the user's settings"; exit 1; }
step "check-deb: all passed"
