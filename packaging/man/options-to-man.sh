#!/bin/sh
# Writes a manual page from TEMPLATE with the options that PROGRAM --help prints in place of
# its line .\" (the options of ... go here), so the page always lists what the program accepts:
#   options-to-man.sh PROGRAM TEMPLATE OUT
set -eu
program=$1 template=$2 out=$3
help=$("$program" --help)
options=$(printf '%s\n' "$help" | awk '
  # roff: backslashes and hyphens escaped; a leading dot or quote guarded.
  function esc(s) {
    gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s)
    if (s ~ /^[.'"'"']/) s = "\\&" s
    return s
  }
  function flush() {
    if (head == "") return
    n = split(head, w, " ")
    names = w[1]; rest = ""
    for (i = 2; i <= n; i++) rest = rest (rest == "" ? "" : " ") w[i]
    gsub(/,/, ", ", names)
    line = "\\fB" esc(names) "\\fR"
    gsub(/, /, "\\fR, \\fB", line)
    if (rest != "") line = line " \\fI" esc(rest) "\\fR"
    print ".TP"; print line; print esc(desc)
    head = ""; desc = ""
  }
  /^(Options|Positionals):$/ { flush(); section = $0; print ".SS " substr($0, 1, length($0) - 1); next }
  section == "" { next }
  /^$/ { flush(); next }
  /^  [^ ]/ {
    flush()
    body = substr($0, 3)
    if (match(body, /  +/)) {
      head = substr(body, 1, RSTART - 1); desc = substr(body, RSTART + RLENGTH)
    } else {
      head = body; desc = ""
    }
    next
  }
  /^   +[^ ]/ { sub(/^ +/, ""); desc = desc (desc == "" ? "" : "\n.br\n") $0; next }
  END { flush() }
')
[ -n "$options" ] || { echo "options-to-man.sh: no options in $program --help" >&2; exit 1; }
tmp=$out.tmp
OPTIONS=$options awk '
  /^\.\\" \(the options of .* go here\)$/ { print ENVIRON["OPTIONS"]; found = 1; next }
  { print }
  END { if (!found) exit 1 }
' "$template" >"$tmp"
mv "$tmp" "$out"
