// Loads the site's WebAssembly module under node, from its folder.
"use strict";
const fs = require("node:fs");
const path = require("node:path");

async function LoadSession(site) {
  const DeriveModule = require(path.join(site, "derive.js"));
  // Given the bytes: this emscripten's loader would fetch a file path.
  const module = await DeriveModule({ wasmBinary: fs.readFileSync(path.join(site, "derive.wasm")) });
  return new module.Session();
}

module.exports = { LoadSession };
