// Screenshots of the page, light and dark, and the top of it on a phone, for
// the README:
//
//   node web/tools/screenshots.js build/web/site doc/images
"use strict";
const path = require("node:path");
const { Serve, Launch, Open } = require("../tests/browser.js");

const QUERY = "?f=x*sin(x)&n=1&answer=x*cos(x)%2Bsin(x)";

async function Main() {
  const [site, folder] = process.argv.slice(2);
  const served = await Serve(site);
  const browser = await Launch();
  try {
    for (const [scheme, width] of [["light", 820], ["dark", 820], ["phone", 390]]) {
      const viewport = { width, height: 900, deviceScaleFactor: scheme === "phone" ? 2 : 1 };
      const { page } = await Open(browser, served.origin, QUERY, viewport);
      await page.emulateMediaFeatures([
        { name: "prefers-color-scheme", value: scheme === "dark" ? "dark" : "light" }]);
      await page.evaluate(() => window.dispatchEvent(new Event("resize")));
      // The phone's screen as it first shows; the others the whole page.
      await page.screenshot({ path: path.join(folder, `web-${scheme}.png`), fullPage: scheme !== "phone" });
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
