// The page's side of the browser build, put before emscripten's own script (--pre-js). It gives the
// program its command line from the page's address, keeps the user's folder in IndexedDB, bridges
// the clipboard and the phone's keyboard, offers saved levels as downloads and exposes the
// automation as `window.quorvel`.
//
// Address parameters: editor (the level editor), seed=N, dt=SECONDS (a fixed step per frame, for
// replayable runs), script=PATH (a script file of this site, started with the first frame),
// samples=N (multisampling of the 3D view; 4 by default, 1 on screens denser than 2 pixels per
// CSS pixel and where WebGL is drawn in software), trace (the start's phases in the console, as
// QUORVEL_START_TRACE gives them). A value the program would refuse is left out with a warning in the console. A
// shared level's link ends in #level=CODE: the level is added to the user's levels and the game
// starts on it (--open).

(function () {
  "use strict";

  var USER_DIR = "/user";
  var PREFS = USER_DIR + "/prefs.json";
  var LEVELS = /^\/user\/Quorvel\/Resources\/Levels\/[^/]+\.json$/;
  // Past 2 device pixels per CSS pixel the eye gains little and the GPU pays for every pixel: the
  // canvas is drawn at most at 2 (the program reads the ratio when it sizes its drawing surface).
  var MAX_PIXEL_RATIO = 2;
  var page = window.quorvelPage || {};
  var params = new URLSearchParams(window.location.search);
  var args = ["--data-dir", "/assets", "--user-dir", USER_DIR];

  function warn(text) {
    console.warn("warning: " + text);
  }

  // ---- the address --------------------------------------------------------------------------
  // The same rules as the command line's: a page never stops on a bad address, it leaves it out.
  if (params.has("editor")) args.push("--editor");
  var seed = params.get("seed");
  if (seed !== null) {
    if (/^[0-9]{1,10}$/.test(seed) && Number(seed) <= 4294967295) args.push("--seed", seed);
    else warn("seed=" + seed + " is not a whole number from 0 to 4294967295; it is left out");
  }
  var dt = params.get("dt");
  if (dt !== null) {
    var step = /^([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/.test(dt) ? Number(dt) : NaN;
    if (step >= 0.0001 && step <= 1) args.push("--dt", dt);
    else warn("dt=" + dt + " is not a number of seconds from 0.0001 to 1; it is left out");
  }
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

  var deviceRatio = window.devicePixelRatio || 1;
  var askedSamples = null;
  if (params.has("samples")) {
    var asked = params.get("samples");
    if (/^[0-9]{1,2}$/.test(asked) && Number(asked) >= 1 && Number(asked) <= 16) askedSamples = Number(asked);
    else warn("samples=" + asked + " is not a whole number from 1 to 16; it is left out");
  }
  var softwareGraphics = false;
  var samples = null;
  // A browser that draws WebGL on the CPU (SwiftShader, llvmpipe: no usable GPU) pays for every
  // sample of every pixel there: the scene draws with one. Asked of the program's own context once
  // it is made (a context of its own, made only to ask, cost the start tens of milliseconds).
  function drawsInSoftware(gl) {
    try {
      var info = gl.getExtension("WEBGL_debug_renderer_info");
      var renderer = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      return /SwiftShader|llvmpipe|softpipe|Software/i.test(renderer);
    } catch (e) {
      return false;
    }
  }
  /// The scene's samples for the program's WebGL context `gl`; whether it is drawn in software.
  Module["quorvelGraphics"] = function (gl) {
    softwareGraphics = drawsInSoftware(gl);
    samples = askedSamples || (deviceRatio > MAX_PIXEL_RATIO || softwareGraphics ? 1 : 4);
    return { samples: samples, software: softwareGraphics };
  };
  if (deviceRatio > MAX_PIXEL_RATIO) {
    try {
      Object.defineProperty(window, "devicePixelRatio", {
        configurable: true,
        get: function () {
          return MAX_PIXEL_RATIO;
        },
      });
    } catch (e) {
      warn("the pixel ratio cannot be capped: " + e);
    }
  }

  var frames = [];
  var firstFrameMs = null;
  var startScript = null;
  // pending: writes on their way to IndexedDB; unavailable: it could not be opened (private modes).
  var storage = { pending: 0, saves: 0, error: null, unavailable: false, prefsBase: null };

  function notice(text) {
    if (page.notice) page.notice(text);
  }

  // ---- the user's folder: IndexedDB, one file at a time -----------------------------------------
  // Every tab of the site shares one database. A tab writes only the files it wrote itself, and
  // the preferences key by key (the keys it changed), inside one transaction that reads what is
  // stored: a second tab neither removes nor rolls back what the first one saved.
  function readJsonObject(text) {
    try {
      var value = JSON.parse(text);
      return value && typeof value === "object" && !Array.isArray(value) ? value : null;
    } catch (e) {
      return null;
    }
  }

  function rememberPrefs() {
    try {
      storage.prefsBase = readJsonObject(FS.readFile(PREFS, { encoding: "utf8" })) || {};
    } catch (e) {
      storage.prefsBase = {};
    }
  }

  /// The preferences to store: what is stored, with the keys this tab changed since it last read
  /// or wrote them set (or removed) as this tab has them.
  function mergePrefs(storedText, localText) {
    var local = readJsonObject(localText);
    var stored = storedText === null ? null : readJsonObject(storedText);
    var base = storage.prefsBase || {};
    storage.prefsBase = local || {};
    if (!local || !stored) return localText;
    var merged = Object.assign({}, stored);
    Object.keys(local).forEach(function (key) {
      if (!(key in base) || base[key] !== local[key]) merged[key] = local[key];
    });
    Object.keys(base).forEach(function (key) {
      if (!(key in local)) delete merged[key];
    });
    return JSON.stringify(merged, null, 2) + "\n";
  }

  function persisted(error) {
    storage.pending--;
    if (error) {
      storage.error = String(error);
      console.error("error: the user's folder cannot be saved in the browser: " + error);
    } else {
      storage.saves++;
    }
  }

  function persistFile(path) {
    var stat, contents;
    try {
      stat = FS.stat(path);
      if (!FS.isFile(stat.mode)) return;
      contents = FS.readFile(path);
    } catch (e) {
      return;  // gone again (a temporary file): nothing to keep
    }
    // The folders above it, so that a later visit can rebuild the path.
    var folders = [];
    for (var at = path.lastIndexOf("/"); at > USER_DIR.length; at = path.lastIndexOf("/", at - 1))
      folders.push(path.substring(0, at));
    var folderStats = folders.map(function (folder) {
      try {
        return FS.stat(folder);
      } catch (e) {
        return null;
      }
    });
    storage.pending++;
    IDBFS.getDB(USER_DIR, function (error, db) {
      if (error) return persisted(error);
      var transaction;
      try {
        transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      } catch (e) {
        return persisted(e);
      }
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      transaction.oncomplete = function () {
        persisted(null);
      };
      transaction.onabort = function () {
        persisted(transaction.error || "the write was aborted");
      };
      folders.forEach(function (folder, i) {
        if (!folderStats[i]) return;
        store.get(folder).onsuccess = function (event) {
          if (!event.target.result) store.put({ timestamp: folderStats[i].mtime, mode: folderStats[i].mode }, folder);
        };
      });
      var entry = { timestamp: stat.mtime, mode: stat.mode, contents: contents };
      if (path !== PREFS) {
        store.put(entry, path);
        return;
      }
      store.get(path).onsuccess = function (event) {
        var old = event.target.result;
        var storedText = old && old.contents ? new TextDecoder().decode(old.contents) : null;
        var text = mergePrefs(storedText, new TextDecoder().decode(contents));
        entry.contents = new TextEncoder().encode(text);
        store.put(entry, path);
      };
    });
  }

  Module["preRun"] = [].concat(Module["preRun"] || [], function () {
    if (params.has("trace")) ENV["QUORVEL_START_TRACE"] = "1";
    FS.mkdir(USER_DIR);
    FS.mount(IDBFS, {}, USER_DIR);
    addRunDependency("quorvel-user");
    var reading;
    try {
      FS.syncfs(true, function (error) {
        if (error) {
          storage.unavailable = true;
          warn("the saved preferences and levels cannot be read: " + error);
          notice("This browser does not let the game store anything: progress and saved levels will not be kept.");
        }
        rememberPrefs();
        removeRunDependency("quorvel-user");
      });
      reading = true;
    } catch (e) {
      reading = false;
      storage.unavailable = true;
      warn("the saved preferences and levels cannot be read: " + e);
      notice("This browser does not let the game store anything: progress and saved levels will not be kept.");
    }
    if (!reading) removeRunDependency("quorvel-user");
    var script = params.get("script");
    if (script) {
      // Only a file of this site: the address names a path, never another origin.
      var url = new URL(script, window.location.href);
      if (url.origin !== window.location.origin) {
        warn("script=" + script + " is not on this site; it is left out");
        return;
      }
      addRunDependency("quorvel-script");
      fetch(url.href, { cache: "no-store" })
        .then(function (response) {
          if (!response.ok) throw new Error("HTTP " + response.status);
          return response.text();
        })
        .then(function (text) {
          startScript = { name: script, text: text };
        })
        .catch(function (error) {
          warn("script=" + script + " cannot be read (" + error.message + "); it is left out");
        })
        .finally(function () {
          removeRunDependency("quorvel-script");
        });
    }
  });

  // Called by the program after each finished file write (Engine's atomic writes).
  Module["quorvelPersist"] = function (path) {
    if (path.indexOf(USER_DIR + "/") !== 0) return;
    if (LEVELS.test(path)) levelSaved(path);
    if (storage.unavailable) return;
    persistFile(path);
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
        warn("the system clipboard cannot be written: " + e);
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

  // ---- the phone's keyboard ---------------------------------------------------------------------
  // A canvas takes no text: while a field of the program is being edited, a hidden text input has
  // the focus, so that a phone shows its keyboard and offers paste. What is typed or pasted there
  // goes to the program; the input keeps one space, so that a backspace on an otherwise empty
  // field still reaches it. Keys of a real keyboard go to the program as keys (SDL listens on the
  // window), never twice.
  var KEEP = " ";
  function keyboardInput() {
    return document.getElementById("keyboard");
  }
  function sendText(text) {
    if (text) Module.ccall("quorvel_type_text", null, ["string"], [text]);
  }
  function hookKeyboard() {
    var input = keyboardInput();
    if (!input) return;
    input.value = KEEP;
    input.addEventListener("keydown", function (event) {
      // A printable key comes back as an input event below; the rest (arrows, Enter, Backspace,
      // shortcuts) reaches the program as keys.
      if (event.key && event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey)
        event.stopPropagation();
    });
    input.addEventListener("keypress", function (event) {
      event.stopPropagation();
    });
    input.addEventListener("input", function (event) {
      var value = input.value;
      if (value.length < KEEP.length) {
        // A backspace that a phone's keyboard sent as an edit, not as a key.
        Module.ccall("quorvel_press_key", null, ["string"], ["Backspace"]);
      } else if (value.indexOf(KEEP) === 0) {
        sendText(value.substring(KEEP.length));
      } else {
        sendText(value);
      }
      input.value = KEEP;
    });
    input.addEventListener("paste", function (event) {
      var text = event.clipboardData && event.clipboardData.getData("text/plain");
      if (text) Module["quorvelClipboard"] = text;
    });
  }
  // A phone (iOS above all) opens its keyboard only for a focus given inside the tap's own event
  // handler (touchend), not in a frame: the program starts editing on the press, a frame later,
  // and its focus (quorvelTextInput) brings up no keyboard there. So a tap that ends on a text
  // field focuses the input from its touchend, anew when the program focused it already. Should
  // the program not start editing within a few frames after all (a popup came first), the input
  // lets go again.
  var FRAMES_TO_START_EDITING = 10;
  var editing = false;
  var framesUntilRelease = 0;
  function focusKeyboard() {
    var input = keyboardInput();
    if (!input || document.activeElement === input) return;
    input.value = KEEP;
    input.focus({ preventScroll: true });
  }
  function releaseKeyboard() {
    var input = keyboardInput();
    if (input && document.activeElement === input) {
      input.blur();
      Module.canvas.focus({ preventScroll: true });
    }
  }
  function tapEnded(x, y) {
    var input = keyboardInput();
    if (!input || firstFrameMs === null) return;
    var rect = Module.canvas.getBoundingClientRect();
    if (Module.ccall("quorvel_text_field_at", "number", ["number", "number"], [x - rect.left, y - rect.top]) !== 1)
      return;
    if (document.activeElement === input) input.blur();
    focusKeyboard();
    if (!editing) framesUntilRelease = FRAMES_TO_START_EDITING;
  }
  function hookTaps() {
    Module.canvas.addEventListener("touchend", function (event) {
      var touch = event.changedTouches && event.changedTouches[0];
      if (touch) tapEnded(touch.clientX, touch.clientY);
    });
  }
  function keyboardFrame() {
    if (framesUntilRelease > 0 && --framesUntilRelease === 0 && !editing) releaseKeyboard();
  }
  /// Called by the program when a text field starts or stops being edited.
  Module["quorvelTextInput"] = function (on) {
    editing = on;
    framesUntilRelease = 0;
    if (on) focusKeyboard();
    else releaseKeyboard();
  };

  // ---- saved levels as downloads -----------------------------------------------------------
  var lastLevel = null;
  var scene = null;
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
  /// The button shows only in the editor, once it saved a level.
  function showDownload() {
    var button = document.getElementById("download");
    if (!button) return;
    if (lastLevel) button.textContent = "\u2B07 " + lastLevel.substring(lastLevel.lastIndexOf("/") + 1);
    button.hidden = !(lastLevel && scene === "Editor");
  }
  function levelSaved(path) {
    lastLevel = path;
    showDownload();
  }
  /// Called by the program when another scene starts ("Game", "Editor").
  Module["quorvelScene"] = function (name) {
    scene = name;
    showDownload();
  };
  function hookPage() {
    var button = document.getElementById("download");
    if (button)
      button.addEventListener("click", function () {
        if (lastLevel) downloadFile(lastLevel);
      });
    hookKeyboard();
    hookTaps();
  }
  // This script loads asynchronously: the page may be parsed already.
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", hookPage);
  else hookPage();

  // ---- start and failures -----------------------------------------------------------------------
  var lastError = null;
  // The program's log lines; the last error is what a failed start shows.
  Module["print"] = function (text) {
    if (/^error: /.test(text)) lastError = text.substring(7);
    console.log(text);
  };
  Module["printErr"] = function (text) {
    if (/^error: /.test(text)) lastError = text.substring(7);
    console.warn(text);
  };
  Module["setStatus"] = function (text) {
    var m = /\(([0-9.]+)\/([0-9.]+)\)/.exec(text || "");
    if (m && page.progress) page.progress(Number(m[1]) / Math.max(1, Number(m[2])));
  };
  Module["onAbort"] = function (what) {
    if (page.fail) page.fail("The game could not be loaded: " + (lastError || what || "the download failed") + ".");
  };
  // The program ends only when it cannot start (its main returns); the runtime stays, so onExit
  // is not called, but quit is.
  Module["quit"] = function (code, toThrow) {
    if (code !== 0 && page.fail) page.fail("The game could not start: " + (lastError || "exit code " + code) + ".");
    throw toThrow;
  };

  // ---- frames -----------------------------------------------------------------------------------
  Module["quorvelFrame"] = function () {
    var now = performance.now();
    if (firstFrameMs === null) {
      firstFrameMs = now;
      if (page.started) page.started();
      if (startScript && !window.quorvel.runScript(startScript.text))
        warn("script=" + startScript.name + " is not a script (" + window.quorvel.scriptStatus() + "); it is left out");
      startScript = null;
    }
    keyboardFrame();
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
    /// Whether every write so far is in IndexedDB, how many were, the last failure, and whether
    /// IndexedDB could not be opened at all.
    storage: function () {
      return { idle: storage.pending === 0, saves: storage.saves, error: storage.error,
               unavailable: storage.unavailable };
    },
    /// Milliseconds from the start of the page's loading to the first frame drawn, frames per
    /// second over the last `seconds` (default 2), the scene's samples and whether WebGL is drawn
    /// in software.
    timing: function (seconds) {
      var span = (seconds || 2) * 1000;
      var now = performance.now();
      var recent = frames.filter(function (t) {
        return now - t <= span;
      });
      var fps = recent.length > 1 ? ((recent.length - 1) * 1000) / (recent[recent.length - 1] - recent[0]) : 0;
      return { firstFrameMs: firstFrameMs, fps: fps, frames: frames.length, samples: samples,
               softwareGraphics: softwareGraphics };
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
