#!/usr/bin/env bash
# Builds the worker pool, the raster jobs and their tests with
# ThreadSanitizer in build/tsan and runs those tests: a data race, a lock
# order inversion or a thread left running fails the script. Where the
# compiler cannot build with -fsanitize=thread it says SKIPPED and passes.
# Usage: scripts/tsan.sh [--build DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/tsan
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    *) echo "usage: $0 [--build DIR]" >&2; exit 2 ;;
  esac
done
cxx=${CXX:-c++}
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '#include <thread>\nint main() { std::thread t([] {}); t.join(); return 0; }\n' >"$probe/probe.cpp"
if ! "$cxx" -fsanitize=thread "$probe/probe.cpp" -o "$probe/probe" 2>"$probe/log" || ! "$probe/probe" >>"$probe/log" 2>&1; then
  echo "tsan: SKIPPED ($cxx cannot build and run with -fsanitize=thread)"
  sed 's/^/  /' "$probe/log" | head -5
  exit 0
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWM_TSAN=ON -DWM_BUILD_TESTS=OFF -DWM_ASSERTS=ON >/dev/null
cmake --build "$build" --target wardmatch_tsan_tests ${WM_JOBS:+-j "$WM_JOBS"}
# halt_on_error: the first report fails the run, with both threads' stacks.
# The suppressions file says what is left out, and why.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan/suppressions.txt ${TSAN_OPTIONS:-}" \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/tests/tsan/wardmatch_tsan_tests"
