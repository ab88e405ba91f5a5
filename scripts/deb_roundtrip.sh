#!/usr/bin/env bash
# The Debian package round trip: builds the .deb from a Release build of its
# own (build/deb; a compiler warning fails), checks it with lintian --pedantic
# (any error, warning, pedantic tag or missing hardening fails), installs it
# with apt-get, lets the installed game play one level headless, removes it
# again and checks that none of its files are left. Needs root or
# password-less sudo; skips (successfully) without either.
# Usage: scripts/deb_roundtrip.sh        (WM_DEB_BUILD_DIR overrides build/deb,
#                                          WM_JOBS the build's parallel jobs)
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_cmd=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo_cmd="sudo"
  else
    echo "deb round trip: SKIPPED (installing a package needs root or password-less sudo)"
    exit 0
  fi
fi
if dpkg-query -W -f='${Status}' wardmatch 2>/dev/null | grep -q "install ok installed"; then
  echo "deb round trip: SKIPPED (a wardmatch package is already installed here; it is left alone)"
  exit 0
fi

build=${WM_DEB_BUILD_DIR:-build/deb}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWM_BUILD_TESTS=OFF -DWM_BUILD_BENCH=OFF -DWM_SANITIZE=OFF \
  -DWM_INSTALL_BINDIR=games >/dev/null
# A Release build prints no compiler warning (what is rebuilt, that is: a
# fresh build folder checks every file).
cmake --build "$build" ${WM_JOBS:+-j "$WM_JOBS"} 2>&1 | tee "$build/build.log"
if grep -q "warning:" "$build/build.log"; then
  echo "deb round trip: the Release build warns:" >&2
  grep -B12 "warning:" "$build/build.log" | grep -v "^\[" >&2
  exit 1
fi
rm -f "$build"/wardmatch_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/wardmatch_*.deb)
echo "deb round trip: $(basename "$deb"): $(stat -c %s "$deb") bytes, Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "  Depends: $(dpkg-deb -f "$deb" Depends)"

# Errors, warnings and pedantic tags fail, and so does a binary without the
# hardening flags; other informational tags are shown.
if ! command -v lintian >/dev/null; then
  echo "deb round trip: lintian is missing: run scripts/deps.sh" >&2
  exit 1
fi
tags=$(lintian --pedantic --info --display-experimental "$deb" 2>/dev/null || true)
if [ -n "$tags" ]; then
  echo "$tags" | sed 's/^/  lintian: /'
fi
if grep -Eq '^([EWP]: |I: [^ ]+ hardening-)' <<<"$tags"; then
  echo "deb round trip: lintian --pedantic is not clean" >&2
  exit 1
fi
echo "  lintian --pedantic: clean"

tmp=$(mktemp -d)
installed=0
cleanup() {
  [ "$installed" -eq 1 ] && $sudo_cmd apt-get remove -y --purge wardmatch >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT

(cd "$build" && DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "./$(basename "$deb")" >"$tmp/install.log" 2>&1) || {
  cat "$tmp/install.log"
  exit 1
}
installed=1
dpkg -L wardmatch >"$tmp/files"

game=/usr/games/wardmatch
# The shipped binary must not lead back into this checkout or build folder.
if grep -qaF "$PWD" "$game"; then
  echo "deb round trip: $game carries the path $PWD" >&2
  exit 1
fi
# (A dpkg configuration that leaves manuals out would skip it.)
if [ -e /usr/share/man/man6/wardmatch.6.gz ] && ! man -w 6 wardmatch >/dev/null; then
  echo "deb round trip: man cannot find wardmatch(6)" >&2
  exit 1
fi

# The installed game, from its own prefix, on its own assets.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy WARDMATCH_ASSETS='' timeout 300 \
  "$game" --headless --autoplay --report --prefs "$tmp/progress.db" >"$tmp/report.json"
if ! grep -Eq '"outcome":"(Won|Loss)"' "$tmp/report.json"; then
  echo "deb round trip: the installed game's report has no outcome:"
  cat "$tmp/report.json"
  exit 1
fi
echo "  installed game played a level: $(grep -Eo '"outcome":"[A-Za-z]+"' "$tmp/report.json" | tail -1)"

DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get remove -y --purge wardmatch >/dev/null 2>&1
installed=0
left=0
while IFS= read -r path; do
  # Shared folders (/usr, /usr/share/icons/...) stay; anything else of ours must be gone.
  if [ -d "$path" ]; then
    case "$path" in /usr/share/wardmatch | /usr/share/doc/wardmatch) ;; *) continue ;; esac
  fi
  if [ -e "$path" ] || [ -L "$path" ]; then
    echo "  left behind: $path"
    left=1
  fi
done <"$tmp/files"
[ "$left" -eq 0 ] || exit 1
echo "deb round trip: passed ($(wc -l <"$tmp/files") paths installed and removed)"
