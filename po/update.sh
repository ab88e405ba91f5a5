#!/usr/bin/env bash
# Rebuilds the template po/wardmatch.pot from the code and the content, and
# merges it into every language of po/LINGUAS. Run after changing a text.
#
#   po/update.sh [BUILD_DIR]      (the build that has wardmatch_content_strings;
#                                  default build/release, built when missing)
#
# With --check it writes nothing and fails when the template in po/ is not
# what the code and the content give (the catalogue test runs it so).
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
build=${1:-build/release}
tool="$build/wardmatch_content_strings"
if [ ! -x "$tool" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target wardmatch_content_strings >/dev/null
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The code's texts: Tr("..."), TrN("one", "many", n), TrC("context", "...") and N_("...").
# With a header of its own (msgcat below keeps ours): without one xgettext
# takes its output for ASCII and drops every other letter ("Need {0} ★").
find platform content state events board rules menus characters ads scenes app \
  \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort >"$tmp/files"
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=Tr --keyword=TrN:1,2 --keyword=TrC:1c,2 \
  --keyword=N_ --add-comments=TRANSLATORS: --sort-by-file --no-wrap \
  --files-from="$tmp/files" -o "$tmp/code.pot"
ASAN_OPTIONS=detect_leaks=0 "$tool" assets/content "$tmp/content.pot"
cat >"$tmp/head.pot" <<'HEAD'
# The texts of Ward Match, from the code and from assets/content/.
# Written by po/update.sh; edit the code or the content, not this file.
msgid ""
msgstr ""
"Project-Id-Version: wardmatch\n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
HEAD
msgcat --no-wrap --use-first "$tmp/head.pot" "$tmp/code.pot" "$tmp/content.pot" -o "$tmp/wardmatch.pot"

if [ $check = 1 ]; then
  # Line numbers move with every edit; what must match is the texts.
  msgcat --no-location --no-wrap --sort-output po/wardmatch.pot >"$tmp/old" 2>/dev/null || : >"$tmp/old"
  msgcat --no-location --no-wrap --sort-output "$tmp/wardmatch.pot" >"$tmp/new"
  if ! cmp -s "$tmp/old" "$tmp/new"; then
    echo "po/wardmatch.pot is not what the code and the content give; run po/update.sh. The difference:" >&2
    diff -u "$tmp/old" "$tmp/new" >&2 || true
    exit 1
  fi
  # Every language translates every text (msgcmp fails on missing, untranslated and fuzzy entries).
  status=0
  while read -r lang; do
    [ -n "$lang" ] || continue
    msgcmp "po/$lang.po" po/wardmatch.pot || { echo "po/$lang.po: not complete; run po/update.sh and translate" >&2; status=1; }
  done <po/LINGUAS
  exit $status
fi
cp "$tmp/wardmatch.pot" po/wardmatch.pot
while read -r lang; do
  [ -n "$lang" ] || continue
  if [ -f "po/$lang.po" ]; then
    msgmerge --quiet --update --backup=none --no-wrap "po/$lang.po" po/wardmatch.pot
  else
    msginit --no-translator --no-wrap --locale="$lang" --input=po/wardmatch.pot --output-file="po/$lang.po"
  fi
done <po/LINGUAS
