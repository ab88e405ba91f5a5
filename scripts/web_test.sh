#!/usr/bin/env bash
# The web build's tests (scripts/web.sh --test runs them after building):
# the unit tests under node, then the page in headless Chromium
# (tests/web/page_test.py), with its screenshots in BUILD/shots.
# Usage: scripts/web_test.sh BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: $0 BUILD}

# Under node there is no fork, no threads and no second process, stderr is
# not the C library's to capture, and no window, sound device or font
# configuration: the tests that need one of those run in the native build only.
no_node='PreferencesCrash*:*Fork*:*Child*:*Subprocess*:*Process*:*Concurrent*:*Thread*:*Stderr*'
no_node+=':WindowedPlay*:WindowedLink*:WindowFit*:HeardOutput*:Audio*:FrameLoopAudio*:SdlGamepad*:GamepadScreens*'
no_node+=':DataFolder*:Cli*:StartWithoutDisplay*:*Fontconfig*:*FontLookup*'
echo "web tests: unit tests under node"
node "$out/wardmatch_node_tests.js" --gtest_brief=1 "--gtest_filter=-$no_node" 2>&1 | tail -40
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || { echo "web tests: the unit tests under node failed ($status)" >&2; exit 1; }

echo "web tests: the page in headless Chromium"
rc=0
/usr/bin/python3 tests/web/page_test.py "$out" "$out/shots" || rc=$?
if [ "$rc" -eq 77 ]; then
  exit 0  # page_test.py said SKIPPED and why
fi
[ "$rc" -eq 0 ] || { echo "web tests: the page failed in Chromium (screenshots in $out/shots)" >&2; exit 1; }
echo "web tests: screenshots in $out/shots"
