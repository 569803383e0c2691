// The steps that `derive --steps` writes, as a tree that opens and closes:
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
  for (const root of roots) container.append(StepNode(root, latex, true));
}

function Typeset(tex, fallback) {
  const span = document.createElement("span");
  if (tex === null) {
    const code = document.createElement("code");
    code.textContent = fallback;
    span.append(code);
    return span;
  }
  katex.render(tex, span, { throwOnError: false });
  return span;
}

function StepNode(node, latex, open) {
  const pieceTex = latex(node.piece, true);
  const derivativeTex = node.derivative === "(empty)" ? "\\text{(empty)}" : latex(node.derivative, false);
  const tex = pieceTex !== null && derivativeTex !== null
    ? `\\frac{d}{d${node.variable}}\\left(${pieceTex}\\right) = ${derivativeTex}` : null;
  const summary = document.createElement("summary");
  summary.append(Typeset(tex, `d/d${node.variable} ${node.piece} = ${node.derivative}`));
  if (node.note) {
    const note = document.createElement("span");
    note.className = "note";
    note.textContent = ` (${node.note})`;
    summary.append(note);
  }
  // The words of the step, for copying and for readers of the text.
  summary.title = `d/d${node.variable} ${node.piece} = ${node.derivative}`;
  const details = document.createElement("details");
  details.open = open;
  details.append(summary);
  for (const rule of node.rules) {
    const p = document.createElement("p");
    p.className = "rule";
    p.textContent = rule;
    details.append(p);
  }
  for (const child of node.children) details.append(StepNode(child, latex, false));
  return details;
}
