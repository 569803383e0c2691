// The steps that `derive --steps` writes, as a tree that opens and closes
// (the first level open at first):
// each "d/dx piece = derivative" line is a node, rendered; the line of words
// under it (the rule it took) stays in the words of --steps; the pieces it
// derived are its children. The lines are indented two spaces a level.
"use strict";

// The nodes of the lines, each {piece, derivative, note, rules: [], children: []}.
function ParseSteps(lines) {
  const roots = [];
  const open = [];  // [depth, node]
  for (const line of lines) {
    const text = line.replace(/^ */, "");
    const depth = (line.length - text.length) / 2;
    while (open.length && open[open.length - 1][0] >= depth) open.pop();
    const piece = /^d\/d([a-zA-Z]) (.*?) = (.*)$/.exec(text);
    if (!piece) {
      if (open.length) open[open.length - 1][1].rules.push(text);
      continue;
    }
    let derivative = piece[3];
    let note = "";
    const trailer = / \((simplified: .*|dropped with its operator)\)$/.exec(derivative);
    if (trailer) {
      note = trailer[1];
      derivative = derivative.slice(0, trailer.index);
    }
    const node = { variable: piece[1], piece: piece[2], derivative, note, rules: [], children: [] };
    if (open.length) open[open.length - 1][1].children.push(node); else roots.push(node);
    open.push([depth, node]);
  }
  return roots;
}

// Renders the trees into `container`; `latex(text, input)` gives a text's
// LaTeX or null.
function RenderSteps(container, roots, latex) {
  container.replaceChildren();
  for (const root of roots) container.append(StepNode(root, latex, 1));
}

function Typeset(tex, fallback) {
  const span = document.createElement("span");
  if (tex === null) {
    const code = document.createElement("code");
    code.textContent = fallback;
    span.append(code);
    return span;
  }
  katex.render(tex, span, { throwOnError: false, output: "html" });
  span.setAttribute("aria-label", fallback);
  return span;
}

// `levels`: how many levels, from this one, are open at first.
function StepNode(node, latex, levels) {
  const pieceTex = latex(node.piece, true);
  const derivativeTex = node.derivative === "(empty)" ? "\\text{(empty)}" : latex(node.derivative, false);
  const tex = pieceTex !== null && derivativeTex !== null
    ? `\\frac{d}{d${node.variable}}\\left(${pieceTex}\\right) = ${derivativeTex}` : null;
  const summary = document.createElement("summary");
  const words = `d/d${node.variable} ${node.piece} = ${node.derivative}`;
  summary.append(Typeset(tex, words));
  if (node.note) {
    const note = document.createElement("span");
    note.className = "note";
    note.textContent = ` (${node.note})`;
    summary.append(note);
  }
  // The words of the step, for copying and for readers of the text.
  summary.title = words;
  const details = document.createElement("details");
  details.append(summary);
  // What a node holds is made when it is first opened: a long derivation
  // has hundreds of pieces, most of which no one opens.
  let made = false;
  const make = () => {
    if (made) return;
    made = true;
    for (const rule of node.rules) {
      const p = document.createElement("p");
      p.className = "rule";
      p.textContent = rule;
      details.append(p);
    }
    for (const child of node.children) details.append(StepNode(child, latex, levels - 1));
  };
  details.addEventListener("toggle", () => { if (details.open) make(); });
  if (levels > 0) {
    make();
    details.open = true;
  }
  return details;
}
