// The page in a real browser: typing gives the derivative and the check its
// verdict, a fault is shown at its place, the plot draws (and leaves blank
// where f has no value), the steps open and close, the link reproduces the
// page, the keyboard alone reaches everything, and the page fits a phone.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const { Serve, Launch, Open } = require("./browser.js");

let served;
let browser;
test.before(async () => {
  served = await Serve(process.env.DERIVE_SITE);
  browser = await Launch();
});
test.after(async () => {
  await browser?.close();
  served?.server.close();
});

// Types `text` in place of what the field held, and waits for the plot and
// the steps that follow the result.
async function Type(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press("Backspace");
  await page.type(selector, text);
  await page.waitForSelector("body:not([data-pending])");
}

const Attribute = (page, selector, name) =>
  page.$eval(selector, (element, name) => element.getAttribute(name), name);

test("typing gives the derivative, plain, simplified and rendered", async () => {
  const { page, outside, errors } = await Open(browser, served.origin, "?f=");
  for (const [typed, order, derivative, simplified] of [
    ["x*sin(x)", "1", "sin(x)+x*cos(x)", "x*cos(x)+sin(x)"],
    ["2x^3", "2", "2*3*2*x", "12*x"],  // common notation, second order
    ["exp(-x^2)", "1", "(-2*x)*e^(-x^2)", "-2*x/e^(x^2)"],
    ["ln(x)/x", "1", "(x*1/x-ln(x))/x^2", "(1-ln(x))/x^2"],
  ]) {
    await page.select("#order", order);
    await Type(page, "#expression", typed);
    assert.strictEqual(await Attribute(page, "#result", "data-derivative"), derivative, typed);
    const rendered = await page.$eval("#derivative-simplified", (e) => e.querySelector(".katex") !== null);
    assert.ok(rendered, `${typed}: the simplified derivative is rendered`);
    const input = await page.$eval("#expression-rendered", (e) => e.querySelector(".katex") !== null);
    assert.ok(input, `${typed}: the input is rendered`);
    // What is copied as text.
    assert.strictEqual(await Attribute(page, "#result", "data-simplified"), simplified, typed);
  }
  assert.deepStrictEqual(outside, []);
  assert.deepStrictEqual(errors, []);
});

test("a fault is shown at its column, and there is no derivative", async () => {
  const { page } = await Open(browser, served.origin, "?f=");
  for (const [typed, column, message] of [
    ["x^^2", 3, "two operators in a row"],
    ["sin(x))", 7, "unbalanced ')'"],
    ["x+", 3, "expected an operand after '+'"],
  ]) {
    await Type(page, "#expression", typed);
    const fault = await page.$eval("#expression-fault", (e) => ({ hidden: e.hidden, text: e.textContent }));
    assert.strictEqual(fault.hidden, false, typed);
    assert.match(fault.text, new RegExp(`column ${column}: .*${message.replace(/[()+^]/g, "\\$&")}`), typed);
    const marked = await page.$eval("#expression-fault mark", (e) => e.textContent);
    assert.strictEqual(marked, typed[column - 1] ?? " ", typed);
    assert.strictEqual(await Attribute(page, "#expression", "aria-invalid"), "true");
    assert.strictEqual(await Attribute(page, "#result", "data-derivative"), "");
  }
});

test("the check tells equal answers from different ones", async () => {
  const { page } = await Open(browser, served.origin, "?f=");
  // Opened empty, the page makes the simplifier's code ready before it is typed in.
  await page.waitForSelector("body[data-warm]", { timeout: 10000 });
  for (const [f, order, answer, verdict, said] of [
    ["x*sin(x)", "1", "x cos(x) + sin(x)", "equal", "same form"],
    ["sin(x)cos(x)", "1", "cos(2x)", "equal", "another form"],
    ["x^3+x", "1", "3x", "different", "at x = 0.5: expected 1.75, got 1.5"],
    ["x^3", "2", "6x", "equal", "same form"],
    ["x^3", "2", "3x^2", "different", "at x = 0.5: expected 3, got 0.75"],
    ["sqrt(x)", "1", "1/(2 sqrt(x))", "equal", ""],
  ]) {
    await page.select("#order", order);
    await Type(page, "#expression", f);
    await Type(page, "#answer", answer);
    assert.strictEqual(await Attribute(page, "#verdict", "data-verdict"), verdict, `${f}: ${answer}`);
    const text = await page.$eval("#verdict", (e) => e.textContent);
    assert.ok(text.includes(said), `${f}: ${answer}: ${text}`);
  }
});

test("the plot draws f and f', and leaves blank where f has no value", async () => {
  const { page } = await Open(browser, served.origin, "?f=x*sin(x)");
  const drawn = async () => JSON.parse(await Attribute(page, "#plot", "data-drawn"));
  let counts = await drawn();
  assert.ok(counts.f > 300 && counts.f1 > 300, JSON.stringify(counts));
  const painted = await page.$eval("#plot", (canvas) => {
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let opaque = 0;
    for (let i = 3; i < data.length; i += 4) if (data[i] !== 0) ++opaque;
    return opaque;
  });
  assert.ok(painted > 1000, `pixels painted: ${painted}`);
  // ln x has no value left of 0: about half the points of the view.
  await Type(page, "#expression", "ln(x)");
  const whole = counts.f;
  counts = await drawn();
  assert.ok(counts.f > 0 && counts.f < whole * 0.6, JSON.stringify(counts));
  // f'' when asked; zooming in keeps the curves drawn.
  await page.click("#show-second");
  await page.waitForSelector("body:not([data-pending])");
  await page.focus("#plot");
  await page.keyboard.press("+");
  counts = await drawn();
  assert.ok(counts.f2 > 0, JSON.stringify(counts));
  const values = await page.$eval("#point-values", (e) => e.textContent);
  assert.ok(values.includes("f(1) = 0") && values.includes("f′(1) = 1") && values.includes("tangent"), values);
});

test("the steps are the tree of --steps, and open and close", async () => {
  const { page } = await Open(browser, served.origin, "?f=x*sin(x)");
  await page.waitForSelector("body:not([data-pending])");
  // Open at first: the whole, with the pieces it was split into.
  assert.strictEqual(await page.$$eval("#steps details[open]", (all) => all.length), 1);
  assert.strictEqual(await page.$$eval("#steps summary", (all) => all.length), 3);
  await page.click("#steps-open");
  const pieces = await page.$$eval("#steps summary", (all) => all.map((s) => s.title));
  assert.deepStrictEqual(pieces, [
    "d/dx x*sin(x) = sin(x)+x*cos(x)", "d/dx x = 1", "d/dx sin(x) = cos(x)", "d/dx x = 1"]);
  const rules = await page.$$eval("#steps .rule", (all) => all.map((r) => r.textContent));
  assert.strictEqual(rules[0], "product rule (u*v)' = v*u'+u*v', u = x, v = sin(x); u' = 1, left out: v+u*v'");
  const rendered = await page.$$eval("#steps summary .katex", (all) => all.length);
  assert.strictEqual(rendered, 4);
  assert.strictEqual(await page.$$eval("#steps details[open]", (all) => all.length), 4);
  await page.click("#steps-close");
  assert.strictEqual(await page.$$eval("#steps details[open]", (all) => all.length), 0);
});

test("the steps keep the notes of --steps, and each order has its tree", async () => {
  const { page } = await Open(browser, served.origin, "?f=(x%2B1)/(x-1)&c=0");
  await page.waitForSelector("body:not([data-pending])");
  await page.click("#steps-open");
  const notes = await page.$$eval("#steps summary .note", (all) => all.map((n) => n.textContent));
  assert.deepStrictEqual(notes, [" (dropped with its operator)", " (dropped with its operator)"]);
  await page.select("#order", "2");
  await page.waitForSelector("body:not([data-pending])");
  const roots = await page.$$eval("#steps > details > summary", (all) => all.map((s) => s.title));
  assert.deepStrictEqual(roots, [
    "d/dx (x+1)/(x-1) = ((x-1)-(x+1))/(x-1)^2",
    "d/dx ((x-1)-(x+1))/(x-1)^2 = ((x-1)^2*(1-1)-((x-1)-(x+1))*2*(x-1))/((x-1)^2)^2"]);
});

test("the link reproduces what is shown", async () => {
  const { page } = await Open(browser, served.origin, "?f=x^3&n=2&answer=6x");
  assert.strictEqual(await page.$eval("#expression", (e) => e.value), "x^3");
  assert.strictEqual(await page.$eval("#order", (e) => e.value), "2");
  assert.strictEqual(await page.$eval("#answer", (e) => e.value), "6x");
  assert.strictEqual(await Attribute(page, "#result", "data-derivative"), "3*2*x");
  assert.strictEqual(await Attribute(page, "#verdict", "data-verdict"), "equal");
  await Type(page, "#expression", "x*sin(x)");
  await page.select("#order", "1");
  await Type(page, "#answer", "cos(x)");
  const link = await Attribute(page, "#permalink", "href");
  const again = await Open(browser, served.origin, link);
  assert.strictEqual(await again.page.$eval("#expression", (e) => e.value), "x*sin(x)");
  assert.strictEqual(await again.page.$eval("#answer", (e) => e.value), "cos(x)");
  assert.strictEqual(await Attribute(again.page, "#result", "data-derivative"), "sin(x)+x*cos(x)");
  assert.strictEqual(await Attribute(again.page, "#verdict", "data-verdict"), "different");
});

test("the keyboard alone reaches the function, the order, the check and the link", async () => {
  const { page } = await Open(browser, served.origin, "?f=");
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  await page.keyboard.press("Tab");
  assert.strictEqual(await focused(), "expression");
  await page.keyboard.type("x^2");
  assert.strictEqual(await Attribute(page, "#result", "data-derivative"), "2*x");
  await page.keyboard.press("Tab");
  assert.strictEqual(await focused(), "order");
  await page.keyboard.press("ArrowDown");
  assert.strictEqual(await Attribute(page, "#result", "data-derivative"), "2");
  const seen = [];
  for (let i = 0; i < 20 && !seen.includes("permalink"); ++i) {
    await page.keyboard.press("Tab");
    seen.push(await focused());
  }
  for (const id of ["plot", "answer", "permalink"]) assert.ok(seen.includes(id), `${id} in ${seen}`);
});

test("the page fits a phone's width, light and dark", async () => {
  const phone = { width: 360, height: 740, deviceScaleFactor: 2, isMobile: true };
  const colours = [];
  for (const scheme of ["light", "dark"]) {
    const { page } = await Open(browser, served.origin, "?f=x*sin(x)&answer=cos(x)", phone);
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= phone.width, `${scheme}: ${width} px wide`);
    colours.push(await page.evaluate(() => getComputedStyle(document.body).backgroundColor));
  }
  assert.notStrictEqual(colours[0], colours[1]);
});
