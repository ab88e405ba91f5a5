#!/usr/bin/env bash
# The Debian package round trip: builds the .deb from a Release build of its
# own (build/deb), installs it with apt-get, lets the installed game play one
# level headless, removes it again and checks that none of its files are left.
# Needs root or password-less sudo; skips (successfully) without either.
# Usage: scripts/deb_roundtrip.sh        (WM_DEB_BUILD_DIR overrides build/deb)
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
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWM_BUILD_TESTS=OFF -DWM_BUILD_BENCH=OFF -DWM_SANITIZE=OFF >/dev/null
cmake --build "$build"
rm -f "$build"/wardmatch_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/wardmatch_*.deb)
echo "deb round trip: $(basename "$deb"): $(stat -c %s "$deb") bytes, Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "  Depends: $(dpkg-deb -f "$deb" Depends)"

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

# The installed game, from its own prefix, on its own assets.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy WARDMATCH_ASSETS='' timeout 300 \
  /usr/bin/wardmatch --headless --autoplay --report --prefs "$tmp/progress.db" >"$tmp/report.json"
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
