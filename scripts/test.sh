#!/usr/bin/env bash
# The test command. Builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test (the desktop-file, manual and
# window checks among them), the thread-sanitizer run of the worker pool
# (scripts/tsan.sh), the fuzz regression (scripts/fuzz.sh), the
# Debian package round trip with lintian (scripts/deb_roundtrip.sh),
# piuparts (scripts/piuparts.sh), and the web build with its tests under node
# and in headless Chromium (scripts/web.sh --test; its libraries are built
# once into build/web/libs). The package stages need root or sudo and say
# SKIPPED without; the browser tests say SKIPPED only where Chromium cannot
# start at all. Each stage starts with a header and ends with its time.
# WM_JOBS sets the parallel jobs (default: all cores); WM_PIUPARTS=0 leaves
# piuparts out.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${WM_JOBS:-$(nproc)}

stage_names=()
stage_times=()
current=""
began=0
# Nanoseconds on the clock since boot (/proc/uptime, in 10 ms steps): unlike
# the wall clock it never jumps, so a time taken is never negative or off by
# an hour.
now_ns() { local up; read -r up _ </proc/uptime; echo $((10#${up/./} * 10000000)); }
seconds() { awk -v ns="$1" 'BEGIN {printf "%.1f", ns / 1e9}'; }
stage() {
  finish
  current=$1
  began=$(now_ns)
  printf '\n=== %s\n' "$current"
}
finish() {
  [ -n "$current" ] || return 0
  local took
  took=$(seconds $(($(now_ns) - began)))
  printf '=== %s: %s s\n' "$current" "$took"
  stage_names+=("$current")
  stage_times+=("$took")
  current=""
}
on_exit() {
  local rc=$?
  if [ "$rc" -ne 0 ] && [ -n "$current" ]; then
    printf '\n=== %s: FAILED after %s s\n' "$current" "$(seconds $(($(now_ns) - began)))"
    return
  fi
  finish
  printf '\n=== all stages passed\n'
  for i in "${!stage_names[@]}"; do printf '%8s s  %s\n' "${stage_times[$i]}" "${stage_names[$i]}"; done
  printf '%8s s  in all\n' "$(seconds $(($(now_ns) - all_began)))"
}
all_began=$(now_ns)
trap on_exit EXIT

stage "packages (scripts/deps.sh)"
scripts/deps.sh

stage "sanitizer build (build/asan)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWM_SANITIZE=ON -DWM_BUILD_TESTS=ON >/dev/null
cmake --build build/asan -j "$jobs"

stage "tests (ctest)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
ctest --test-dir build/asan --output-on-failure -j "$jobs" || status=$?
# CTest lists skipped tests without their reason; the reason is in their output.
awk '/^[0-9]+\/[0-9]+ Testing: / {name = $3}
     reason == 1 {print "  skipped " name ": " $0; reason = 0}
     /: Skipped$/ {reason = 1}' build/asan/Testing/Temporary/LastTest.log
[ "$status" -eq 0 ] || exit "$status"

stage "thread sanitizer (scripts/tsan.sh)"
(unset ASAN_OPTIONS UBSAN_OPTIONS; WM_JOBS=$jobs scripts/tsan.sh)

stage "fuzz regression (scripts/fuzz.sh)"
scripts/fuzz.sh

stage "package round trip and lintian (scripts/deb_roundtrip.sh)"
(unset ASAN_OPTIONS UBSAN_OPTIONS SDL_VIDEODRIVER SDL_AUDIODRIVER; WM_JOBS=$jobs scripts/deb_roundtrip.sh)

stage "piuparts (scripts/piuparts.sh)"
if [ "${WM_PIUPARTS:-1}" = 0 ]; then
  echo "piuparts: SKIPPED (WM_PIUPARTS=0)"
else
  scripts/piuparts.sh
fi

stage "web build and browser tests (scripts/web.sh --test)"
(unset ASAN_OPTIONS UBSAN_OPTIONS SDL_VIDEODRIVER SDL_AUDIODRIVER; WM_JOBS=$jobs scripts/web.sh --test)
