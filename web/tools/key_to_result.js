// The time from a key to the updated page, over the corpus, in chromium:
// for each line, all but its last character is put in the input, and the
// last is typed as a key; the page tells the time from the key going down to
// the end of its update (the derivative typeset by KaTeX, its text and its
// simplified text, the check, the link), to the other formulas (the input
// and the simplified derivative, typeset once the result is painted) and
// to the whole page (the plot and the steps too, once those are painted),
// each with the layout forced. Prints the median, the 95th and 99th percentiles
// and the largest of each, in milliseconds, and the share within a frame
// of 16 ms, after the lines whose result took longer than that.
//
//   node web/tools/key_to_result.js build/web/site bench/corpus.txt
"use strict";
const fs = require("node:fs");
const { Serve, Launch, Open } = require("../tests/browser.js");

function Percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
}

async function Main() {
  const [site, corpus] = process.argv.slice(2);
  const lines = fs.readFileSync(corpus, "utf8").split("\n").filter((l) => l.length > 0);
  const served = await Serve(site);
  const browser = await Launch();
  try {
    // The corpus is in derive's own language.
    const { page } = await Open(browser, served.origin, "?f=&c=0");
    // As a learner would, who looks at the page before typing: once it has
    // made its code ready.
    await page.waitForSelector("body[data-warm]");
    const result = [];
    const formulas = [];
    const whole = [];
    for (const line of lines) {
      await page.$eval("#expression", (e, text) => { e.value = text; }, line.slice(0, -1));
      await page.focus("#expression");
      await page.keyboard.type(line.slice(-1));
      await page.waitForSelector("body:not([data-pending])");
      const times = await page.$eval("body",
        (b) => [b.dataset.keyToResultMs, b.dataset.keyToFormulasMs, b.dataset.keyToPageMs]);
      // What the page does not tell comes back as null: no time, not 0 ms.
      const [toResult, toFormulas, toPage] = times.map((t) => Number(t ?? NaN));
      result.push(toResult);
      formulas.push(toFormulas);
      whole.push(toPage);
    }
    // The lines past a frame, by name: a line that is slow every time can be
    // looked into, where one that is slow once is the machine's.
    lines.forEach((line, i) => {
      if (result[i] >= 16) console.log(`over a frame: ${result[i].toFixed(2)} ms for ${line}`);
    });
    for (const [name, measured] of [["result", result], ["the other formulas", formulas], ["the whole page", whole]]) {
      // A page from before the other formulas came apart tells no time for them.
      const times = measured.filter((t) => !Number.isNaN(t));
      if (times.length === 0) continue;
      times.sort((a, b) => a - b);
      const say = (p) => Percentile(times, p).toFixed(2);
      const withinFrame = times.filter((t) => t < 16).length;
      console.log(`key to ${name}, ${times.length} lines: median ${say(50)} ms, 95th ${say(95)} ms, ` +
        `99th ${say(99)} ms, largest ${times[times.length - 1].toFixed(2)} ms; ` +
        `${((100 * withinFrame) / times.length).toFixed(1)}% within 16 ms`);
    }
  } finally {
    await browser.close();
    served.server.close();
  }
}

Main().catch((error) => {
  console.error(error);
  process.exit(1);
});
