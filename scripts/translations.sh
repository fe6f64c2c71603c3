#!/usr/bin/env bash
# The English catalogue po/en.po against the texts of the sources. The program's own texts are
# Japanese and are the catalogue's keys; every literal holding a non-ASCII character in the
# program's folders is such a text, except in the files of po/data-files (names that are data).
#   scripts/translations.sh check [ROOT]   fails naming every text without an English translation
#   scripts/translations.sh update [ROOT]  adds the new texts to po/en.po, untranslated
set -euo pipefail
mode=${1:?usage: translations.sh check|update [ROOT]}
root=$(cd "${2:-$(dirname "$0")/..}" && pwd)
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$root"
folders=(platform gifdecode settings image movie convert resources slideshow viewer tools/lumoraconv)
find "${folders[@]}" -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) | sort |
  grep -vxF -f <(grep -v '^#' po/data-files) >"$work/files"
xgettext --extract-all --from-code=UTF-8 --language=C++ --add-location --sort-by-file \
  --package-name=lumora --files-from="$work/files" -o "$work/all.pot" 2> >(grep -v "Empty msgid\|gettext(\"\") returns\|meta information\|the '\\\r' escape\\|invalid multibyte sequence" >&2 || true)
# A byte string that is no UTF-8 (a file signature) comes out empty: only the header keeps "".
awk 'BEGIN { RS = ""; ORS = "\n\n" } /Project-Id-Version/ || $0 !~ /\nmsgid ""\nmsgstr ""/' "$work/all.pot" \
  >"$work/unique.pot"
msggrep --msgid -E -e '[^[:cntrl:] -~]' "$work/unique.pot" -o "$work/lumora.pot"

case $mode in
  update)
    msgmerge --quiet --update --backup=none --no-location --sort-output --no-fuzzy-matching \
      po/en.po "$work/lumora.pot"
    # No date in the header: two branches that add texts then differ only in their entries.
    sed -i '/^"POT-Creation-Date: /d' po/en.po
    echo "po/en.po: new texts added with an empty msgstr; translate them, then drop any 'fuzzy' mark"
    ;;
  check)
    status=0
    msgmerge --quiet --no-fuzzy-matching po/en.po "$work/lumora.pot" -o "$work/merged.po"
    { msgattrib --no-wrap --untranslated --no-obsolete "$work/merged.po"
      msgattrib --no-wrap --only-fuzzy --no-obsolete "$work/merged.po"; } >"$work/missing.po"
    # One line per text: where the sources use it, then the text.
    awk '/^#: / { sub(/^#: /, ""); where = where (where ? " " : "") $0; next }
         /^msgid / { text = substr($0, 8, length($0) - 8); collecting = 1; next }
         collecting && /^"/ { text = text substr($0, 2, length($0) - 2); next }
         /^msgstr/ && collecting { if (text != "") print where "\t\"" text "\""; where = ""; collecting = 0 }
         /^$/ { where = "" }' "$work/missing.po" | sort -u >"$work/missing"
    while IFS=$'\t' read -r where text; do
      status=1
      echo "translations: no English for $text (used at $where): give it a msgstr in po/en.po"
    done <"$work/missing"
    # Placeholders (%s, %u, ...) of every translation agree with its text's.
    if ! msgmerge --quiet po/en.po "$work/lumora.pot" -o - | msgfmt --check-format -o /dev/null - 2>"$work/format"; then
      status=1
      sed 's/^/translations: /' "$work/format"
      echo "translations: fix the msgstr named above in po/en.po so that it has the same placeholders"
    fi
    if [ "$status" -ne 0 ]; then
      cat <<'HELP'
translations: to fix, run `bash scripts/translations.sh update`, which adds each new text to
po/en.po as a msgid (the Japanese text) with an empty msgstr; write its English in the msgstr
(same placeholders, the same "&" letter for a menu or button), delete any "#, fuzzy" line above
an entry whose msgstr you checked, and run this check again. A literal that is data, not a text
(a settings key, a font name), belongs in a file listed in po/data-files instead.
HELP
      exit 1
    fi
    echo "translations: every text of the sources has its English translation in po/en.po"
    ;;
  *) echo "usage: translations.sh check|update [ROOT]" >&2; exit 2 ;;
esac
