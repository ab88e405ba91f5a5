#!/usr/bin/env bash
# Measures what a window costs: time to the first presented frame, CPU per
# second of wall time, frames per second and peak memory, for
#   - the floor: the reference SDL2 program (bench/reference_window.cpp) on
#     SDL's pure software path, bare (clear only) and with 64 sprites,
#   - the game (build/wardmatch), when that binary exists, at 720 x 1280: idle
#     on the menu, and playing levels with the built-in player,
# each in a real window under a private Xvfb server; then the game's CPU
# against the floor's (menu against the bare floor, playing against the
# sprites floor) and, when the benchmark binary exists, the headless frame
# cost (board_bench's whole-level frame).
#
# Usage: bench/run_window_bench.sh [--seconds S] [--warmup S] [--game PATH] [--no-game]
#                                  [--board-bench PATH] [--no-board-bench]
#   GAME_ARGS="..."  extra arguments for both game runs
#
# The programs report frames through WM_FRAME_REPORT (stderr lines
# "wm-first-frame <ns>" and, once a second, "wm-frames <ns> <presented> <loops>",
# stamped on the monotonic clock).
# CPU comes from /proc/<pid>/stat (utime + stime) over a fixed wall window
# after a warm-up; peak memory is VmHWM from /proc/<pid>/status. "X CPU/s" is
# the Xvfb server's own CPU over the same window (presenting costs it work too).
# "draws" and "overdraw" (pixels filled per screen pixel) are the game's last
# frame, from the backend's report; "copies/s" is how many scaled or turned
# copies of pictures it made per second (the copy cache's rebuilds); the
# reference program does not report them.
# Needs Xvfb (apt-get install -y xvfb) and the SDL2 development files; the
# headless figure needs a benchmark build:
#   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DWM_BUILD_BENCH=ON && cmake --build build-bench
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_WINDOW=5
WARMUP=1
GAME="${ROOT}/build/wardmatch"
RUN_GAME=1
BOARD_BENCH="${ROOT}/build-bench/board_bench"
RUN_BOARD_BENCH=1
while [[ $# -gt 0 ]]; do
  case "$1" in
    --seconds) SECONDS_WINDOW="$2"; shift 2 ;;
    --warmup) WARMUP="$2"; shift 2 ;;
    --game) GAME="$2"; shift 2 ;;
    --no-game) RUN_GAME=0; shift ;;
    --board-bench) BOARD_BENCH="$2"; shift 2 ;;
    --no-board-bench) RUN_BOARD_BENCH=0; shift ;;
    *) echo "usage: $0 [--seconds S] [--warmup S] [--game PATH] [--no-game] [--board-bench PATH] [--no-board-bench]" >&2; exit 2 ;;
  esac
done

command -v Xvfb >/dev/null || { echo "run_window_bench: Xvfb is missing (apt-get install -y xvfb)" >&2; exit 1; }
WORK="$(mktemp -d /tmp/wm_window_bench.XXXXXX)"
XVFB_PID=""
cleanup() {
  if [[ -n "${XVFB_PID}" ]]; then kill "${XVFB_PID}" 2>/dev/null || true; wait "${XVFB_PID}" 2>/dev/null || true; fi
  rm -rf "${WORK}"
}
trap cleanup EXIT

# --- the reference program: plain SDL2, built here so it needs no CMake target
REF="${WORK}/reference_window"
c++ -std=c++20 -O2 -Wall -Wextra "${ROOT}/bench/reference_window.cpp" -o "${REF}" $(pkg-config --cflags --libs sdl2)

# --- a private X server on a free display
DISPLAY_NUM=""
for n in $(seq 90 140); do
  if [[ ! -e "/tmp/.X11-unix/X${n}" && ! -e "/tmp/.X${n}-lock" ]]; then DISPLAY_NUM="${n}"; break; fi
done
[[ -n "${DISPLAY_NUM}" ]] || { echo "run_window_bench: no free X display" >&2; exit 1; }
Xvfb ":${DISPLAY_NUM}" -screen 0 1080x1920x24 -nolisten tcp >"${WORK}/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [[ -e "/tmp/.X11-unix/X${DISPLAY_NUM}" ]] && break; sleep 0.05; done
[[ -e "/tmp/.X11-unix/X${DISPLAY_NUM}" ]] || { echo "run_window_bench: Xvfb did not start" >&2; cat "${WORK}/xvfb.log" >&2; exit 1; }
export DISPLAY=":${DISPLAY_NUM}"

CLK_TCK="$(getconf CLK_TCK)"

# utime + stime of a process in clock ticks (fields 14 and 15, counted after the command name)
cpu_ticks() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || { echo ""; return; }
  stat="${stat##*) }"
  awk '{print $12 + $13}' <<<"${stat}"
}

# The programs stamp their reports on the monotonic clock; so does this reader.
cc -O2 "${ROOT}/bench/monotonic_now.c" -o "${WORK}/now"
now_ns() { "${WORK}/now"; }

ROWS=()
declare -A CPU_PCT=()  # CPU % of a core per measured name, for the ratios

# measure NAME COMMAND...
measure() {
  local name="$1"; shift
  local out="${WORK}/${name// /_}.out" err="${WORK}/${name// /_}.err"
  local t0 first="" pid
  t0="$(now_ns)"
  WM_FRAME_REPORT=1 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$@" >"${out}" 2>"${err}" &
  pid=$!
  for _ in $(seq 400); do
    first="$(awk '$1 == "wm-first-frame" {print $2; exit}' "${err}" 2>/dev/null || true)"
    [[ -n "${first}" ]] && break
    kill -0 "${pid}" 2>/dev/null || break
    sleep 0.05
  done
  if [[ -z "${first}" ]]; then
    kill "${pid}" 2>/dev/null || true
    wait "${pid}" 2>/dev/null || true
    ROWS+=("$(printf '%-18s %s' "${name}" "no frame presented (see below)")")
    echo "--- ${name}: no frame presented; its stderr:" >&2
    tail -n 5 "${err}" >&2 || true
    return
  fi
  sleep "${WARMUP}"
  local c1 x1 t1 c2 x2 t2 hwm
  c1="$(cpu_ticks "${pid}")"; x1="$(cpu_ticks "${XVFB_PID}")"; t1="$(now_ns)"
  sleep "${SECONDS_WINDOW}"
  c2="$(cpu_ticks "${pid}")"; x2="$(cpu_ticks "${XVFB_PID}")"; t2="$(now_ns)"
  hwm="$(awk '/^VmHWM:/ {print $2}' "/proc/${pid}/status" 2>/dev/null || true)"
  kill -TERM "${pid}" 2>/dev/null || true
  wait "${pid}" 2>/dev/null || true
  if [[ -z "${c1}" || -z "${c2}" ]]; then
    ROWS+=("$(printf '%-18s %9.1f ms  %s' "${name}" "$(( (first - t0) / 1000 ))e-3" "exited before the measuring window ended")")
    return
  fi
  # frames and loops per second from the report lines inside the window
  local rates
  rates="$(awk -v t1="${t1}" -v t2="${t2}" '
    $1 == "wm-frames" && $2 >= t1 && $2 <= t2 {
      if (!seen) { ts0 = $2; f0 = $3; l0 = $4; c0 = (NF >= 7 ? $7 : ""); seen = 1 }
      ts1 = $2; f1 = $3; l1 = $4; dc = (NF >= 5 ? $5 : "-"); od = (NF >= 6 ? $6 : "-"); c1 = (NF >= 7 ? $7 : "")
    }
    END {
      if (seen && ts1 > ts0) {
        s = (ts1 - ts0) / 1e9
        printf "%.1f %.1f %s %s %s", (f1 - f0) / s, (l1 - l0) / s, dc, od, (c0 == "" ? "-" : sprintf("%.0f", (c1 - c0) / s))
      } else print "- - - - -"
    }' "${err}")"
  local fps loops draws overdraw copies
  read -r fps loops draws overdraw copies <<<"${rates}"
  CPU_PCT["${name}"]="$(awk -v dc="$(( c2 - c1 ))" -v dt="$(( t2 - t1 ))" -v tck="${CLK_TCK}" \
      'BEGIN { printf "%.2f", 100 * dc / tck / (dt / 1e9) }')"
  ROWS+=("$(awk -v n="${name}" -v ttff="$(( first - t0 ))" -v dc="$(( c2 - c1 ))" -v dx="$(( x2 - x1 ))" \
      -v dt="$(( t2 - t1 ))" -v tck="${CLK_TCK}" -v fps="${fps}" -v loops="${loops}" -v hwm="${hwm:-0}" \
      -v draws="${draws}" -v od="${overdraw}" -v copies="${copies}" 'BEGIN {
      w = dt / 1e9
      printf "%-18s %9.1f ms %8.1f%% %8.1f%% %8s %8s %9.1f MB %6s %8s %8s", n, ttff / 1e6, 100 * dc / tck / w, 100 * dx / tck / w, fps, loops, hwm / 1024, draws, od, copies
    }')")
}

# The floor takes SDL's pure software path, the one the game takes when there is no GPU.
SOFTWARE=(env SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
measure "reference bare" "${SOFTWARE[@]}" "${REF}" bare
measure "reference sprites" "${SOFTWARE[@]}" "${REF}" sprites
if [[ "${RUN_GAME}" == 1 ]]; then
  if [[ -x "${GAME}" ]]; then
    # Enough frames to outlast the window; the script ends it with SIGTERM.
    # Each run keeps its progress in a store of its own, so the player's is untouched.
    FRAMES=$(( (WARMUP + SECONDS_WINDOW + 30) * 60 ))
    # shellcheck disable=SC2086
    measure "game menu" "${GAME}" --frames "${FRAMES}" --size 720x1280 --prefs "${WORK}/menu.db" ${GAME_ARGS:-}
    # shellcheck disable=SC2086
    measure "game playing" "${GAME}" --frames "${FRAMES}" --size 720x1280 --prefs "${WORK}/play.db" \
      --hospital 0 --patient 0 --autoplay --levels 1000 ${GAME_ARGS:-}
  else
    ROWS+=("$(printf '%-18s %s' "game" "not built (${GAME})")")
  fi
fi

echo
echo "Window benchmark under Xvfb ${DISPLAY}, ${WARMUP} s warm-up, ${SECONDS_WINDOW} s window, $(nproc) cores"
printf '%-18s %12s %9s %9s %8s %8s %12s %6s %8s %8s\n' "program" "first frame" "CPU/s" "X CPU/s" "fps" "loops/s" "peak RSS" "draws" "overdraw" "copies/s"
for row in "${ROWS[@]}"; do echo "${row}"; done

# ratio NAME FLOOR GOAL: the game's CPU over the floor's, against the goal
ratio() {
  local game="${CPU_PCT[$1]:-}" floor="${CPU_PCT[$2]:-}"
  if [[ -z "${game}" || -z "${floor}" ]]; then printf '%-14s not measured\n' "$1"; return; fi
  awk -v n="$1" -v f="$2" -v g="${game}" -v fl="${floor}" -v goal="$3" 'BEGIN {
    r = fl > 0 ? g / fl : 0
    printf "%-14s %6.1f%% of a core against %-18s %5.1f%%: %5.2f x (goal <= %s x: %s)\n", n, g, f, fl, r, goal, (fl > 0 && r <= goal) ? "met" : "missed"
  }'
}
if [[ "${RUN_GAME}" == 1 && -x "${GAME}" ]]; then
  echo
  echo "CPU against the floor"
  ratio "game menu" "reference bare" 3
  ratio "game playing" "reference sprites" 2.5
fi

# The headless frame: the game's own step without drawing, from the benchmark build.
if [[ "${RUN_BOARD_BENCH}" == 1 ]]; then
  echo
  if [[ -x "${BOARD_BENCH}" ]]; then
    # One benchmark a run: the CSV report wants the same counters in every row.
    for bm in 'BM_WholeLevelFrame/0/0$' 'BM_RestingBoardFrame$'; do
      "${BOARD_BENCH}" --benchmark_filter="${bm}" --benchmark_min_time=1 --benchmark_format=csv 2>/dev/null | awk -F, '
        $1 ~ /^"?BM_/ { gsub(/"/, "", $1); printf "headless frame %-26s %8.2f us of CPU a frame\n", $1, ($5 == "us" ? $4 : $4 / 1000) }'
    done
  else
    echo "headless frame: no benchmark build (${BOARD_BENCH})"
  fi
fi
