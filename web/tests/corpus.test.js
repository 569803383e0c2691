// The WebAssembly module answers every line as the native program does:
// over the corpus, and a few lines with faults, for each set of options the
// page uses, the same output byte for byte, the same diagnostics and the
// same exit status as `derive -b` with those options.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const { LoadSession } = require("./module.js");

const site = process.env.DERIVE_SITE;
const native = process.env.DERIVE_NATIVE;

const FORMS = [
  { options: [], form: {} },
  { options: ["-s"], form: { simplified: true } },
  { options: ["--latex"], form: { latex: true } },
  { options: ["-s", "--latex"], form: { simplified: true, latex: true } },
  { options: ["-n", "2", "-s"], form: { order: 2, simplified: true } },
  { options: ["-n", "0", "--latex"], form: { order: 0, latex: true } },
  { options: ["--steps"], form: { steps: true } },
  { options: ["-c", "-s"], form: { common: true, simplified: true } },
  { options: ["-n", "2", "--at", "0.7"], form: { order: 2, at: 0.7, atText: "0.7" } },
  { options: ["-c", "--at", "-1.5"], form: { common: true, at: -1.5, atText: "-1.5" } },
  { options: ["-c", "-n", "3", "--steps"], form: { common: true, order: 3, steps: true } },
  { options: ["-c", "-n", "0"], form: { common: true, order: 0 } },
];

function Native(options, file) {
  const run = spawnSync(native, ["-b", ...options, file], { encoding: "utf8", maxBuffer: 1 << 28 });
  assert.strictEqual(run.error, undefined, `${native} did not run`);
  return { output: run.stdout, diagnostics: run.stderr, status: run.status };
}

// What the module answers for each line, written as the program writes it.
function Module(session, form, file) {
  const lines = fs.readFileSync(file, "utf8").split("\n");
  if (lines[lines.length - 1] === "") lines.pop();
  let output = "";
  let diagnostics = "";
  let status = 0;
  lines.forEach((line, i) => {
    const answer = session.answer(line, { order: 1, ...form });
    output += answer.output;
    for (const said of answer.diagnostics) {
      const column = said.column > 0 ? `:${said.column}` : "";
      diagnostics += `derive: ${file}:${i + 1}${column}: ${said.message}\n`;
    }
    if (!answer.derived) status = 1;
  });
  return { output, diagnostics, status };
}

for (const file of [process.env.DERIVE_CORPUS, process.env.DERIVE_FAULTS]) {
  for (const { options, form } of FORMS) {
    test(`derive -b ${options.join(" ")} ${file}`, async () => {
      const session = await LoadSession(site);
      const want = Native(options, file);
      const got = Module(session, form, file);
      assert.strictEqual(got.output, want.output);
      assert.strictEqual(got.diagnostics, want.diagnostics);
      assert.strictEqual(got.status, want.status);
    });
  }
}
