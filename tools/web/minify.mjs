// Shrinks the page's script after the link (Web.cmake runs it on quorvel.js, in place): emscripten
// 3.1.6 of Debian has no Closure compiler, and its own pass only strips white space, so terser
// (Debian's node-terser) compresses it and shortens its names. The page shares exactly one name
// with the script, `Module`, which keeps its name; everything else the page and the tests reach
// goes through Module's properties or window.quorvel, which are never renamed.
// Usage: NODE_PATH=/usr/share/nodejs node tools/web/minify.mjs FILE.js

import fs from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const { minify } = require("terser");

const [file] = process.argv.slice(2);
if (!file) {
  console.error("usage: node minify.mjs FILE.js");
  process.exit(2);
}
const code = fs.readFileSync(file, "utf8");
const result = await minify(code, {
  ecma: 2017,
  toplevel: true,
  compress: { passes: 2 },
  mangle: { reserved: ["Module"] },
});
fs.writeFileSync(file, result.code);
console.log(`web: ${file}: ${code.length} -> ${result.code.length} bytes`);
