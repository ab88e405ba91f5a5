#!/usr/bin/python3
"""Page load to first frame: the game's page beside a minimal SDL2 page.

Usage: bench/web/first_frame.py [--rounds N] BUILD_DIR [OTHER_BUILD_DIR...]
Serves BUILD_DIR (scripts/web.sh builds it) on localhost and loads, turn
about, the minimal SDL2 page (its floor.html) and the game's page
(index.html) N times (default 5) in headless Chromium, each load in a fresh
profile so nothing comes from the browser's caches. Another build folder
(a copy of an earlier build) joins each round, so a change is measured
side by side with what it changes. Prints the median time from navigation
to the first frame of each, the ratios to the minimal page, and where each
game page spends its time (what the page notes with performance.mark, and
when each file it fetches has arrived).
"""
import functools
import http.server
import os
import shutil
import statistics
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

args = sys.argv[1:]
ROUNDS = 5
if args[:1] == ["--rounds"]:
    ROUNDS, args = int(args[1]), args[2:]
if not args:
    sys.exit(__doc__)
BUILDS = args


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


servers = []
for build in BUILDS:
    servers.append(http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=build)))
    threading.Thread(target=servers[-1].serve_forever, daemon=True).start()
bases = [f"http://127.0.0.1:{s.server_address[1]}" for s in servers]
driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"

STEPS = """
const out = {};
for (const m of performance.getEntriesByType('mark')) out[m.name] = m.startTime;
for (const r of performance.getEntriesByType('resource')) out['got ' + r.name.split('/').pop()] = r.responseEnd;
return out;
"""


def load(url):
    profile = tempfile.mkdtemp(prefix="wm-bench-")
    o = webdriver.ChromeOptions()
    for a in ["--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=540,960",
              "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--mute-audio", "--user-data-dir=" + profile]:
        o.add_argument(a)
    d = webdriver.Chrome(service=Service(driver_path), options=o)
    try:
        d.get(url)
        end = time.time() + 60
        first = None
        while time.time() < end and not first:
            first = d.execute_script("return window.wmFirstFrame")
            time.sleep(0.05)
        return first, d.execute_script(STEPS)
    finally:
        d.quit()
        shutil.rmtree(profile, ignore_errors=True)


floor = []
games = [([], {}) for _ in BUILDS]
for _ in range(ROUNDS):
    loads = [(bases[0] + "/floor.html", floor, None)] + [(b + "/index.html", *g) for b, g in zip(bases, games)]
    for url, into, steps in loads:
        first, marks = load(url)
        if first is None:
            sys.exit(f"{url}: no first frame within 60 s")
        into.append(first)
        if steps is not None:
            for k, v in marks.items():
                steps.setdefault(k, []).append(v)

f = statistics.median(floor)
print(f"first frame, median of {ROUNDS} cold loads each, in turn:")
print(f"  minimal SDL2 page  {f:6.0f} ms   ({' '.join(f'{x:.0f}' for x in floor)})")
for build, (times, _) in zip(BUILDS, games):
    g = statistics.median(times)
    print(f"  {build}  {g:6.0f} ms, {g / f:.2f}x   ({' '.join(f'{x:.0f}' for x in times)})")
for build, (_, steps) in zip(BUILDS, games):
    print(f"{build}, median ms from navigation:")
    for k, v in sorted(steps.items(), key=lambda kv: statistics.median(kv[1])):
        print(f"  {statistics.median(v):7.0f}  {k}")
for s in servers:
    s.shutdown()
