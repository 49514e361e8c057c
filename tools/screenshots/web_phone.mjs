// The browser build on a phone, for the documents: the page served from build/web/ in headless
// Chromium as a 390 x 844 phone with touch, pictured once the main menu shows.
//
// usage: node tools/screenshots/web_phone.mjs BUILD_WEB_DIR OUT.png

import { launch, serve, waitForState } from "../../tests/web/site.mjs";

const [root, out] = process.argv.slice(2);
const site = await serve(root);
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  await page.goto(site.url + "?seed=7", { waitUntil: "load" });
  await waitForState(page, (s) => s.panels && s.panels.includes("MainMenuPanel"), "the main menu");
  await new Promise((resolve) => setTimeout(resolve, 500));
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  await site.close();
}
