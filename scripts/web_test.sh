#!/usr/bin/env bash
# The web build's tests (scripts/web.sh --test runs them after building):
# the unit tests under node, then the page in headless Chromium
# (tests/web/page_test.py), with its screenshots in BUILD/shots.
# Usage: scripts/web_test.sh BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: $0 BUILD}

# The unit tests left out under node, each for what node cannot give it;
# every other test of the native build runs here too (a test file that only
# the native build can compile is named *_native.cpp, beside its *_web.cpp).
no_node=(
  # A second process (fork, or the game started as a program).
  'CommandLine.*' 'PreferencesSqlite.TwoProcessesWritingAtOnceLoseNothing'
  'ProgressStoreSession.AWinWhileAnotherProcessHoldsTheLockKeepsTheStarsAndSavesThemAtExit'
  'ProgressStoreSession.WhatALockKeptOutIsSavedWithTheNextSaveAndThePlayerHearsItWorksAgain'
  'ProgressStoreSession.AWriteTheSystemRefusesIsKeptToldAndSavedOnceWritesWorkAgain'
  # Threads (the build has none: raster workers, a second connection, a clicker).
  'PreferencesSqlite.TwoConnectionsInOneProcessWritingAtOnceLoseNothing'
  'RasterJobs.WorkersMakeTheSamePixelsAsRasterisingInOrderAndAsTheDiskCache' 'WindowedLink.*'
  'WorkPool.EveryJobRunsOnceAndWaitIdleSeesWhatItWrote' 'WorkPool.DestroyedWithJobsQueuedRunsThemAllAndFreesWhatTheyHeld'
  # (the early video start: without threads it only runs the work, and the page's video starts with the window)
  'EarlyVideo.*'
  # GoogleTest's capture of stdout or stderr (their output goes to node's
  # console, past the file descriptors the capture redirects).
  'PreferencesDamaged.*' 'DataFolder.HelpCreatesNothing' 'AudioTest.WithoutADeviceTheGamePlaysSilentlyAndSaysSoOnce'
  'RenderTest.ArtThatCannotBeReadIsReportedLikeMissingArtAndTheRestStillDraws'
  'RenderTest.ASpriteNameThatIsAPathReadsNothingOutsideTheArtFolder'
  # What node's file system does not keep: named pipes (mkfifo makes a plain
  # file), permissions (the emulation reads the mode bits, node's writes as
  # root pass them) and file times (Emscripten 3.1.6 sets them a thousand
  # times too far ahead there).
  'PreferencesUnopenable.AnythingButARegularFileIsRefusedAndNothingAppearsBesideIt'
  'RasterFile.WhatIsNotARegularFileIsRefusedWithoutBlocking' 'RasterFile.AWriteThatCannotBeDoneReportsFailureAndLeavesNothing'
  'RasterFolder.OverItsBoundTheLeastRecentlyUsedFilesGoFirst'
  'RasterFolder.TidyingRemovesWhatIsNotASoundFileOfThisVersionAndKeepsTheRest'
  # A sound device (SDL's audio needs the browser's), a gamepad (the
  # browser's navigator), fontconfig, or a frame loop that blocks (the page's
  # loop is the browser's animation frame).
  'AudioTest.*' 'MusicPeakTest.*' 'HeardOutput.*' 'FrameLoopAudio.*' 'SdlGamepadTest.*' 'FontLookupTest.FontconfigFindsAFileForSans'
  'WindowedPlay.*' 'RenderTest.RunPresentsOnlyFramesThatChangeThePicture'
)
filter=$(IFS=:; echo "${no_node[*]}")
echo "web tests: unit tests under node"
log=$out/node_tests.log
status=0
# A test that waits for a thread the build does not have would wait forever.
timeout 900 node "$out/wardmatch_node_tests.js" "--gtest_filter=-$filter" >"$log" 2>&1 || status=$?
grep -E '^\[  (FAILED|SKIPPED|PASSED) +\]|^\[==========\]' "$log" | tail -40
if [ "$status" -eq 124 ]; then
  echo "web tests: the unit tests under node did not finish in 15 minutes; the last one started:" >&2
  grep '^\[ RUN      \]' "$log" | tail -1 >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  grep -B20 '^\[  FAILED  \] .*ms)$' "$log" | tail -150 >&2
  echo "web tests: the unit tests under node failed ($status; all of it in $log)" >&2
  exit 1
fi
# A filter that leaves nothing, or a build that lost its tests, passes with
# zero tests run: that is no pass.
ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log" | tail -1)
[ "${ran:-0}" -gt 0 ] || { echo "web tests: node ran no unit tests (see $log)" >&2; exit 1; }
echo "web tests: $ran unit tests ran under node, none failed"

echo "web tests: the page in headless Chromium"
# The test command installs the browser and its driver (scripts/deps.sh):
# their absence is a fault of the set-up, not a reason to skip.
/usr/bin/python3 -c 'import selenium' 2>/dev/null ||
  { echo "web tests: python3-selenium is not installed (scripts/deps.sh --web)" >&2; exit 1; }
command -v chromedriver >/dev/null || [ -x /usr/bin/chromedriver ] ||
  { echo "web tests: chromedriver is not installed (scripts/deps.sh --web)" >&2; exit 1; }
rc=0
/usr/bin/python3 tests/web/page_test.py "$out" "$out/shots" || rc=$?
if [ "$rc" -eq 77 ]; then
  echo "web tests: the browser tests were SKIPPED (the reason is above)"
  exit 0
fi
[ "$rc" -eq 0 ] || { echo "web tests: the page failed in Chromium (screenshots in $out/shots)" >&2; exit 1; }
echo "web tests: screenshots in $out/shots"
