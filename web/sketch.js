// The sketch of a survey: SVG drawn to scale in the geodetic axes (X to the north, up; Y to the
// east, right), with the stations, the references, the new points, the sight lines, their labels,
// a north arrow and a scale bar. It zooms and pans (the wheel about the cursor, a drag, a pinch,
// its buttons) by moving the markers, not by scaling them, so that markers and labels keep their
// size on the screen; its frame is the box's own size in CSS pixels. Labels that would cover one
// another or a marker are hidden, and counted, and placed again at every view. A tap on a marker
// shows its figures, the run's own strings, under the drawing.
"use strict";

const Sketch = (() => {
  const SVG = "http://www.w3.org/2000/svg";
  const MARGIN = 48;
  const KINDS = { station: "stanowisko", ref: "punkt nawiązania", point: "punkt nowy" };
  // Half the extent of each kind's marker: what its label keeps clear of.
  const REACH = { station: 7, ref: 6, point: 3.5 };
  const STEP = 2;  // the zoom of a button press
  const TAP = 8;  // how far a press may move and still be a tap, in pixels
  const PICK = 22;  // how near a marker a tap must fall to select it, in pixels
  const CELL = 64;  // the side of a cell of the labels' grid, in pixels
  // A line is drawn clipped to the frame and this much around it: a far end zoomed to billions of
  // pixels is no coordinate to hand to the renderer.
  const BEYOND = 200;

  function element(name, attributes, parent) {
    const node = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    if (parent) parent.appendChild(node);
    return node;
  }

  function html(name, attributes, parent) {
    const node = document.createElement(name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    if (parent) parent.appendChild(node);
    return node;
  }

  // What the sketch draws of a run's results (the module's JSON, of a point or a station run): each
  // station; each reference once, a known point that several stations sighted having one marker;
  // then the new points. Each has its kind, its id, its coordinates as numbers to draw and as the
  // run's strings to show, its height and code where the run gives them, and `from`, the indices
  // of the stations it was measured from. A free station that was not fixed has no place to be
  // drawn at; a free station's row among the points is the station itself.
  function ofRun(run) {
    const points = [];
    const add = (kind, at) => {
      points.push({ kind, id: at.id, x: Number(at.X), y: Number(at.Y), xText: at.X, yText: at.Y, hText: at.H,
        code: at.code, from: [] });
      return points.length - 1;
    };
    const unfixed = new Set((run.refused_stations ?? [])
      .filter((refused) => refused.cause === "free station not fixed").map((refused) => refused.station));
    const stations = run.stations.map((station, index) => (unfixed.has(index) ? -1 : add("station", station)));
    const known = new Map();
    run.stations.forEach((station, index) => {
      for (const ref of station.references) {
        const key = `${ref.id}\n${ref.X}\n${ref.Y}`;
        if (!known.has(key)) known.set(key, add("ref", ref));
        const from = points[known.get(key)].from;
        if (stations[index] >= 0 && !from.includes(stations[index])) from.push(stations[index]);
      }
    });
    for (const point of run.points) {
      if (point.free_station) continue;
      points[add("point", point)].from.push(stations[point.station]);
    }
    return { points };
  }

  // The longest of 1, 2 and 5 times a power of ten that is at most `length`.
  function roundLength(length) {
    const power = Math.pow(10, Math.floor(Math.log10(length)));
    for (const step of [5, 2, 1]) {
      if (step * power <= length) return step * power;
    }
    return power;
  }

  function metres(length) {
    return length >= 1000 ? `${length / 1000} km` : `${length} m`;
  }

  // Screen coordinates written to a hundredth of a pixel.
  function px(value) {
    return Math.round(value * 100) / 100;
  }

  function overlaps(a, b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  }

  // Boxes on the screen, filed by the cells of a grid that they cover, so that a box is tried only
  // against those near it.
  class Grid {
    constructor() {
      this.cells = new Map();
    }

    * cellsOf(box) {
      for (let i = Math.floor(box.left / CELL); i <= Math.floor(box.right / CELL); ++i) {
        for (let j = Math.floor(box.top / CELL); j <= Math.floor(box.bottom / CELL); ++j) yield `${i} ${j}`;
      }
    }

    add(box) {
      for (const key of this.cellsOf(box)) {
        const cell = this.cells.get(key);
        if (cell) cell.push(box); else this.cells.set(key, [box]);
      }
    }

    free(box) {
      for (const key of this.cellsOf(box)) {
        for (const other of this.cells.get(key) ?? []) {
          if (overlaps(box, other)) return false;
        }
      }
      return true;
    }
  }

  // Where a label of `size` may go around a marker that reaches `r` from its place, in the order
  // tried: above right first, as a draughtsman writes it, then right, below right, and the left
  // and the middle; each `out` pixels further out along its direction.
  const AROUND = [[1, -1], [1, 0], [1, 1], [-1, -1], [-1, 0], [-1, 1], [0, -1], [0, 1]];
  function candidates(r, { width: w, height: h }, out) {
    return [
      [r + 1, -r - h + 2], [r + 3, -h / 2], [r + 1, r - 2],
      [-r - 1 - w, -r - h + 2], [-r - 3 - w, -h / 2], [-r - 1 - w, r - 2],
      [-w / 2, -r - 2 - h], [-w / 2, r + 2],
    ].map(([dx, dy], i) => [dx + AROUND[i][0] * out, dy + AROUND[i][1] * out]);
  }

  // How far out a station's or a reference's label may stand, on a leader line, where no place
  // next to its marker is free: a station among the points measured around it. A point's label
  // stands next to its point or not at all, for a label away from it would name another.
  const OUT = { station: [0, 14, 28, 42], ref: [0, 14, 28, 42], point: [0] };

  // The state of each sketch on the page, by its SVG: the drawing, its view, its controls.
  const sketches = new WeakMap();

  function sketchOf(svg) {
    let sketch = sketches.get(svg);
    if (sketch) return sketch;
    sketch = { svg, markers: [], lines: [], view: null, first: null, moved: false, selected: -1, pointers: new Map() };
    sketches.set(svg, sketch);
    // The controls and the panel of figures go under the drawing, before its caption.
    const after = svg.nextSibling;
    const tools = html("div", { class: "sketch-tools", role: "group", "aria-label": "Widok szkicu" });
    const button = (text, label, action) => {
      const node = html("button", { type: "button", "aria-label": label }, tools);
      node.textContent = text;
      node.addEventListener("click", action);
      return node;
    };
    sketch.buttons = [
      button("+", "Przybliż szkic", () => zoomAt(sketch, STEP, sketch.width / 2, sketch.height / 2)),
      button("\u2212", "Oddal szkic", () => zoomAt(sketch, 1 / STEP, sketch.width / 2, sketch.height / 2)),
      button("Cały szkic", "Pokaż cały szkic", () => {
        sketch.view = { ...sketch.first };
        sketch.moved = false;
        update(sketch);
      }),
    ];
    sketch.hidden = html("span", { class: "hidden-labels" }, tools);
    sketch.panel = html("div", { class: "sketch-info", "aria-live": "polite" });
    sketch.panel.hidden = true;
    svg.parentNode.insertBefore(tools, after);
    svg.parentNode.insertBefore(sketch.panel, after);
    listen(sketch);
    return sketch;
  }

  // The size of the box inside its border, or null for a box not shown, which has none.
  function boxSize(svg) {
    const box = svg.getBoundingClientRect();
    const width = box.width - 2 * svg.clientLeft;
    const height = box.height - 2 * svg.clientTop;
    return width > 0 && height > 0 ? { width, height } : null;
  }

  // The view that shows every place: one scale for both axes, the larger extent fitting its side;
  // a single place at an arbitrary scale.
  function fit(sketch) {
    const { width, height, extent } = sketch;
    const spanX = Math.max(extent.maxX - extent.minX, 1e-9);
    const spanY = Math.max(extent.maxY - extent.minY, 1e-9);
    const scale = sketch.single ? (height - 2 * MARGIN) / 2
      : Math.min((width - 2 * MARGIN) / spanY, (height - 2 * MARGIN) / spanX, 1e9);
    // Halfway, without a sum that could overflow.
    return { scale, x: extent.minX + (extent.maxX - extent.minX) / 2, y: extent.minY + (extent.maxY - extent.minY) / 2 };
  }

  // Draws `survey` (see ofRun) into `svg`, replacing what was there, at the view of the whole.
  function draw(svg, survey) {
    const sketch = sketchOf(svg);
    while (svg.firstChild) svg.removeChild(svg.firstChild);
    sketch.survey = survey;
    sketch.markers = [];
    sketch.lines = [];
    sketch.selected = -1;
    sketch.moved = false;
    sketch.measured = false;
    showFigures(sketch);
    // A box not shown is drawn in the frame of a wide screen, until it is.
    const size = boxSize(svg) ?? { width: 1000, height: 700 };
    sketch.width = size.width;
    sketch.height = size.height;
    svg.setAttribute("viewBox", `0 0 ${sketch.width} ${sketch.height}`);
    svg.setAttribute("preserveAspectRatio", "xMidYMid meet");
    const shown = survey.points.map((p, index) => ({ p, index })).filter(({ p }) => Number.isFinite(p.x) && Number.isFinite(p.y));
    const note = (text) => {
      sketch.view = null;
      sketch.note = element("text", { x: sketch.width / 2, y: sketch.height / 2, class: "empty" }, svg);
      sketch.note.textContent = text;
      for (const button of sketch.buttons) button.disabled = true;
      sketch.hidden.textContent = "";
    };
    if (shown.length === 0) return note("Brak punktów do narysowania");
    const extent = { minX: Infinity, maxX: -Infinity, minY: Infinity, maxY: -Infinity };
    for (const { p } of shown) {
      extent.minX = Math.min(extent.minX, p.x);
      extent.maxX = Math.max(extent.maxX, p.x);
      extent.minY = Math.min(extent.minY, p.y);
      extent.maxY = Math.max(extent.maxY, p.y);
    }
    // Extents beyond the range of a double (coordinates near it, which the run accepts) cannot be
    // drawn.
    if (!Number.isFinite(extent.maxX - extent.minX) || !Number.isFinite(extent.maxY - extent.minY)) {
      return note("Współrzędne zbyt duże do szkicu");
    }
    sketch.note = null;
    for (const button of sketch.buttons) button.disabled = false;
    sketch.extent = extent;
    sketch.single = extent.maxX - extent.minX < 1e-9 && extent.maxY - extent.minY < 1e-9;

    // The sight lines of each kind are one path: one attribute to write at each view, however
    // many points.
    const lines = element("g", { class: "sight-lines" }, svg);
    sketch.sights = { ref: element("path", { class: "sight ref" }, lines), point: element("path", { class: "sight point" }, lines) };
    const markerOf = new Map();
    const group = element("g", { class: "markers" }, svg);
    // A label that a marker of the same id at the same place already carries (a reference that
    // is also a station) is not written twice.
    const labelled = new Set();
    for (const { p, index } of shown) {
      // Each marker under those before it: a station over the points around it.
      const node = group.insertBefore(element("g", { class: `marker ${p.kind}`, "data-id": p.id }), group.firstChild);
      element("title", {}, node).textContent = `${p.id}: X ${p.xText} Y ${p.yText}`;
      if (p.kind === "station") {
        element("path", { d: "M 0 -6.5 L 7 6.5 L -7 6.5 Z" }, node);
      } else if (p.kind === "ref") {
        element("circle", { cx: 0, cy: 0, r: 6 }, node);
        element("path", { d: "M -6 0 H 6 M 0 -6 V 6" }, node);
      } else {
        element("circle", { cx: 0, cy: 0, r: 3.5 }, node);
      }
      const key = `${p.id}\n${p.xText}\n${p.yText}`;
      let label = null;
      if (!labelled.has(key)) {
        labelled.add(key);
        // Hidden till placed: thousands of labels are not laid out to be measured.
        label = element("text", { class: "label", display: "none" }, node);
        label.textContent = p.id;
      }
      markerOf.set(index, sketch.markers.length);
      // The marker's place, its transform's translation, set as numbers: no text to parse at each
      // view.
      node.setAttribute("transform", "translate(0 0)");
      const move = node.transform.baseVal.getItem(0);
      sketch.markers.push({ p, index, node, label, move, size: null, r: REACH[p.kind], at: [0, 0], shown: true,
        labelShown: false });
    }
    for (const marker of sketch.markers) {
      for (const from of marker.p.from) {
        if (!markerOf.has(from)) continue;
        sketch.lines.push({ from: sketch.markers[markerOf.get(from)], to: marker });
      }
    }

    // The north arrow, in the top right corner: X points to the north.
    sketch.north = element("g", { class: "north" }, svg);
    element("path", { d: "M 0 0 L 7 20 L 0 15 L -7 20 Z" }, sketch.north);
    element("text", { x: 0, y: 34 }, sketch.north).textContent = "X (N)";
    // The scale bar, bottom left: a round length of about a fifth of the frame. A single place has
    // no scale to show.
    sketch.bar = null;
    if (!sketch.single) {
      sketch.bar = element("g", { class: "scale-bar" }, svg);
      sketch.barPath = element("path", {}, sketch.bar);
      sketch.barText = element("text", {}, sketch.bar);
    }
    sketch.first = fit(sketch);
    sketch.view = { ...sketch.first };
    update(sketch);
  }

  let context = null;  // a canvas's, for the labels' widths

  // Each label's size, once it can be measured (a box not shown has no layout). One label of each
  // kind is measured in the drawing, for its font's height and offsets; every label's width is its
  // text's advance in that font, from a canvas, so that thousands of labels are not laid out for
  // their sizes: only those placed are. The markers are all shown while measured.
  function measure(sketch) {
    // A box not shown has no layout (its style says so, without a layout asked for, where the
    // browser can tell).
    const svg = sketch.svg;
    const visible = svg.checkVisibility ? svg.checkVisibility() : svg.getClientRects().length > 0;
    if (sketch.measured || !visible) return sketch.measured;
    for (const marker of sketch.markers) {
      marker.node.removeAttribute("display");
      marker.shown = true;
    }
    // The first label of each kind, shown together, so that the drawing is laid out once for them.
    const probes = new Map();
    for (const marker of sketch.markers) {
      if (marker.label && !probes.has(marker.p.kind)) probes.set(marker.p.kind, marker.label);
    }
    for (const label of probes.values()) label.removeAttribute("display");
    context ??= document.createElement("canvas").getContext("2d");
    const fonts = new Map();  // by kind: its labels' font, offsets and height
    for (const [kind, label] of probes) {
      const box = label.getBBox();
      context.font = getComputedStyle(label).font;
      // The drawing's width of the text beyond its advance, where it differs.
      const extra = Math.max(box.width - context.measureText(label.textContent).width, 0);
      fonts.set(kind, { css: context.font, x: box.x, y: box.y, height: box.height, extra });
    }
    for (const label of probes.values()) label.setAttribute("display", "none");
    for (const marker of sketch.markers) {
      if (!marker.label) continue;
      const font = fonts.get(marker.p.kind);
      if (context.font !== font.css) context.font = font.css;
      const width = context.measureText(marker.label.textContent).width + font.extra;
      marker.size = { x: font.x, y: font.y, width, height: font.height };
    }
    sketch.measured = true;
    return true;
  }

  // Cuts the segment from `a` to `b` to the box from `low` to `high` (both corners), the parts of
  // it inside (Liang and Barsky); null where none is.
  function clip(a, b, low, high) {
    let t0 = 0;
    let t1 = 1;
    for (let axis = 0; axis < 2; ++axis) {
      const d = b[axis] - a[axis];
      for (const [p, q] of [[-d, a[axis] - low[axis]], [d, high[axis] - a[axis]]]) {
        if (p === 0) {
          if (q < 0) return null;
        } else {
          const t = q / p;
          if (p < 0) t0 = Math.max(t0, t); else t1 = Math.min(t1, t);
        }
      }
    }
    if (t0 > t1) return null;
    const at = (t) => [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t];
    return [at(t0), at(t1)];
  }

  // Draws the sketch at its view: the markers and lines where the view puts them, the scale bar,
  // then the labels placed anew.
  function update(sketch) {
    const { view, width, height } = sketch;
    if (!view) return;
    sketch.measured = measure(sketch);
    const low = [-BEYOND, -BEYOND];
    const high = [width + BEYOND, height + BEYOND];
    for (const marker of sketch.markers) {
      const at = [width / 2 + (marker.p.y - view.y) * view.scale, height / 2 - (marker.p.x - view.x) * view.scale];
      marker.at = at;
      const shown = at[0] >= low[0] && at[0] <= high[0] && at[1] >= low[1] && at[1] <= high[1];
      if (shown) {
        if (!marker.shown) marker.node.removeAttribute("display");
        marker.move.setTranslate(px(at[0]), px(at[1]));
      } else if (marker.shown) {
        marker.node.setAttribute("display", "none");
      }
      marker.shown = shown;
    }
    const paths = { ref: [], point: [] };
    for (const line of sketch.lines) {
      const part = clip(line.from.at, line.to.at, low, high);
      if (part) paths[line.to.p.kind].push(`M${px(part[0][0])} ${px(part[0][1])}L${px(part[1][0])} ${px(part[1][1])}`);
    }
    for (const [kind, path] of Object.entries(sketch.sights)) path.setAttribute("d", paths[kind].join(""));
    sketch.north.setAttribute("transform", `translate(${width - 28} 12)`);
    const obstacles = [{ left: width - 46, top: 10, right: width - 10, bottom: 40 }];
    if (sketch.bar) {
      const length = roundLength(width / 5 / view.scale);
      const drawn = length * view.scale;
      sketch.bar.setAttribute("transform", `translate(${MARGIN / 2} ${height - 14})`);
      sketch.barPath.setAttribute("d", `M 0 -5 V 0 H ${px(drawn)} V -5`);
      sketch.barText.setAttribute("x", px(drawn / 2));
      sketch.barText.setAttribute("y", -8);
      sketch.barText.textContent = metres(length);
      obstacles.push({ left: MARGIN / 2 - 4, top: height - 36, right: MARGIN / 2 + Math.max(drawn, 60) + 4, bottom: height - 10 });
    }
    if (sketch.measured) placeLabels(sketch, obstacles);
  }

  // Places each label where it covers no other label, no marker and neither the north arrow nor
  // the scale bar, trying the places around its marker in turn, the markers by kind (stations,
  // references, points) and in the run's order; a label with no such place is hidden, and counted
  // when its marker is in the frame.
  function placeLabels(sketch, obstacles) {
    const { width, height } = sketch;
    const grid = new Grid();
    for (const box of obstacles) grid.add(box);
    // Markers drawn on one another are one obstacle: a pile of them costs no more than one.
    const piled = new Set();
    for (const marker of sketch.markers) {
      if (!marker.shown) continue;
      const [x, y] = marker.at;
      const key = `${marker.r} ${Math.round(x)} ${Math.round(y)}`;
      if (piled.has(key)) continue;
      piled.add(key);
      grid.add({ left: x - marker.r, top: y - marker.r, right: x + marker.r, bottom: y + marker.r });
    }
    let hidden = 0;
    for (const marker of sketch.markers) {
      if (!marker.label) continue;
      const [x, y] = marker.at;
      const inFrame = marker.shown && x >= 0 && x <= width && y >= 0 && y <= height;
      let placed = null;
      for (const out of inFrame ? OUT[marker.p.kind] : []) {
        for (const [dx, dy] of candidates(marker.r, marker.size, out)) {
          // A pixel's room around it, so that no two labels touch.
          const box = { left: x + dx - 1, top: y + dy - 1, right: x + dx + marker.size.width + 1,
            bottom: y + dy + marker.size.height + 1 };
          if (box.left < 0 || box.top < 0 || box.right > width || box.bottom > height || !grid.free(box)) continue;
          grid.add(box);
          placed = { dx, dy, out };
          break;
        }
        if (placed) break;
      }
      if (placed) {
        if (!marker.labelShown) marker.label.removeAttribute("display");
        marker.label.setAttribute("x", px(placed.dx - marker.size.x));
        marker.label.setAttribute("y", px(placed.dy - marker.size.y));
      } else {
        if (marker.labelShown) marker.label.setAttribute("display", "none");
        if (inFrame) ++hidden;
      }
      marker.labelShown = placed !== null;
      lead(marker, placed);
    }
    sketch.hidden.textContent = hidden > 0 ? `Ukryte etykiety: ${hidden}` : "";
  }

  // The leader line from `marker` to its label placed out from it, or none for a label next to it:
  // from the marker's edge towards the label to the nearest point of the label's box.
  function lead(marker, placed) {
    if (!placed || placed.out === 0) {
      marker.leader?.setAttribute("display", "none");
      return;
    }
    marker.leader ??= marker.node.insertBefore(element("line", { class: "leader" }), marker.label);
    const { dx, dy } = placed;
    const to = [Math.min(Math.max(0, dx), dx + marker.size.width), Math.min(Math.max(0, dy), dy + marker.size.height)];
    const length = Math.hypot(to[0], to[1]);
    marker.leader.removeAttribute("display");
    marker.leader.setAttribute("x1", px((to[0] / length) * marker.r));
    marker.leader.setAttribute("y1", px((to[1] / length) * marker.r));
    marker.leader.setAttribute("x2", px(to[0]));
    marker.leader.setAttribute("y2", px(to[1]));
  }

  // Zooms by `factor` about the point (`x`, `y`) of the frame, which stays where it is; within
  // an eighth of the whole and a pixel to the twentieth of a millimetre, or 16 times the whole.
  function zoomAt(sketch, factor, x, y) {
    const { view, first, width, height } = sketch;
    if (!view) return;
    const scale = Math.min(Math.max(view.scale * factor, first.scale / 8), Math.max(first.scale * 16, 2e4));
    const north = view.x - (y - height / 2) / view.scale;
    const east = view.y + (x - width / 2) / view.scale;
    sketch.view = { scale, x: north + (y - height / 2) / scale, y: east - (x - width / 2) / scale };
    sketch.moved = true;
    schedule(sketch);
  }

  function panBy(sketch, dx, dy) {
    const { view } = sketch;
    if (!view) return;
    sketch.view = { scale: view.scale, x: view.x + dy / view.scale, y: view.y - dx / view.scale };
    sketch.moved = true;
    schedule(sketch);
  }

  // One drawing a frame, however many events come in it.
  function schedule(sketch) {
    if (sketch.pending) return;
    sketch.pending = true;
    requestAnimationFrame(() => {
      sketch.pending = false;
      update(sketch);
    });
  }

  // An event's place in the frame.
  function framePoint(sketch, event) {
    const { svg } = sketch;
    const box = svg.getBoundingClientRect();
    const size = boxSize(svg) ?? sketch;
    return [(event.clientX - box.left - svg.clientLeft) * (sketch.width / size.width),
      (event.clientY - box.top - svg.clientTop) * (sketch.height / size.height)];
  }

  // Selects the marker nearest a tap at `at`, if one is near enough, the first of those on one
  // another (a station before its reference); else none.
  function tap(sketch, at) {
    let best = -1;
    let nearest = PICK;
    sketch.markers.forEach((marker, index) => {
      if (!marker.shown) return;
      const distance = Math.hypot(marker.at[0] - at[0], marker.at[1] - at[1]);
      if (distance < nearest) {
        nearest = distance;
        best = index;
      }
    });
    const before = sketch.markers[sketch.selected];
    if (before) {
      before.node.classList.remove("selected");
      before.node.querySelector(".halo")?.remove();
      before.node.parentNode.insertBefore(before.node, before.next);
    }
    sketch.selected = best;
    const marker = sketch.markers[best];
    if (marker) {
      // Over every other marker while selected, and back in its place after.
      marker.next = marker.node.nextSibling;
      marker.node.parentNode.appendChild(marker.node);
      marker.node.classList.add("selected");
      marker.node.insertBefore(element("circle", { class: "halo", r: 12 }), marker.node.firstChild.nextSibling);
    }
    showFigures(sketch);
  }

  // The selected marker's figures, as the run wrote them.
  function showFigures(sketch) {
    const { panel } = sketch;
    panel.textContent = "";
    const marker = sketch.markers[sketch.selected];
    panel.hidden = !marker;
    if (!marker) return;
    const { p } = marker;
    const list = html("dl", {}, panel);
    const row = (term, value) => {
      if (value === undefined || value === "") return;
      html("dt", {}, list).textContent = term;
      html("dd", {}, list).textContent = value;
    };
    row("Rodzaj", KINDS[p.kind]);
    row("Numer", p.id);
    row("X", p.xText);
    row("Y", p.yText);
    row("H", p.hText);
    row("Kod", p.code);
    row("Stanowisko", p.from.map((index) => sketch.survey.points[index].id).join(", "));
  }

  function listen(sketch) {
    const { svg, pointers } = sketch;
    svg.addEventListener("wheel", (event) => {
      if (!sketch.view) return;
      event.preventDefault();
      const lines = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? sketch.height : 1;
      const [x, y] = framePoint(sketch, event);
      zoomAt(sketch, Math.exp(-event.deltaY * lines * 0.002), x, y);
    }, { passive: false });

    // A press that does not move beyond TAP is a tap; one finger or the mouse pans; two fingers
    // pinch, the point between them following them.
    let gesture = null;
    const begin = () => {
      const [a, b] = [...pointers.values()];
      gesture = b
        ? { pinch: true, distance: Math.hypot(b[0] - a[0], b[1] - a[1]), middle: [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2], tap: false }
        : { pinch: false, last: a, start: a, tap: gesture === null };
    };
    svg.addEventListener("pointerdown", (event) => {
      if (!sketch.view || (event.pointerType === "mouse" && event.button !== 0) || pointers.size >= 2) return;
      try {
        svg.setPointerCapture(event.pointerId);
      } catch {
        // A pointer the browser does not know (one made up by a script) is followed uncaptured.
      }
      pointers.set(event.pointerId, framePoint(sketch, event));
      begin();
      svg.classList.add("dragging");
      event.preventDefault();
    });
    svg.addEventListener("pointermove", (event) => {
      if (!pointers.has(event.pointerId)) return;
      pointers.set(event.pointerId, framePoint(sketch, event));
      if (gesture.pinch) {
        const [a, b] = [...pointers.values()];
        const distance = Math.hypot(b[0] - a[0], b[1] - a[1]);
        const middle = [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
        if (gesture.distance > 0 && distance > 0) zoomAt(sketch, distance / gesture.distance, gesture.middle[0], gesture.middle[1]);
        panBy(sketch, middle[0] - gesture.middle[0], middle[1] - gesture.middle[1]);
        gesture.distance = distance;
        gesture.middle = middle;
      } else {
        const at = pointers.get(event.pointerId);
        if (Math.hypot(at[0] - gesture.start[0], at[1] - gesture.start[1]) > TAP) gesture.tap = false;
        if (!gesture.tap) panBy(sketch, at[0] - gesture.last[0], at[1] - gesture.last[1]);
        gesture.last = at;
      }
    });
    const end = (event) => {
      if (!pointers.has(event.pointerId)) return;
      const wasTap = !gesture.pinch && gesture.tap && event.type === "pointerup";
      const at = pointers.get(event.pointerId);
      pointers.delete(event.pointerId);
      if (wasTap) tap(sketch, at);
      if (pointers.size === 0) {
        gesture = null;
        svg.classList.remove("dragging");
      } else {
        // The finger left on goes on panning from where it is; the gesture is no tap any more.
        begin();
        gesture.tap = false;
      }
    };
    svg.addEventListener("pointerup", end);
    svg.addEventListener("pointercancel", end);

    // A box that changes its size (a turned phone, a tab shown) is drawn in a frame of its new size:
    // the whole anew where the view is still the first, else the same middle at the same scale.
    new ResizeObserver(() => {
      const size = boxSize(svg);
      if (!size || !sketch.view || (size.width === sketch.width && size.height === sketch.height)) return;
      sketch.width = size.width;
      sketch.height = size.height;
      svg.setAttribute("viewBox", `0 0 ${size.width} ${size.height}`);
      sketch.first = fit(sketch);
      if (!sketch.moved) sketch.view = { ...sketch.first };
      update(sketch);
    }).observe(svg);
  }

  return { ofRun, draw };
})();
