#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the installed tree as a user's system
# would see it: validators, libraries found, file types, manual pages, and the installed
# programs converting and showing a GIF. packaging/check-install.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failed=0
fail() { echo "FAIL: $*"; failed=1; }
pass() { echo "ok: $*"; }
skip() { echo "skipped: $*"; }
need() { command -v "$1" >/dev/null 2>&1 || { echo "check-install: $1 is missing (bash scripts/setup.sh installs it)"; exit 1; }; }
need desktop-file-validate
need appstreamcli
need update-mime-database

cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
lib=$(dirname "$(find "$prefix" -name libpicdecode.so | head -n 1)")
(cd "$prefix" && find . -type f | sort) >"$work/files"

# Only the programs, their libraries and their data; nothing of tests, benchmarks or fuzzers.
strays=$(grep -E '_tests?$|_bench|fuzz|moviegen|\.a$' "$work/files" || true)
[ -z "$strays" ] && pass "no test, benchmark or fuzz files installed" || fail "installed: $strays"
for f in bin/lumora32 bin/lumoraconv share/lumora/lumora.hlp share/lumora/lumora_en.hlp share/lumora/paldata1.dat \
  share/applications/lumora32.desktop share/mime/packages/lumora.xml \
  share/thumbnailers/lumora.thumbnailer \
  share/man/man1/lumora32.1.gz share/man/man1/lumoraconv.1.gz \
  share/man/ja/man1/lumora32.1.gz share/man/ja/man1/lumoraconv.1.gz share/lumora/lumora_en.hlp \
  share/locale/en/LC_MESSAGES/lumora.mo \
  share/icons/hicolor/scalable/apps/lumora32.svg share/icons/hicolor/256x256/apps/lumora32.png \
  share/icons/hicolor/16x16/mimetypes/application-x-director.png; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -f "$lib/liblumorasys.so" ] || fail "liblumorasys.so is not beside libpicdecode.so"

missing=$(ldd "$prefix"/bin/* "$lib"/*.so 2>&1 | grep 'not found' || true)
[ -z "$missing" ] && pass "ldd finds every library" || fail "ldd: $missing"

desktop-file-validate "$share/applications/lumora32.desktop" && pass "desktop-file-validate" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml >"$work/as.log" 2>&1 &&
  pass "appstreamcli validate" || { cat "$work/as.log"; fail "appstreamcli validate"; }

# The MIME package: the database builds from it without a complaint, and classifies files.
XDG_DATA_DIRS=$share:/usr/share update-mime-database "$share/mime" 2>"$work/mime.log"
[ -s "$work/mime.log" ] && { cat "$work/mime.log"; fail "update-mime-database complained"; } ||
  pass "update-mime-database"
if command -v gio >/dev/null 2>&1; then
  samples=$work/samples
  mkdir -p "$samples"
  testdata=$root/../shared/testdata
  mime_of() {
    XDG_DATA_HOME=$work/nohome XDG_DATA_DIRS=$share:/usr/share \
      gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
  }
  expect_mime() {
    local got
    got=$(mime_of "$2")
    [ "$got" = "$1" ] && pass "$(basename "$2") is $1" || fail "$2 is $got, not $1"
  }
  # A RIFX file of another form type (and an unknown extension) is not taken for a movie.
  printf 'RIFX\0\0\0\4ABCD\0\1\2\3' >"$samples/other-riff.bin"
  expect_mime application/octet-stream "$samples/other-riff.bin"
  if [ -d "$testdata" ]; then
    for f in "$testdata"/director/*.dir "$testdata"/director/lingoengine/* \
      "$testdata"/director/diceage/*; do
      expect_mime application/x-director "$f"
    done
    # The same by their first bytes alone.
    cp "$testdata/director/scummvm_saving_bitmap_8bpp.dir" "$samples/movie-rifx.bin"
    cp "$testdata/director/scummvm_saving_bitmap_d4_win.dir" "$samples/movie-xfir.bin"
    cp "$testdata/director/lingoengine/ImgCast.cst" "$samples/cast-xfir.bin"
    cp "$testdata/director/diceage/race.dcr" "$samples/afterburner-rifx.bin"
    for f in movie-rifx movie-xfir cast-xfir afterburner-rifx; do expect_mime application/x-director "$samples/$f.bin"; done
    expect_mime image/x-photo-cd "$testdata/images/pcd/pillow/hopper.pcd"
    cp "$testdata/images/pcd/pillow/hopper.pcd" "$samples/photo.bin"
    expect_mime image/x-photo-cd "$samples/photo.bin"
  else
    skip "file types of the real test files: $testdata not found"
  fi
else
  skip "file types: gio not found"
fi

# Manual pages render without a warning.
for page in "$share"/man/man1/*.1.gz "$share"/man/ja/man1/*.1.gz; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$out" ] && pass "man $(basename "$page")" || fail "man $(basename "$page"): $out"
done
# Every option that the installed lumoraconv --help names is in its manual page.
page_text=$(zcat "$share/man/man1/lumoraconv.1.gz" | sed 's/\\-/-/g')
absent=$("$prefix/bin/lumoraconv" --help | grep -o -- '--[a-z][a-z-]*' | sort -u |
  while read -r option; do grep -q -- "fB$option\\\\fR" <<<"$page_text" || echo "$option"; done)
[ -z "$absent" ] && pass "lumoraconv.1 has every option of --help" ||
  fail "lumoraconv.1 lacks $absent"

# The installed programs, with a home of their own so no settings of the user are touched.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
version=$("$prefix/bin/lumoraconv" --version)
[ "$version" = "lumoraconv $(sed -n 's/^project(lumora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")" ] &&
  pass "installed $version" || fail "installed lumoraconv --version: $version"
gif=$work/in/picture.gif
mkdir -p "$work/in"
# A 2 x 1 GIF: red and blue.
printf 'GIF89a\2\0\1\0\200\0\0\377\0\0\0\0\377,\0\0\0\0\2\0\1\0\0\2\2D\n\0;' >"$gif"
"$prefix/bin/lumoraconv" -q -f bmp -o "$work/out" "$gif" 2>"$work/conv.log" || true
[ -f "$work/out/picture.bmp" ] && pass "installed lumoraconv converts a GIF" ||
  { cat "$work/conv.log"; fail "installed lumoraconv did not convert the GIF (libpicdecode.so not found?)"; }

# The thumbnailer's own command line, as a file manager fills it in.
if [ -d "$root/../shared/testdata" ]; then
  exec_line=$(sed -n 's/^Exec=//p' "$share/thumbnailers/lumora.thumbnailer")
  movie=$root/../shared/testdata/director/scummvm_saving_bitmap_8bpp.dir
  thumb=$work/thumb.png
  command=${exec_line//%s/128}
  command=${command//%i/\"$movie\"}
  command=${command//%o/\"$thumb\"}
  (PATH=$prefix/bin:$PATH eval "$command") 2>"$work/thumb.log" || true
  [ "$(head -c 4 "$thumb" 2>/dev/null | tail -c 3)" = "PNG" ] && pass "the thumbnailer writes a PNG" ||
    { cat "$work/thumb.log"; fail "the thumbnailer's command wrote no PNG"; }
else
  skip "thumbnailer: no test files"
fi

if command -v xvfb-run >/dev/null 2>&1 && command -v xprop >/dev/null 2>&1; then
  # The viewer's caption names the file once it is shown; its window class is the desktop
  # entry's StartupWMClass.
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$share/applications/lumora32.desktop")
  env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" "$2" >/dev/null 2>&1 & pid=$!
    for i in $(seq 1 300); do
      id=$(xwininfo -root -tree 2>/dev/null | grep -F "picture.gif" | awk "{ print \$1 }" | head -n 1)
      [ -n "$id" ] && break
      sleep 0.1
    done
    [ -n "$id" ] && xprop -id "$id" WM_CLASS
    kill $pid 2>/dev/null; wait $pid 2>/dev/null || true' _ "$prefix/bin/lumora32" "$gif" >"$work/view.log" 2>&1 || true
  grep -q "WM_CLASS" "$work/view.log" && pass "installed lumora32 shows a GIF" ||
    fail "installed lumora32 did not show the GIF"
  grep -q "\"$wm_class\"" "$work/view.log" && pass "window class $wm_class" ||
    fail "window class is not $wm_class: $(cat "$work/view.log")"
else
  skip "installed viewer: xvfb-run or xprop not found"
fi

# Running the programs wrote nothing into the installed tree.
(cd "$prefix" && find . -type f | sort) | grep -v '^./share/mime/[^p]' >"$work/files-after"
grep -v '^./share/mime/[^p]' "$work/files" | diff - "$work/files-after" >/dev/null &&
  pass "the installed tree is unchanged by running" || fail "files appeared in the installed tree"

[ $failed -eq 0 ] && echo "check-install: all passed" || { echo "check-install: FAILED"; exit 1; }
