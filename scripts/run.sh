#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer on a bundled sample movie.
# Without a display the viewer runs briefly on a virtual screen and leaves a screenshot; then
# (or straight away with --convert) the converter turns the samples into files under
# build/sample-out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
bin=$root/build/bin
samples=$root/build/samples
mkdir -p "$samples"
cp "$root"/resources/samples/* "$samples"/ 2>/dev/null || true
[ -x "$bin/moviegen" ] && "$bin/moviegen" "$samples" >/dev/null

if [ "${1:-}" != "--convert" ] && [ -x "$bin/lumora32" ]; then
  movie=$(ls "$samples"/*.dir 2>/dev/null | head -n 1 || true)
  target=${movie:-$(ls "$samples"/* | head -n 1)}
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin/lumora32" "$target"
  fi
  # No display: show the viewer on a virtual screen for a moment and keep a screenshot.
  shot=$root/build/sample-out/viewer.png
  mkdir -p "$(dirname "$shot")"
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
    "$1" "$2" & pid=$!
    sleep 3
    import -window root "$3"
    kill $pid' _ "$bin/lumora32" "$target" "$shot"
  echo "No display here: the viewer ran on a virtual screen; its screenshot is $shot"
fi

out=$root/build/sample-out/converted
rm -rf "$out"
echo "Converting the bundled samples to BMP files in $out:"
"$bin/lumoraconv" --yes -f bmp -o "$out" "$samples"/* || true
find "$out" -type f | sort
