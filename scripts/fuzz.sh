#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs them over
# their seed corpora in tests/fuzz/corpus/<target>/.
# Usage: scripts/fuzz.sh                       the regression: every corpus file, then 5 s of fuzzing per target
#        scripts/fuzz.sh --minutes M [--jobs N]  fuzz every target for M minutes, all at once, N processes each
#        --build DIR                             build there instead of build/fuzz
# New inputs of the long form collect in build/fuzz/corpus/<target>/; a crash,
# a hang or a sanitizer report stops its target, leaves the input in
# build/fuzz/artifacts/<target>/ and fails the script. A fixed crash input
# belongs in tests/fuzz/corpus/<target>/, so the regression keeps trying it.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=0
jobs=1
build=build/fuzz
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    *) echo "usage: $0 [--minutes M] [--jobs N] [--build DIR]" >&2; exit 2 ;;
  esac
done
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWM_FUZZ=ON -DWM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_targets ${WM_JOBS:+-j "$WM_JOBS"}
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

targets=(content board_layout replay)
pids=()
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  mkdir -p "$artifacts"
  args=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" -print_final_stats=1)
  [ -f "tests/fuzz/$t.dict" ] && args+=(-dict="tests/fuzz/$t.dict")
  if [ "$minutes" -gt 0 ]; then
    mkdir -p "$work"
    args+=(-max_total_time=$((minutes * 60)))
    [ "$jobs" -gt 1 ] && args+=(-fork="$jobs")
    echo "fuzz_$t: $minutes min x $jobs, log in $build/fuzz_$t.log"
    "$build/tests/fuzz/fuzz_$t" "${args[@]}" "$work" "tests/fuzz/corpus/$t" >"$build/fuzz_$t.log" 2>&1 &
    pids+=($!)
  else
    # New inputs go to a scratch folder, so the regression never grows the seed corpus.
    work=$(mktemp -d)
    echo "fuzz_$t: corpus and 5 s"
    if ! "$build/tests/fuzz/fuzz_$t" "${args[@]}" -max_total_time=5 "$work" "tests/fuzz/corpus/$t" >"$build/fuzz_$t.log" 2>&1; then
      tail -n 40 "$build/fuzz_$t.log"
      rm -rf "$work"
      echo "fuzz_$t failed; the input is in $artifacts/" >&2
      exit 1
    fi
    rm -rf "$work"
    grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "$build/fuzz_$t.log" | sed "s/^/  /"
  fi
done

status=0
for i in "${!pids[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    # One process prints its final stats; a forked run reports "#runs:" lines as it goes.
    runs=$(grep -hE '^stat::number_of_executed_units' "$build/fuzz_$t.log" | awk '{s += $2} END {print s + 0}')
    [ "$runs" = 0 ] && runs=$(grep -hoE '^#[0-9]+:' "$build/fuzz_$t.log" | tail -n 1 | tr -d '#:')
    echo "fuzz_$t: no findings (${runs:-0} runs)"
  else
    echo "fuzz_$t: FINDING; see $build/fuzz_$t.log and $build/artifacts/$t/" >&2
    status=1
  fi
done
exit $status
