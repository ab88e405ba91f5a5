#!/usr/bin/env bash
# piuparts on the package built by scripts/deb_roundtrip.sh: installs it with
# its dependencies into a clean chroot of this machine's Debian release,
# purges it and checks that nothing is left behind and nothing else broke.
# The chroot's base (a debootstrap from the mirror, about a minute) is kept
# in build/piuparts/ for a week; a run on it takes about 20 seconds.
# Says SKIPPED, and why, where it cannot run: not root, piuparts missing, no
# permission to mount /proc in a chroot (some containers), mirror out of reach.
# Usage: scripts/piuparts.sh [DEB]       (default build/deb/wardmatch_*.deb;
#                                          WM_DEBIAN_MIRROR overrides the mirror)
set -euo pipefail
cd "$(dirname "$0")/.."
skip() { echo "piuparts: SKIPPED ($*)"; exit 0; }

deb=${1:-$(ls build/deb/wardmatch_*.deb 2>/dev/null | head -n 1 || true)}
[ -n "$deb" ] && [ -f "$deb" ] || { echo "piuparts: no package; run scripts/deb_roundtrip.sh first" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "a chroot needs root; run as root or with sudo"
command -v piuparts >/dev/null && command -v debootstrap >/dev/null ||
  skip "piuparts or debootstrap is not installed; scripts/deps.sh installs them"
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$release" ] || skip "/etc/os-release names no Debian release to build the chroot from"
mirror=${WM_DEBIAN_MIRROR:-http://deb.debian.org/debian}

work=build/piuparts
mkdir -p "$work"
work=$(cd "$work" && pwd)
probe=$(mktemp -d "$work/probe.XXXXXX")
if ! mount -t proc proc "$probe" 2>/dev/null; then
  rmdir "$probe"
  skip "this system does not allow mounting /proc for a chroot (a container without that privilege)"
fi
umount "$probe"
rmdir "$probe"

base="$work/$release.tgz"
args=(-d "$release" -m "$mirror" -t "$work" --no-upgrade-test)
if [ -s "$base" ] && [ -n "$(find "$base" -mtime -7)" ]; then
  args+=(-b "$base")
else
  rm -f "$base"
  args+=(-s "$base")
fi
log="$work/piuparts.log"
# Seconds since boot (/proc/uptime): unlike the wall clock it never jumps.
now_s() { local up; read -r up _ </proc/uptime; echo "${up%.*}"; }
started=$(now_s)
if piuparts "${args[@]}" "$deb" >"$log" 2>&1; then
  echo "piuparts: passed: install and purge in a clean $release chroot ($(($(now_s) - started)) s; log in $log)"
  exit 0
fi
# A base that could not be made from the mirror says nothing about the package.
if [ ! -s "$base" ] && grep -q "Command failed.*debootstrap" "$log"; then
  rm -f "$base"
  skip "debootstrap could not build a $release chroot from $mirror (offline?); see $log"
fi
grep -E "ERROR|FAIL" "$log" | tail -n 20
echo "piuparts: FAILED; the whole log is in $log" >&2
exit 1
