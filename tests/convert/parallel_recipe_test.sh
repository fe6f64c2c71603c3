#!/usr/bin/env bash
# The README's recipe for large collections, on two local GNU parallel slots: shares of the
# collection converted by separate lumoraconv runs give the tree of one -j 2 run, and their
# --report files merge into that run's report.
#   parallel_recipe_test.sh LUMORACONV MOVIEGEN
set -euo pipefail
tool=$1 moviegen=$2
for need in parallel jq; do
  if ! command -v "$need" >/dev/null 2>&1; then
    echo "skipped: $need is not installed (bash scripts/setup.sh installs it)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# A small collection: a movie, a projector and stills drawn from the movie's bitmaps.
"$moviegen" gen >/dev/null
: >none.ini
mkdir -p collection/stills
cp gen/sample.dir gen/sample.exe collection/
"$tool" -q --settings none.ini --min-size 0x0 -f bmp -o seed gen/sample.dir
"$tool" -q --settings none.ini -f jpeg -o photos seed/sample/*.bmp
# Inputs of one name write one output, so only files of distinct names are spread.
for f in photos/*.jpg; do mv "$f" "collection/stills/photo-${f#photos/}"; done
cp seed/sample/*.bmp collection/stills/
options=(-q --settings none.ini --min-size 0x0 -f png)

# The recipe: every machine (here two slots of this one) converts its share of the list.
find "$PWD/collection" -type f | sort >files.txt
mkdir reports
parallel --will-cite --sshlogin 2/: -N 3 "$tool" "${options[@]}" -j 1 -o "$PWD/shared-out" \
  --report "$PWD/reports/{#}.json" {} <files.txt
jq -s '{inputs: [.[].inputs[]]}' reports/*.json >merged.json

# xargs passes the list as it stands, so the one run sees the same inputs.
xargs -d '\n' "$tool" "${options[@]}" -j 2 -o "$PWD/one-out" --report "$PWD/one.json" <files.txt

diff -r shared-out one-out
count=$(find one-out -type f | wc -l)
[ "$count" -gt 10 ] || { echo "FAIL: only $count files written"; exit 1; }
by_file='.inputs | sort_by(.file)'
diff <(jq "$by_file" merged.json) <(jq "$by_file" one.json)
[ "$(jq '.inputs | length' merged.json)" -eq "$(wc -l <files.txt)" ]
echo "ok: $(wc -l <files.txt) inputs in $(ls reports | wc -l) shares give the $count files" \
  "and the report of one -j 2 run"
