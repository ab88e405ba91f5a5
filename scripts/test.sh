#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test (the desktop-file validators among them), the fuzz
# regression (scripts/fuzz.sh), then the Debian package round trip
# (scripts/deb_roundtrip.sh; skipped without root or sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWM_SANITIZE=ON -DWM_BUILD_TESTS=ON >/dev/null
cmake --build build/asan
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j "$(nproc)"
# The fuzz targets (clang, build/fuzz) over their corpora and a few seconds each.
scripts/fuzz.sh
(unset ASAN_OPTIONS UBSAN_OPTIONS; scripts/deb_roundtrip.sh)
