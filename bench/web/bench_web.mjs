// The web build's figures (make web-bench): download sizes of the page's files, raw and by GNU gzip -9
// (the four the page loads first, then everything the service worker keeps); then, in headless
// Chromium (WebGL 2 on SwiftShader, so the figures are the CPU's) in a 540 x 960 window and on a
// 390 x 844 phone at pixel ratio 3, the time from the start of loading to the first frame, the
// frames per second while pigs ride the belt and the wasm heap, on the shipped Level1 and on a
// generated 40 x 40 stress level (bench/bench_render.cpp's: four quadrant colors, 10 columns of 16
// pigs), each with the page's default multisampling and with one sample.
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

const quick = process.env.QUORVEL_WEB_BENCH_QUICK === "1";
const sites = [];
for (const siteDir of siteDirs) sites.push(await serve(siteDir));
const browser = await launch();
try {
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
