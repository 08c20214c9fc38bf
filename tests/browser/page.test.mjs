// The page as its users meet it: opened from file:// in Debian's Chromium, driven by playwright-core,
// its output compared with the native programs' for the same input. Run by scripts/browser after
// the release and wasm builds (node --test).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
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
const folderUrl = pathToFileURL(webDir).href + "/";


let browser;
let page;
const pageErrors = [];
const consoleErrors = [];
const outsideRequests = [];

before(async () => {
  browser = await chromium.launch({ executablePath: kChromium, headless: true, args: kChromiumArgs });
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true });
  page = await context.newPage();
  page.on("pageerror", (error) => pageErrors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") consoleErrors.push(message.text());
  });
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(folderUrl) && !url.startsWith("data:") && !url.startsWith("blob:")) outsideRequests.push(url);
  });
  await page.goto(pageUrl);
  await page.waitForSelector("body.ready");
});

after(async () => {
  await browser?.close();
});

// ---- The native programs ----

function runNative(program, args, input, cwd) {
  const run = spawnSync(path.join(nativeDir, program), args, { input, cwd });
  if (run.error) throw run.error;
  return { out: run.stdout, err: run.stderr.toString("latin1"), status: run.status };
}

// The ten values, one a line, and the Enter of the closing prompt, as the console takes them.
function dialogInput(values) {
  return `${values.join("\n")}\n\n`;
}

// The dialog's two result lines, as the native polar writes them.
function nativeResult(values) {
  const run = runNative("polar", [], dialogInput(values));
  assert.equal(run.status, 0, run.err);
  const lines = run.out.toString("latin1").split("\r\n");
  return lines.filter((line) => /^[XY] = /.test(line)).join("\n");
}

// The message of the native run's failure report: its second line.
function nativeFailure(values) {
  const run = runNative("polar", [], dialogInput(values));
  assert.equal(run.status, 1);
  return run.err.split("\r\n")[1];
}

// ---- The form ----

async function showPointTab() {
  await page.click("#tab-point");
}

// Types the values as a user does: each into its field, Enter to the next; the last Enter computes.
async function typeSurvey(values) {
  await showPointTab();
  for (let i = 0; i < values.length; ++i) await page.fill(`#v${i + 1}`, "");
  await page.focus("#v1");
  for (const value of values) {
    await page.keyboard.type(value);
    await page.keyboard.press("Enter");
  }
}

// Fills the fields and computes with the last one's Enter: for the many random surveys.
async function fillSurvey(values) {
  for (let i = 0; i < values.length; ++i) await page.fill(`#v${i + 1}`, values[i]);
  await page.press("#v10", "Enter");
}

async function pageResult() {
  return page.textContent("#point-lines");
}

// The worked example and two more surveys, with their results to the millimetre. In the third the
// orientation constants lie on either side of the 0/400 seam (400 and 0), and their mean is taken
// across it, 0: the plain mean, 200, would put the point on the far side of the station.
const kWorked = [
  { values: ["1000", "1000", "1100", "1100", "0", "900", "1100", "100", "50", "100"], x: "1000.000", y: "1100.000" },
  {
    values: ["5000", "3000", "5412.37", "3188.25", "12.3456", "4791.6", "3620.55", "105.7105", "187.6543", "256.789"],
    x: "4743.420",
    y: "2989.632",
  },
  { values: ["1000", "1000", "1100", "1000", "0", "900", "1100", "150", "50", "100"], x: "1070.711", y: "1070.711" },
];

test("the worked surveys typed into the form give the native program's result lines", async () => {
  for (const survey of kWorked) {
    await typeSurvey(survey.values);
    const shown = await pageResult();
    assert.equal(shown, nativeResult(survey.values));
    assert.equal(shown, `X = ${survey.x}m\nY = ${survey.y}m`);
    assert.equal(await page.isHidden("#point-error"), true);
  }
});

// Coordinates of millions of metres, references within two kilometres, directions across the
// 0/400 seam now and then, written as a surveyor writes them.
function randomSurvey(random) {
  const coordinate = (base) => (base + random() * 1e6).toFixed(3);
  const near = (value) => (Number(value) + (random() - 0.5) * 4000).toFixed(3);
  const direction = () => {
    const r = random();
    if (r < 0.25) return (399 + random()).toFixed(4);
    if (r < 0.5) return random().toFixed(4);
    return (random() * 400).toFixed(4);
  };
  const xs = coordinate(5_000_000);
  const ys = coordinate(7_000_000);
  return [xs, ys, near(xs), near(ys), direction(), near(xs), near(ys), direction(), direction(),
    (random() * 1500).toFixed(3)];
}

test("250 random surveys give the native program's result lines, every one", async () => {
  await showPointTab();
  const random = generator(20261216);
  const differences = [];
  for (let i = 0; i < 250; ++i) {
    const values = randomSurvey(random);
    await fillSurvey(values);
    const shown = await pageResult();
    const native = nativeResult(values);
    if (shown !== native) differences.push({ values, shown, native });
  }
  assert.deepEqual(differences, []);
});

// Each failure the dialog reports: its message under the form, the field it concerns marked and
// focused. The message is the native program's for the same values.
const kFailures = [
  { name: "a value that is not a number", change: { 5: "12,5" }, field: 5, message: "Invalid numeric input." },
  { name: "a value beyond the double range", change: { 2: "1e309" }, field: 2, message: "Floating point overflow." },
  {
    name: "a coordinate difference beyond the double range",
    change: { 1: "-1.5e308", 3: "1.5e308" },
    field: 4,
    message: "Floating point overflow.",
  },
  {
    name: "a reference on the station",
    change: { 6: "1000", 7: "1000" },
    field: 7,
    message: "Invalid floating point operation.",
  },
];

test("each failure shows its message and marks the field it concerns", async () => {
  for (const failure of kFailures) {
    const values = [...kWorked[0].values];
    for (const [field, text] of Object.entries(failure.change)) values[Number(field) - 1] = text;
    await typeSurvey(values);
    assert.equal(await page.textContent("#point-error"), failure.message, failure.name);
    assert.equal(nativeFailure(values), failure.message, failure.name);
    assert.equal(await pageResult(), "", failure.name);
    const marked = await page.$$eval("#point-form input[aria-invalid=true]", (inputs) => inputs.map((i) => i.id));
    assert.deepEqual(marked, [`v${failure.field}`], failure.name);
    assert.equal(await page.evaluate(() => document.activeElement.id), `v${failure.field}`, failure.name);
  }
  // An empty field is asked for before anything runs.
  const values = [...kWorked[0].values];
  values[8] = " ";
  await typeSurvey(values);
  assert.equal(await page.textContent("#point-error"), "Wpisz wartość.");
  assert.deepEqual(await page.$$eval("[aria-invalid=true]", (inputs) => inputs.map((i) => i.id)), ["v9"]);
});

test("the sketch of one point holds the station, both references and the new point", async () => {
  await typeSurvey(kWorked[1].values);
  const count = (kind) => page.$$eval(`#point-sketch .marker.${kind}`, (markers) => markers.length);
  assert.equal(await count("station"), 1);
  assert.equal(await count("ref"), 2);
  assert.equal(await count("point"), 1);
  assert.equal(await page.$$eval("#point-sketch .north, #point-sketch .scale-bar", (parts) => parts.length), 2);
});

// Three stations: one oriented whole, one refused for its residual, one with a line refused.
const kStationFile = [
  "# a day's work",
  "station S1 5600123.456 7400456.789",
  "ref A 5600223.456 7400556.789 0",
  "ref B 5600023.456 7400556.789 100.0003",
  "ref C 5600123.456 7400656.789 50.0001",
  "point 101 50 100",
  "point 102 399.9990 45.5",
  "point 103 250.1234 1234.567",
  "station S2 5601000 7401000",
  "ref A 5600223.456 7400556.789 0",
  "ref D 5601500 7401500 216.9928",
  "point 201 10 20",
  "station S3 5599000 7399000",
  "ref A 5600223.456 7400556.789 12.5",
  "point 301 12,5 100",
  "point 302 33.3333 333.333",
  "",
].join("\n");

function csvRows(text) {
  return text.split("\r\n").filter((line) => line.length > 0).map((line) => line.split(","));
}

test("a station file gives polar-station's points, report, messages and CSV", async () => {
  const dir = mkdtempSync(path.join(tmpdir(), "polar-page-"));
  const file = path.join(dir, "stations.txt");
  writeFileSync(file, kStationFile);
  const native = runNative("polar-station", ["--format", "csv", "--max-residual", "30", "--report", "report.txt",
    "stations.txt"], "", dir);
  assert.equal(native.status, 1);
  const nativeReport = readFileSync(path.join(dir, "report.txt"), "latin1");
  const nativeMessages = native.err.split("\n").filter((line) => line.length > 0);
  assert.equal(nativeMessages.length, 2, native.err);

  await page.click("#tab-station");
  await page.setInputFiles("#station-file", file);
  await page.fill("#max-residual", "30");
  await page.click("#compute-station");

  const rows = await page.$$eval("#points-table tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  assert.deepEqual(rows, csvRows(native.out.toString("latin1")).slice(1));
  assert.equal(await page.textContent("#report"), nativeReport);
  assert.deepEqual(await page.$$eval("#messages li", (items) => items.map((item) => item.textContent)), nativeMessages);
  // The reference over the limit, as the message names it, is marked in the report.
  const over = / of reference (\S+) over the limit /.exec(native.err)[1];
  assert.deepEqual(await page.$$eval("#report mark", (marks) => marks.map((m) => m.textContent.trim().split(/ +/)[0])), [over]);

  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download")]);
  assert.equal(download.suggestedFilename(), "stations.csv");
  const saved = path.join(dir, "downloaded.csv");
  await download.saveAs(saved);
  assert.deepEqual(readFileSync(saved), native.out);

  const count = (kind) => page.$$eval(`#station-sketch .marker.${kind}`, (markers) => markers.length);
  assert.equal(await count("point"), rows.length);
  assert.equal(await count("station"), 3);
});

// A station with its height; its points with a height and a code, a code alone, a height alone.
const kHeightsFile = [
  "station S1 1000 1000 h=100 i=1.5",
  "ref A 1100 1100 0",
  "ref B 900 1100 100",
  "point 101 50 s=100.02 z=99.5 t=1.3 code=tree",
  "point 102 150 50 code=wall",
  "point 103 250 s=20 z=101.25",
  "",
].join("\n");

test("heights and codes show in the points table, and each format downloads as polar-station writes it", async () => {
  const dir = mkdtempSync(path.join(tmpdir(), "polar-page-"));
  writeFileSync(path.join(dir, "heights.txt"), kHeightsFile);
  await computeStationFile("heights.txt", kHeightsFile);
  const native = runNative("polar-station", ["--format", "csv", "heights.txt"], "", dir);
  assert.equal(native.status, 0, native.err);
  const rows = await page.$$eval("#points-table tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  const nativeRows = csvRows(native.out.toString("latin1"));
  assert.deepEqual(nativeRows[0], ["station", "id", "X", "Y", "H", "code"]);
  assert.deepEqual(rows, nativeRows.slice(1));
  assert.equal(await page.isVisible("#points-table thead .heights"), true);

  for (const [format, suffix] of [["csv", ".csv"], ["pnezd", "-pnezd.csv"], ["dxf", ".dxf"]]) {
    await page.selectOption("#download-format", format);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download")]);
    assert.equal(download.suggestedFilename(), `heights${suffix}`);
    const saved = path.join(dir, `downloaded${suffix}`);
    await download.saveAs(saved);
    assert.deepEqual(readFileSync(saved), runNative("polar-station", ["--format", format, "heights.txt"], "", dir).out, format);
  }
  await page.selectOption("#download-format", "csv");

  // A run without heights or codes has neither column.
  await computeStationFile("plain.txt", "station S1 1000 1000\nref A 1100 1100 0\npoint 101 50 100\n");
  assert.equal(await page.isVisible("#points-table thead .heights"), false);
  assert.equal(await page.$eval("#points-table tbody tr", (tr) => tr.cells.length), 4);
});

test("a free station and a list to set out give polar-station's table of the lines set out", async () => {
  const dir = mkdtempSync(path.join(tmpdir(), "polar-page-"));
  const free = "station F1\nref A 1100 1100 0 141.421\nref B 900 1100 100 141.421\nref C 900 900 200\npoint 101 50 100\n";
  const design = "id,X,Y,H\nP1,1050,1050,101.2\nP2,900,1000,\n";
  writeFileSync(path.join(dir, "f1.txt"), free);
  writeFileSync(path.join(dir, "design.csv"), design);
  const native = runNative("polar-station", ["--format", "csv", "--stakeout", "design.csv", "f1.txt"], "", dir);
  assert.equal(native.status, 0, native.err);
  await page.click("#tab-station");
  await page.setInputFiles("#stakeout-file", path.join(dir, "design.csv"));
  await computeStationFile("f1.txt", free);
  const rows = await page.$$eval("#stakeout-table tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  const nativeRows = csvRows(native.out.toString("latin1"));
  // The list has heights, the station none: the lines' height and dH are empty.
  assert.deepEqual(nativeRows[0], ["station", "id", "azimuth", "direction", "distance", "height", "dH"]);
  assert.deepEqual(rows, nativeRows.slice(1));
  assert.equal(await page.isVisible("#stakeout-outcome"), true);
  // The free station's row among the points, with its mark.
  const points = await page.$$eval("#points-table tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  assert.deepEqual(points[0], ["F1", "F1", "1000.000", "1000.000", "", "free-station"]);
  await page.setInputFiles("#stakeout-file", []);
  await computeStationFile("f1.txt", free);
  assert.equal(await page.isVisible("#stakeout-outcome"), false);
});

// A GSI-8 field file: the references' coordinates, the station, the sights; 101 sighted in both
// faces.
const kGsiFile = [
  "110001+0000000A 81..10+01100000 82..10+01100000 ",
  "110002+0000000B 81..10+01100000 82..10+00900000 ",
  "110003+000000S1 84..10+01000000 85..10+01000000 ",
  "110004+0000000A 21.102+00000000 22.102+10000000 ",
  "110005+0000000B 21.102+10000000 22.102+10000000 ",
  "110006+00000101 21.102+05000000 22.102+10000000 31..00+00100000 ",
  "110007+00000101 21.102+25000020 22.102+30000000 31..00+00100002 ",
  "",
].join("\r\n");

test("a GSI field file gives polar-station's points and report", async () => {
  const dir = mkdtempSync(path.join(tmpdir(), "polar-page-"));
  writeFileSync(path.join(dir, "s1.gsi"), kGsiFile);
  const native = runNative("polar-station", ["--format", "csv", "--report", "report.txt", "s1.gsi"], "", dir);
  assert.equal(native.status, 0, native.err);
  await page.click("#tab-station");
  await page.setInputFiles("#station-file", path.join(dir, "s1.gsi"));
  await page.fill("#max-residual", "");
  await page.click("#compute-station");
  const rows = await page.$$eval("#points-table tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  assert.deepEqual(rows, csvRows(native.out.toString("latin1")).slice(1));
  assert.equal(rows.length, 1);
  assert.equal(await page.textContent("#report"), readFileSync(path.join(dir, "report.txt"), "latin1"));
  assert.deepEqual(await page.$$eval("#messages li", (items) => items.length), 0);
});

// Opens `text` as the file `name` in the station tab and computes, with the residual limit `limit`
// ("" for none).
async function computeStationFile(name, text, limit = "") {
  await page.click("#tab-station");
  await page.setInputFiles("#station-file", { name, mimeType: "text/plain", buffer: Buffer.from(text) });
  await page.fill("#max-residual", limit);
  await page.click("#compute-station");
}

// Where the markers of the sketch `svg` lie on the screen (the centre of each one's shape), the
// screen pixels a metre of its scale bar takes, and the size of its box.
function sketchOnScreen(svg) {
  return page.$eval(svg, (node) => {
    const centre = (shape) => {
      const box = shape.getBoundingClientRect();
      return [box.left + box.width / 2, box.top + box.height / 2];
    };
    // No scale bar (a drawing of one place): no scale.
    const bar = node.querySelector(".scale-bar");
    const [, length, unit] = bar ? /^([\d.]+) (k?m)$/.exec(bar.querySelector("text").textContent) : [];
    const box = node.getBoundingClientRect();
    return {
      perMetre: bar ? bar.querySelector("path").getBoundingClientRect().width / (Number(length) * (unit === "km" ? 1000 : 1)) : NaN,
      width: box.width,
      height: box.height,
      markers: [...node.querySelectorAll(".marker")].map((marker) => ({
        kind: marker.classList[1],
        id: marker.dataset.id,
        at: centre(marker.querySelector("path, circle")),
      })),
    };
  });
}

// Each input's markers as kind, id, X and Y. The first is the README's s1.gsi; in the second the
// extents differ (X 950 to 1300, Y 900 to 1200), so that axes swapped or reversed show.
const kSketches = [
  {
    name: "s1.gsi",
    text: [
      "110001+0000000A 81..10+01100000 82..10+01100000",
      "110002+0000000B 81..10+01100000 82..10+00900000",
      "110003+000000S1 84..10+01000000 85..10+01000000",
      "110004+0000000A 21.102+00000000 22.102+10000000",
      "110005+0000000B 21.102+10000000 22.102+10000000",
      "110006+00000101 21.102+05000000 22.102+10000000 31..00+00100000",
      "",
    ].join("\r\n"),
    markers: [["station", "S1", 1000, 1000], ["ref", "A", 1100, 1100], ["ref", "B", 900, 1100], ["point", "101", 1000, 1100]],
  },
  {
    name: "spread.txt",
    text: "station S1 1000 1000\nref A 1300 1000 0\nref B 1000 1100 100\npoint 101 200 50\npoint 102 100 200\npoint 103 300 100\n",
    markers: [
      ["station", "S1", 1000, 1000], ["ref", "A", 1300, 1000], ["ref", "B", 1000, 1100],
      ["point", "101", 950, 1000], ["point", "102", 1000, 1200], ["point", "103", 1000, 900],
    ],
  },
];

test("the sketch holds the run's stations, references and points, each where X up and Y to the right put it, to the scale bar", async () => {
  for (const sketch of kSketches) {
    await computeStationFile(sketch.name, sketch.text);
    const shown = await sketchOnScreen("#station-sketch");
    const name = (kind, id) => `${kind} ${id}`;
    assert.deepEqual(shown.markers.map((m) => name(m.kind, m.id)).sort(), sketch.markers.map(([kind, id]) => name(kind, id)).sort(),
      sketch.name);
    // Every marker measured from the first reference's, a circle centred on its place (and the
    // station's triangle is centred on its place too).
    const at = (kind, id) => shown.markers.find((m) => m.kind === kind && m.id === id).at;
    const [, originId, originX, originY] = sketch.markers.find(([kind]) => kind === "ref");
    const origin = at("ref", originId);
    const misplaced = [];
    for (const [kind, id, X, Y] of sketch.markers) {
      const expected = [origin[0] + (Y - originY) * shown.perMetre, origin[1] - (X - originX) * shown.perMetre];
      const actual = at(kind, id);
      if (Math.hypot(actual[0] - expected[0], actual[1] - expected[1]) > 2.5) misplaced.push({ kind, id, actual, expected });
    }
    assert.deepEqual(misplaced, [], sketch.name);
    // The drawing fits its box: the larger extent takes most of its side.
    const spanX = Math.max(...sketch.markers.map((m) => m[2])) - Math.min(...sketch.markers.map((m) => m[2]));
    const spanY = Math.max(...sketch.markers.map((m) => m[3])) - Math.min(...sketch.markers.map((m) => m[3]));
    assert.ok(Math.max((spanY * shown.perMetre) / shown.width, (spanX * shown.perMetre) / shown.height) > 0.6, sketch.name);
  }
});

// Stations refused for a residual over --max-residual 30, each with the index of the line of the
// native report that is marked: the refused reference's line in its station's block, and no other.
const kRefusals = [
  {
    // A, the reference over the limit, sighted in both faces: the spread block names it too.
    name: "repeated.gsi",
    text: [
      "110001+0000000A 81..10+01100000 82..10+01100000",
      "110002+0000000B 81..10+01100000 82..10+00900000",
      "110003+0000000C 81..10+00900000 82..10+01000000",
      "110004+000000S1 84..10+01000000 85..10+01000000",
      "110005+0000000A 21.102+00010000 22.102+10000000",
      "110006+0000000B 21.102+10000000 22.102+10000000",
      "110007+0000000C 21.102+25000000 22.102+10000000",
      "110008+0000000A 21.102+20010000 22.102+30000000",
      "110009+00000101 21.102+05000000 22.102+10000000 31..00+00100000",
      "",
    ].join("\r\n"),
    id: "A",
    line: 2,
  },
  {
    // Two stations S1, both with A and AB: the second is refused for A.
    name: "twice.txt",
    text: "station S1 1000 1000\nref A 1100 1100 0\nref AB 900 1100 100\npoint 1 50 100\n" +
      "station S1 1000 1000\nref A 1100 1100 0.0100\nref AB 900 1100 100\nref C 1000 900 250\npoint 2 50 100\n",
    id: "A",
    line: 7,
  },
  {
    name: "prefix.txt",
    text: "station S2 1000 1000\nref A 1100 1100 0\nref AB 900 1100 100.0100\nref C 1000 900 250\npoint 1 50 100\n",
    id: "AB",
    line: 3,
  },
];

test("a station refused for a residual marks its reference's line in its block, and no other line", async () => {
  const dir = mkdtempSync(path.join(tmpdir(), "polar-page-"));
  for (const refusal of kRefusals) {
    writeFileSync(path.join(dir, refusal.name), refusal.text);
    const native = runNative("polar-station", ["--max-residual", "30", "--report", "report.txt", refusal.name], "", dir);
    assert.equal(native.status, 1, refusal.name);
    const report = readFileSync(path.join(dir, "report.txt"), "latin1");
    const line = report.split("\n")[refusal.line];
    assert.equal(line.split(/ +/)[1], refusal.id, refusal.name);
    await computeStationFile(refusal.name, refusal.text, "30");
    assert.equal(await page.textContent("#report"), report, refusal.name);
    assert.deepEqual(await page.$$eval("#report mark", (marks) => marks.map((m) => m.textContent)), [`${line}\n`], refusal.name);
  }
});

test("ids holding a quote, a comma or a backslash are shown as they are", async () => {
  await computeStationFile("quotes.txt",
    'station S,1 1000 1000\nref A 1100 1100 0\nref B 900 1100 100\npoint P"1,2 50 100\npoint \\"x 150 100\n');
  const rows = await page.$$eval("#points-table tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  assert.deepEqual(rows, [["S,1", 'P"1,2', "1000.000", "1100.000"], ["S,1", '\\"x', "900.000", "1000.000"]]);
  const labels = await page.$$eval("#station-sketch .marker text", (texts) => texts.map((t) => t.textContent));
  assert.deepEqual(labels.sort(), ["A", "B", 'P"1,2', "S,1", '\\"x'].sort());
});

test("a bad option value shows polar-station's message and marks its field", async () => {
  await page.click("#tab-station");
  await page.fill("#station-text", "station S1 1000 1000\nref A 1100 1100 0\npoint 1 50 100\n");
  await page.fill("#max-residual", "abc");
  await page.click("#compute-station");
  const native = runNative("polar-station", ["--format", "csv", "--max-residual", "abc"], "");
  assert.equal(native.status, 2);
  assert.equal(await page.textContent("#station-error"), native.err.split("\n")[0]);
  assert.equal(await page.getAttribute("#max-residual", "aria-invalid"), "true");
  await page.fill("#max-residual", "");
});

test("screenshots at 1280x800 and 375x740, and nothing wider than a phone of 360 px", async () => {
  mkdirSync(shotsDir, { recursive: true });
  for (const [width, height] of [[1280, 800], [375, 740]]) {
    await page.setViewportSize({ width, height });
    await typeSurvey(kWorked[1].values);
    await page.screenshot({ path: path.join(shotsDir, `point-${width}x${height}.png`) });
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= width, `point at ${width}`);
    await page.click("#tab-station");
    await page.setInputFiles("#station-file", { name: "stations.txt", mimeType: "text/plain", buffer: Buffer.from(kStationFile) });
    await page.click("#compute-station");
    await page.screenshot({ path: path.join(shotsDir, `station-${width}x${height}.png`), fullPage: true });
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= width, `station at ${width}`);
  }
  // The narrowest phone the page is made for.
  await page.setViewportSize({ width: 360, height: 740 });
  for (const tab of ["#tab-point", "#tab-station"]) {
    await page.click(tab);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= 360, `${tab} at 360`);
  }
  await page.setViewportSize({ width: 1280, height: 800 });
});

test("every field has its label, and the tabs answer the arrow keys", async () => {
  const unlabelled = await page.$$eval("input, textarea", (fields) =>
    fields.filter((field) => field.labels.length === 0 || field.labels[0].textContent.trim() === "").map((f) => f.id));
  assert.deepEqual(unlabelled, []);
  await page.focus("#tab-station");
  await page.keyboard.press("ArrowRight");
  assert.equal(await page.getAttribute("#tab-point", "aria-selected"), "true");
  assert.equal(await page.isHidden("#station"), true);
});

test("no page error, no console error, no request outside the page's folder", () => {
  assert.deepEqual(pageErrors, []);
  assert.deepEqual(consoleErrors, []);
  assert.deepEqual(outsideRequests, []);
});
