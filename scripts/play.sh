#!/usr/bin/env bash
# Builds the game (optimised) and starts it in a window.
# Extra arguments go to the game, e.g. scripts/play.sh --size 540x960
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DWM_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target wardmatch
exec build/release/wardmatch "$@"
