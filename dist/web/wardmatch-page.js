// The page around the game: the loading screen, the checks for what the
// game needs, the browser storage that keeps progress, and the arguments
// taken from the address (?autoplay=1&levels=N&seed=S).
"use strict";
(function () {
  const cover = document.getElementById("cover");
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");
  const problem = document.getElementById("problem");
  const saving = document.getElementById("saving");
  const report = document.getElementById("report");
  const canvas = document.getElementById("canvas");
  // Where the game keeps its progress store ($XDG_DATA_HOME): IndexedDB.
  const dataDir = "/home/web_user/.local/share";

  function fail(text) {
    problem.textContent = text;
    problem.hidden = false;
    document.getElementById("bar").hidden = true;
    status.textContent = "";
    window.wmFailed = text;
  }

  function hasWebGL() {
    try {
      const probe = document.createElement("canvas");
      return !!(probe.getContext("webgl2") || probe.getContext("webgl"));
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    fail("This browser cannot run Ward Match: it has no WebAssembly. A current Firefox, Chrome, Edge or Safari can.");
    return;
  }

  const query = new URLSearchParams(location.search);
  const args = [];
  if (query.get("autoplay") === "1") {
    args.push("--autoplay", "--report");
    if (query.has("levels")) args.push("--levels", query.get("levels"));
  }
  if (query.has("seed")) args.push("--seed", query.get("seed"));

  // A commit of the store copies the in-memory folder to IndexedDB. One copy
  // runs at a time; a commit during a copy asks for one more after it.
  let syncing = false, again = false;
  function syncStore() {
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      window.wmSyncs = (window.wmSyncs || 0) + 1;
      if (err) {
        saving.textContent = "Progress could not be kept in this browser (" + (err.message || err) +
                             "). It is kept while the page stays open.";
        saving.style.display = "block";
      } else {
        saving.style.display = "none";
      }
      if (again) { again = false; syncStore(); }
    });
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    // The game decodes its own sounds and pictures from the data package;
    // the browser's decoders would only make <audio> and <img> copies of
    // each, held the whole time and waited for before the game starts.
    noAudioDecoding: true,
    noImageDecoding: true,
    preRun: [function () {
      performance.mark("wm-pre-run");
      // Without WebGL the game does not start: main waits for a dependency
      // that is never met.
      if (window.wmFailed) {
        Module.addRunDependency("wm-webgl");
        return;
      }
      const FS = Module.FS;
      FS.mkdirTree(dataDir);
      FS.mount(FS.filesystems.IDBFS, {}, dataDir);
      Module.ENV.XDG_DATA_HOME = dataDir;
      Module.addRunDependency("wm-store");
      performance.mark("wm-store-asked");
      FS.syncfs(true, function (err) {
        if (err) console.warn("Ward Match: stored progress could not be read:", err);
        performance.mark("wm-store-read");
        Module.removeRunDependency("wm-store");
      });
    }],
    wmStoreCommitted: syncStore,
    print: function (text) {
      console.log(text);
      if (text.startsWith("{") || text.startsWith("[")) report.textContent += text + "\n";
    },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (12/345)" while the data comes in, "" when ready.
      if (window.wmFailed) return;  // the reason stays alone on the page
      const m = text.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
      if (m) fill.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))).toFixed(1) + "%";
      if (text) status.textContent = text.replace(/\.\.\..*/, "…");
    },
    monitorRunDependencies: function (left) {
      if (left === 0) Module.setStatus("Starting…");
    },
    onRuntimeInitialized: function () {
      performance.mark("wm-runtime-ready");
      fill.style.width = "100%";
    },
    postRun: [function () {
      performance.mark("wm-main-done");
      cover.classList.add("gone");
      canvas.focus();
      // The game's first frame is drawn in the first animation frame after
      // main; this callback runs right after it.
      requestAnimationFrame(function () {
        window.wmFirstFrame = performance.now();
        performance.mark("wm-first-frame");
      });
      // The last 600 frame intervals, for the frame-time figure of the benchmarks.
      const times = window.wmFrameTimes = [];
      let last = 0;
      (function tick(now) {
        if (last) { times.push(now - last); if (times.length > 600) times.shift(); }
        last = now;
        requestAnimationFrame(tick);
      })(0);
    }],
    onAbort: function (what) { fail("Ward Match stopped: " + what); },
  };
  // A tab closed right after a win: copy the store once more while it goes.
  addEventListener("pagehide", function () { if (Module.FS) syncStore(); });
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden" && Module.FS) syncStore();
  });
  canvas.addEventListener("pointerdown", function () { canvas.focus(); });
  // Only now: a browser without WebAssembly gets its message above and
  // nothing that would fail behind it.
  const game = document.createElement("script");
  game.src = "wardmatch.js";
  game.async = true;
  document.body.appendChild(game);
  // A trial context takes a good tenth of a second: it is made while the
  // game's files are on their way (the game's script cannot start before
  // this returns), not before they are asked for, nor after they are in.
  if (!hasWebGL()) {
    fail("This browser cannot draw Ward Match: WebGL is turned off or missing. Turn on hardware acceleration, " +
         "or use a current Firefox, Chrome, Edge or Safari.");
  }
})();
