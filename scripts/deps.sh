#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# Usage: scripts/deps.sh          what building, running and testing need, the web build's
#                                  browser tests among them (scripts/test.sh)
#        scripts/deps.sh --run    only what building and running the game need (scripts/play.sh)
#        scripts/deps.sh --web    what the web build and its browser tests need (scripts/web.sh)
# Waits up to 10 minutes for another apt or dpkg to let go of its lock.
set -euo pipefail
# Building and running the game.
run_packages=(cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libvorbis-dev libfontconfig-dev
  nlohmann-json3-dev libsqlite3-dev zlib1g-dev fonts-dejavu-core gettext)
# The web build (scripts/web.sh): Emscripten, the source packages of the
# libraries (dpkg-dev unpacks them, tcl makes SQLite's one-file source),
# GoogleTest's and nlohmann-json's sources, the fonts the page ships, and
# headless Chromium with its driver for the browser tests.
web_packages=(emscripten dpkg-dev tcl libgtest-dev nlohmann-json3-dev fonts-dejavu-core
  chromium chromium-driver python3-selenium)
# The tests, the benchmarks, the fuzz build and the package checks.
test_packages=(libgtest-dev libbenchmark-dev desktop-file-utils appstream dpkg-dev file man-db lintian
  xvfb xauth x11-utils libxtst6 piuparts debootstrap clang libclang-rt-14-dev llvm)

case "${1:-}" in
  --run) packages=("${run_packages[@]}") ;;
  --web) packages=("${web_packages[@]}") ;;
  "") packages=("${run_packages[@]}" "${test_packages[@]}" "${web_packages[@]}") ;;
  *) echo "usage: $0 [--run | --web]" >&2; exit 2 ;;
esac

# One dpkg-query for all of them; packages it does not know are missing too.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | awk '/ install ok installed$/ {print $1}' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx -- "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
lock=(-o DPkg::Lock::Timeout=600)
$sudo_cmd apt-get "${lock[@]}" update
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
