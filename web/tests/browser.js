// The site served on the loopback and Debian's chromium, headless, for the
// page's tests, its screenshots and its timings.
"use strict";
const http = require("node:http");
const fs = require("node:fs");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".woff2": "font/woff2", ".png": "image/png",
};

// Serves `site` on 127.0.0.1 at a port of the system's choosing.
function Serve(site) {
  const root = path.resolve(site);
  const server = http.createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const file = path.join(root, wanted === "/" ? "index.html" : wanted);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] ?? "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => resolve({ server, origin: `http://127.0.0.1:${server.address().port}` }));
  });
}

// Chromium as root needs no sandbox of its own here: the pages are ours.
function Launch() {
  return puppeteer.launch({
    executablePath: process.env.DERIVE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
  });
}

// A page of the site at `query`, once its module has loaded and the page is
// whole. Requests to
// anywhere but the site fail the page: everything must be in the folder.
async function Open(browser, origin, query = "", viewport = { width: 900, height: 1200 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const outside = [];
  const errors = [];
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (request.url().startsWith(origin) || request.url().startsWith("data:")) {
      request.continue();
    } else {
      outside.push(request.url());
      request.abort();
    }
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(origin + "/" + query);
  await page.waitForSelector("body[data-ready='true']:not([data-pending])");
  return { page, outside, errors };
}

module.exports = { Serve, Launch, Open };
