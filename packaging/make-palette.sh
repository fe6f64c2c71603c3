#!/bin/sh
# Writes the palette file shipped in share/lumora/: Director's 8-bit grayscale in its own order
# (entry 0 white, entry 255 black), 256 entries of blue, green, red and a zero byte.
set -eu
out=$1
: >"$out.tmp"
i=0
while [ $i -lt 256 ]; do
  v=$(printf '%03o' $((255 - i)))
  printf "\\$v\\$v\\$v\\000" >>"$out.tmp"
  i=$((i + 1))
done
mv "$out.tmp" "$out"
