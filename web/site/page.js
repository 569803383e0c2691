// The page: every change of the function, the order, the notation, the
// point or the answer updates the result at once, from the WebAssembly
// module: the derivative typeset, its text and its simplified text, the
// fault, the check and the link. Once that is painted, the other formulas
// (the input, the simplified derivative, the answer) are typeset; once those
// are painted, the plot and the steps are made. For tests and scripts
// the result carries the derivative's text in data-derivative (its
// simplified form in data-simplified), the check its verdict in
// data-verdict, and the body the times from the last key to its result, to
// the other formulas and to the whole page, in data-key-to-result-ms,
// data-key-to-formulas-ms and data-key-to-page-ms; the body is data-pending
// while the other formulas, the plot and the steps are to come.
"use strict";

const $ = (id) => document.getElementById(id);
const ORDER_NAMES = ["f", "f′", "f″", "f‴", "f⁽⁴⁾", "f⁽⁵⁾"];

// Typesets `tex` into `element`, unless it shows that already: typing in one
// field leaves the others' formulas as they were.
function Render(element, tex, fallback) {
  const key = tex ?? "\u0000" + fallback;
  if (element.dataset.tex === key && element.firstChild) return;
  element.dataset.tex = key;
  if (tex === null || tex === undefined) {
    element.replaceChildren();
    element.removeAttribute("aria-label");
    const code = document.createElement("code");
    code.textContent = fallback;
    element.append(code);
    return;
  }
  // HTML alone, half the elements of HTML with MathML to lay out at each
  // key; readers of the screen get the text instead.
  katex.render(tex, element, { throwOnError: false, displayMode: true, output: "html" });
  element.setAttribute("aria-label", fallback);
}

function Clear(element) {
  element.replaceChildren();
  element.removeAttribute("aria-label");
  delete element.dataset.tex;
}

// The line with its fault marked at its column, and the message.
function ShowFault(element, line, fault) {
  element.replaceChildren();
  if (!fault) {
    element.hidden = true;
    return;
  }
  element.hidden = false;
  const at = fault.column - 1;
  if (at >= 0) {
    const marked = document.createElement("mark");
    marked.textContent = line.slice(at, at + 1) || " ";
    element.append(line.slice(0, at), marked, line.slice(at + 1), "\n");
    element.append(" ".repeat(at) + "^ ");
  }
  element.append(fault.column > 0 ? `column ${fault.column}: ${fault.message}` : fault.message);
}

function FirstLine(output) {
  const end = output.indexOf("\n");
  return end < 0 ? output : output.slice(0, end);
}

function TexName(order) {
  return order <= 3 ? "f" + "'".repeat(order) : `f^{(${order})}`;
}

function Say(value) {
  if (Number.isNaN(value)) return "undefined";
  if (!Number.isFinite(value)) return "overflow";
  return Number(value.toPrecision(6)).toString();
}

// Runs `callback` once what the page holds now has been painted: a frame's
// callbacks run before its painting, a task queued from one after it. A
// hidden page paints no frames, hence the timer of its own.
function AfterPaint(callback) {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    callback();
  };
  requestAnimationFrame(() => setTimeout(once, 0));
  setTimeout(once, 100);
}

// The layout is forced before a time is taken, so that it counts.
function Since(start) {
  void document.body.offsetHeight;
  return (performance.now() - start).toFixed(3);
}

function ReadLink() {
  const parameters = new URLSearchParams(location.search);
  $("expression").value = parameters.get("f") ?? "x*sin(x)";
  const order = Number(parameters.get("n") ?? "1");
  $("order").value = String(Number.isInteger(order) && order >= 1 && order <= 5 ? order : 1);
  $("answer").value = parameters.get("answer") ?? "";
  $("common").checked = parameters.get("c") !== "0";
  $("point").value = parameters.get("x0") ?? "1";
}

async function Copy(text, what) {
  try {
    await navigator.clipboard.writeText(text);
    $("copied").textContent = `Copied the ${what}.`;
  } catch {
    $("copied").textContent = `Copying is not allowed here; the ${what}: ${text}`;
  }
}

// Opening makes each node's pieces, which are then opened in turn.
function SetSteps(open) {
  const container = $("steps");
  if (!open) {
    for (const details of container.querySelectorAll("details")) details.open = false;
    return;
  }
  for (let closed = container.querySelectorAll("details:not([open])"); closed.length > 0;
    closed = container.querySelectorAll("details:not([open])")) {
    for (const details of closed) {
      details.open = true;
      details.dispatchEvent(new Event("toggle"));
    }
  }
}

// Lines whose simplification takes the normal form's paths: a common
// denominator and a cancelled divisor, a root of a sum, a polynomial that
// does not factor.
const kSimplifierWarming = ["(x^2-1)/(x^2+1)", "x/sqrt(1-x^2)", "x/(3*x^4+1)"];

// The page's state, made once the module has loaded.
class LearnerPage {
  constructor(module) {
    this.session = new module.Session();
    this.plot = new Plot($("plot"));
    this.fitted = null;  // the function the plot was last fitted to
    this.shown = { text: "", latex: "", simplified: "" };
    this.typesetting = [];  // the formulas to come after the result: [element, () => tex, text]
    this.pending = null;  // the plot and the steps to come: {line, read, derived}
    this.scheduled = false;  // whether the formulas, the plot and the steps are on their way
    this.keyDown = null;  // when the key of the coming input went down
    this.listen();
    this.update();
    AfterPaint(() => this.warm());
    document.body.dataset.ready = "true";
  }

  // The first formula KaTeX typesets, and the first derivative, compile
  // their code: a page opened empty does that with the placeholder, once it
  // is painted, rather than at the first key.
  warm() {
    if (document.querySelector(".katex") !== null) return;
    const line = $("expression").placeholder;
    const { common } = this.form();
    const derivative = FirstLine(this.session.answer(line, { order: 1, common }).output);
    const tex = this.latex(derivative, false);
    if (tex) katex.render(tex, document.createElement("div"), { displayMode: true, output: "html" });
    this.warmSimplifier([...kSimplifierWarming]);
  }

  // So does the simplifier's normal form, each of its paths the first time
  // it is taken (tens of milliseconds): one line a frame, while the page
  // waits, and no more once the learner has typed.
  warmSimplifier(lines) {
    if ($("expression").value !== "") return;
    if (lines.length === 0) {
      document.body.dataset.warm = "true";
      return;
    }
    this.session.answer(lines.shift(), { order: 1, simplified: true });
    AfterPaint(() => this.warmSimplifier(lines));
  }

  listen() {
    const update = (event) => this.update(event);
    for (const id of ["expression", "answer", "point"]) {
      $(id).addEventListener("keydown", (event) => { this.keyDown = event.timeStamp; });
      $(id).addEventListener("input", update);
    }
    for (const id of ["order", "common", "show-second"]) $(id).addEventListener("change", update);
    $("copy-text").addEventListener("click", () => Copy(this.shown.simplified, "simplified derivative"));
    $("copy-latex").addEventListener("click", () => Copy(this.shown.latex, "LaTeX"));
    $("zoom-in").addEventListener("click", () => this.plot.zoom(1 / 1.25));
    $("zoom-out").addEventListener("click", () => this.plot.zoom(1.25));
    $("zoom-reset").addEventListener("click", () => { this.plot.fit(); this.plot.draw(); });
    $("steps-open").addEventListener("click", () => SetSteps(true));
    $("steps-close").addEventListener("click", () => SetSteps(false));
  }

  form() {
    return { order: Number($("order").value), common: $("common").checked };
  }

  latex(text, input) {
    return this.session.latex(text, input, this.form().common);
  }

  update(event) {
    this.typesetting = [];
    this.updateFunction();
    this.updateCheck();
    this.updateLink();
    // From the key that made the change, where one did.
    const start = event?.type === "input" && this.keyDown !== null ? this.keyDown : event?.timeStamp;
    this.keyDown = null;
    if (start) document.body.dataset.keyToResultMs = Since(start);
    this.start = start;
    this.schedule();
  }

  // The rest of the page, each part in a frame after the one before:
  // laying out a long formula takes milliseconds, and the steps and the plot
  // as long as the rest together. Only the last of several keys in a row
  // needs them.
  schedule() {
    if (this.scheduled) return;
    this.scheduled = true;
    AfterPaint(() => {
      for (const [element, tex, text] of this.typesetting) Render(element, tex(), text);
      this.typesetting = [];
      if (this.start) document.body.dataset.keyToFormulasMs = Since(this.start);
      AfterPaint(() => {
        this.scheduled = false;
        if (this.typesetting.length > 0) {
          this.schedule();
          return;
        }
        const { line, read, derived } = this.pending;
        this.updatePlot(line, read, derived);
        RenderSteps($("steps"), ParseSteps(this.stepLines(line)), (text, input) => this.latex(text, input));
        delete document.body.dataset.pending;
        if (this.start) document.body.dataset.keyToPageMs = Since(this.start);
      });
    });
  }

  // The lines of --steps, after the derivative's own.
  stepLines(line) {
    const answer = this.session.answer(line, { ...this.form(), simplified: false, latex: false, steps: true });
    return answer.output.split("\n").slice(1).filter((l) => l !== "");
  }

  updateFunction() {
    const line = $("expression").value;
    const form = this.form();
    const read = this.session.read(line, form.common);
    const fault = read.error && line.trim() !== "" ? read.error : null;
    $("expression").setAttribute("aria-invalid", fault ? "true" : "false");
    ShowFault($("expression-fault"), line, fault);
    const rendered = $("expression-rendered");
    if (fault || line.trim() === "") {
      Clear(rendered);
    } else {
      const tex = () => "f(x) = " + (this.latex(read.text, true) ?? "\\text{?}");
      this.typesetting.push([rendered, tex, `f(x) = ${line}`]);
    }
    const name = ORDER_NAMES[form.order];
    $("answer-order").textContent = `${name}(x)`;
    const plain = this.session.answer(line, { ...form, simplified: false, latex: false });
    const derived = plain.derived && !fault;
    const shown = { text: "", latex: "", simplified: "" };
    if (derived) {
      shown.text = FirstLine(plain.output);
      shown.simplified = FirstLine(this.session.answer(line, { ...form, simplified: true }).output);
      shown.latex = FirstLine(this.session.answer(line, { ...form, simplified: true, latex: true }).output);
    }
    this.shown = shown;
    $("result").dataset.derivative = shown.text;
    $("result").dataset.simplified = shown.simplified;
    if (derived) {
      const tex = TexName(form.order);
      Render($("derivative-plain"), `${tex}(x) = ${this.latex(shown.text, false) ?? "\\text{?}"}`,
        `${name}(x) = ${shown.text}`);
      this.typesetting.push([$("derivative-simplified"), () => `\\phantom{${tex}(x)} = ${shown.latex}`,
        `= ${shown.simplified}, simplified`]);
    } else {
      Clear($("derivative-plain"));
      Clear($("derivative-simplified"));
    }
    const notes = plain.diagnostics.filter((d) => !fault || d.message !== fault.message).map((d) => d.message);
    $("result-note").textContent = derived ? notes.join("; ") :
      (line.trim() === "" ? "Type a function of x." : ["No derivative."].concat(notes).join(" "));
    $("copy-text").disabled = !derived;
    $("copy-latex").disabled = !derived;
    this.pending = { line, read, derived };
    document.body.dataset.pending = "true";
  }

  derivativeText(line, order) {
    const answer = this.session.answer(line, { order, common: this.form().common });
    return answer.derived ? FirstLine(answer.output) : null;
  }

  updatePlot(line, read, derived) {
    const input = read.error ? null : read.text;
    const first = derived ? this.derivativeText(line, 1) : null;
    const second = derived && $("show-second").checked ? this.derivativeText(line, 2) : null;
    const session = this.session;
    const curve = (name, colour, text, isInput) => ({
      name, colour, values: (from, to, count) => session.values(text, isInput, from, to, count),
    });
    const curves = [];
    if (input) curves.push(curve("f", "--f", input, true));
    if (first) curves.push(curve("f1", "--d1", first, false));
    if (second) curves.push(curve("f2", "--d2", second, false));
    const fitted = `${this.form().common} ${input}`;
    this.plot.curves = curves;
    if (fitted !== this.fitted) this.plot.follow();
    this.fitted = fitted;
    const x0 = Number($("point").value);
    const valueAt = (text, isInput) => session.values(text, isInput, x0, x0, 1)[0];
    const marked = input && Number.isFinite(x0)
      ? { x: x0, y: valueAt(input, true), slope: first ? valueAt(first, false) : NaN } : null;
    this.plot.setMarked(marked);
    const said = [];
    if (marked) {
      said.push(`f(${x0}) = ${Say(marked.y)}`);
      if (first) said.push(`f′(${x0}) = ${Say(marked.slope)}`);
      if (second) said.push(`f″(${x0}) = ${Say(valueAt(second, false))}`);
      if (Number.isFinite(marked.y) && Number.isFinite(marked.slope)) {
        said.push(`tangent: y = ${Say(marked.y)} + ${Say(marked.slope)}·(x − ${x0})`);
      }
    }
    $("point-values").textContent = said.join("; ");
  }

  updateCheck() {
    const answer = $("answer").value;
    const verdict = $("verdict");
    const rendered = $("answer-rendered");
    if (answer.trim() === "" || this.shown.text === "") {
      Clear(rendered);
      verdict.dataset.verdict = "";
      verdict.textContent = answer.trim() === "" ? "" : "There is no derivative to check against.";
      return;
    }
    const read = this.session.read(answer, this.form().common);
    if (read.error) {
      Clear(rendered);
      verdict.dataset.verdict = "unreadable";
      verdict.textContent = `Your answer cannot be read: column ${read.error.column}: ${read.error.message}.`;
      return;
    }
    this.typesetting.push([rendered, () => this.latex(read.text, true), read.text]);
    const check = this.session.check(this.shown.text, read.text);
    verdict.dataset.verdict = check.verdict;
    verdict.textContent = {
      equal: check.sameForm ? "Equal: it is the derivative, and simplifies to the same form."
        : "Equal: it has the derivative's value at every point compared, though it simplifies to another form.",
      different: `Different: ${check.difference}.`,
      unreadable: "Your answer cannot be read as an expression.",
      undecided: "Cannot tell: too few points where the derivative has a value.",
    }[check.verdict];
  }

  updateLink() {
    const parameters = new URLSearchParams();
    parameters.set("f", $("expression").value);
    parameters.set("n", $("order").value);
    if ($("answer").value !== "") parameters.set("answer", $("answer").value);
    if (!$("common").checked) parameters.set("c", "0");
    if ($("point").value !== "1") parameters.set("x0", $("point").value);
    const query = "?" + parameters.toString();
    $("permalink").href = query;
    history.replaceState(null, "", query);
  }
}

ReadLink();
// A page opened from a file cannot load its module: browsers fetch
// WebAssembly only from a server.
DeriveModule().then((module) => new LearnerPage(module), (error) => {
  $("result-note").textContent = `The derivative engine did not load (${error}). ` +
    "Serve this folder, with python3 -m http.server for one, and open it from there.";
});
