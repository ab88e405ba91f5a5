#!/usr/bin/env bash
# Builds the game for the browser with Debian's Emscripten: the libraries
# once into a cache under build/web/libs (scripts/web_libs.sh, reused until
# their versions change), then the game into build/web/game, and prints
# where the page is.
# Usage: scripts/web.sh                build, print the page's path
#        scripts/web.sh --serve [PORT] build, then serve the page on localhost (default port 8712)
#        scripts/web.sh --test         build the page and the unit tests, run the tests under node
#                                      and the page in headless Chromium (the test command's web stage)
# WM_JOBS sets the parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${WM_JOBS:-$(nproc)}
mode=build
port=8712
case "${1:-}" in
  "") ;;
  --serve) mode=serve; port=${2:-$port} ;;
  --test) mode=test ;;
  *) echo "usage: $0 [--serve [PORT] | --test]" >&2; exit 2 ;;
esac

scripts/deps.sh --web
# emcc's optimiser runs on Debian's node modules (acorn), not on whatever
# node the PATH has first.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
prefix=$(WM_JOBS=$jobs scripts/web_libs.sh build/web/libs)

out=build/web/game
tests=OFF
# New libraries: configure afresh (pkg-config's answers stay in the cache).
if [ -f "$out/CMakeCache.txt" ] && [ "$(cat "$out/libs-prefix" 2>/dev/null)" != "$prefix" ]; then
  rm -f "$out/CMakeCache.txt"
fi
mkdir -p "$out"
echo "$prefix" >"$out/libs-prefix"
[ "$mode" = test ] && tests=ON
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DWM_BUILD_TESTS=$tests -DWM_ASSERTS=OFF -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  -Dnlohmann_json_DIR="$prefix/share/cmake/nlohmann_json" -DGTest_DIR="$prefix/lib/cmake/GTest" \
  -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" >"$out.configure.log" 2>&1 ||
  { cat "$out.configure.log" >&2; exit 1; }
targets=(wardmatch wardmatch_web_floor)
[ "$mode" = test ] && targets+=(wardmatch_node_tests)
cmake --build "$out" -j "$jobs" --target "${targets[@]}"
echo "web build: the page is $PWD/$out/index.html (serve the folder over http: scripts/web.sh --serve)"

case "$mode" in
  serve)
    echo "web build: serving on http://127.0.0.1:$port/index.html (Ctrl-C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
    ;;
  test)
    scripts/web_test.sh "$out"
    ;;
esac
