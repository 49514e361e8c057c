// The web build in headless Chromium (run by tests/e2e/web_browser_test.sh), in a 540 x 960 window
// with the mouse and on a 390 x 844 phone at pixel ratio 3 with touch:
//   mouse:    a click on PLAY starts Level1, its committed winning script (tests/e2e/levels/level1.txt,
//             after its own press of PLAY) wins it; a reload before CONTINUE opens the menu on Level2,
//             the furthest level, and PLAY starts Level2: the progress was kept in IndexedDB;
//   phone:    the game sits inside the notch and home-indicator insets at a capped pixel ratio; a tap
//             on PLAY starts the level and a tap on the front deck pig launches that one pig;
//   sideways: a phone held sideways is asked to turn upright;
//   editor:   ?editor opens the level editor; a file written into the user's levels folder is
//             offered as a download, still there after a reload, and the button goes with the
//             editor; a copy in a text field reaches the system clipboard, and a paste the field;
//   keyboard: on the phone, a tap on a text field focuses an editable element (the phone's keyboard)
//             inside the tap's own event, and what is typed and deleted there reaches the field;
//   two-tabs: two pages of one browser, one playing and one in the editor, keep both the saved level
//             and the progress, whichever saves last;
//   no-storage: without IndexedDB the game runs and says once that nothing will be kept;
//   bad-address: bad parameters are left out with a warning and the game starts;
//   graphics: the page makes only the program's WebGL context, tells SwiftShader apart from a GPU
//             through it (one sample unless the address asks for more), enables one extension,
//             fetches each file once, opens the audio after the first frame, and ?trace writes the
//             start's phases;
//   failures: no WebGL 2, a failed download, a failed start and a download without its fonts are
//             shown on the page;
//   install:  the manifest passes Chromium's installability check, the service worker lets the page
//             start offline after the first visit, and a newer build offers "Update ready".
// Usage: node browser_test.mjs SITE_DIR LEVEL_SCRIPTS_DIR [SHOTS_DIR]

import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { SHAPES, launch, openPage, serve, waitForState } from "./site.mjs";

const [siteDir, scriptsDir, shotsDir] = process.argv.slice(2);
if (!siteDir || !scriptsDir) {
  console.error("usage: node browser_test.mjs SITE_DIR LEVEL_SCRIPTS_DIR [SHOTS_DIR]");
  process.exit(2);
}
// A fixed step per frame makes the match replay exactly as the headless runs that planned the
// script, whatever speed the software renderer draws at; one sample keeps SwiftShader quick.
const REPLAY = "?seed=7&dt=0.016666667&samples=1";
const hasPanel = (name) => (s) => Array.isArray(s.panels) && s.panels.includes(name);

async function shot(page, name) {
  if (!shotsDir) return;
  fs.mkdirSync(shotsDir, { recursive: true });
  await page.screenshot({ path: path.join(shotsDir, name + ".png") });
}

async function point(page, target) {
  const at = await page.evaluate((t) => window.quorvel.screenPoint(t), target);
  assert.ok(at, `${target} is on screen`);
  return at;
}

// A key held for a few frames (the UI reads the keys once a frame), with a modifier held around it.
async function chord(page, key, modifier = "Control") {
  const pause = async () => {
    const frames = await page.evaluate(() => window.quorvel.timing().frames);
    await page.waitForFunction((f) => window.quorvel.timing().frames >= f + 3, { timeout: 60000 }, frames);
  };
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.down(key);
  await pause();
  await page.keyboard.up(key);
  if (modifier) await page.keyboard.up(modifier);
  await pause();
}

async function waitForScript(page, timeoutMs) {
  const start = Date.now();
  for (;;) {
    const status = await page.evaluate(() => window.quorvel.scriptStatus());
    if (status === "finished") return;
    if (status.startsWith("failed")) throw new Error("the script " + status);
    if (Date.now() - start > timeoutMs) throw new Error("the script did not finish in time");
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

async function waitForStorage(page) {
  await page.waitForFunction(() => {
    const s = window.quorvel.storage();
    return s.idle && s.saves > 0;
  }, { timeout: 30000 });
  const storage = await page.evaluate(() => window.quorvel.storage());
  assert.equal(storage.error, null, "IndexedDB took every write");
}

function errorsIn(page) {
  return page.lines.filter((line) => /^error: |^pageerror: |Aborted|RuntimeError/.test(line));
}

const only = process.env.QUORVEL_WEB_CASE;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const atMenu = (s) => hasPanel("MainMenuPanel")(s) && s.level;
const warningsIn = (page) => page.lines.filter((line) => /^warning: /.test(line));

async function visible(page, selector) {
  return page.evaluate((sel) => {
    const element = document.querySelector(sel);
    if (!element || element.hidden) return false;
    const style = getComputedStyle(element);
    return style.display !== "none" && style.visibility !== "hidden";
  }, selector);
}

// Plays Level1 to its win with the committed script (after its own press of PLAY).
async function winLevel1(page) {
  const play = await point(page, "node PlayButton");
  await page.mouse.click(play.x, play.y);
  await waitForState(page, hasPanel("HudPanel"), "the match after a click on PLAY");
  const lines = fs.readFileSync(path.join(scriptsDir, "level1.txt"), "utf8").split("\n");
  const pressPlay = lines.findIndex((line) => line.trim() === "click PlayButton");
  assert.ok(pressPlay >= 0, "level1.txt presses PLAY itself");
  assert.ok(await page.evaluate((t) => window.quorvel.runScript(t), lines.slice(pressPlay + 1).join("\n")),
            "the winning script loads");
  await pause(4000);
  await shot(page, "level-in-play");
  await waitForScript(page, 240000);
}

async function runScript(page, text) {
  assert.ok(await page.evaluate((t) => window.quorvel.runScript(t), text), `the script loads: ${text}`);
  await waitForScript(page, 30000);
}

// A shared level's code: Level1's picture and deck with 4 trays, named "Shared Heart" (made by
// `quorvel --share` from such a file).
const SHARED_CODE = "AZFsnpPjCc5ILEpNUfBITSwq4eBgYGRyYAxgDRENBYJMIBQRYWJmkmDhYJJiYhJhEuLgYgAA";

const cases = {
  async "share-link"(browser, site) {
    const { page } = await openPage(browser);
    await page.goto(site.url + "?samples=1#level=" + SHARED_CODE);
    const opened = await waitForState(page, (s) => hasPanel("HudPanel")(s) && s.level.name === "Shared Heart",
                                      "the shared level in play");
    assert.equal(opened.traces.max, 4, "the level as it was shared");
    assert.equal(await page.evaluate(() => window.location.hash), "", "the link's fragment is dropped once opened");
    await shot(page, "share-link");
    await waitForStorage(page);
    // After a reload the page starts at the menu, with the level among the user's own.
    await page.reload();
    const menu = await waitForState(page, atMenu, "the main menu after a reload");
    assert.equal(menu.level.catalogueSize, 21, "twenty shipped levels and the shared one");
    assert.deepEqual(errorsIn(page), []);
    await page.close();
  },

  async mouse(browser, site) {
    const { page } = await openPage(browser);
    await page.goto(site.url + REPLAY);
    await waitForState(page, (s) => atMenu(s) && s.level.name === "Level1", "the main menu on Level1");
    await shot(page, "main-menu");
    assert.equal(await page.evaluate(() => document.getElementById("progress").value), 1, "the progress bar filled");
    await winLevel1(page);
    const won = await page.evaluate(() => window.quorvel.state());
    assert.equal(won.level.name, "Level1");
    assert.equal(won.isGameOver, true, "the match is over");
    assert.equal(won.activeBlocks, 0, "no block is left");
    assert.ok(won.panels.includes("LevelClearedPanel"), "the level cleared panel shows");
    await shot(page, "level-cleared");
    await waitForStorage(page);

    // Reloaded before CONTINUE: the menu offers the level the progress reached.
    await page.reload();
    const back = await waitForState(page, atMenu, "the main menu after a reload");
    assert.equal(back.level.name, "Level2", "the menu resumes at the level after the one won");
    assert.equal(back.progress.furthest, "Level2", "the furthest level and the menu agree");
    const play = await point(page, "node PlayButton");
    await page.mouse.click(play.x, play.y);
    const started = await waitForState(page, hasPanel("HudPanel"), "the match after PLAY");
    assert.equal(started.level.name, "Level2", "PLAY starts the level the menu names");
    assert.deepEqual(errorsIn(page), []);
    await page.close();
  },

  async phone(browser, site) {
    const { page } = await openPage(browser, { shape: SHAPES.phone });
    const cdp = await page.createCDPSession();
    // The notch and the home indicator of a 19.5:9 phone (where this Chromium can emulate them).
    const insets = await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34 } })
      .then(() => true, () => false);
    await page.goto(site.url + "?samples=1");
    await waitForState(page, hasPanel("MainMenuPanel"), "the main menu");
    await shot(page, "phone-menu");
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, width: c.width, cssWidth: r.width };
    });
    assert.ok(canvas.width <= 2 * canvas.cssWidth + 1, `the canvas is drawn at most at ratio 2 (${canvas.width} px for ${canvas.cssWidth})`);
    assert.ok(canvas.width >= 2 * canvas.cssWidth - 1, "the canvas keeps ratio 2 on a denser screen");
    if (insets) {
      assert.equal(canvas.top, 47, "the game starts below the notch");
      assert.equal(canvas.bottom, 844 - 34, "the game ends above the home indicator");
    } else {
      console.log("note: this Chromium cannot emulate safe-area insets; their check is left out");
    }
    const play = await point(page, "node PlayButton");
    assert.ok(play.y > canvas.top && play.y < canvas.bottom && play.x > canvas.left && play.x < canvas.right,
              "PLAY is on the game's screen");
    await page.touchscreen.tap(play.x, play.y);
    const match = await waitForState(page, hasPanel("HudPanel"), "the match after a tap on PLAY");
    const before = match.deck[0].length;
    const pig = await point(page, "pig 0 0");
    await page.touchscreen.tap(pig.x, pig.y);
    const launched = await waitForState(
      page, (s) => s.pigs.some((p) => p.state === "Jumping" || p.state === "OnBelt"), "a launched pig");
    assert.equal(launched.pigs.filter((p) => p.state !== "Deck").length, 1, "one tap launches one pig");
    assert.equal(launched.deck[0].length, before - 1, "the front pig of column 0 left the deck");
    await shot(page, "phone-match");
    assert.deepEqual(errorsIn(page), []);
    await page.close();
  },

  async sideways(browser, site) {
    const { page } = await openPage(browser, { shape: SHAPES.phoneSideways });
    await page.goto(site.url + "?samples=1");
    await waitForState(page, hasPanel("MainMenuPanel"), "the main menu");
    assert.ok(await visible(page, "#rotate"), "the card asks to turn the phone");
    assert.ok(!(await visible(page, "#stage")), "the game is not shown sideways");
    await shot(page, "phone-sideways");
    await page.setViewport({ ...SHAPES.phone, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    await pause(300);
    assert.ok(!(await visible(page, "#rotate")), "upright, the card goes");
    assert.ok(await visible(page, "#stage"), "upright, the game shows");
    await page.close();
  },

  async editor(browser, site) {
    const { context, page } = await openPage(browser);
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-downloads-"));
    const cdp = await browser.target().createCDPSession();
    await cdp.send("Browser.setDownloadBehavior",
                   { behavior: "allow", downloadPath: downloads, browserContextId: context.id, eventsEnabled: true });
    await page.goto(site.url + "?editor&samples=1");
    await waitForState(page, (s) => s.scene === "Editor", "the editor");
    await pause(1000);
    await shot(page, "editor");
    // The script's `state` writes atomically, as the editor's save does: the same path to IndexedDB.
    const file = "/user/Quorvel/Resources/Levels/Snapshot.json";
    await page.evaluate(() => Module.FS.mkdirTree("/user/Quorvel/Resources/Levels"));
    await runScript(page, "state " + file);
    await waitForStorage(page);
    const written = await page.evaluate((f) => window.quorvel.readFile(f), file);
    assert.equal(JSON.parse(written).scene, "Editor");
    await page.waitForSelector("#download:not([hidden])");
    await page.click("#download");
    const saved = path.join(downloads, "Snapshot.json");
    for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await pause(100);
    assert.equal(fs.readFileSync(saved, "utf8"), written, "the download holds the saved file");

    // The download button belongs to the editor: gone once the game shows.
    await runScript(page, "frames 30\nclick HomeButton\nframes 2");
    await waitForState(page, (s) => s.scene === "Game" && hasPanel("MainMenuPanel")(s), "the game's menu");
    assert.ok(!(await visible(page, "#download")), "no download button over the game");

    await page.goto(site.url + "?editor&samples=1");
    await waitForState(page, (s) => s.scene === "Editor", "the editor on a later visit");
    assert.equal(await page.evaluate((f) => window.quorvel.readFile(f), file), written, "the file is kept");

    // The clipboard: a copy in a text field reaches the system's, and a paste into the page comes
    // back through the program's.
    await context.overridePermissions(site.url, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    await runScript(page, "click ColorizeTabButton\nframes 2\ntype PicturePathField copied-from-quorvel\nframes 2");
    const field = await point(page, "node PicturePathField");
    await page.mouse.click(field.x, field.y);
    await pause(300);
    await chord(page, "a");
    await chord(page, "c");
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "copied-from-quorvel",
                 "the copy is on the system clipboard");
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData("text/plain", "pasted-into-quorvel");
      document.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data }));
    });
    await chord(page, "a");
    await chord(page, "v");
    // OPEN tries the pasted path: no such picture, and its message names it.
    await runScript(page, "frames 2\nclick LoadPictureButton\nframes 2");
    const opened = await page.evaluate(() => window.quorvel.state());
    assert.match(String(opened.message), /pasted-into-quorvel/, "the paste reached the field");
    // The snapshot is no level: the game's catalogue says so when it shows.
    assert.deepEqual(errorsIn(page).filter((line) => !line.includes("pasted-into-quorvel") &&
                                                     !line.includes("Failed to parse JSON from Snapshot")), []);
    fs.rmSync(downloads, { recursive: true, force: true });
    await context.close();
  },

  async keyboard(browser, site) {
    const { page } = await openPage(browser, { shape: SHAPES.phone });
    await page.goto(site.url + "?editor&samples=1");
    await waitForState(page, (s) => s.scene === "Editor", "the editor");
    await runScript(page, "click ColorizeTabButton\nframes 2\ntype PicturePathField x\nframes 2");
    assert.notEqual(await page.evaluate(() => document.activeElement && document.activeElement.id), "keyboard",
                    "no keyboard while no field is edited");
    // A phone opens its keyboard only for a focus given inside the tap's own event: note the event
    // under way (set before, cleared after every handler of the page) at each focus of the input.
    await page.evaluate(() => {
      window.focusedDuring = [];
      let current = null;
      for (const type of ["touchstart", "touchend", "pointerdown", "pointerup", "mousedown", "mouseup", "click"]) {
        window.addEventListener(type, () => { current = type; }, { capture: true });
        window.addEventListener(type, () => { current = null; });
      }
      document.getElementById("keyboard").addEventListener("focus", () => { window.focusedDuring.push(current || "a frame"); });
    });
    const field = await point(page, "node PicturePathField");
    await page.touchscreen.tap(field.x, field.y);
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === "keyboard" &&
                                     window.focusedDuring.length > 0, { timeout: 10000 });
    const focusedDuring = await page.evaluate(() => window.focusedDuring);
    assert.ok(focusedDuring.includes("touchend"), `the keyboard input is focused inside the tap's touchend (${focusedDuring})`);
    const focused = await page.evaluate(() => {
      const e = document.activeElement;
      return { tag: e.tagName, editable: !e.readOnly && !e.disabled };
    });
    assert.deepEqual(focused, { tag: "INPUT", editable: true }, "an editable element has the focus");
    // Typed on the keyboard, then one backspace as a phone's keyboard sends it (an edit of the
    // input, not a key).
    await page.keyboard.type("typed-on-phone");
    await pause(300);
    await page.evaluate(() => {
      const input = document.getElementById("keyboard");
      input.value = "";
      input.dispatchEvent(new InputEvent("input", { inputType: "deleteContentBackward" }));
    });
    await pause(300);
    await shot(page, "phone-keyboard");
    await runScript(page, "frames 2\nclick LoadPictureButton\nframes 2");
    const opened = await page.evaluate(() => window.quorvel.state());
    assert.match(String(opened.message), /xtyped-on-phon(?!e)/, `the typing and the backspace reached the field: ${opened.message}`);
    await page.close();
  },

  async "two-tabs"(browser, site) {
    // The user's folder of one browser, two pages: the game in one, the editor in the other.
    // A page in the background gets no animation frames: the page at work is brought to the front.
    const { context, page: game } = await openPage(browser);
    await game.goto(site.url + "?samples=1");
    await waitForState(game, atMenu, "the game's menu");
    const { page: editor } = await openPage(browser, { context });
    await editor.goto(site.url + "?editor&samples=1");
    await waitForState(editor, (s) => s.scene === "Editor", "the editor");

    // A level file written as the editor's save writes it (the same hook after the write).
    const file = "/user/Quorvel/Resources/Levels/FromTheOtherTab.json";
    const level = await editor.evaluate((f) => {
      const text = Module.FS.readFile("/assets/Quorvel/Resources/Levels/Level1.json", { encoding: "utf8" });
      Module.FS.mkdirTree("/user/Quorvel/Resources/Levels");
      Module.FS.writeFile(f, text);
      Module.quorvelPersist(f);
      return text;
    }, file);
    await waitForStorage(editor);
    // Progress in the game's page after the editor saved: Level4 started.
    await game.bringToFront();
    await runScript(game, "click LevelButton4\nframes 5");
    await waitForState(game, (s) => s.level.name === "Level4" && hasPanel("HudPanel")(s), "Level4 in play");
    await waitForStorage(game);
    // Each page saves once more as it is hidden, in turn, the editor's page (which never saw the
    // progress) last.
    for (const page of [game, editor]) {
      await page.bringToFront();
      await page.evaluate(() => window.quorvel.save());
      await waitForStorage(page);
    }
    await game.close();
    await editor.close();

    const { page: later } = await openPage(browser, { context });
    await later.goto(site.url + "?samples=1");
    const menu = await waitForState(later, atMenu, "the menu of a later visit");
    assert.equal(menu.level.name, "Level4", "the progress of the game's page is kept");
    assert.equal(menu.progress.furthest, "Level4", "the furthest level is kept");
    assert.equal(await later.evaluate((f) => window.quorvel.readFile(f), file), level,
                 "the level the editor's page saved is kept");
    assert.deepEqual(errorsIn(later), []);
    await context.close();
  },

  async "no-storage"(browser, site) {
    const { page } = await openPage(browser);
    await page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = function () {
        throw new DOMException("The user denied permission to access the database.", "SecurityError");
      };
    });
    await page.goto(site.url + "?samples=1");
    await waitForState(page, atMenu, "the main menu without IndexedDB");
    assert.ok(await visible(page, "#notice"), "the page says progress will not be kept");
    assert.match(await page.$eval("#notice", (e) => e.textContent), /will not be kept/);
    assert.equal((await page.evaluate(() => window.quorvel.storage())).unavailable, true);
    await shot(page, "no-storage");
    // Playing on writes nothing and fails nothing.
    await runScript(page, "click PlayButton\nframes 5");
    await waitForState(page, hasPanel("HudPanel"), "the match without IndexedDB");
    assert.deepEqual(errorsIn(page), []);
    await page.close();
  },

  async "bad-address"(browser, site) {
    const { page } = await openPage(browser);
    for (const query of ["?seed=abc", "?seed=-1", "?dt=0", "?dt=abc", "?editor&seed=1e99", "?script=index.html"]) {
      await page.goto(site.url + query + "&samples=1");
      const scene = query.includes("editor") ? "Editor" : "Game";
      await waitForState(page, (s) => s.scene === scene, `the ${scene} with ${query}`);
      const warned = warningsIn(page).filter((line) => /left out/.test(line));
      assert.equal(warned.length, 1, `one warning for ${query}: ${JSON.stringify(warned)}`);
      page.lines.length = 0;
    }
    await page.close();
  },

  async graphics(browser, site) {
    // The page makes one WebGL context, the program's, and asks that one whether it is drawn in
    // software, enabling no extension but the one that tells; the audio waits until the first frame
    // is on the page; each file is fetched once (the page's preloads are the script's requests);
    // ?trace writes the start's phases.
    const cases = [["", 1], ["?samples=4", 4], ["?samples=2&trace", 2]];
    for (const [query, samples] of cases) {
      const { context, page } = await openPage(browser);
      const fetched = {};
      page.on("request", (request) => {
        const name = new URL(request.url()).pathname.split("/").pop();
        fetched[name] = (fetched[name] || 0) + 1;
      });
      await page.evaluateOnNewDocument(() => {
        window.madeContexts = 0;
        window.audioMadeAt = null;
        window.enabledExtensions = [];
        const getExtension = WebGL2RenderingContext.prototype.getExtension;
        WebGL2RenderingContext.prototype.getExtension = function (name) {
          window.enabledExtensions.push(name);
          return getExtension.call(this, name);
        };
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          if (kind === "webgl2" && !this.quorvelCounted) {
            this.quorvelCounted = true;
            window.madeContexts++;
          }
          return getContext.call(this, kind, ...rest);
        };
        const Audio = window.AudioContext;
        window.AudioContext = function (...args) {
          if (window.audioMadeAt === null) window.audioMadeAt = performance.now();
          return new Audio(...args);
        };
      });
      await page.goto(site.url + query);
      await waitForState(page, atMenu, `the main menu with "${query}"`);
      await page.waitForFunction(() => window.audioMadeAt !== null, { timeout: 30000 });
      const seen = await page.evaluate(() => ({ timing: window.quorvel.timing(), contexts: window.madeContexts,
                                                audioAt: window.audioMadeAt, extensions: window.enabledExtensions }));
      assert.equal(seen.contexts, 1, `one WebGL context with "${query}"`);
      assert.deepEqual(seen.extensions, ["WEBGL_debug_renderer_info"], `the extensions enabled with "${query}"`);
      for (const name of ["quorvel.js", "quorvel.wasm", "quorvel.data"])
        assert.equal(fetched[name], 1, `${name} fetched once with "${query}": ${JSON.stringify(fetched)}`);
      const phases = page.lines.filter((line) => /^start: [0-9.]+ ms /.test(line));
      if (query.includes("trace")) assert.match(phases.at(-1) || "", / first frame shown /, `the start's phases: ${phases}`);
      else assert.deepEqual(phases, [], `no start's phases without ?trace`);
      assert.equal(seen.timing.softwareGraphics, true, "SwiftShader is told apart from a GPU");
      assert.equal(seen.timing.samples, samples, `the scene's samples with "${query}"`);
      assert.ok(seen.audioAt > seen.timing.firstFrameMs, "the audio opens after the first frame");
      assert.deepEqual(errorsIn(page), []);
      await context.close();
    }
  },

  async failures(browser, site) {
    const loadingText = (page) => page.$eval("#loading", (e) => (e.hidden ? "" : e.textContent.trim()));
    const tries = [
      ["no WebGL 2", /No WebGL 2/, (page) => page.evaluateOnNewDocument(() => { delete window.WebGL2RenderingContext; })],
      ["a failed download", /could not be loaded/, async (page) => {
        await page.setRequestInterception(true);
        page.on("request", (request) => (request.url().endsWith("quorvel.wasm") ? request.abort() : request.continue()));
      }],
      ["a failed start", /could not start: No OpenGL 3.3 context/, (page) => page.evaluateOnNewDocument(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
        };
      })],
      // The download's list of files names the fonts otherwise: the page has no font of its own.
      ["a download without its fonts", /could not start: The UI layer cannot be set up/, async (page) => {
        const script = fs.readFileSync(path.join(siteDir, "quorvel.js"), "utf8").replaceAll("Fonts/DejaVu", "Fonts/Gone");
        await page.setRequestInterception(true);
        page.on("request", (request) => (request.url().endsWith("quorvel.js")
          ? request.respond({ status: 200, contentType: "text/javascript", body: script })
          : request.continue()));
      }],
    ];
    for (const [what, message, arrange] of tries) {
      const { context, page } = await openPage(browser);
      await arrange(page);
      await page.goto(site.url + "?samples=1");
      await page.waitForFunction(() => document.getElementById("loading").className === "failed", { timeout: 30000 })
        .catch(() => {});
      assert.match(await loadingText(page), message, `${what} is shown on the page: ${page.lines.join(" | ")}`);
      if (what === "a download without its fonts")
        assert.ok(page.lines.includes("error: The page's fonts are missing from its download"), "the missing fonts are named");
      await shot(page, "failure-" + what.replace(/ /g, "-"));
      await context.close();
    }
  },

  async install(browser, site) {
    // Chromium installs nothing from a private context: this case has the browser's own.
    const { page } = await openPage(browser, { context: browser.defaultBrowserContext() });
    const failed = [];
    page.on("response", (response) => {
      if (response.status() >= 400) failed.push(response.status() + " " + response.url());
    });
    await page.goto(site.url + "?samples=1");
    await waitForState(page, atMenu, "the main menu");
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, [], "the manifest reads without errors");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, [], "Chromium finds the page installable");
    assert.deepEqual(failed, [], "every file the page asks for is there (the favicon too)");

    await page.setOfflineMode(true);
    await page.reload();
    await waitForState(page, atMenu, "the main menu offline");
    await shot(page, "offline");
    await page.setOfflineMode(false);

    // A newer build: cached beside the running one, then offered.
    site.transforms["/sw.js"] = (body) => Buffer.concat([body, Buffer.from("\n// a newer build\n")]);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForSelector("#update:not([hidden])", { timeout: 60000 });
    await shot(page, "update-ready");
    await Promise.all([page.waitForNavigation({ timeout: 60000 }), page.click("#update")]);
    await waitForState(page, atMenu, "the main menu of the newer build");
    delete site.transforms["/sw.js"];
    await page.close();
  },
};

const site = await serve(siteDir);
const browser = await launch();
let failed = 0;
let passed = 0;
try {
  for (const [name, run] of Object.entries(cases)) {
    if (only && name !== only) continue;
    const start = Date.now();
    try {
      await run(browser, site);
      passed++;
      console.log(`ok ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (error) {
      failed++;
      console.log(`FAIL ${name}: ${error.stack || error}`);
    }
  }
} finally {
  await browser.close();
  await site.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
