#!/usr/bin/env bash
# Time from starting the game to its first presented frame, in a virtual X
# display: process start, content, preferences, window, first scene, first
# draw. Prints each run and the median in milliseconds.
# Usage: bench/first_frame.sh [BINARY] [RUNS]
#   BINARY defaults to the installed /usr/bin/wardmatch, RUNS to 7.
#   Needs xvfb-run (Debian packages xvfb, xauth).
set -euo pipefail
bin=${1:-/usr/bin/wardmatch}
runs=${2:-7}
command -v xvfb-run >/dev/null || { echo "needs xvfb-run: apt-get install -y xvfb xauth" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/one.sh" <<'ONE'
#!/usr/bin/env bash
# One run inside the display: the clock starts just before the game does.
start=$(date +%s%N)
WM_FRAME_REPORT=1 SDL_AUDIODRIVER=dummy "$1" --frames 30 --prefs "$2/progress.db" 2>"$2/err" >/dev/null
first=$(awk '$1 == "wm-first-frame" { print $2; exit }' "$2/err")
[ -n "$first" ] || { cat "$2/err" >&2; exit 1; }
echo $(( (first - start) / 1000000 ))
ONE
chmod +x "$tmp/one.sh"
times=()
for _ in $(seq "$runs"); do
  ms=$(xvfb-run -a -s "-screen 0 1280x1400x24" "$tmp/one.sh" "$bin" "$tmp")
  times+=("$ms")
done
echo "first frame (ms): ${times[*]}"
printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print "median:", a[int((NR + 1) / 2)], "ms" }'
