#!/usr/bin/env bash
# Fails when a source file includes a folder its module may not: scripts/check_layers.sh [ROOT]
# The allowed table is scripts/layers.txt (or $LUMORA_LAYERS); ROOT defaults to the source tree.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "${1:-$here/..}" && pwd)
table=${LUMORA_LAYERS:-$here/layers.txt}

# The top folders of the tree: an include under one of them is ours, any other is a library's.
tops=" $(cd "$root" && find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name 'build*' -printf '%f ') "

awk -v tops="$tops" '
  function module_of(path,    best, m) {
    best = ""
    for (m in allowed)
      if ((path == m || index(path, m "/") == 1) && length(m) > length(best)) best = m
    return best
  }
  FNR == NR {
    sub(/#.*/, "")
    if ($0 !~ /:/) next
    split($0, parts, ":")
    name = parts[1]; gsub(/[ \t]/, "", name)
    if (name in allowed) { printf "%s: %s is listed twice\n", FILENAME, name; bad = 1 }
    n = split(parts[2], deps, /[ \t]+/)
    allowed[name] = " "
    for (i = 1; i <= n; ++i) {
      if (deps[i] == "") continue
      # Only modules listed above: the graph can then have no circle.
      if (deps[i] != "qt" && !(deps[i] in allowed)) {
        printf "%s: %s may include %s, which is not listed above it\n", FILENAME, name, deps[i]
        bad = 1
      }
      allowed[name] = allowed[name] deps[i] " "
    }
    next
  }
  {
    # A list of "file<TAB>line<TAB>included path" from the grep below.
    split($0, f, "\t")
    from = module_of(f[1])
    if (from == "") next
    inc = f[3]
    if (inc ~ /^Q/) to = "qt"
    else {
      top = inc; sub(/\/.*/, "", top)
      if (inc !~ /\// || index(tops, " " top " ") == 0) next  # not ours
      to = module_of(inc)
      if (to == "") to = inc
    }
    if (to == from || index(allowed[from], " " to " ") > 0) next
    printf "%s:%s: includes %s, but %s may include only:%s\n", f[1], f[2], inc, from, allowed[from]
    bad = 1
  }
  END { exit bad }
' "$table" <(cd "$root" && grep -rnE --include='*.c' --include='*.h' --include='*.cpp' \
  --include='*.hpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' $tops |
  sed -E 's#^([^:]+):([0-9]+):[^<"]*[<"]([^>"]+)[>"].*#\1\t\2\t\3#') &&
  echo "layering: every include follows $table"
