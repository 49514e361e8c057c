// The page's side of the browser build, put before emscripten's own script (--pre-js). It gives the
// program its command line from the page's address, keeps the user's folder in IndexedDB, bridges
// the clipboard, offers saved levels as downloads and exposes the automation as `window.quorvel`.
//
// Address parameters: editor (the level editor), seed=N, dt=SECONDS (a fixed step per frame, for
// replayable runs), script=PATH (a script file of this site, run from the first frame),
// samples=N (multisampling of the 3D view; 4 by default). A shared level's link ends in
// #level=CODE: the level is added to the user's levels and the game starts on it (--open).

(function () {
  "use strict";

  var USER_DIR = "/user";
  var LEVELS = /^\/user\/Quorvel\/Resources\/Levels\/[^/]+\.json$/;
  var params = new URLSearchParams(window.location.search);
  var args = ["--data-dir", "/assets", "--user-dir", USER_DIR];
  if (params.has("editor")) args.push("--editor");
  if (params.get("seed")) args.push("--seed", params.get("seed"));
  if (params.get("dt")) args.push("--dt", params.get("dt"));
  var LEVEL_KEY = "#level=";
  if (window.location.hash.indexOf(LEVEL_KEY) === 0) {
    args.push("--open", window.location.hash.slice(LEVEL_KEY.length));
    // Once opened, the level is the user's: a reload starts at the menu as usual.
    window.history.replaceState(null, "", window.location.pathname + window.location.search);
  }
  // Another shared link pasted into the address bar of this page changes only the fragment.
  window.addEventListener("hashchange", function () {
    if (window.location.hash.indexOf(LEVEL_KEY) === 0) window.location.reload();
  });
  Module["arguments"] = args;
  var samples = parseInt(params.get("samples"), 10);
  Module["quorvelSamples"] = samples >= 1 && samples <= 16 ? samples : 4;

  var frames = [];
  var firstFrameMs = null;
  var storage = { syncing: false, again: false, error: null, saves: 0 };

  // ---- the user's folder: IndexedDB through emscripten's file system --------------------------
  Module["preRun"] = [].concat(Module["preRun"] || [], function () {
    FS.mkdir(USER_DIR);
    FS.mount(IDBFS, {}, USER_DIR);
    addRunDependency("quorvel-user");
    FS.syncfs(true, function (error) {
      if (error) console.warn("warning: the saved preferences and levels cannot be read: " + error);
      removeRunDependency("quorvel-user");
    });
    var script = params.get("script");
    if (script) {
      // Only a file of this site: the address names a path, never another origin.
      var url = new URL(script, window.location.href);
      if (url.origin !== window.location.origin) {
        console.error("error: script " + script + " is not on this site");
        return;
      }
      addRunDependency("quorvel-script");
      fetch(url.href, { cache: "no-store" })
        .then(function (response) {
          if (!response.ok) throw new Error("HTTP " + response.status);
          return response.text();
        })
        .then(function (text) {
          FS.mkdirTree("/tmp/scripts");
          FS.writeFile("/tmp/scripts/start.txt", text);
          args.push("--script", "/tmp/scripts/start.txt");
        })
        .catch(function (error) {
          console.error("error: cannot read script " + script + ": " + error.message);
        })
        .finally(function () {
          removeRunDependency("quorvel-script");
        });
    }
  });

  // Called by the program after each finished file write (Engine's atomic writes): the user's folder
  // goes to IndexedDB, one copy at a time; writes during a copy are taken by one more copy.
  Module["quorvelPersist"] = function (path) {
    if (path.indexOf(USER_DIR + "/") !== 0) return;
    if (LEVELS.test(path)) levelSaved(path);
    if (storage.syncing) {
      storage.again = true;
      return;
    }
    storage.syncing = true;
    FS.syncfs(false, function (error) {
      storage.syncing = false;
      if (error) {
        storage.error = String(error);
        console.error("error: the user's folder cannot be saved in the browser: " + error);
      } else {
        storage.saves++;
      }
      if (storage.again) {
        storage.again = false;
        Module["quorvelPersist"](USER_DIR + "/");
      }
    });
  };

  // ---- the clipboard ------------------------------------------------------------------------
  // The program copies through Module.quorvelCopyToSystem and pastes Module.quorvelClipboard, which
  // follows what the page sees pasted or copied.
  Module["quorvelClipboard"] = "";
  Module["quorvelCopyToSystem"] = function (text) {
    function fallback() {
      var field = document.createElement("textarea");
      field.value = text;
      field.setAttribute("readonly", "");
      field.style.position = "fixed";
      field.style.opacity = "0";
      document.body.appendChild(field);
      field.select();
      try {
        document.execCommand("copy");
      } catch (e) {
        console.warn("warning: the system clipboard cannot be written: " + e);
      }
      document.body.removeChild(field);
    }
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).catch(fallback);
    else fallback();
  };
  document.addEventListener("paste", function (event) {
    var text = event.clipboardData && event.clipboardData.getData("text/plain");
    if (text) Module["quorvelClipboard"] = text;
  });

  // ---- saved levels as downloads -----------------------------------------------------------
  var lastLevel = null;
  function downloadFile(path) {
    var bytes = FS.readFile(path);
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/json" }));
    link.download = path.substring(path.lastIndexOf("/") + 1);
    document.body.appendChild(link);
    link.click();
    document.body.removeChild(link);
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
    }, 10000);
  }
  function levelSaved(path) {
    lastLevel = path;
    var button = document.getElementById("download");
    if (!button) return;
    button.textContent = "\u2B07 " + path.substring(path.lastIndexOf("/") + 1);
    button.hidden = false;
  }
  function hookDownloadButton() {
    var button = document.getElementById("download");
    if (button)
      button.addEventListener("click", function () {
        if (lastLevel) downloadFile(lastLevel);
      });
  }
  // This script loads asynchronously: the page may be parsed already.
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", hookDownloadButton);
  else hookDownloadButton();

  // ---- frames -----------------------------------------------------------------------------------
  Module["quorvelFrame"] = function () {
    var now = performance.now();
    if (firstFrameMs === null) {
      firstFrameMs = now;
      var loading = document.getElementById("loading");
      if (loading) loading.hidden = true;
    }
    frames.push(now);
    if (frames.length > 600) frames.splice(0, frames.length - 600);
  };

  // ---- automation (tests, the console) ----------------------------------------------------------
  function call(name, returns, types, values) {
    return Module.ccall(name, returns, types || [], values || []);
  }
  window.quorvel = {
    /// Whether the program has drawn its first frame.
    running: function () {
      return firstFrameMs !== null;
    },
    /// The state snapshot (what --state writes), parsed.
    state: function () {
      return JSON.parse(call("quorvel_state", "string"));
    },
    /// Starts a script (the text of a script file); false when it does not load.
    runScript: function (text) {
      return call("quorvel_run_script", "number", ["string"], [text]) === 1;
    },
    /// "idle", "running", "finished" or "failed: script line N: REASON".
    scriptStatus: function () {
      return call("quorvel_script_status", "string");
    },
    /// {x, y} in CSS pixels of the canvas for "node NAME" or "pig COL ROW", else null.
    screenPoint: function (target) {
      var text = call("quorvel_screen_point", "string", ["string"], [target]);
      if (!text) return null;
      var parts = text.split(" ");
      var rect = Module.canvas.getBoundingClientRect();
      return { x: rect.left + parseFloat(parts[0]), y: rect.top + parseFloat(parts[1]) };
    },
    /// Saves the preferences now.
    save: function () {
      call("quorvel_save", null);
    },
    /// Whether every write so far is in IndexedDB (and how many copies were made).
    storage: function () {
      return { idle: !storage.syncing && !storage.again, saves: storage.saves, error: storage.error };
    },
    /// Milliseconds from the start of the page's loading to the first frame drawn, and frames per
    /// second over the last `seconds` (default 2).
    timing: function (seconds) {
      var span = (seconds || 2) * 1000;
      var now = performance.now();
      var recent = frames.filter(function (t) {
        return now - t <= span;
      });
      var fps = recent.length > 1 ? ((recent.length - 1) * 1000) / (recent[recent.length - 1] - recent[0]) : 0;
      return { firstFrameMs: firstFrameMs, fps: fps, frames: frames.length };
    },
    /// The last level the editor saved ("/user/..."), downloaded as a file.
    downloadLevel: function () {
      if (lastLevel) downloadFile(lastLevel);
      return lastLevel;
    },
    /// Reads a file of the program's file system as text (scripts' state files, saved levels).
    readFile: function (path) {
      return FS.readFile(path, { encoding: "utf8" });
    },
  };

  // The preferences are written when they change; a page being hidden saves them once more.
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden" && firstFrameMs !== null) window.quorvel.save();
  });
})();
