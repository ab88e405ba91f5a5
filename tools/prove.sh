#!/bin/sh
# Proves every authored level winnable and regenerates docs/levels.md and
# docs/levels.png: builds the prover (Release), plays every patient N times at
# both strengths on all cores, then writes the report.
#
#   tools/prove.sh [ATTEMPTS] [BUILD_DIR]     (defaults: 20, build-prove)
#
# The plot needs python3-matplotlib (apt-get install -y python3-matplotlib);
# nothing else in the build or the tests does.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
attempts=${1:-20}
build=${2:-$here/build-prove}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWM_BUILD_TESTS=OFF
fi
cmake --build "$build" --target wardmatch_prove
"$build/wardmatch_prove" --attempts "$attempts" --out "$build/levels.json" > "$build/levels.txt"
# The Debian python3 has python3-matplotlib even when another python3 comes
# first on the PATH.
py=${PYTHON:-python3}
if ! "$py" -c 'import matplotlib' 2>/dev/null && [ -x /usr/bin/python3 ]; then py=/usr/bin/python3; fi
"$py" "$here/tools/levels_report.py" "$build/levels.json" --docs "$here/docs"
