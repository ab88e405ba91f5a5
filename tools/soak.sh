#!/bin/sh
# The long soak: the built-in player plays LEVELS seeded levels round all the
# content (both strengths in turn) in the AddressSanitizer and
# UndefinedBehaviorSanitizer build, on all cores, checking the board after
# every frame. Every level must reach an outcome with no sanitizer report,
# no leak and no broken board; the summary line gives the count and the time.
#
#   tools/soak.sh [LEVELS] [BUILD_DIR]     (defaults: 10000, build-soak)
#
# Then FINISHED_LEVELS (default 200) levels from the menus on a store where
# every patient already has three stars, which must end as well.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
levels=${1:-10000}
build=${2:-$here/build-soak}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWM_SANITIZE=ON -DWM_BUILD_TESTS=OFF
fi
cmake --build "$build" --target wardmatch_prove
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
  "$build/wardmatch_prove" --soak "$levels" --out "$build/soak.json"
# Then through the menus on a store where every patient has three stars: only
# replays are left, and the built-in player must still play its levels and end.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
  "$build/wardmatch_prove" --finished-store "${FINISHED_LEVELS:-200}"
