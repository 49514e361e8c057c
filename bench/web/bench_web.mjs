// The web build's figures (make web-bench): download sizes of the page's files, raw and by GNU gzip -9
// (the four the page loads first, then everything the service worker keeps); then, in headless
// Chromium (WebGL 2 on SwiftShader, so the figures are the CPU's) in a 540 x 960 window and on a
// 390 x 844 phone at pixel ratio 3, the time from the start of loading to the first frame, the
// frames per second while pigs ride the belt and the wasm heap, on the shipped Level1 and on a
// generated 40 x 40 stress level (bench/bench_render.cpp's: four quadrant colors, 10 columns of 16
// pigs), each with the page's default multisampling and with one sample. Before that table, the
// first frame of a player's first visit, cold, as its own figure: each run in a browser of its own
// (nothing of the page in its HTTP cache, compiled wasm or the GPU process's compiled shaders),
// with the start's phases (the page's ?trace) beside those of a second, warm visit. The table's
// rows are all warm visits.
// Usage: node bench/web/bench_web.mjs SITE_DIR [SITE_DIR...]   (puppeteer-core from tests/web/node_modules)
// With several sites (builds to compare), each measurement runs on each site in turn.
// QUORVEL_WEB_BENCH_QUICK=1 measures Level1 with the page's own multisampling only.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { SHAPES, launch, openPage, serve, waitForState } from "../../tests/web/site.mjs";


const siteDirs = process.argv.slice(2);
if (siteDirs.length === 0) {
  console.error("usage: node bench_web.mjs SITE_DIR [SITE_DIR...]");
  process.exit(2);
}

// ---- download sizes ----
// GNU gzip -9 (the figure the download is held to); zlib's level 9, a percent or so larger, where
// gzip is missing.
function gzipSize(file, bytes) {
  try {
    return execFileSync("gzip", ["-9", "-c", "-n", file], { maxBuffer: 64 << 20 }).length;
  } catch (error) {
    return zlib.gzipSync(bytes, { level: 9 }).length;
  }
}
const FIRST = ["index.html", "quorvel.js", "quorvel.wasm", "quorvel.data"];
const KEPT = ["manifest.webmanifest", "sw.js", "favicon.png", "apple-touch-icon.png", "icon-192.png", "icon-512.png"];
for (const siteDir of siteDirs) {
  console.log(`\n${siteDir}\nfile                  raw bytes   gzip -9 bytes`);
  let rawTotal = 0;
  let gzipTotal = 0;
  for (const name of [...FIRST, ...KEPT]) {
    const file = path.join(siteDir, name);
    if (!fs.existsSync(file)) continue;
    const bytes = fs.readFileSync(file);
    const gzipped = gzipSize(file, bytes);
    rawTotal += bytes.length;
    gzipTotal += gzipped;
    console.log(`${name.padEnd(20)} ${String(bytes.length).padStart(10)}   ${String(gzipped).padStart(13)}`);
    if (name === FIRST[FIRST.length - 1])
      console.log(`${"first load".padEnd(20)} ${String(rawTotal).padStart(10)}   ${String(gzipTotal).padStart(13)}`);
  }
  console.log(`${"everything kept".padEnd(20)} ${String(rawTotal).padStart(10)}   ${String(gzipTotal).padStart(13)}`);
}

// ---- the stress level ----
function stressLevelJson() {
  const side = 40;
  const blocks = [];
  for (let y = 0; y < side; ++y)
    for (let x = 0; x < side; ++x)
      blocks.push({ x, y, color: String(1 + (x >= side / 2 ? 1 : 0) + (y >= side / 2 ? 2 : 0)) });
  const pigs = [];
  for (let c = 0; c < 10; ++c) for (let r = 0; r < 16; ++r) pigs.push({ slot: c, color: String(1 + ((c + r) % 4)), ammo: 10 });
  return JSON.stringify({
    level: {
      levelName: "Stress", gridWidth: 40, gridHeight: 40,
      palette: ["#FF66B3FF", "#3399FFFF", "#66DD66FF", "#FFEB04FF"], blocks, pigs,
      maxTraces: 6, gridSize: 0.6, blockScale: 1.0, slotSpacing: 1.4, beltCornerRadius: 1.5,
      trayStackSpacing: 0.15, deckColSpacing: 1.4, deckRowSpacing: 1.1, holdingCount: 7, holdingSpacing: 1.4,
    },
  });
}

// Plays: PLAY, then one front pig of each of `columns` columns a third of a second apart.
function launchScript(columns) {
  const lines = ["frames 1", "click PlayButton", "wait 0.5"];
  for (let c = 0; c < columns; ++c) lines.push(`tap-pig ${c} 0`, "wait 0.33");
  return lines.join("\n");
}

async function measure(browser, site, { stress, samples, shape }) {
  const { context, page } = await openPage(browser, { shape });
  const query = `?seed=7${samples ? `&samples=${samples}` : ""}`;
  if (stress) {
    // A user level of the same name replaces the packaged Level1 in the catalogue.
    await page.goto(site.url + query);
    await waitForState(page, () => true, "the first visit");
    await page.evaluate((text) => {
      Module.FS.mkdirTree("/user/Quorvel/Resources/Levels");
      Module.FS.writeFile("/user/Quorvel/Resources/Levels/Level1.json", text);
      Module.quorvelPersist("/user/Quorvel/Resources/Levels/Level1.json");
    }, stressLevelJson());
    await page.waitForFunction(() => window.quorvel.storage().idle && window.quorvel.storage().saves > 0);
  }
  await page.goto(site.url + query);
  await waitForState(page, (s) => Array.isArray(s.panels) && s.panels.includes("MainMenuPanel"), "the main menu", 120000);
  const { firstFrameMs } = await page.evaluate(() => window.quorvel.timing());
  const columns = stress ? 10 : 2;
  await page.evaluate((t) => window.quorvel.runScript(t), launchScript(columns));
  await page.waitForFunction(() => window.quorvel.scriptStatus() !== "running", { timeout: 240000, polling: 200 });
  const status = await page.evaluate(() => window.quorvel.scriptStatus());
  await new Promise((resolve) => setTimeout(resolve, 5000));
  const { fps } = await page.evaluate(() => window.quorvel.timing(5));
  const state = await page.evaluate(() => window.quorvel.state());
  const heapMb = await page.evaluate(() => Module.HEAP8.length / (1024 * 1024));
  await context.close();
  return { firstFrameMs, fps, status, heapMb, level: state.level && state.level.name, blocks: state.activeBlocks,
           riding: state.pigs ? state.pigs.filter((p) => p.state !== "Deck").length : 0 };
}

// ---- the first visit, cold ----
// A player's browser is running already: before the visit, a blank page of the new browser makes a
// WebGL 2 context of its own and waits for it, so that the GPU process has finished starting (a
// headless Chromium starts it lazily; a page that asks for WebGL while it still starts waits for it,
// a couple of hundred milliseconds that are the browser's own start). The figure "just launched"
// leaves that out, as the table's first row did when it was the run's first page.
const COLD_RUNS = 3;

async function settleGpu(browser) {
  const { context, page } = await openPage(browser);
  await page.evaluate(() => Boolean(document.createElement("canvas").getContext("webgl2")));
  await context.close();
}

// The first frame and the start's phases of one visit: [name, milliseconds]; the first phase is the
// page's part before the program's own start (download, wasm compile, the runtime's start).
async function tracedVisit(browser, site, shape) {
  const { context, page } = await openPage(browser, { shape });
  await page.goto(site.url + "?seed=7&trace");
  await waitForState(page, (s) => Array.isArray(s.panels) && s.panels.includes("MainMenuPanel"), "the main menu", 120000);
  const { firstFrameMs } = await page.evaluate(() => window.quorvel.timing());
  await context.close();
  const phases = [];
  let programMs = 0;
  for (const line of page.lines) {
    const m = /^start: ([0-9.]+) ms (.*) \(\+([0-9.]+)\)$/.exec(line);
    if (!m) continue;
    programMs = Number(m[1]);
    phases.push([m[2], Number(m[3])]);
  }
  phases.unshift(["page: download, wasm compile, runtime start", firstFrameMs - programMs]);
  return { firstFrameMs, phases };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Runs alternate between the sites, so that a machine's changing load falls on each alike.
async function coldFirstFrames(sites, shape) {
  const results = sites.map(() => ({ cold: [], warm: [], launched: [] }));
  for (let run = 0; run < COLD_RUNS; ++run)
    for (const [i, site] of sites.entries()) {
      let browser = await launch();
      try {
        results[i].launched.push(await tracedVisit(browser, site, shape));
      } finally {
        await browser.close();
      }
      browser = await launch();
      try {
        await settleGpu(browser);
        results[i].cold.push(await tracedVisit(browser, site, shape));
        results[i].warm.push(await tracedVisit(browser, site, shape));
      } finally {
        await browser.close();
      }
    }
  return results;
}

const quick = process.env.QUORVEL_WEB_BENCH_QUICK === "1";
const sites = [];
for (const siteDir of siteDirs) sites.push(await serve(siteDir));
const shapeName = "540x960x1";
for (const [i, { cold, warm, launched }] of (await coldFirstFrames(sites, SHAPES.window)).entries()) {
  const figures = (visits) => visits.map((v) => v.firstFrameMs.toFixed(0)).join(" ");
  const line = (name, visits) =>
    console.log(`${name.padEnd(52)} ${median(visits.map((v) => v.firstFrameMs)).toFixed(0).padStart(6)} ms  (${figures(visits)})`);
  console.log(`\nsite ${i + 1}, ${shapeName}, Level1's menu: first frame, median of ${COLD_RUNS}, each run in a browser of its own`);
  line("cold first frame (first visit, browser running)", cold);
  line("warm first frame (second visit, same browser)", warm);
  line("cold, browser just launched (GPU process starting)", launched);
  console.log(`${"phase (medians of the runs)".padEnd(52)} ${"cold ms".padStart(9)} ${"warm ms".padStart(9)}`);
  for (const [p, [name]] of cold[0].phases.entries()) {
    const at = (visits) => median(visits.map((v) => (v.phases[p] && v.phases[p][0] === name ? v.phases[p][1] : NaN)));
    console.log(`${name.padEnd(52)} ${at(cold).toFixed(1).padStart(9)} ${at(warm).toFixed(1).padStart(9)}`);
  }
}

const browser = await launch();
try {
  // The browser's own start and the first compile of everything are the cold figure's (above):
  // the table measures visits after a first one.
  for (const site of sites) await tracedVisit(browser, site, SHAPES.window);
  console.log("\nsite  shape         scene          samples  first frame ms  frames/s  heap MB  (level, blocks, pigs launched, script)");
  for (const [shapeName, shape] of [["540x960x1", SHAPES.window], ["390x844x3", SHAPES.phone]])
    for (const stress of quick ? [false] : [false, true])
      for (const samples of quick ? [0] : [0, 1])
        for (const [i, site] of sites.entries()) {
          const r = await measure(browser, site, { stress, samples, shape });
          console.log(`${String(i + 1).padEnd(5)} ${shapeName.padEnd(13)} ${(stress ? "stress 40x40" : "Level1").padEnd(14)} ` +
                      `${(samples ? String(samples) : "page").padStart(7)}  ` +
                      `${r.firstFrameMs.toFixed(0).padStart(14)}  ${r.fps.toFixed(1).padStart(8)}  ${r.heapMb.toFixed(0).padStart(7)}  ` +
                      `(${r.level}, ${r.blocks}, ${r.riding}, ${r.status})`);
        }
} finally {
  await browser.close();
  for (const site of sites) await site.close();
}
