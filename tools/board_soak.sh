#!/bin/sh
# The long board soak: the soak of the test command (tests/board_soak_test.cpp)
# with many more levels, on the test content and on the shipped content, in
# the AddressSanitizer and UndefinedBehaviorSanitizer build. Random possible
# swaps through the pointer, the options opened during cascades, pauses for
# hints and reshuffles; at every rest no run may be left, a move must exist
# or a reshuffle be on its way, and every level must reach its outcome.
# JOBS processes share the levels, each with seeds of its own; every
# process prints one summary line per content, and the first fault of each
# failing level with its patient and seed (WM_SOAK_SEED and WM_SOAK_LEVELS=1
# repeat it).
#
#   tools/board_soak.sh [LEVELS] [JOBS] [BUILD_DIR]   (defaults: 2000, 4, build/asan)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
levels=${1:-2000}
jobs=${2:-4}
build=${3:-$here/build/asan}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWM_SANITIZE=ON -DWM_BUILD_TESTS=ON
fi
cmake --build "$build" --target wardmatch_tests -j3
per=$(( (levels + jobs - 1) / jobs ))
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Seconds since boot (/proc/uptime): unlike the wall clock it never jumps.
now_s() { local up; read -r up _ </proc/uptime; echo "${up%.*}"; }
start=$(now_s)
pids=
j=0
while [ "$j" -lt "$jobs" ]; do
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
    WM_SOAK_LEVELS=$per WM_SOAK_SEED=$(( 1 + j * per )) \
    "$build/wardmatch_tests" --gtest_filter='BoardSoak.*' --gtest_brief=1 >"$logs/$j" 2>&1 &
  pids="$pids $!"
  j=$(( j + 1 ))
done
failed=0
for pid in $pids; do wait "$pid" || failed=1; done
cat "$logs"/* | grep -E '^soak |Which is: "frame|patient|hospital|Sanitizer|runtime error' || true
echo "board soak: $(( per * jobs )) levels per content on $jobs jobs in $(( $(now_s) - start )) s: $([ "$failed" = 0 ] && echo sound || echo FAULTS)"
exit "$failed"
