// The web build in headless Chromium at 540 x 960 (run by tests/e2e/web_browser_test.sh):
//   mouse:  the main menu shows; a mouse click on PLAY starts Level1, its committed winning script
//           (tests/e2e/levels/level1.txt, after its own press of PLAY) wins it, CONTINUE starts
//           Level2; after a reload the game opens on Level2: the progress was kept in IndexedDB;
//   touch:  on a touch screen, a tap on PLAY starts the level and a tap on the front deck pig
//           launches that one pig (touches make no second press through emulated mouse events);
//   editor: ?editor opens the level editor; a file written into the user's levels folder is
//           offered as a download, and is still there after a reload; a copy in a text field
//           reaches the system clipboard, and a paste into the page reaches the field.
// Usage: node browser_test.mjs SITE_DIR LEVEL_SCRIPTS_DIR [SHOTS_DIR]

import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launch, openPage, serve, waitForState } from "./site.mjs";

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
  const pause = () => new Promise((resolve) => setTimeout(resolve, 250));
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
const cases = {
  async mouse(browser, site) {
    const { page } = await openPage(browser);
    await page.goto(site.url + REPLAY);
    await waitForState(page, (s) => hasPanel("MainMenuPanel")(s) && s.level && s.level.name === "Level1",
                       "the main menu on Level1");
    await shot(page, "main-menu");
    const play = await point(page, "node PlayButton");
    await page.mouse.click(play.x, play.y);
    await waitForState(page, hasPanel("HudPanel"), "the match after a click on PLAY");

    const lines = fs.readFileSync(path.join(scriptsDir, "level1.txt"), "utf8").split("\n");
    const pressPlay = lines.findIndex((line) => line.trim() === "click PlayButton");
    assert.ok(pressPlay >= 0, "level1.txt presses PLAY itself");
    assert.ok(await page.evaluate((t) => window.quorvel.runScript(t), lines.slice(pressPlay + 1).join("\n")),
              "the winning script loads");
    await new Promise((resolve) => setTimeout(resolve, 4000));
    await shot(page, "level-in-play");
    await waitForScript(page, 240000);
    const won = await page.evaluate(() => window.quorvel.state());
    assert.equal(won.level.name, "Level1");
    assert.equal(won.isGameOver, true, "the match is over");
    assert.equal(won.activeBlocks, 0, "no block is left");
    assert.ok(won.panels.includes("LevelClearedPanel"), "the level cleared panel shows");
    await shot(page, "level-cleared");

    const next = await point(page, "node ContinueButton");
    await page.mouse.click(next.x, next.y);
    await waitForState(page, (s) => s.level && s.level.name === "Level2" && !s.isGameOver, "Level2 after CONTINUE");
    await waitForStorage(page);

    await page.reload();
    const back = await waitForState(page, hasPanel("MainMenuPanel"), "the main menu after a reload");
    assert.equal(back.level.name, "Level2", "the progress is kept across visits");
    assert.deepEqual(errorsIn(page), []);
    await page.close();
  },

  async touch(browser, site) {
    const { page } = await openPage(browser, { touch: true });
    await page.goto(site.url + "?samples=1");
    await waitForState(page, hasPanel("MainMenuPanel"), "the main menu");
    const play = await point(page, "node PlayButton");
    await page.touchscreen.tap(play.x, play.y);
    const match = await waitForState(page, hasPanel("HudPanel"), "the match after a tap on PLAY");
    const before = match.deck[0].length;
    const pig = await point(page, "pig 0 0");
    await page.touchscreen.tap(pig.x, pig.y);
    const launched = await waitForState(
      page, (s) => s.pigs.some((p) => p.state === "Jumping" || p.state === "OnBelt"), "a launched pig");
    assert.equal(launched.pigs.filter((p) => p.state !== "Deck").length, 1, "one tap launches one pig");
    assert.equal(launched.deck[0].length, before - 1, "the front pig of column 0 left the deck");
    assert.deepEqual(errorsIn(page), []);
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
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await shot(page, "editor");
    // The script's `state` writes atomically, as the editor's save does: the same path to IndexedDB.
    const file = "/user/Quorvel/Resources/Levels/Snapshot.json";
    await page.evaluate(() => Module.FS.mkdirTree("/user/Quorvel/Resources/Levels"));
    assert.ok(await page.evaluate((f) => window.quorvel.runScript("state " + f), file));
    await waitForScript(page, 30000);
    await waitForStorage(page);
    const written = await page.evaluate((f) => window.quorvel.readFile(f), file);
    assert.equal(JSON.parse(written).scene, "Editor");
    await page.waitForSelector("#download:not([hidden])");
    await page.click("#download");
    const saved = path.join(downloads, "Snapshot.json");
    for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await new Promise((resolve) => setTimeout(resolve, 100));
    assert.equal(fs.readFileSync(saved, "utf8"), written, "the download holds the saved file");

    await page.reload();
    await waitForState(page, (s) => s.scene === "Editor", "the editor after a reload");
    assert.equal(await page.evaluate((f) => window.quorvel.readFile(f), file), written, "the file is kept");

    // The clipboard: a copy in a text field reaches the system's, and a paste into the page comes
    // back through the program's.
    await context.overridePermissions(site.url, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    assert.ok(await page.evaluate(() => window.quorvel.runScript(
      "click ColorizeTabButton\nframes 2\ntype PicturePathField copied-from-quorvel\nframes 2")));
    await waitForScript(page, 30000);
    const field = await point(page, "node PicturePathField");
    await page.mouse.click(field.x, field.y);
    await new Promise((resolve) => setTimeout(resolve, 300));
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
    assert.ok(await page.evaluate(() => window.quorvel.runScript("frames 2\nclick LoadPictureButton\nframes 2")));
    await waitForScript(page, 30000);
    const opened = await page.evaluate(() => window.quorvel.state());
    assert.match(String(opened.message), /pasted-into-quorvel/, "the paste reached the field");
    assert.deepEqual(errorsIn(page).filter((line) => !line.includes("pasted-into-quorvel")), []);
    fs.rmSync(downloads, { recursive: true, force: true });
    await context.close();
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
