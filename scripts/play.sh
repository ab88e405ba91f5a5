#!/usr/bin/env bash
# Builds the game (optimised, in build/release) and starts it in a window.
# Installs only what building and running need (scripts/deps.sh --run; the
# test tools stay out), and reuses build/release when it is there: a second
# start only lets ninja check that nothing changed. One line per stage.
# Extra arguments go to the game, e.g. scripts/play.sh --size 540x960;
# WM_JOBS limits the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
started=0
# Nanoseconds on the clock since boot (/proc/uptime, in 10 ms steps): unlike
# the wall clock it never jumps, so a time taken is never negative or off by
# an hour.
now_ns() { local up; read -r up _ </proc/uptime; echo $((10#${up/./} * 10000000)); }
stage() {
  started=$(now_ns)
  printf 'play: %s ... ' "$1"
}
done_in() { printf '%s (%s s)\n' "$1" "$(awk -v ns=$(($(now_ns) - started)) 'BEGIN {printf "%.1f", ns / 1e9}')"; }

stage "packages for building and running"
scripts/deps.sh --run >"${TMPDIR:-/tmp}/wardmatch-deps.log" 2>&1 || {
  echo "failed:"
  cat "${TMPDIR:-/tmp}/wardmatch-deps.log"
  exit 1
}
done_in "ready"

stage "configure $build"
if [ -f "$build/build.ninja" ]; then
  done_in "kept"  # ninja re-runs CMake by itself when a CMakeLists changed
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWM_BUILD_TESTS=OFF >/dev/null
  done_in "done"
fi

stage "build the game"
log="$build/play-build.log"
# On a terminal ninja's "[done/total]" counts update the stage's line; the
# compiler's lines go to the log.
tty=0
[ -t 1 ] && tty=1
if ! cmake --build "$build" --target wardmatch ${WM_JOBS:+-j "$WM_JOBS"} 2>&1 | tee "$log" |
  while IFS= read -r line; do
    if [ $tty = 1 ] && [[ $line =~ ^\[([0-9]+/[0-9]+)\] ]]; then
      printf '\rplay: build the game ... %s ' "${BASH_REMATCH[1]}"
    fi
  done; then
  printf '\nplay: the build failed:\n'
  cat "$log"
  exit 1
fi
[ $tty = 1 ] && printf '\rplay: build the game ... '
if grep -q "no work to do" "$log"; then done_in "up to date"; else done_in "built"; fi

echo "play: starting $build/wardmatch $*"
exec "$build/wardmatch" "$@"
