// The page's sketch as a surveyor reads it, opened from file:// in Debian's Chromium: a marker for
// each station, reference and point of a run, labels that cover nothing, zoom and pan by wheel,
// drag, pinch and buttons, and a tapped marker's figures, compared with the native programs'
// strings. Run by scripts/browser after the release and wasm builds (node --test).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

import { chromium } from "playwright-core";

import { kChromium, kChromiumArgs } from "./chromium.mjs";
import { generator } from "./seeded.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const webDir = process.env.POLAR_WEB_DIR ?? path.join(root, "build/wasm/web");
const nativeDir = process.env.POLAR_NATIVE_DIR ?? path.join(root, "build/release");
const shotsDir = process.env.POLAR_SCREENSHOTS ?? path.join(root, "build/wasm/screenshots");
const pageUrl = pathToFileURL(path.join(webDir, "index.html")).href;

let browser;
let page;
const pageErrors = [];

before(async () => {
  browser = await chromium.launch({ executablePath: kChromium, headless: true, args: kChromiumArgs });
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  page = await context.newPage();
  page.on("pageerror", (error) => pageErrors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") pageErrors.push(message.text());
  });
  await page.goto(pageUrl);
  await page.waitForSelector("body.ready");
});

after(async () => {
  await browser?.close();
});

// ---- The inputs ----

// A day's GSI-16 field file over a control network of kilometres in a national grid's figures:
// five control points as coordinate blocks, three stations sighting three of them each, and 60 to
// 119 detail points a station within 95 m of it, each with its target height and a code.
const kControl = [
  ["P1", 5600120.0, 7400250.0, 101.2], ["P2", 5601870.5, 7400410.2, 98.4], ["P3", 5602210.3, 7402390.8, 104.9],
  ["P4", 5600340.7, 7402810.1, 99.7], ["P5", 5601150.2, 7401480.6, 100.3],
];
const kStations = [
  ["S1", 5600800.0, 7400900.0, ["P1", "P2", "P5"]],
  ["S2", 5601900.0, 7401900.0, ["P2", "P3", "P5"]],
  ["S3", 5600700.0, 7402300.0, ["P4", "P5", "P1"]],
];

function fieldFile() {
  const random = generator(2026);
  const number = (index, info, value) => `${index}${info}+${String(value).padStart(16, "0")}`;
  const mm = (metres) => Math.round(metres * 1000);
  const grads = (angle) => Math.round((((angle % 400) + 400) % 400) * 1e5);
  const blocks = [];
  const block = (id, ...words) => blocks.push(`*${number("11", String(blocks.length + 1).padStart(4, "0"), id)} ${words.join(" ")} `);
  for (const [id, X, Y, H] of kControl) block(id, number("81", "..10", mm(Y)), number("82", "..10", mm(X)), number("83", "..10", mm(H)));
  const codes = ["BUD", "DRZ", "KRAW", "SLUP"];
  let point = 1000;
  for (const [id, sX, sY, references] of kStations) {
    const orientation = random() * 400;
    block(id, number("84", "..10", mm(sY)), number("85", "..10", mm(sX)), number("86", "..10", 100000), number("88", "..10", 1550));
    const sight = (target, X, Y, ...more) => {
      const azimuth = (Math.atan2(Y - sY, X - sX) * 200) / Math.PI;
      const zenith = 99 + random() * 2;
      const slope = Math.hypot(X - sX, Y - sY) / Math.sin((zenith * Math.PI) / 200);
      block(target, number("21", ".102", grads(azimuth - orientation)), number("22", ".102", grads(zenith)),
        number("31", "..00", mm(slope)), ...more);
    };
    for (const reference of references) {
      const [, X, Y] = kControl.find(([known]) => known === reference);
      sight(reference, X, Y);
    }
    const count = 60 + Math.floor(random() * 60);
    for (let i = 0; i < count; ++i) {
      const angle = random() * 2 * Math.PI;
      const distance = 5 + random() * 90;
      sight(String(++point), sX + distance * Math.cos(angle), sY + distance * Math.sin(angle), number("87", "..10", 1300),
        number("71", "....", codes[i % codes.length]));
    }
  }
  return `${blocks.join("\r\n")}\r\n`;
}

const kFieldFile = fieldFile();

// A station with its two references kilometres away and 400 points on a few metres around it.
function denseFile() {
  const random = generator(400);
  const lines = ["station S1 1000 1000", "ref A 2500 1000 0", "ref B 1000 3000 100"];
  for (let i = 1; i <= 400; ++i) lines.push(`point ${i} ${(random() * 400).toFixed(4)} ${(0.5 + random() * 2.5).toFixed(3)}`);
  return `${lines.join("\n")}\n`;
}

const kDenseFile = denseFile();

// Three stations, reference A sighted from each: one marker for it.
const kSharedFile = [
  "station W1 6120400.25 5580310.75",
  "ref A 6120480.5 5580390.125 0",
  "ref B 6120330.75 5580420.5 120.4471",
  "point 11 35.5 80.25",
  "point 12 310.75 42.125",
  "station W2 6121050.5 5581020",
  "ref A 6120480.5 5580390.125 0",
  "ref D 6121500.25 5581480.5 210.0042",
  "point 21 15.25 30.5",
  "station W3 6119600 5579700.5",
  "ref A 6120480.5 5580390.125 8.75",
  "point 31 275.5 210.75",
  "",
].join("\n");

// A station with its height over its references, and its points: one with a height and a code, one
// with a code alone, one with a height alone.
const kHeightsFile = [
  "station T7 2500 4000 h=210.5 i=1.62",
  "ref K1 2650 4080 0",
  "ref K2 2410 3870 250",
  "point 7001 120.5 s=42.7 z=97.31 t=1.5 code=hydrant",
  "point 7002 310.25 18.4 code=fence",
  "point 7003 45 s=63.05 z=102.6",
  "",
].join("\n");

// The native polar-station's CSV rows for `text`, without the heading: station, id, X, Y[, H, code].
function nativeRows(name, text) {
  const dir = mkdtempSync(path.join(tmpdir(), "polar-sketch-"));
  writeFileSync(path.join(dir, name), text);
  const run = spawnSync(path.join(nativeDir, "polar-station"), ["--format", "csv", name], { cwd: dir });
  if (run.error) throw run.error;
  assert.ok(run.status === 0 || run.status === 1, run.stderr.toString());
  return run.stdout.toString("latin1").split("\r\n").filter((line) => line.length > 0).slice(1).map((line) => line.split(","));
}

// ---- The page ----

// Computes the station view's input, and waits till its files are read and the run is shown.
async function computeStation() {
  await page.click("#compute-station");
  await page.waitForSelector('#station-outcome[aria-busy="false"]', { state: "attached" });
}

async function computeStationFile(name, text) {
  await page.click("#tab-station");
  await page.setInputFiles("#station-file", { name, mimeType: "text/plain", buffer: Buffer.from(text) });
  await page.$eval("#max-residual", (field) => { field.value = ""; });
  await computeStation();
  await inView("#station-sketch");
}

// Brings the sketch `svg` into the middle of the window, where the mouse can reach it.
async function inView(svg) {
  await page.$eval(svg, (node) => node.scrollIntoView({ block: "center" }));
  await settle();
}

// Two frames: the sketch draws its view once a frame.
function settle() {
  return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// What the sketch `svg` shows: each marker's kind, id, the centre of its shape and its box on the
// screen, its label's box where shown; the screen pixels a metre of the scale bar takes; the box;
// the hidden labels' note.
function shown(svg = "#station-sketch") {
  return page.$eval(svg, (node) => {
    const rect = (element) => {
      const box = element.getBoundingClientRect();
      return { left: box.left, top: box.top, right: box.right, bottom: box.bottom };
    };
    // The drawing's frame: the box inside its border.
    const frame = rect(node);
    const inside = { left: frame.left + node.clientLeft, top: frame.top + node.clientTop };
    inside.right = inside.left + node.clientWidth;
    inside.bottom = inside.top + node.clientHeight;
    const bar = node.querySelector(".scale-bar");
    const [, length, unit] = /^([\d.]+) (k?m)$/.exec(bar.querySelector("text").textContent);
    const metres = Number(length) * (unit === "km" ? 1000 : 1);
    return {
      perMetre: bar.querySelector("path").getBoundingClientRect().width / metres,
      box: inside,
      hidden: node.parentNode.querySelector(".hidden-labels").textContent,
      markers: [...node.querySelectorAll(".marker")].filter((marker) => marker.getAttribute("display") !== "none").map((marker) => {
        const shape = rect(marker.querySelector(":scope > path, :scope > circle:not(.halo)"));
        const label = marker.querySelector(".label");
        return {
          kind: marker.classList[1],
          id: marker.dataset.id,
          at: [(shape.left + shape.right) / 2, (shape.top + shape.bottom) / 2],
          shape,
          label: label && label.getAttribute("display") !== "none" ? rect(label) : null,
          labelled: label !== null,
        };
      }),
    };
  });
}

function inBox([x, y], box) {
  return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

function overlap(a, b) {
  const slack = 0.5;
  return a.left + slack < b.right && b.left + slack < a.right && a.top + slack < b.bottom && b.top + slack < a.bottom;
}

// The faults of the labels shown: any two that overlap, any one over a marker (its own too), any
// one outside the box; and the labels of markers in the box that are hidden, which the note must
// count.
function labelFaults(view) {
  const faults = [];
  const labelled = view.markers.filter((m) => m.label);
  for (let i = 0; i < labelled.length; ++i) {
    const a = labelled[i];
    if (a.label.left < view.box.left - 0.5 || a.label.right > view.box.right + 0.5 || a.label.top < view.box.top - 0.5 ||
        a.label.bottom > view.box.bottom + 0.5) {
      faults.push(`${a.id} outside`);
    }
    for (let j = i + 1; j < labelled.length; ++j) {
      if (overlap(a.label, labelled[j].label)) faults.push(`${a.id} over label ${labelled[j].id}`);
    }
    for (const marker of view.markers) {
      if (overlap(a.label, marker.shape)) faults.push(`${a.id} over ${marker.kind} ${marker.id}`);
    }
  }
  const hidden = view.markers.filter((m) => m.labelled && !m.label && inBox(m.at, view.box)).length;
  if (view.hidden !== (hidden > 0 ? `Ukryte etykiety: ${hidden}` : "")) faults.push(`note "${view.hidden}" for ${hidden} hidden`);
  return faults;
}

function names(markers) {
  return markers.map((m) => `${m.kind} ${m.id}`).sort();
}

// ---- The tests ----

test("the sketch has one marker for each station, each reference and each point of a run", async () => {
  const cases = [
    { name: "day.gsi", text: kFieldFile, stations: kStations.map(([id]) => id), refs: ["P1", "P2", "P3", "P4", "P5"] },
    { name: "shared.txt", text: kSharedFile, stations: ["W1", "W2", "W3"], refs: ["A", "B", "D"] },
    // A free station too few references fix has no place to be drawn at, but they have theirs.
    { name: "unfixed.txt", text: "station F9\nref A 1100 1100 0 141.421\nref B 1200 1000 50\npoint 101 50 100\n", stations: [],
      refs: ["A", "B"] },
  ];
  for (const sketch of cases) {
    await computeStationFile(sketch.name, sketch.text);
    const points = nativeRows(sketch.name, sketch.text).map(([, id]) => `point ${id}`);
    const expected = [...sketch.stations.map((id) => `station ${id}`), ...sketch.refs.map((id) => `ref ${id}`), ...points].sort();
    assert.deepEqual(names((await shown()).markers), expected, sketch.name);
  }
});

test("labels cover no other label and no marker, and the note counts the hidden ones", async () => {
  // Each file, and the wheel's turns that bring its first station's points apart.
  for (const [name, text, turns] of [["day.gsi", kFieldFile, 3], ["dense.txt", kDenseFile, 9]]) {
    await computeStationFile(name, text);
    const first = await shown();
    assert.deepEqual(labelFaults(first), [], name);
    assert.match(first.hidden, /^Ukryte etykiety: [1-9]\d*$/, name);
    // Zoomed in about the first station (a wheel's place is a whole pixel), the labels of its
    // points find room.
    await page.mouse.move(...first.markers.find((m) => m.kind === "station").at.map(Math.round));
    for (let i = 0; i < turns; ++i) {
      await page.mouse.wheel(0, -400);
      await settle();
    }
    const near = await shown();
    assert.deepEqual(labelFaults(near), [], `${name} zoomed in`);
    const labelled = (view) => new Set(view.markers.filter((m) => m.label).map((m) => `${m.kind} ${m.id}`));
    const revealed = [...labelled(near)].filter((name) => !labelled(first).has(name));
    assert.ok(revealed.length >= 10, `${name}: ${revealed.length} labels revealed`);
  }
});

test("the wheel zooms about the cursor, and the scale bar follows", async () => {
  await computeStationFile("day.gsi", kFieldFile);
  const before = await shown();
  const target = before.markers.find((m) => m.kind === "point" && m.id === "1010");
  // A wheel's place is a whole pixel: the marker stays within half a pixel of it, times e^0.5 - 1.
  await page.mouse.move(...target.at);
  await page.mouse.wheel(0, -250);
  await settle();
  const after = await shown();
  const moved = after.markers.find((m) => m.kind === "point" && m.id === "1010").at;
  assert.ok(Math.hypot(moved[0] - target.at[0], moved[1] - target.at[1]) < 1, `${moved} against ${target.at}`);
  // A wheel's 250 pixels zoom by e^0.5.
  assert.ok(Math.abs(after.perMetre / before.perMetre - Math.exp(0.5)) < 0.01, `${after.perMetre} against ${before.perMetre}`);
});

test("the buttons zoom in and out about the middle and back to the whole, and take the keyboard", async () => {
  await computeStationFile("day.gsi", kFieldFile);
  const buttons = await page.$$eval("#station .sketch-tools button", (nodes) =>
    nodes.map((node) => ({ text: node.textContent, label: node.getAttribute("aria-label"), width: node.offsetWidth, height: node.offsetHeight })));
  assert.deepEqual(buttons.map(({ text, label }) => [text, label]),
    [["+", "Przybliż szkic"], ["\u2212", "Oddal szkic"], ["Cały szkic", "Pokaż cały szkic"]]);
  for (const button of buttons) assert.ok(button.width >= 48 && button.height >= 48, `${button.text}: ${button.width}x${button.height}`);

  const first = await shown();
  const middle = [(first.box.left + first.box.right) / 2, (first.box.top + first.box.bottom) / 2];
  const button = (label) => page.click(`#station .sketch-tools button[aria-label="${label}"]`);
  // Each press, from where the last one left the view: the factor of the scale and the marker
  // whose place is to stay where it was (the middle of the box stays, and so does each marker's
  // offset from it scaled by the factor).
  const presses = [["Przybliż szkic", 2], ["Przybliż szkic", 2], ["Oddal szkic", 0.5]];
  let last = first;
  for (const [label, factor] of presses) {
    await button(label);
    await settle();
    const now = await shown();
    assert.ok(Math.abs(now.perMetre / last.perMetre - factor) < 0.01, label);
    const station = (view) => view.markers.find((m) => m.kind === "ref" && m.id === "P5")?.at;
    if (station(now) && station(last)) {
      const expected = station(last).map((value, axis) => middle[axis] + (value - middle[axis]) * factor);
      assert.ok(Math.hypot(station(now)[0] - expected[0], station(now)[1] - expected[1]) < 1.5, label);
    }
    last = now;
  }
  await button("Pokaż cały szkic");
  await settle();
  const reset = await shown();
  assert.deepEqual(reset.markers.map((m) => m.at), first.markers.map((m) => m.at));
  assert.equal(reset.perMetre, first.perMetre);

  // The keyboard: the buttons take the focus and Enter.
  await page.focus('#station .sketch-tools button[aria-label="Przybliż szkic"]');
  await page.keyboard.press("Enter");
  await settle();
  assert.ok(Math.abs((await shown()).perMetre / first.perMetre - 2) < 0.01);
});

// Pointer events of two touches on the sketch, as a phone sends them: both down, the second
// moved, both up.
function touch(type, id, [x, y]) {
  return page.$eval("#station-sketch", (svg, [type, id, x, y]) => {
    svg.dispatchEvent(new PointerEvent(type, {
      pointerId: id, pointerType: "touch", isPrimary: id === 1, clientX: x, clientY: y, bubbles: true, cancelable: true,
      button: 0, buttons: type === "pointerup" ? 0 : 1,
    }));
  }, [type, id, x, y]);
}

test("two fingers pinch the sketch about the point between them, and one drags it", async () => {
  await computeStationFile("day.gsi", kFieldFile);
  const first = await shown();
  const centre = [(first.box.left + first.box.right) / 2, (first.box.top + first.box.bottom) / 2];
  // A reference's circle: centred on its place, so that its centre scales with the view.
  const P5 = (view) => view.markers.find((m) => m.kind === "ref" && m.id === "P5").at;

  // Fingers 40 px apart about the middle, spread to 80 px: twice the scale, the middle in place.
  await touch("pointerdown", 1, [centre[0] - 20, centre[1]]);
  await touch("pointerdown", 2, [centre[0] + 20, centre[1]]);
  for (const step of [30, 40]) {
    await touch("pointermove", 2, [centre[0] + step, centre[1]]);
    await touch("pointermove", 1, [centre[0] - step, centre[1]]);
  }
  await touch("pointerup", 2, [centre[0] + 40, centre[1]]);
  await touch("pointerup", 1, [centre[0] - 40, centre[1]]);
  await settle();
  const pinched = await shown();
  assert.ok(Math.abs(pinched.perMetre / first.perMetre - 2) < 0.01, `${pinched.perMetre} against ${first.perMetre}`);
  const expected = P5(first).map((value, axis) => centre[axis] + (value - centre[axis]) * 2);
  assert.ok(Math.hypot(P5(pinched)[0] - expected[0], P5(pinched)[1] - expected[1]) < 1.5, `${P5(pinched)} against ${expected}`);
  assert.equal(await page.isHidden("#station .sketch-info"), true, "a pinch selects nothing");

  // One finger, 30 px right and 20 down: every marker with it, the scale as it was.
  await touch("pointerdown", 1, centre);
  await touch("pointermove", 1, [centre[0] + 15, centre[1] + 10]);
  await touch("pointermove", 1, [centre[0] + 30, centre[1] + 20]);
  await touch("pointerup", 1, [centre[0] + 30, centre[1] + 20]);
  await settle();
  const dragged = await shown();
  assert.equal(dragged.perMetre, pinched.perMetre);
  assert.ok(Math.hypot(P5(dragged)[0] - P5(pinched)[0] - 30, P5(dragged)[1] - P5(pinched)[1] - 20) < 0.5);
});

test("a tapped marker is marked and its figures are the run's", async () => {
  await computeStationFile("heights.txt", kHeightsFile);
  const rows = nativeRows("heights.txt", kHeightsFile);
  const row = (id) => rows.find((r) => r[1] === id);
  const cases = [
    { kind: "station", id: "T7", figures: [["Rodzaj", "stanowisko"], ["Numer", "T7"], ["X", "2500.000"], ["Y", "4000.000"]] },
    {
      kind: "ref",
      id: "K2",
      figures: [["Rodzaj", "punkt nawiązania"], ["Numer", "K2"], ["X", "2410.000"], ["Y", "3870.000"], ["Stanowisko", "T7"]],
    },
    ...["7001", "7002", "7003"].map((id) => {
      const [station, , X, Y, H, code] = row(id);
      const figures = [["Rodzaj", "punkt nowy"], ["Numer", id], ["X", X], ["Y", Y]];
      if (H) figures.push(["H", H]);
      if (code) figures.push(["Kod", code]);
      figures.push(["Stanowisko", station]);
      return { kind: "point", id, figures };
    }),
  ];
  assert.equal(cases.filter((c) => c.figures.some(([term]) => term === "H")).length, 2, "two of the points have heights");
  const panel = () => page.$eval("#station .sketch-info", (node) =>
    (node.hidden ? null : [...node.querySelectorAll("dt")].map((dt) => [dt.textContent, dt.nextElementSibling.textContent])));
  for (const { kind, id, figures } of cases) {
    const marker = (await shown()).markers.find((m) => m.kind === kind && m.id === id);
    await page.mouse.click(...marker.at);
    assert.deepEqual(await panel(), figures, `${kind} ${id}`);
    assert.deepEqual(await page.$$eval("#station-sketch .marker.selected", (nodes) => nodes.map((n) => n.dataset.id)), [id]);
  }
  // A tap away from every marker selects none.
  const { box } = await shown();
  await page.mouse.click(box.left + 5, box.top + 5);
  assert.equal(await panel(), null);
  assert.equal(await page.$$eval("#station-sketch .marker.selected", (nodes) => nodes.length), 0);

  // The point tab's sketch: the new point's figures are the dialog's result digits.
  await page.click("#tab-point");
  const values = ["5000", "3000", "5412.37", "3188.25", "12.3456", "4791.6", "3620.55", "105.7105", "187.6543", "256.789"];
  for (let i = 0; i < values.length; ++i) await page.fill(`#v${i + 1}`, values[i]);
  await page.press("#v10", "Enter");
  await inView("#point-sketch");
  const lines = (await page.textContent("#point-lines")).split("\n").map((line) => /^[XY] = (.*)m$/.exec(line)[1]);
  const point = (await shown("#point-sketch")).markers.find((m) => m.kind === "point");
  assert.deepEqual(names((await shown("#point-sketch")).markers), ["point P", "ref A", "ref B", "station S"]);
  await page.mouse.click(...point.at);
  assert.deepEqual(await page.$eval("#point .sketch-info", (node) => [...node.querySelectorAll("dd")].map((dd) => dd.textContent)),
    ["punkt nowy", "P", ...lines, "S"]);
});

test("screenshots of a day's sketch at 375x740 and 1280x800, and nothing wider than a phone of 360 px", async () => {
  mkdirSync(shotsDir, { recursive: true });
  for (const [width, height] of [[1280, 800], [375, 740], [360, 740]]) {
    await page.setViewportSize({ width, height });
    await computeStationFile("day.gsi", kFieldFile);
    const view = await shown();
    assert.deepEqual(labelFaults(view), [], `${width}`);
    await page.mouse.click(...view.markers.find((m) => m.kind === "point").at);
    assert.equal(await page.isVisible("#station .sketch-info"), true);
    const figure = await page.$("#station .sketch");
    if (width !== 360) await figure.screenshot({ path: path.join(shotsDir, `sketch-${width}x${height}.png`) });
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= width, `${width}`);
  }
  await page.setViewportSize({ width: 1280, height: 800 });
});

test("no page error and no console error", () => {
  assert.deepEqual(pageErrors, []);
});
