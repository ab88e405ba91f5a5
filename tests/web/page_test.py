#!/usr/bin/python3
"""The web build in headless Chromium, as a player meets it.

Usage: tests/web/page_test.py BUILD_DIR SHOTS_DIR
Serves BUILD_DIR on localhost and drives Chromium through chromium-driver
with real pointer events on the canvas: the page loads and fills the window
at 9:16, Play leads through the hospitals and patients into a level, a swap
that matches moves the counters, the built-in player (?autoplay=1&levels=1)
writes its report into the page, and a reload keeps the stars it earned.
Screenshots go to SHOTS_DIR. Prints the page-load and frame figures too.
Exits 77 (SKIPPED) only where Chromium cannot run at all.
"""
import functools
import http.server
import json
import os
import shutil
import struct
import sys
import tempfile
import threading
import time
import zlib

BUILD, SHOTS = sys.argv[1], sys.argv[2]
os.makedirs(SHOTS, exist_ok=True)
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
except ImportError as e:
    print(f"SKIPPED: no Selenium for this python ({e}; apt-get install python3-selenium)")
    sys.exit(77)
driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
if not os.path.exists(driver_path):
    print("SKIPPED: no chromedriver (apt-get install chromium chromium-driver)")
    sys.exit(77)


# --- a PNG reader for the screenshots (8-bit RGB or RGBA, as Chromium writes them)
def read_png(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, w, h, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "unexpected PNG format"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * channels
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return Picture(w, h, channels, rows)


class Picture:
    def __init__(self, w, h, channels, rows):
        self.w, self.h, self.channels, self.rows = w, h, channels, rows

    def at(self, x, y):
        x, y = max(0, min(self.w - 1, int(x))), max(0, min(self.h - 1, int(y)))
        o = x * self.channels
        return tuple(self.rows[y][o:o + 3])

    def spread(self, x0, y0, x1, y1, step=4):
        """How much the colours in a box vary (0: one flat colour)."""
        px = [self.at(x, y) for y in range(int(y0), int(y1), step) for x in range(int(x0), int(x1), step)]
        if not px:
            return 0
        mean = [sum(p[i] for p in px) / len(px) for i in range(3)]
        return sum(sum((p[i] - mean[i]) ** 2 for i in range(3)) for p in px) / len(px) / 3

    def differs(self, other, box):
        x0, y0, x1, y1 = box
        return sum(1 for y in range(int(y0), int(y1), 2) for x in range(int(x0), int(x1), 2)
                   if sum(abs(a - b) for a, b in zip(self.at(x, y), other.at(x, y))) > 60)


# --- the server and the browser
class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=BUILD))
threading.Thread(target=server.serve_forever, daemon=True).start()
base = f"http://127.0.0.1:{server.server_address[1]}"
profile = tempfile.mkdtemp(prefix="wm-chromium-")


def browser():
    o = webdriver.ChromeOptions()
    for a in ["--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=540,960",
              "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--mute-audio",
              "--user-data-dir=" + profile]:
        o.add_argument(a)
    o.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(driver_path), options=o)


try:
    d = browser()
except Exception as e:  # no display server is needed; this is Chromium itself failing to start
    print(f"SKIPPED: Chromium cannot start here ({str(e).splitlines()[0]})")
    sys.exit(77)
d.set_script_timeout(30)


def wait_for(script, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        v = d.execute_script(script)
        if v:
            return v
        failed = d.execute_script("return window.wmFailed")
        if failed:
            check(False, f"{what}: the page says {failed!r}")
            return None
        time.sleep(0.2)
    check(False, f"{what}: not within {seconds} s")
    return None


def shot(name):
    path = os.path.join(SHOTS, name + ".png")
    d.save_screenshot(path)
    with open(path, "rb") as f:
        return read_png(f.read())


def geometry():
    vw, vh = d.execute_script("return [innerWidth, innerHeight]")
    s = min(vw / 720, vh / 1280)
    return vw, vh, s, (vw - 720 * s) / 2, (vh - 1280 * s) / 2


def to_px(x, y):
    """Design units (720 x 1280, origin top left) to the page's CSS pixels."""
    _, _, s, ox, oy = geometry()
    return ox + x * s, oy + y * s


def tap(x, y, kind="mouse"):
    px, py = to_px(x, y)
    ab = ActionBuilder(d, mouse=None) if kind == "mouse" else ActionBuilder(d)
    if kind == "touch":
        from selenium.webdriver.common.actions.pointer_input import PointerInput
        from selenium.webdriver.common.actions import interaction
        ab = ActionBuilder(d, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))
    ab.pointer_action.move_to_location(int(px), int(py)).pointer_down().pause(0.08).pointer_up()
    ab.perform()


def drag(x0, y0, x1, y1):
    (p0, q0), (p1, q1) = to_px(x0, y0), to_px(x1, y1)
    ab = ActionBuilder(d)
    ab.pointer_action.move_to_location(int(p0), int(q0)).pointer_down().pause(0.05)
    for k in range(1, 5):
        ab.pointer_action.move_to_location(int(p0 + (p1 - p0) * k / 4), int(q0 + (q1 - q0) * k / 4)).pause(0.02)
    ab.pointer_action.pointer_up()
    ab.perform()


def box(x0, y0, x1, y1):
    (a, b), (c, e) = to_px(x0, y0), to_px(x1, y1)
    return a, b, c, e


# Where things are on the 720 x 1280 screen (top-left origin).
PLAY, FIRST_HOSPITAL, FIRST_PATIENT, PLAN_PLAY = (360, 680), (360, 290), (360, 235), (360, 790)
COLS, ROWS = 6, 8
def cell(c, r):
    return 110 + 100 * c, 440 + 100 * r
MOVES_DIGITS, SCORE_DIGITS = (310, 170, 400, 230), (540, 170, 680, 230)

# 1. The page loads, says what it does while loading, and draws its first frame.
t0 = time.time()
d.get(base + "/index.html")
first = wait_for("return window.wmFirstFrame", 90, "the first frame")
if first:
    print(f"figure: page load to first frame {first:.0f} ms", flush=True)
time.sleep(1.0)
menu = shot("1-menu")
vw, vh, s, ox, oy = geometry()
check(menu.spread(ox + 10, oy + 10, vw - ox - 10, vh - oy - 10) > 200, "the menu is drawn (not one flat colour)")
if ox > 8:
    bar = menu.at(ox / 2, vh / 2)
    check(max(bar) < 40 and menu.spread(0, 0, ox - 2, vh) < 5, f"letterbox bars beside the 9:16 screen ({bar})")
check(d.execute_script("return document.getElementById('cover').classList.contains('gone')"), "the loading screen is gone")
ratio = d.execute_script("return devicePixelRatio")
cw, ch = d.execute_script("var c = document.getElementById('canvas'); return [c.width, c.height]")
check(abs(cw - vw * ratio) <= 2 and abs(ch - vh * ratio) <= 2,
      f"the canvas fills the page at the device pixel ratio ({cw}x{ch} for {vw}x{vh} at {ratio})")

# 2. Play, the first hospital, the first patient, the plan's Play: a level.
for where, name in [(PLAY, "2-hospitals"), (FIRST_HOSPITAL, "3-patients"), (FIRST_PATIENT, "4-plan")]:
    before = shot("tmp")
    tap(*where)
    time.sleep(1.2)
    after = shot(name)
    check(after.differs(before, (ox, oy, vw - ox, vh - oy)) > 200, f"a tap leads on to {name[2:]}")
tap(*PLAN_PLAY, kind="touch")  # a finger, this time
time.sleep(3.0)  # the plan fades out and the board comes to rest
board = shot("5-level")

# 3. A swap that matches: read the pills' colours, find a swap that lines up three, make it.
kinds = []  # one colour per kind of pill seen
def kind_at(pic, c, r):
    x, y = cell(c, r)
    px, py = to_px(x - 22, y)
    cols = [pic.at(px + dx, py + dy) for dx in (-2, 0, 2) for dy in (-2, 0, 2)]
    colour = tuple(sum(p[i] for p in cols) / len(cols) for i in range(3))
    for k, seen in enumerate(kinds):
        if sum(abs(a - b) for a, b in zip(colour, seen)) < 24:
            return k
    kinds.append(colour)
    return len(kinds) - 1

def matching_swaps(board):
    kinds.clear()
    grid = [[kind_at(board, c, r) for r in range(ROWS)] for c in range(COLS)]
    found = []
    for c in range(COLS):
        for r in range(ROWS):
            for dc, dr in ((1, 0), (0, 1)):
                c2, r2 = c + dc, r + dr
                if c2 >= COLS or r2 >= ROWS:
                    continue
                g = [col[:] for col in grid]
                g[c][r], g[c2][r2] = g[c2][r2], g[c][r]
                if lines_up(g):
                    found.append((c, r, c2, r2))
    return found


def lines_up(g):
    for c in range(COLS):
        for r in range(ROWS):
            if c + 2 < COLS and g[c][r] == g[c + 1][r] == g[c + 2][r]:
                return True
            if r + 2 < ROWS and g[c][r] == g[c][r + 1] == g[c][r + 2]:
                return True
    return False


moved = False
for attempt in range(3):
    swaps = matching_swaps(board)
    if attempt == 0:
        check(bool(swaps) and 4 <= len(kinds) <= 8,
              f"a matching swap is found on the board ({len(swaps)} of them, {len(kinds)} kinds of pill)")
    for c, r, c2, r2 in swaps[:2]:
        before = shot("tmp")
        drag(*cell(c, r), *cell(c2, r2))
        time.sleep(2.0)
        after = shot("6-after-swap")
        if after.differs(before, box(*MOVES_DIGITS)) > 4 and after.differs(before, box(*SCORE_DIGITS)) > 4:
            moved = True
            break
    if moved:
        break
    # A first-time guide's card may lie over the board: a tap on the header closes it.
    tap(360, 60)
    time.sleep(1.5)
    board = shot("5-level")
check(moved, "a swap that matches moves the moves and score counters")

# 4. The built-in player plays one level and writes its report into the page.
d.get(base + "/index.html?autoplay=1&levels=1")
text = wait_for("return document.getElementById('report').textContent", 240, "the built-in player's report")
report = None
try:
    report = json.loads(text.strip().splitlines()[-1]) if text else None
except ValueError:
    check(False, f"the report is JSON ({text[:200]!r})")
if report is not None:
    levels = report.get("levels", [])
    check(len(levels) == 1 and levels[0].get("outcome") in ("Won", "Loss"),
          f"the report names one level and its outcome ({json.dumps(levels)[:200]})")
    stars = sum(l.get("stars", 0) for l in levels)
    times = sorted(d.execute_script("return window.wmFrameTimes || []"))
    if times:
        print(f"figure: frame interval while the built-in player played: median {times[len(times) // 2]:.1f} ms, "
              f"95th percentile {times[int(len(times) * 0.95)]:.1f} ms over {len(times)} frames", flush=True)
shot("7-autoplay-end")
synced = wait_for("return window.wmSyncs > 0 && !window.wmSyncing", 20, "the store's copy to IndexedDB")

# 5. A reload keeps the stars: the patient list shows them.
d.get(base + "/index.html")
wait_for("return window.wmFirstFrame", 90, "the first frame after the reload")
time.sleep(1.0)
tap(*PLAY)
time.sleep(1.2)
hospitals = shot("8-hospitals-after-reload")
fresh = read_png(open(os.path.join(SHOTS, "2-hospitals.png"), "rb").read())
if report is not None and stars > 0:
    check(hospitals.differs(fresh, box(420, 300, 620, 380)) > 10,
          f"after a reload the hospital card counts the {stars} star(s) the built-in player earned")
else:
    check(False, "the built-in player earned no star to look for after the reload")

# Figures, not checks: the minimal SDL2 page's first frame beside the game's,
# and what the page downloads, compressed as a web server sends it.
d.get(base + "/floor.html")
floor = wait_for("return window.wmFirstFrame", 60, "the minimal SDL2 page's first frame")
if first and floor:
    print(f"figure: first frame: game {first:.0f} ms, minimal SDL2 page {floor:.0f} ms, ratio {first / floor:.2f}",
          flush=True)
total = 0
for name in ("wardmatch.js", "wardmatch.wasm", "wardmatch.data", "wardmatch-page.js", "index.html"):
    with open(os.path.join(BUILD, name), "rb") as f:
        raw = f.read()
    packed = len(zlib.compress(raw, 9))
    total += packed
    print(f"figure: {name} {len(raw) / 1e6:.2f} MB, {packed / 1e6:.2f} MB compressed", flush=True)
print(f"figure: download {total / 1e6:.2f} MB compressed", flush=True)

logs = [e["message"] for e in d.get_log("browser") if e.get("level") == "SEVERE" and "favicon" not in e["message"]]
check(not logs, "no errors on the console" + (": " + " | ".join(logs[:3]) if logs else ""))
d.quit()
server.shutdown()
shutil.rmtree(profile, ignore_errors=True)
os.remove(os.path.join(SHOTS, "tmp.png"))
print("page: " + (f"{len(failures)} checks failed" if failures else "all checks passed"))
sys.exit(1 if failures else 0)
