// The sketch of a survey: SVG drawn to scale in the geodetic axes (X to the north, up; Y to the
// east, right), with the stations, the references, the new points, the sight lines, their labels,
// a north arrow and a scale bar. The drawing fits its box at any size: it is drawn in a frame of
// the box's size when drawn (so that labels keep their size on a phone), which the SVG's viewBox
// scales to the box should it change.
"use strict";

const Sketch = (() => {
  const SVG = "http://www.w3.org/2000/svg";
  const RATIO = 0.7;  // height to width, as the stylesheet sets the box
  const MARGIN = 48;

  function element(name, attributes, parent) {
    const node = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    if (parent) parent.appendChild(node);
    return node;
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

  // Draws `survey` into `svg`, replacing what was there. `survey.points` is a list of
  // { kind: "station" | "ref" | "point", id, x, y, station }, where `station` is the index in the
  // list of the station that the point or reference was sighted from (or -1).
  function draw(svg, survey) {
    while (svg.firstChild) svg.removeChild(svg.firstChild);
    // A hidden box has no size: the frame of a wide screen then.
    const width = Math.max(Math.round(svg.getBoundingClientRect().width) || 1000, 280);
    const height = Math.round(width * RATIO);
    svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
    svg.setAttribute("preserveAspectRatio", "xMidYMid meet");
    const points = survey.points.filter((p) => Number.isFinite(p.x) && Number.isFinite(p.y));
    if (points.length === 0) {
      element("text", { x: width / 2, y: height / 2, class: "empty" }, svg).textContent = "Brak punktów do narysowania";
      return;
    }
    let minX = Infinity;
    let maxX = -Infinity;
    let minY = Infinity;
    let maxY = -Infinity;
    for (const p of points) {
      minX = Math.min(minX, p.x);
      maxX = Math.max(maxX, p.x);
      minY = Math.min(minY, p.y);
      maxY = Math.max(maxY, p.y);
    }
    // One scale for both axes, the larger extent fitting its side. Extents beyond the range of a
    // double (coordinates near it, which the run accepts) cannot be drawn.
    if (!Number.isFinite(maxX - minX) || !Number.isFinite(maxY - minY)) {
      element("text", { x: width / 2, y: height / 2, class: "empty" }, svg).textContent = "Współrzędne zbyt duże do szkicu";
      return;
    }
    const spanX = Math.max(maxX - minX, 1e-9);
    const spanY = Math.max(maxY - minY, 1e-9);
    const scale = Math.min((width - 2 * MARGIN) / spanY, (height - 2 * MARGIN) / spanX, 1e9);
    const single = maxX - minX < 1e-9 && maxY - minY < 1e-9;
    const unit = single ? (height - 2 * MARGIN) / 2 : scale;
    // Halfway, without a sum that could overflow.
    const centreX = minX + (maxX - minX) / 2;
    const centreY = minY + (maxY - minY) / 2;
    const left = (y) => width / 2 + (y - centreY) * unit;
    const top = (x) => height / 2 - (x - centreX) * unit;

    const lines = element("g", { class: "sight-lines" }, svg);
    for (const p of points) {
      if (p.kind === "station" || p.station < 0) continue;
      const from = survey.points[p.station];
      if (!from || !Number.isFinite(from.x)) continue;
      element("line", { x1: left(from.y), y1: top(from.x), x2: left(p.y), y2: top(p.x), class: `sight ${p.kind}` }, lines);
    }

    const markers = element("g", { class: "markers" }, svg);
    for (const p of points) {
      const cx = left(p.y);
      const cy = top(p.x);
      const group = element("g", { class: `marker ${p.kind}`, "data-id": p.id }, markers);
      element("title", {}, group).textContent = `${p.id}: X ${p.xText} Y ${p.yText}`;
      if (p.kind === "station") {
        element("path", { d: `M ${cx} ${cy - 8} L ${cx + 7} ${cy + 5} L ${cx - 7} ${cy + 5} Z` }, group);
      } else if (p.kind === "ref") {
        element("circle", { cx, cy, r: 6 }, group);
        element("path", { d: `M ${cx - 6} ${cy} H ${cx + 6} M ${cx} ${cy - 6} V ${cy + 6}` }, group);
      } else {
        element("circle", { cx, cy, r: 3.5 }, group);
      }
      element("text", { x: cx + 8, y: cy - 7 }, group).textContent = p.id;
    }

    // The north arrow, in the top right corner: X points to the north.
    const north = element("g", { class: "north", transform: `translate(${width - 28} 12)` }, svg);
    element("path", { d: "M 0 0 L 7 20 L 0 15 L -7 20 Z" }, north);
    element("text", { x: 0, y: 34 }, north).textContent = "X (N)";

    // The scale bar, bottom left: a round length of about a fifth of the frame.
    if (!single) {
      const length = roundLength((width / 5) / unit);
      const bar = element("g", { class: "scale-bar", transform: `translate(${MARGIN / 2} ${height - 14})` }, svg);
      element("path", { d: `M 0 -5 V 0 H ${length * unit} V -5` }, bar);
      element("text", { x: (length * unit) / 2, y: -8 }, bar).textContent = metres(length);
    }
  }

  return { draw };
})();
