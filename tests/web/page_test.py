#!/usr/bin/python3
"""The web build in headless Chromium, as a player meets it.

Usage: tests/web/page_test.py BUILD_DIR SHOTS_DIR
Serves BUILD_DIR on localhost and drives Chromium through chromium-driver
with real pointer events on the canvas: the page loads and fills the window
at 9:16; it offers no Quit; "How to play" opens a new tab; Play leads
through the hospitals and patients into a level, a swap that matches moves
the counters, the built-in player (?autoplay=1&levels=1) writes its report
into the page, and a reload keeps the stars it earned; the sound button
silences what the page sends to the speakers, also after a reload; the
canvas follows the window portrait and landscape at the device pixel ratio;
without WebAssembly or WebGL the page says so and starts nothing.
Screenshots go to SHOTS_DIR. Prints the page-load and frame figures too
(bench/web/first_frame.py measures the first frame properly).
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


def before_load(script):
    """Runs `script` in every page loaded from now on, ahead of the page's own; returns its id."""
    return d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})["identifier"]


def no_longer(identifier):
    d.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": identifier})


def press(key):
    from selenium.webdriver.common.action_chains import ActionChains
    ActionChains(d).send_keys(key).perform()


def brightness(pic, box_):
    x0, y0, x1, y1 = box_
    px = [pic.at(x, y) for y in range(int(y0), int(y1), 6) for x in range(int(x0), int(x1), 6)]
    return sum(sum(p) for p in px) / max(1, len(px)) / 3


# What is heard: SDL plays through a ScriptProcessorNode; every block it hands
# the browser passes through here, so the page knows the loudest sample sent
# to the speakers since it last asked (window.wmHeard()).
EAR = """
(function () {
  let peak = 0, blocks = 0;
  window.wmHeard = function () { const r = [peak, blocks]; peak = 0; blocks = 0; return r; };
  const AC = window.AudioContext || window.webkitAudioContext;
  if (!AC) return;
  const make = AC.prototype.createScriptProcessor;
  const real = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, "onaudioprocess");
  AC.prototype.createScriptProcessor = function () {
    const node = make.apply(this, arguments);
    let handler = null;
    Object.defineProperty(node, "onaudioprocess", {
      get: function () { return handler; },
      set: function (f) {
        handler = f;
        real.set.call(node, f && function (e) {
          f.call(this, e);
          const out = e.outputBuffer;
          for (let c = 0; c < out.numberOfChannels; ++c) {
            const x = out.getChannelData(c);
            for (let i = 0; i < x.length; ++i) peak = Math.max(peak, Math.abs(x[i]));
          }
          ++blocks;
        });
      }
    });
    return node;
  };
})();
"""


def heard(seconds):
    """The loudest sample played over the next `seconds`, and how many blocks were played."""
    d.execute_script("window.wmHeard && window.wmHeard()")
    time.sleep(seconds)
    return d.execute_script("return window.wmHeard ? window.wmHeard() : [0, 0]")


# Where things are on the 720 x 1280 screen (top-left origin).
PLAY, FIRST_HOSPITAL, FIRST_PATIENT, PLAN_PLAY = (360, 660), (360, 290), (360, 235), (360, 790)
HOW_TO_PLAY, QUIT_PLACE, TITLE, SOUND = (360, 800), (360, 1080), (360, 470), (650, 80)
COLS, ROWS = 6, 8
def cell(c, r):
    return 110 + 100 * c, 440 + 100 * r
MOVES_DIGITS, SCORE_DIGITS = (310, 170, 400, 230), (540, 170, 680, 230)

# What the browser logs as errors, gathered as the test goes (reading the log empties it).
console_errors = []
def console_log():
    entries = [e["message"] for e in d.get_log("browser") if e.get("level") == "SEVERE" and "favicon" not in e["message"]]
    console_errors.extend(entries)
    return entries


before_load(EAR)
# A new tab's address, as the page asked for it (the tab itself finds no network here).
before_load("""window.wmOpened = []; window.open = (function (open) {
  return function (url, target) { window.wmOpened.push([String(url), String(target)]); return open.apply(this, arguments); };
})(window.open);""")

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


def letterboxed(pic, name):
    """The 9:16 screen sits in the page as in a desktop window: the room goes
    on beside it on a wide page, and above and below it on a tall one."""
    W, H = pic.w, pic.h
    s = min(W / 720, H / 1280)
    x0, y0 = (W - 720 * s) / 2, (H - 1280 * s) / 2
    if x0 > 8:
        check(pic.spread(2, H * 0.1, x0 - 2, H * 0.9) > 50, f"{name}: the room goes on beside the screen")
    if y0 > 8:
        top, bottom = (0, 0, W, y0 - 2), (0, H - y0 + 2, W, H)
        check(brightness(pic, top) > 60 and brightness(pic, bottom) > 60,
              f"{name}: the room goes on above and below the screen")


letterboxed(menu, "the menu")
check(d.execute_script("return document.getElementById('cover').classList.contains('gone')"), "the loading screen is gone")
ratio = d.execute_script("return devicePixelRatio")
cw, ch = d.execute_script("var c = document.getElementById('canvas'); return [c.width, c.height]")
check(abs(cw - vw * ratio) <= 2 and abs(ch - vh * ratio) <= 2,
      f"the canvas fills the page at the device pixel ratio ({cw}x{ch} for {vw}x{vh} at {ratio})")

# 1b. A page has no Quit: no button for it on the main menu, and Escape there
# asks nothing (the tab is the player's to close; a script may not close it).
home = shot("1-menu")
# The buttons' blue, from the lower half of "How to play", under its letters.
blue = sorted(home.at(*to_px(x, HOW_TO_PLAY[1] + 32)) for x in range(230, 500, 15))[9]
def like_button(p):
    return sum(abs(a - b) for a, b in zip(p, blue)) < 40
quit_row = [home.at(*to_px(x, QUIT_PLACE[1] + dy)) for x in range(230, 500, 15) for dy in (-25, 32)]
check(sum(map(like_button, quit_row)) <= len(quit_row) // 4,
      f"no Quit button under the others ({sum(map(like_button, quit_row))} of {len(quit_row)} points in the buttons' blue)")
design = (ox, oy, vw - ox, vh - oy)
lit = brightness(home, design)
press("\ue00c")  # Escape
tap(*QUIT_PLACE)
time.sleep(1.0)
asked = shot("1-after-escape")
check(brightness(asked, design) > 0.85 * lit,
      f"Escape and a tap where Quit would be ask nothing (brightness {brightness(asked, design):.0f}, was {lit:.0f})")

# 1c. "How to play" opens the help in a new tab; the game's tab stays as it was, and goes on.
tabs, page_url = d.window_handles, d.current_url
tap(*HOW_TO_PLAY)
end = time.time() + 5
while time.time() < end and len(d.window_handles) == len(tabs):
    time.sleep(0.1)
opened = d.execute_script("return window.wmOpened")
new_tabs = [h for h in d.window_handles if h not in tabs]
check(len(new_tabs) == 1 and len(opened) == 1 and opened[0][0].startswith("https://") and opened[0][1] == "_blank",
      f"\"How to play\" opens one new tab ({len(new_tabs)} new, asked for {opened})")
for h in new_tabs:
    d.switch_to.window(h)
    d.close()
d.switch_to.window(tabs[0])
a = shot("tmp")
time.sleep(0.6)
b = shot("1-after-help")
check(d.current_url == page_url and b.differs(a, design) > 20 and brightness(b, design) > 0.85 * lit,
      "the game's tab stays on the menu and goes on drawing")

# 2. Play, the first hospital, the first patient, the plan's Play: a level.
for where, name in [(PLAY, "2-hospitals"), (FIRST_HOSPITAL, "3-patients"), (FIRST_PATIENT, "4-plan")]:
    before = shot("tmp")
    tap(*where)
    time.sleep(1.2)
    after = shot(name)
    check(after.differs(before, (ox, oy, vw - ox, vh - oy)) > 200, f"a tap leads on to {name[2:]}")
tap(*PLAN_PLAY, kind="touch")  # a finger, this time
time.sleep(3.0)  # the plan fades out and the board comes to rest
shot("5-level-guide")
# The first level's guide explains the counters on a card over the board; a tap on the header closes it.
tap(360, 60)
time.sleep(1.5)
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
        # The first-time guide's hand and the glowing, hopping tiles it shows
        # tint a few cells of their own; a board not read at all (a card over
        # it, a blank canvas) gives one kind or fifteen and more.
        check(bool(swaps) and 4 <= len(kinds) <= 13,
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

# 6. The sound button silences the game, as on the desktop, and a reload keeps it so.
def menu_loaded(what):
    d.get(base + "/index.html")
    wait_for("return window.wmFirstFrame", 90, what)
    time.sleep(1.0)
    tap(*TITLE)  # browsers start a page's sound with its first touch or click
    time.sleep(0.3)


def icon_box():
    return box(SOUND[0] - 50, SOUND[1] - 50, SOUND[0] + 50, SOUND[1] + 50)


menu_loaded("the first frame for the sound")
peak, blocks = heard(1.5)
if blocks == 0:
    print("SKIPPED: the sound checks (this Chromium plays no audio blocks at all)", flush=True)
else:
    check(peak > 0.005, f"the menu's music is heard (peak {peak:.3f} over {blocks} blocks)")
    sound_on = shot("9-sound-on")
    syncs = d.execute_script("return window.wmSyncs || 0")
    tap(*SOUND)
    time.sleep(0.4)
    peak, blocks = heard(1.5)
    check(blocks > 0 and peak == 0, f"the sound button silences the game (peak {peak:.4f} over {blocks} blocks)")
    sound_off = shot("10-sound-off")
    check(sound_off.differs(sound_on, icon_box()) > 20, "the sound button shows the sound is off")
    wait_for(f"return (window.wmSyncs || 0) > {syncs}", 10, "the sound setting's copy to IndexedDB")
    menu_loaded("the first frame after the reload with the sound off")
    peak, blocks = heard(1.5)
    check(blocks > 0 and peak == 0, f"after a reload the game stays silent (peak {peak:.4f} over {blocks} blocks)")
    kept = shot("11-sound-off-after-reload")
    check(kept.differs(sound_off, icon_box()) * 4 < kept.differs(sound_on, icon_box()),
          "after a reload the sound button still shows the sound off")
    tap(*SOUND)
    time.sleep(0.4)
    peak, blocks = heard(1.5)
    check(peak > 0.005, f"the sound button brings the sound back (peak {peak:.3f} over {blocks} blocks)")

# 7. The canvas follows the window, turned either way, at the device pixel
# ratio; the 9:16 screen sits in it as in a desktop window: the room carried
# on beside it when wide, bars above and below when tall.
for w, h, ratio in [(720, 1280, 1), (1280, 720, 1), (1920, 1080, 1), (390, 844, 2), (844, 390, 2)]:
    portrait = h > w
    d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": w, "height": h, "deviceScaleFactor": ratio, "mobile": False,
        "screenOrientation": {"type": "portraitPrimary" if portrait else "landscapePrimary",
                              "angle": 0 if portrait else 90}})
    time.sleep(1.0)
    name = f"12-{w}x{h}" + (f"@{ratio}x" if ratio != 1 else "")
    cw, ch = d.execute_script("var c = document.getElementById('canvas'); return [c.width, c.height]")
    check((cw, ch) == (w * ratio, h * ratio), f"{name}: the canvas backing is {cw}x{ch}, for {w * ratio}x{h * ratio}")
    pic = shot(name)
    W, H = pic.w, pic.h
    s = min(W / 720, H / 1280)
    x0, y0 = (W - 720 * s) / 2, (H - 1280 * s) / 2
    check((W, H) == (w * ratio, h * ratio), f"{name}: the screenshot is {W}x{H}")
    check(pic.spread(x0 + 4, y0 + 4, W - x0 - 4, H - y0 - 4) > 200, f"{name}: the game is drawn")
    # Its top-right corner has the sound button, at the scale of the screen.
    check(pic.spread(x0 + 600 * s, y0 + 30 * s, x0 + 700 * s, y0 + 130 * s, 2) > 300,
          f"{name}: the sound button is in the screen's top-right corner")
    letterboxed(pic, name)
d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
console_log()

# 8. Without WebAssembly or WebGL the page says so, and starts nothing.
for name, script, word in [
        ("13-no-webassembly", "delete window.WebAssembly;", "WebAssembly"),
        ("14-no-webgl", """HTMLCanvasElement.prototype.getContext = (function (get) {
           return function (kind) { return /webgl/i.test(kind) ? null : get.apply(this, arguments); };
         })(HTMLCanvasElement.prototype.getContext);""", "WebGL")]:
    ident = before_load(script)
    d.get(base + "/index.html")
    time.sleep(1.5)
    said = d.execute_script("var p = document.getElementById('problem'); "
                            "return p.hidden || !p.getClientRects().length ? '' : p.textContent")
    check(word in said and d.execute_script("return !window.wmFirstFrame"),
          f"{name[3:]}: the page says {said!r}")
    pic = shot(name)
    r = d.execute_script("var b = document.getElementById('problem').getBoundingClientRect(); "
                         "return [b.left, b.top, b.right, b.bottom]")
    check(pic.spread(*r, 2) > 100, f"{name[3:]}: the message can be seen on the page")
    logs = d.get_log("browser")
    errors = [e["message"] for e in logs if e.get("level") == "SEVERE" and "favicon" not in e["message"]]
    check(not errors, f"{name[3:]}: no errors besides the message" + (": " + " | ".join(errors[:2]) if errors else ""))
    no_longer(ident)

# Figures, not checks: what the page downloads, compressed as a web server
# sends it. (The first-frame figure above is one load in a browser just
# started; bench/web/first_frame.py sets it beside the minimal SDL2 page.)
total = 0
for name in ("wardmatch.js", "wardmatch.wasm", "wardmatch.data", "wardmatch-page.js", "index.html"):
    with open(os.path.join(BUILD, name), "rb") as f:
        raw = f.read()
    packed = len(zlib.compress(raw, 9))
    total += packed
    print(f"figure: {name} {len(raw) / 1e6:.2f} MB, {packed / 1e6:.2f} MB compressed", flush=True)
print(f"figure: download {total / 1e6:.2f} MB compressed", flush=True)

console_log()
check(not console_errors, "no errors on the console" + (": " + " | ".join(console_errors[:3]) if console_errors else ""))
d.quit()
server.shutdown()
shutil.rmtree(profile, ignore_errors=True)
os.remove(os.path.join(SHOTS, "tmp.png"))
print("page: " + (f"{len(failures)} checks failed" if failures else "all checks passed"))
sys.exit(1 if failures else 0)
