// Shared by the browser test and the web benchmark: serves build/web/ (and a folder of scripts) on
// 127.0.0.1, and launches the system's headless Chromium with WebGL 2 through SwiftShader.

import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import puppeteer from "puppeteer-core";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".txt": "text/plain; charset=utf-8",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

/// Serves `root` at / and every [prefix, folder] of `extra` at /prefix/; resolves to {url, close,
/// transforms}: transforms["/sw.js"] = (body) => body changes what that path serves from then on
/// (a new build, for the update case). Only files inside those folders are served.
export function serve(root, extra = {}) {
  const transforms = {};
  const mounts = [["/", path.resolve(root)]];
  for (const [prefix, folder] of Object.entries(extra)) mounts.unshift([`/${prefix}/`, path.resolve(folder)]);
  const server = http.createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const [prefix, folder] = mounts.find(([p]) => pathname.startsWith(p));
    let file = path.resolve(folder, "." + pathname.slice(prefix.length - 1));
    if (file !== folder && !file.startsWith(folder + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-store",
      });
      response.end(transforms[pathname] ? transforms[pathname](body) : body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        transforms,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

/// The system's Chromium (Debian's package), or null.
export function findChromium() {
  for (const candidate of [process.env.CHROMIUM, "/usr/lib/chromium/chromium", "/usr/bin/chromium"])
    if (candidate && fs.existsSync(candidate)) return candidate;
  return null;
}

/// Headless Chromium with WebGL 2 on SwiftShader; without its sandbox only when running as root
/// (the sandbox cannot start as root).
export function launch() {
  const args = [
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--ignore-gpu-blocklist",
    "--autoplay-policy=no-user-gesture-required",
    "--no-first-run",
    "--no-default-browser-check",
  ];
  if (typeof process.getuid === "function" && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, protocolTimeout: 240000 });
}

/// The phone and window shapes the tests and the benchmark use: CSS pixels and pixel ratio.
export const SHAPES = {
  window: { width: 540, height: 960, ratio: 1 },
  phone: { width: 390, height: 844, ratio: 3, touch: true },
  narrowPhone: { width: 360, height: 800, ratio: 3, touch: true },
  phoneSideways: { width: 844, height: 390, ratio: 3, touch: true },
};

/// A fresh page (its own storage) of `shape` (540 x 960 CSS pixels by default; `touch` a phone's
/// touch screen); its console lines are kept in `page.lines`. With `context`, a further page of
/// that context (the same storage: a second tab).
export async function openPage(browser, { touch = false, shape = SHAPES.window, context = null } = {}) {
  if (!context) context = await browser.createBrowserContext();
  const page = await context.newPage();
  const mobile = touch || Boolean(shape.touch);
  await page.setViewport({ width: shape.width, height: shape.height, deviceScaleFactor: shape.ratio || 1,
                           hasTouch: mobile, isMobile: mobile });
  page.lines = [];
  page.on("console", (message) => page.lines.push(message.text()));
  page.on("pageerror", (error) => page.lines.push("pageerror: " + error.message));
  return { context, page };
}

/// Waits until `test(state)` holds for the page's state snapshot; throws with the last snapshot.
/// The card a person's first visit opens over the menu (how to play) is closed first, as a person
/// would.
export async function waitForState(page, test, what, timeoutMs = 120000) {
  const start = Date.now();
  let state = null;
  for (;;) {
    state = await page.evaluate(() => (window.quorvel && window.quorvel.running() ? window.quorvel.state() : null));
    if (state && state.buttons && state.buttons.HowToPlayCloseButton) {
      await page.evaluate(() => {
        if (window.quorvel.scriptStatus() !== "running") window.quorvel.runScript("click HowToPlayCloseButton\nframes 2");
      });
    } else if (state && test(state)) {
      return state;
    }
    if (Date.now() - start > timeoutMs)
      throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(state).slice(0, 600)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
