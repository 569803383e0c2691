#!/usr/bin/env node
// Renders every non-empty line of standard input with KaTeX, strictly (an
// error, or LaTeX that KaTeX accepts only as its own extension, fails the
// line), and lists the lines that fail with KaTeX's reason.
//
//   node katex_check.js [KATEX_JS] < lines
//
// KaTeX is taken from KATEX_JS, else from Debian's libjs-katex, else from
// an npm install. Exit status: 0 every line rendered, 1 some did not, 77
// no KaTeX found.
'use strict';

const fs = require('fs');

const kDebianFiles = [
  '/usr/share/javascript/katex/katex.min.js',
  '/usr/share/javascript/katex/katex.js',
];
const kListed = 20;  // failures shown in full; the rest are only counted

function loadKatex(given) {
  const files = given ? [given] : kDebianFiles;
  for (const file of files) {
    if (fs.existsSync(file)) return require(file);
  }
  if (given) return null;
  try {
    return require('katex');
  } catch {
    return null;
  }
}

function main() {
  const katex = loadKatex(process.argv[2]);
  if (!katex) {
    console.error('katex_check: KaTeX not found (Debian: libjs-katex)');
    return 77;
  }
  const lines = fs.readFileSync(0, 'utf8').split('\n');
  let rendered = 0;
  const failures = [];
  lines.forEach((line, index) => {
    if (line.trim() === '') return;
    try {
      katex.renderToString(line, {throwOnError: true, strict: 'error'});
      ++rendered;
    } catch (error) {
      failures.push({number: index + 1, line, reason: error.message});
    }
  });
  for (const failure of failures.slice(0, kListed)) {
    console.log(`line ${failure.number}: ${failure.line}\n  ${failure.reason}`);
  }
  console.log(`katex ${katex.version}: ${rendered + failures.length} lines, ` +
              `${failures.length} not rendered`);
  return failures.length === 0 ? 0 : 1;
}

process.exitCode = main();
