// The page: every change of the function, the order, the notation, the
// point or the answer updates the rendered input, the derivative, the plot,
// the check and the link at once, from the WebAssembly module, and the
// steps right after. For tests and scripts the result carries the
// derivative's text in data-derivative (its simplified form in
// data-simplified), the check its verdict in data-verdict, and the body the
// times from the last key to its result and to its steps shown, in
// data-key-to-result-ms and data-key-to-steps-ms; the steps are
// data-pending until they are shown.
"use strict";

const $ = (id) => document.getElementById(id);
const ORDER_NAMES = ["f", "f′", "f″", "f‴", "f⁽⁴⁾", "f⁽⁵⁾"];

let session = null;
let plot = null;
let lastFunction = null;  // what the plot was last fitted to
let shown = { text: "", latex: "", simplified: "" };
let pendingSteps = null;  // the lines of the steps not yet shown
let keyDown = null;  // when the key of the coming input went down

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

function Form() {
  return { order: Number($("order").value), common: $("common").checked };
}

function Latex(text, input) {
  return session.latex(text, input, Form().common);
}

function UpdateFunction() {
  const line = $("expression").value;
  const form = Form();
  const read = session.read(line, form.common);
  const fault = read.error && line.trim() !== "" ? read.error : null;
  $("expression").setAttribute("aria-invalid", fault ? "true" : "false");
  ShowFault($("expression-fault"), line, fault);
  const rendered = $("expression-rendered");
  if (fault || line.trim() === "") {
    Clear(rendered);
  } else {
    Render(rendered, "f(x) = " + (Latex(read.text, true) ?? "\\text{?}"), `f(x) = ${line}`);
  }
  const name = ORDER_NAMES[form.order];
  $("answer-order").textContent = `${name}(x)`;
  const plain = session.answer(line, { ...form, simplified: false, latex: false, steps: true });
  const derived = plain.derived && !fault;
  const lines = plain.output.split("\n");
  shown = { text: "", latex: "", simplified: "" };
  if (derived) {
    shown.text = lines[0];
    shown.simplified = FirstLine(session.answer(line, { ...form, simplified: true, latex: false }).output);
    shown.latex = FirstLine(session.answer(line, { ...form, simplified: true, latex: true }).output);
  }
  $("result").dataset.derivative = shown.text;
  $("result").dataset.simplified = shown.simplified;
  const plainTex = derived ? Latex(shown.text, false) : null;
  if (derived) {
    Render($("derivative-plain"), `${TexName(form.order)}(x) = ${plainTex ?? "\\text{?}"}`,
      `${name}(x) = ${shown.text}`);
    Render($("derivative-simplified"), `\\phantom{${TexName(form.order)}(x)} = ${shown.latex}`,
      `= ${shown.simplified}, simplified`);
  } else {
    Clear($("derivative-plain"));
    Clear($("derivative-simplified"));
  }
  const notes = plain.diagnostics.filter((d) => !fault || d.message !== fault.message).map((d) => d.message);
  $("result-note").textContent = derived ? notes.join("; ") :
    (line.trim() === "" ? "Type a function of x." : ["No derivative."].concat(notes).join(" "));
  $("copy-text").disabled = !derived;
  $("copy-latex").disabled = !derived;
  // The steps after the result is shown: the tree is the slowest to typeset,
  // and only the last of several keys in a row needs it.
  pendingSteps = lines.slice(1).filter((l) => l !== "");
  $("steps").dataset.pending = "true";
  UpdatePlot(line, read, derived);
}

function TexName(order) {
  return order <= 3 ? "f" + "'".repeat(order) : `f^{(${order})}`;
}

function DerivativeText(line, order) {
  const answer = session.answer(line, { order, common: Form().common, simplified: false, latex: false });
  return answer.derived ? FirstLine(answer.output) : null;
}

function UpdatePlot(line, read, derived) {
  const input = read.error ? null : read.text;
  const first = derived ? DerivativeText(line, 1) : null;
  const second = derived && $("show-second").checked ? DerivativeText(line, 2) : null;
  const curve = (name, colour, text, isInput) => ({
    name, colour, values: (from, to, count) => session.values(text, isInput, from, to, count),
  });
  const curves = [];
  if (input) curves.push(curve("f", "--f", input, true));
  if (first) curves.push(curve("f1", "--d1", first, false));
  if (second) curves.push(curve("f2", "--d2", second, false));
  const key = `${Form().common} ${input}`;
  const fit = key !== lastFunction;
  lastFunction = key;
  plot.curves = curves;
  if (fit) plot.follow();
  const x0 = Number($("point").value);
  const valueAt = (text, isInput) => session.values(text, isInput, x0, x0, 1)[0];
  const marked = input && Number.isFinite(x0) ? { x: x0, y: valueAt(input, true), slope: first ? valueAt(first, false) : NaN } : null;
  plot.setMarked(marked);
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

function Say(value) {
  if (Number.isNaN(value)) return "undefined";
  if (!Number.isFinite(value)) return "overflow";
  return Number(value.toPrecision(6)).toString();
}

function UpdateCheck() {
  const answer = $("answer").value;
  const verdict = $("verdict");
  const rendered = $("answer-rendered");
  if (answer.trim() === "" || shown.text === "") {
    Clear(rendered);
    verdict.dataset.verdict = "";
    verdict.textContent = answer.trim() === "" ? "" : "There is no derivative to check against.";
    return;
  }
  const read = session.read(answer, Form().common);
  if (read.error) {
    Clear(rendered);
    verdict.dataset.verdict = "unreadable";
    verdict.textContent = `Your answer cannot be read: column ${read.error.column}: ${read.error.message}.`;
    return;
  }
  Render(rendered, Latex(read.text, true), read.text);
  const check = session.check(shown.text, read.text);
  verdict.dataset.verdict = check.verdict;
  verdict.textContent = {
    equal: check.sameForm ? "Equal: it is the derivative, and simplifies to the same form."
      : "Equal: it has the derivative's value at every point compared, though it simplifies to another form.",
    different: `Different: ${check.difference}.`,
    unreadable: "Your answer cannot be read as an expression.",
    undecided: "Cannot tell: too few points where the derivative has a value.",
  }[check.verdict];
}

function UpdateLink() {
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

// The layout is forced before a time is taken, so that it counts.
function Since(start) {
  void document.body.offsetHeight;
  return (performance.now() - start).toFixed(3);
}

function Update(event) {
  if (!session) return;
  UpdateFunction();
  UpdateCheck();
  UpdateLink();
  // From the key that made the change, where one did.
  const start = event && event.type === "input" && keyDown !== null ? keyDown : event?.timeStamp;
  keyDown = null;
  if (start) document.body.dataset.keyToResultMs = Since(start);
  setTimeout(() => {
    if (pendingSteps === null) return;
    RenderSteps($("steps"), ParseSteps(pendingSteps), Latex);
    pendingSteps = null;
    delete $("steps").dataset.pending;
    if (start) document.body.dataset.keyToStepsMs = Since(start);
  }, 0);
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

function Start(module) {
  session = new module.Session();
  plot = new Plot($("plot"));
  for (const id of ["expression", "answer", "point"]) {
    $(id).addEventListener("keydown", (event) => { keyDown = event.timeStamp; });
    $(id).addEventListener("input", Update);
  }
  for (const id of ["order", "common", "show-second"]) $(id).addEventListener("change", Update);
  $("copy-text").addEventListener("click", () => Copy(shown.simplified, "simplified derivative"));
  $("copy-latex").addEventListener("click", () => Copy(shown.latex, "LaTeX"));
  $("zoom-in").addEventListener("click", () => plot.zoom(1 / 1.25));
  $("zoom-out").addEventListener("click", () => plot.zoom(1.25));
  $("zoom-reset").addEventListener("click", () => { plot.fit(); plot.draw(); });
  $("steps-open").addEventListener("click", () => SetSteps(true));
  $("steps-close").addEventListener("click", () => SetSteps(false));
  Update();
  document.body.dataset.ready = "true";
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

ReadLink();
// A page opened from a file cannot load its module: browsers fetch
// WebAssembly only from a server.
DeriveModule().then(Start).catch((error) => {
  $("result-note").textContent = `The derivative engine did not load (${error}). ` +
    "Serve this folder, with python3 -m http.server for one, and open it from there.";
});
