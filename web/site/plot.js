// A plot of f and its derivatives on a canvas: zoom and pan by wheel, drag,
// buttons or keys; a curve is left blank where it has no value, and broken
// where it leaps across the view (the poles of tan x); the point x0 is
// marked with its tangent line. After each drawing the canvas tells in
// data-drawn how many points of each curve it drew, for the tests.
"use strict";

class Plot {
  constructor(canvas) {
    this.canvas = canvas;
    this.curves = [];  // {name, colour, values(from, to, count) -> Float64Array}
    this.marked = null;  // {x, y, slope}
    this.moved = false;  // zoomed or panned since the last fit
    this.view = { x0: -5, x1: 5, y0: -3, y1: 3 };
    this.size = null;
    this.colours = {};
    matchMedia("(prefers-color-scheme: dark)").addEventListener("change", () => {
      this.colours = {};
      this.draw();
    });
    this.listen();
    new ResizeObserver(() => {
      this.measure();
      this.draw();
    }).observe(canvas);
  }

  setMarked(marked) {
    this.marked = marked;
    this.draw();
  }

  // A view fitted to a new function, unless the reader has moved it.
  follow() {
    if (!this.moved) this.fit();
  }

  // The x range [-5, 5], the y range fitted to the middle of the values of
  // the first curves, so that a pole does not flatten the rest.
  fit() {
    this.moved = false;
    this.view = { x0: -5, x1: 5, y0: -3, y1: 3 };
    const seen = [];
    for (const curve of this.curves.slice(0, 2)) {
      for (const y of curve.values(this.view.x0, this.view.x1, 201)) {
        if (Number.isFinite(y)) seen.push(y);
      }
    }
    if (seen.length < 2) return;
    seen.sort((a, b) => a - b);
    let low = seen[Math.floor(seen.length * 0.05)];
    let high = seen[Math.ceil(seen.length * 0.95) - 1];
    if (high - low < 1e-9) {
      low -= 1;
      high += 1;
    }
    const margin = (high - low) * 0.15;
    this.view.y0 = low - margin;
    this.view.y1 = high + margin;
  }

  zoom(factor, atX = 0.5, atY = 0.5) {
    const v = this.view;
    const cx = v.x0 + (v.x1 - v.x0) * atX;
    const cy = v.y1 - (v.y1 - v.y0) * atY;
    const width = (v.x1 - v.x0) * factor;
    const height = (v.y1 - v.y0) * factor;
    if (width < 1e-9 || width > 1e9) return;
    this.moved = true;
    this.view = {
      x0: cx - width * atX, x1: cx + width * (1 - atX),
      y0: cy - height * (1 - atY), y1: cy + height * atY,
    };
    this.draw();
  }

  // Moves the view by fractions of its width and height.
  pan(dx, dy) {
    const v = this.view;
    const w = (v.x1 - v.x0) * dx;
    const h = (v.y1 - v.y0) * dy;
    this.moved = true;
    this.view = { x0: v.x0 + w, x1: v.x1 + w, y0: v.y0 + h, y1: v.y1 + h };
    this.draw();
  }

  listen() {
    const c = this.canvas;
    c.addEventListener("wheel", (event) => {
      event.preventDefault();
      const box = c.getBoundingClientRect();
      this.zoom(event.deltaY > 0 ? 1.2 : 1 / 1.2, (event.clientX - box.left) / box.width,
        (event.clientY - box.top) / box.height);
    }, { passive: false });
    let dragged = null;
    c.addEventListener("pointerdown", (event) => {
      dragged = { x: event.clientX, y: event.clientY };
      c.setPointerCapture(event.pointerId);
    });
    c.addEventListener("pointermove", (event) => {
      if (!dragged) return;
      const box = c.getBoundingClientRect();
      const dx = (dragged.x - event.clientX) / box.width;
      const dy = (event.clientY - dragged.y) / box.height;
      dragged = { x: event.clientX, y: event.clientY };
      this.pan(dx, dy);
    });
    c.addEventListener("pointerup", () => { dragged = null; });
    c.addEventListener("keydown", (event) => {
      const keys = {
        ArrowLeft: () => this.pan(-0.1, 0), ArrowRight: () => this.pan(0.1, 0),
        ArrowUp: () => this.pan(0, 0.1), ArrowDown: () => this.pan(0, -0.1),
        "+": () => this.zoom(1 / 1.25), "=": () => this.zoom(1 / 1.25),
        "-": () => this.zoom(1.25), "0": () => { this.fit(); this.draw(); },
      };
      const act = keys[event.key];
      if (!act) return;
      event.preventDefault();
      act();
    });
  }

  // The colours of the scheme, read once for each scheme: reading them at
  // each drawing would force the style of the whole page.
  colour(name) {
    if (!(name in this.colours)) {
      this.colours[name] = getComputedStyle(document.documentElement).getPropertyValue(name).trim();
    }
    return this.colours[name];
  }

  // The canvas's size in device pixels, read when it changes rather than at
  // each drawing, which would force the page's layout.
  measure() {
    const ratio = window.devicePixelRatio || 1;
    this.size = {
      ratio,
      width: Math.max(1, Math.round(this.canvas.clientWidth * ratio)),
      height: Math.max(1, Math.round(this.canvas.clientHeight * ratio)),
    };
  }

  draw() {
    const c = this.canvas;
    if (!this.size) this.measure();
    const { ratio, width, height } = this.size;
    if (c.width !== width || c.height !== height) {
      c.width = width;
      c.height = height;
    }
    const g = c.getContext("2d");
    const v = this.view;
    const px = (x) => ((x - v.x0) / (v.x1 - v.x0)) * width;
    const py = (y) => ((v.y1 - y) / (v.y1 - v.y0)) * height;
    g.clearRect(0, 0, width, height);
    this.drawGrid(g, width, height, px, py, ratio);
    const drawn = {};
    g.lineWidth = 2 * ratio;
    for (const curve of this.curves) {
      drawn[curve.name] = this.drawCurve(g, curve, width, height, px, py);
    }
    this.drawMarked(g, px, py, ratio);
    c.dataset.drawn = JSON.stringify(drawn);
  }

  drawCurve(g, curve, width, height, px, py) {
    // A point every two device pixels draws as smooth a line as one at each.
    const count = Math.min(1000, Math.max(2, Math.round(width / 2)));
    const v = this.view;
    const ys = curve.values(v.x0, v.x1, count);
    const span = v.y1 - v.y0;
    g.strokeStyle = this.colour(curve.colour);
    g.beginPath();
    let drawn = 0;
    let previous = NaN;
    for (let i = 0; i < count; ++i) {
      const y = ys[i];
      const x = v.x0 + ((v.x1 - v.x0) * i) / (count - 1);
      // No value, or a leap of many heights between two neighbours with
      // the view between them: the curve is broken there.
      const broken = !Number.isFinite(y) || !Number.isFinite(previous) ||
        (Math.abs(y - previous) > 4 * span &&
          Math.min(y, previous) < v.y1 && Math.max(y, previous) > v.y0);
      const clamped = Math.max(-10 * height, Math.min(11 * height, py(y)));
      if (Number.isFinite(y)) {
        if (broken) g.moveTo(px(x), clamped); else g.lineTo(px(x), clamped);
        if (y >= v.y0 && y <= v.y1) ++drawn;
      }
      previous = y;
    }
    g.stroke();
    return drawn;
  }

  // The grid in two strokes, the axes and the rest, then the labels.
  drawGrid(g, width, height, px, py, ratio) {
    const v = this.view;
    const grid = new Path2D();
    const axes = new Path2D();
    const labels = [];
    const room = 14 * ratio;  // no label that the edge would cut
    for (const [low, high, vertical] of [[v.x0, v.x1, true], [v.y0, v.y1, false]]) {
      const step = NiceStep((high - low) / 8);
      for (let t = Math.ceil(low / step) * step; t <= high; t += step) {
        const at = vertical ? px(t) : py(t);
        const zero = Math.abs(t) < step / 2;
        const path = zero ? axes : grid;
        if (vertical) {
          path.moveTo(at, 0);
          path.lineTo(at, height);
        } else {
          path.moveTo(0, at);
          path.lineTo(width, at);
        }
        const label = zero ? "0" : Number(t.toPrecision(6)).toString();
        if (vertical && at < width - room * 2) labels.push([label, at + 3 * ratio, height - 4 * ratio]);
        if (!vertical && at > room) labels.push([label, 3 * ratio, at - 3 * ratio]);
      }
    }
    g.lineWidth = 1 * ratio;
    g.strokeStyle = this.colour("--grid");
    g.stroke(grid);
    g.strokeStyle = this.colour("--axis");
    g.stroke(axes);
    g.font = `${12 * ratio}px system-ui, sans-serif`;
    g.fillStyle = this.colour("--muted");
    for (const [label, x, y] of labels) g.fillText(label, x, y);
  }

  drawMarked(g, px, py, ratio) {
    const m = this.marked;
    if (!m || !Number.isFinite(m.x) || !Number.isFinite(m.y)) return;
    const v = this.view;
    if (Number.isFinite(m.slope)) {
      g.strokeStyle = this.colour("--tangent");
      g.lineWidth = 1.5 * ratio;
      g.setLineDash([6 * ratio, 4 * ratio]);
      g.beginPath();
      g.moveTo(px(v.x0), py(m.y + m.slope * (v.x0 - m.x)));
      g.lineTo(px(v.x1), py(m.y + m.slope * (v.x1 - m.x)));
      g.stroke();
      g.setLineDash([]);
    }
    g.fillStyle = this.colour("--tangent");
    g.beginPath();
    g.arc(px(m.x), py(m.y), 5 * ratio, 0, 2 * Math.PI);
    g.fill();
  }
}

// 1, 2 or 5 times a power of ten, at least `rough`.
function NiceStep(rough) {
  const power = 10 ** Math.floor(Math.log10(rough));
  for (const m of [1, 2, 5, 10]) if (power * m >= rough) return power * m;
  return power * 10;
}
