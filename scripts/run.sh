#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer on a bundled sample movie.
# Without a display the viewer runs under Xvfb; with --convert (or no viewer built) the
# command-line converter turns the bundled samples into files under build/sample-out.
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
  echo "No display: starting the viewer under Xvfb (close it with Ctrl+C)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/lumora32" "$target"
fi

out=$root/build/sample-out
rm -rf "$out"
"$bin/lumoraconv" --yes -f bmp -o "$out" "$samples"/* || true
find "$out" -type f | sort
