#!/usr/bin/env bash
# The game's window as a desktop sees it, on a real X server (Xvfb): its
# class (both parts of WM_CLASS) is the desktop entry's StartupWMClass, so the
# desktop ties the window to its launcher, and it carries an icon.
# Usage: window_identity.sh GAME DESKTOP_FILE
set -euo pipefail
game=$1
desktop=$2
class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$class" ] || { echo "$desktop has no StartupWMClass"; exit 1; }
for tool in Xvfb xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/deps.sh (xvfb, x11-utils)"; exit 1; }
done

tmp=$(mktemp -d)
xvfb=""
pid=""
cleanup() {
  local rc=$?
  set +e
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; fi
  rm -rf "$tmp"
  exit "$rc"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 800x1400x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start:"; cat "$tmp/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$tmp/display")"

# The environment says nothing about the class: the game sets it itself.
env -u SDL_VIDEO_X11_WMCLASS -u SDL_VIDEO_WAYLAND_WMCLASS SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" "$game" --size 360x640 --frames 100000 >"$tmp/game.log" 2>&1 &
pid=$!
line=""
for _ in $(seq 300); do
  line=$(xwininfo -root -tree 2>/dev/null | grep '"Ward Match"' | head -n 1 || true)
  [ -n "$line" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "the game ended before its window showed:"; cat "$tmp/game.log"; exit 1; }
  sleep 0.1
done
[ -n "$line" ] || { echo "no window titled \"Ward Match\" after 30 s"; cat "$tmp/game.log"; exit 1; }
echo "window: $line"
want="(\"$class\" \"$class\")"
[[ $line == *"$want"* ]] || { echo "the window's WM_CLASS is not $want"; exit 1; }

id=$(awk '{print $1}' <<<"$line")
# xprop shows an icon as "Icon (W x H):" and a picture, or as its numbers.
# The window may show a moment before its icon is set.
icon=""
for _ in $(seq 50); do
  icon=$(xprop -id "$id" _NET_WM_ICON 2>&1 | head -n 2 | tr -s ' \t\n' ' ' || true)
  grep -Eq 'Icon \([1-9][0-9]* x [1-9][0-9]*\)|= [1-9][0-9]*, [1-9][0-9]*,' <<<"$icon" && break
  sleep 0.1
done
echo "icon: $icon"
grep -Eq 'Icon \([1-9][0-9]* x [1-9][0-9]*\)|= [1-9][0-9]*, [1-9][0-9]*,' <<<"$icon" || { echo "the window has no icon"; exit 1; }
