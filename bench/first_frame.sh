#!/usr/bin/env bash
# Time from starting the game to its first presented frame, and its peak
# memory, in a virtual X display, side by side with the floor: a bare SDL2
# program (bench/reference_window.cpp) on SDL's pure software path
# (SDL_RENDER_DRIVER=software, SDL_FRAMEBUFFER_ACCELERATION=0), the path the
# game takes itself when there is no GPU. The game runs
#   menus warm    the first screen, with the raster cache of an earlier run
#   menus cold    the first screen, with an empty raster cache
#   playing warm  a level with the built-in player making moves
# Each program runs RUNS times on each screen, in turns, inside one X server;
# the table gives medians and the ratio to the floor. First frame: process
# start to the first presented frame. Peak memory: VmHWM from /proc after
# HOLD seconds (menus: the idle menu; playing: moves, cascades, celebrations).
#
# Usage: bench/first_frame.sh [BINARY] [RUNS]
#   BINARY defaults to build/wardmatch, else the installed /usr/bin/wardmatch; RUNS to 7.
#   SCREENS="720x1280 1280x1400"  the X screens (on 720x1280 the game's window is 540x960)
#   HOLD=4  seconds each program runs before its peak memory is read
#   Needs Xvfb and xauth (Debian packages xvfb, xauth) and the SDL2 development files.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin=${1:-}
if [[ -z "$bin" ]]; then
  bin="$ROOT/build/wardmatch"
  [[ -x "$bin" ]] || bin=/usr/bin/wardmatch
fi
runs=${2:-7}
hold=${HOLD:-4}
screens=${SCREENS:-"720x1280 1280x1400"}
command -v Xvfb >/dev/null || { echo "needs Xvfb: apt-get install -y xvfb xauth" >&2; exit 1; }
tmp=$(mktemp -d /tmp/wm_first_frame.XXXXXX)
xpid=""
cleanup() {
  if [[ -n "$xpid" ]]; then kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

ref="$tmp/reference_window"
c++ -std=c++20 -O2 "$ROOT/bench/reference_window.cpp" -o "$ref" $(pkg-config --cflags --libs sdl2)

# The programs stamp their reports on the monotonic clock; so does this reader.
cc -O2 "$ROOT/bench/monotonic_now.c" -o "$tmp/now"
now_ns() { "$tmp/now"; }

# one OUT_PREFIX COMMAND...: runs it until its first frame and HOLD seconds
# more, then writes "<first frame ms> <VmHWM kB>" to OUT_PREFIX.txt.
one() {
  local prefix="$1"; shift
  local t0 first="" pid hwm
  t0=$(now_ns)
  WM_FRAME_REPORT=1 SDL_AUDIODRIVER=dummy "$@" >/dev/null 2>"$prefix.err" &
  pid=$!
  for _ in $(seq 600); do
    first=$(awk '$1 == "wm-first-frame" { print $2; exit }' "$prefix.err" 2>/dev/null || true)
    [[ -n "$first" ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  if [[ -z "$first" ]]; then
    kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
    echo "--- no frame from: $*" >&2; tail -n 5 "$prefix.err" >&2
    return 1
  fi
  sleep "$hold"
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$(( (first - t0) / 1000 )) $hwm" >>"$prefix.txt"
}

median() { sort -n | awk '{ a[NR] = $1 } END { if (NR) print a[int((NR + 1) / 2)]; else print 0 }'; }

for screen in $screens; do
  sw=${screen%x*}; sh=${screen#*x}
  # The game's own choice of window size on this screen (see render_target.cpp), given to the floor too.
  if (( sw < 720 || sh < 1320 )); then ww=540; wh=960; else ww=720; wh=1280; fi
  disp=""
  for n in $(seq 150 199); do
    if [[ ! -e "/tmp/.X11-unix/X$n" && ! -e "/tmp/.X$n-lock" ]]; then disp=$n; break; fi
  done
  [[ -n "$disp" ]] || { echo "no free X display" >&2; exit 1; }
  Xvfb ":$disp" -screen 0 "${sw}x${sh}x24" -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 100); do [[ -e "/tmp/.X11-unix/X$disp" ]] && break; sleep 0.05; done
  export DISPLAY=":$disp"
  rm -f "$tmp"/*.txt
  warm="$tmp/cache-warm"
  rm -rf "$warm"
  mkdir -p "$warm"
  # Fill the warm cache: the menus, then a level.
  XDG_CACHE_HOME="$warm" one "$tmp/fill" "$bin" --frames 100000 --prefs "$tmp/fill.db" || true
  XDG_CACHE_HOME="$warm" one "$tmp/fill" "$bin" --frames 100000 --prefs "$tmp/fill.db" --hospital 0 --patient 0 || true
  for i in $(seq "$runs"); do
    SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 one "$tmp/floor" "$ref" bare --width "$ww" --height "$wh"
    XDG_CACHE_HOME="$warm" one "$tmp/menus_warm" "$bin" --frames 100000 --prefs "$tmp/p$i.db"
    rm -rf "$tmp/cache-cold"; mkdir -p "$tmp/cache-cold"
    XDG_CACHE_HOME="$tmp/cache-cold" one "$tmp/menus_cold" "$bin" --frames 100000 --prefs "$tmp/c$i.db"
    XDG_CACHE_HOME="$warm" one "$tmp/playing" "$bin" --frames 100000 --prefs "$tmp/q$i.db" \
      --hospital 0 --patient 0 --autoplay --levels 1000
  done
  cache_kb=$(du -sk "$warm" | cut -f1)
  kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; xpid=""
  fms=$(cut -d' ' -f1 "$tmp/floor.txt" | median); fkb=$(cut -d' ' -f2 "$tmp/floor.txt" | median)
  echo
  echo "screen $screen, window ${ww}x${wh}, $runs runs each, medians, $(nproc) cores; warm raster cache: $((cache_kb / 1024)).$(( (cache_kb % 1024) * 10 / 1024 )) MB"
  printf '%-16s %12s %7s %11s %7s\n' "program" "first frame" "ratio" "peak RSS" "ratio"
  for name in floor menus_warm menus_cold playing; do
    ms=$(cut -d' ' -f1 "$tmp/$name.txt" | median); kb=$(cut -d' ' -f2 "$tmp/$name.txt" | median)
    awk -v n="$name" -v ms="$ms" -v kb="$kb" -v fms="$fms" -v fkb="$fkb" 'BEGIN {
      printf "%-16s %9.1f ms %6.2fx %8.1f MB %6.2fx\n", n, ms / 1000, ms / fms, kb / 1024, kb / fkb }'
  done
done
