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
  { name: "a value that is not a number", change: { 5: "12;5" }, field: 5, message: "Invalid numeric input." },
  { name: "two commas, which no decimal comma makes a point", change: { 3: "1,100,0" }, field: 3, message: "Invalid numeric input." },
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
    // The dialog's message as it writes it, and a Polish word on it beside.
    assert.equal(await page.textContent("#point-error .dialog-message"), failure.message, failure.name);
    assert.match(await page.textContent("#point-error .explanation"), /\p{L}{3}/u, failure.name);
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

// The rows of a CSV as the program writes it: a field with a comma or a quote is quoted, its quotes
// doubled; no field holds a line end.
function csvRows(text) {
  return text.split("\r\n").filter((line) => line.length > 0).map((line) =>
    [...line.matchAll(/(?:^|,)("(?:[^"]|"")*"|[^,]*)/g)].map(([, field]) =>
      (field.startsWith('"') ? field.slice(1, -1).replaceAll('""', '"') : field)));
}

// The points table's rows in the native CSV's order of columns: station, id, X, Y[, H, code].
async function pointRows() {
  const rows = await page.$$eval("#points-table tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  return rows.map((row) => [row[row.length - 1], ...row.slice(0, -1)]);
}

// The native report's tables of references, station by station: each row's id, distance, azimuth,
// orientation constant (not in a free station's), residual, deviation and a free station's
// distance residual.
function nativeReferenceRows(report) {
  const blocks = [];
  for (const line of report.split("\n")) {
    if (/^station /.test(line) && !/ sighted more than once$/.test(line)) blocks.push([]);
    const row = /^  (\S+) +(-?\d+\.\d{3}) +(\d+\.\d{4})(?: +(\d+\.\d{4}))? +(-?\d+\.\d) cc +(-?\d+\.\d) mm(?: +(-?\d+\.\d) mm)?$/
      .exec(line);
    if (row) blocks.at(-1).push(row.slice(1).filter((cell) => cell !== undefined));
  }
  return blocks;
}

// The page's tables of references, station by station, without the empty cells of references
// measured without a distance.
function pageReferenceRows() {
  return page.$$eval("#report .station-block", (blocks) => blocks.map((block) =>
    [...block.querySelectorAll(".references tbody tr")].map((tr) =>
      [...tr.cells].map((c) => c.textContent).filter((text) => text !== ""))));
}

// The native report's tables of the heights the references give, station by station (those with
// one): each row's id, known height, the station's height it gives, and its residual.
function nativeHeightRows(report) {
  const blocks = [];
  for (const line of report.split("\n")) {
    if (/^  ref +known H/.test(line)) blocks.push([]);
    const row = /^  (\S+) +(-?\d+\.\d{3}) +(-?\d+\.\d{3}) +(-?\d+\.\d) mm$/.exec(line);
    if (row) blocks.at(-1).push(row.slice(1));
  }
  return blocks;
}

function pageHeightRows() {
  return page.$$eval("#report .station-block .heights", (tables) => tables.map((table) =>
    [...table.querySelectorAll("tbody tr")].map((tr) => [...tr.cells].map((c) => c.textContent))));
}

// Where each native message lies ("f.txt:3", or "f.txt" for a whole file), sorted; and the page's.
// The page names the text pasted, standard input, "tekst".
function nativePlaces(err) {
  return err.split("\n").filter((line) => line.length > 0)
    .map((line) => line.replace(/^polar-station: /, ""))
    .map((line) => (/^(.+?:\d+): /.exec(line) ?? /^(.+?): /.exec(line))[1].replace(/^-(?=:|$)/, "tekst")).sort();
}

function pagePlaces() {
  return page.$$eval("#refusals li .where", (places) => places.map((p) => p.textContent).sort());
}

test("a station file gives polar-station's points, report, messages and CSV", async () => {
  const dir = mkdtempSync(path.join(tmpdir(), "polar-page-"));
  const file = path.join(dir, "stations.txt");
  writeFileSync(file, kStationFile);
  const native = runNative("polar-station", ["--format", "csv", "--max-residual", "30", "--report", "report.txt",
    "stations.txt"], "", dir);
  assert.equal(native.status, 1);
  const nativeReport = readFileSync(path.join(dir, "report.txt"), "latin1");
  assert.equal(nativePlaces(native.err).length, 2, native.err);

  await page.click("#tab-station");
  await page.setInputFiles("#station-file", file);
  await setOption("#max-residual", "30");
  await computeStation();

  const rows = await pointRows();
  assert.deepEqual(rows, csvRows(native.out.toString("latin1")).slice(1));
  assert.deepEqual(await pageReferenceRows(), nativeReferenceRows(nativeReport));
  assert.equal(nativeReferenceRows(nativeReport).flat().length, 6);
  assert.deepEqual(await pagePlaces(), nativePlaces(native.err));
  // The reference over the limit, as the message names it, is marked in its station's table.
  const over = / of reference (\S+) over the limit /.exec(native.err)[1];
  assert.deepEqual(await page.$$eval("#report tr.over-limit", (trs) => trs.map((tr) => tr.cells[0].textContent)), [over]);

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
  const rows = await pointRows();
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
  const native = runNative("polar-station", ["--format", "csv", "--report", "report.txt", "--stakeout", "design.csv",
    "f1.txt"], "", dir);
  assert.equal(native.status, 0, native.err);
  await page.click("#tab-station");
  await page.setInputFiles("#stakeout-file", path.join(dir, "design.csv"));
  await computeStationFile("f1.txt", free);
  // The free station's figures, and its references' residuals, as the native report has them.
  const report = readFileSync(path.join(dir, "report.txt"), "latin1");
  const [, x, sdX, y, sdY] = /^  X (\S+) \(sd (\S+) mm\), Y (\S+) \(sd (\S+) mm\)$/m.exec(report);
  const [, orientation, sdOrientation, sd0] = /^  orientation (\S+) \(sd (\S+) cc\), sd of unit weight (\S+)$/m.exec(report);
  assert.deepEqual(await page.$$eval("#report .free-figures tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent))), [
    ["X", `${x} m`, `${sdX} mm`],
    ["Y", `${y} m`, `${sdY} mm`],
    ["Stała orientacji", `${orientation} g`, `${sdOrientation} cc`],
    ["Błąd średni typowego spostrzeżenia m₀", sd0, ""],
  ]);
  assert.deepEqual(await pageReferenceRows(), nativeReferenceRows(report));
  const rows = await page.$$eval("#stakeout-table tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  const nativeRows = csvRows(native.out.toString("latin1"));
  // The list has heights, the station none: the lines' height and dH are empty. The page's table
  // has the id first.
  assert.deepEqual(nativeRows[0], ["station", "id", "azimuth", "direction", "distance", "height", "dH"]);
  assert.deepEqual(rows.map(([id, station, ...rest]) => [station, id, ...rest]), nativeRows.slice(1));
  assert.equal(await page.isVisible("#stakeout-outcome"), true);
  // The free station's row among the points, with its mark.
  const points = await pointRows();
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
  await setOption("#max-residual", "");
  await computeStation();
  const rows = await pointRows();
  assert.deepEqual(rows, csvRows(native.out.toString("latin1")).slice(1));
  assert.equal(rows.length, 1);
  const report = readFileSync(path.join(dir, "report.txt"), "latin1");
  assert.deepEqual(await pageReferenceRows(), nativeReferenceRows(report));
  // 101's two faces: its spread, as the report has it.
  const spread = /^  101 +2 +(\S+) cc +(\S+) mm$/m.exec(report).slice(1);
  assert.deepEqual(await page.$$eval("#report .spreads tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent))),
    [["101", "2", ...spread]]);
  assert.deepEqual(await page.$$eval("#refusals li", (items) => items.length), 0);
});

// Opens `text` as the file `name` in the station tab and computes, with the residual limit `limit`
// ("" for none).
// Computes the station view's input, and waits till its files are read and the run is shown.
async function computeStation() {
  await page.click("#compute-station");
  await page.waitForSelector('#station-outcome[aria-busy="false"]', { state: "attached" });
}

async function computeStationFile(name, text, limit = "") {
  await page.click("#tab-station");
  await page.setInputFiles("#station-file", { name, mimeType: "text/plain", buffer: Buffer.from(text) });
  await setOption("#max-residual", limit);
  await computeStation();
}

// Sets an option's control, the options' box opened first: a text, a choice, or a box checked.
async function setOption(selector, value) {
  await page.$eval("#station-options", (details) => { details.open = true; });
  const kind = await page.$eval(selector, (control) => (control.tagName === "SELECT" ? "select" : control.type));
  if (kind === "checkbox") await page.setChecked(selector, value === true);
  else if (kind === "select") await page.selectOption(selector, value);
  else await page.fill(selector, value);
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
    station: 0,
  },
  {
    // Two stations S1, both with A and AB: the second is refused for A.
    name: "twice.txt",
    text: "station S1 1000 1000\nref A 1100 1100 0\nref AB 900 1100 100\npoint 1 50 100\n" +
      "station S1 1000 1000\nref A 1100 1100 0.0100\nref AB 900 1100 100\nref C 1000 900 250\npoint 2 50 100\n",
    id: "A",
    line: 7,
    station: 1,
  },
  {
    name: "prefix.txt",
    text: "station S2 1000 1000\nref A 1100 1100 0\nref AB 900 1100 100.0100\nref C 1000 900 250\npoint 1 50 100\n",
    id: "AB",
    line: 3,
    station: 0,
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
    assert.deepEqual(await pageReferenceRows(), nativeReferenceRows(report), refusal.name);
    // The one row marked is the reference's, in its station's block.
    const marked = await page.$$eval("#report tr.over-limit", (trs) =>
      trs.map((tr) => [Number(tr.closest(".station-block").dataset.station), tr.cells[0].textContent]));
    assert.deepEqual(marked, [[refusal.station, refusal.id]], refusal.name);
  }
});

test("ids holding a quote, a comma or a backslash are shown as they are", async () => {
  await computeStationFile("quotes.txt",
    'station S,1 1000 1000\nref A 1100 1100 0\nref B 900 1100 100\npoint P"1,2 50 100\npoint \\"x 150 100\n');
  const rows = await pointRows();
  assert.deepEqual(rows, [["S,1", 'P"1,2', "1000.000", "1100.000"], ["S,1", '\\"x', "900.000", "1000.000"]]);
  const labels = await page.$$eval("#station-sketch .marker text", (texts) => texts.map((t) => t.textContent));
  assert.deepEqual(labels.sort(), ["A", "B", 'P"1,2', "S,1", '\\"x'].sort());
});

// Bad option values: each marks its field, with a Polish message; the native program refuses the
// same words.
const kBadOptions = [
  { set: { "#max-residual": "abc" }, args: ["--max-residual", "abc"], field: "max-residual",
    message: "Zła wartość w polu „Największa odchyłka kierunku [cc]”: „abc”." },
  { set: { "#refraction": "0,1,3" }, args: ["--refraction", "0,1,3"], field: "refraction",
    message: "Zła wartość w polu „Współczynnik refrakcji (domyślnie 0,13)”: „0,1,3”." },
  { set: { "#given-station": "S9", "#given-station-x": "1000" }, args: ["--station", "S9", "1000"], field: "given-station-y",
    message: "Podaj obie współrzędne stanowiska, X i Y, albo żadnej." },
  { set: { "#given-station": "S9", "#given-station-x": "1000", "#given-station-y": "1e999" },
    args: ["--station", "S9", "1000", "1e999"], field: "given-station-y",
    message: "Zła wartość w polu „Y stanowiska”: „1e999”." },
];

test("a bad option value shows a Polish message and marks its field, as polar-station refuses it", async () => {
  await page.click("#tab-station");
  await page.fill("#station-text", "station S1 1000 1000\nref A 1100 1100 0\npoint 1 50 100\n");
  for (const bad of kBadOptions) {
    for (const [selector, value] of Object.entries(bad.set)) await setOption(selector, value);
    await computeStation();
    assert.equal(runNative("polar-station", bad.args, "").status, 2, bad.message);
    assert.equal(await page.textContent("#station-error"), bad.message);
    assert.deepEqual(await page.$$eval("#station-form [aria-invalid=true]", (fields) => fields.map((f) => f.id)), [bad.field]);
    for (const selector of Object.keys(bad.set)) await setOption(selector, "");
  }
  await computeStation();
  assert.equal(await page.isHidden("#station-error"), true);
});

// A GSI file without a station block of its own, its references' coordinates in a known list, and
// a second file of two stations in D.MMSS with heights: the options each run takes, set on the
// form, against the native program with the same words.
const kLists = {
  "known.csv": "id;N;E;H\nA;1100;1100;100.012\nB;900;1100;99.996\nC;1000;900;100.004\n",
  "known-en.txt": "A 1100 1100\nB 1100 900\nC 900 1000\n",
};
const kBare = [
  "110001+0000000A 21.102+00000000 22.102+10000000 31..00+00141421 ",
  "110002+0000000B 21.102+10000000 22.102+10000000 31..00+00141423 ",
  "110003+0000000C 21.102+25000050 22.102+10000000 31..00+00100001 ",
  "110004+00000101 21.102+05000000 22.102+10000000 31..00+00100000 ",
  "110005+00000101 21.102+25000030 22.102+30000000 31..00+00100004 ",
  "",
].join("\r\n");
const kDms = [
  "station S1 1000 1000 h=100 i=1.5",
  "ref A 1100 1100 0 z=90 s=141.45",
  "ref B 900 1100 90.0003 z=90.0010 s=141.43",
  "point 101 45.3000 s=100 z=89.3000 t=1.3",
  "station S2 1000 1000",
  "ref C 1000 900 270",
  "point 201 180 50",
  "",
].join("\n");
const kOptionRuns = [
  { file: "bare.gsi", set: { "#given-station": "S1" }, args: ["--station", "S1", "1000", "1000"],
    also: { "#given-station-x": "1000", "#given-station-y": "1000" }, known: ["known.csv"] },
  // An id's comma is no decimal point.
  { file: "bare.gsi", set: { "#given-station": "S,1" }, args: ["--station", "S,1", "1000", "1000"],
    also: { "#given-station-x": "1000", "#given-station-y": "1000" }, known: ["known.csv"] },
  { file: "bare.gsi", set: { "#given-station": "F1", "#weighted": true, "#max-spread": "100", "#same-point": "0,05" },
    args: ["--station", "F1", "--weighted", "--max-spread", "100", "--same-point", "0.05"], known: ["known.csv"] },
  { file: "bare.gsi", set: { "#given-station": "F1", "#scale": true, "#direction-sd": "5", "#distance-sd": "2",
    "#distance-ppm": "2", "#max-distance-residual": "20" },
    args: ["--station", "F1", "--scale", "--direction-sd", "5", "--distance-sd", "2", "--distance-ppm", "2",
      "--max-distance-residual", "20"], known: ["known.csv"] },
  { file: "bare.gsi", set: { "#given-station": "F1", "#known-axes": "en", "#input-format": "gsi" },
    args: ["--station", "F1", "--known-axes", "en", "--input", "gsi"], known: ["known-en.txt"] },
  { file: "dms.txt", set: { "#angles": "dms", "#refraction": "0,2", "#max-height-residual": "5" },
    args: ["--angles", "dms", "--refraction", "0.2", "--max-height-residual", "5"] },
  { file: "azimuths.txt", set: { "#oriented": true, "#angles": "degrees" }, args: ["--oriented", "--angles", "degrees"] },
  { file: "dms.txt", set: { "#angles": "dms", "#no-curvature": true, "#input-format": "station", "#max-residual": "40" },
    args: ["--angles", "dms", "--no-curvature", "--input", "station", "--max-residual", "40"] },
];

test("each option set on the form gives polar-station's points, tables, messages and CSV for the same words", async () => {
  const dir = mkdtempSync(path.join(tmpdir(), "polar-page-"));
  writeFileSync(path.join(dir, "bare.gsi"), kBare);
  writeFileSync(path.join(dir, "dms.txt"), kDms);
  // Directions that are azimuths, in degrees: A's and B's 45 and 135, a few seconds off.
  writeFileSync(path.join(dir, "azimuths.txt"), "station S1 1000 1000\nref A 1100 1100 45.0008\nref B 900 1100 134.9995\n" +
    "point 101 90 100\n");
  for (const [name, text] of Object.entries(kLists)) writeFileSync(path.join(dir, name), text);
  await page.click("#tab-station");
  let heightTables = 0;
  const lists = [];
  for (const run of kOptionRuns) {
    const label = `${run.file} ${run.args.join(" ")}`;
    const known = run.known ?? [];
    const args = [...run.args, ...known.flatMap((name) => ["--known", name])];
    const native = runNative("polar-station", ["--format", "csv", "--report", "report.txt", ...args, run.file], "", dir);
    await page.setInputFiles("#known-files", known.map((name) => path.join(dir, name)));
    for (const [selector, value] of Object.entries({ ...run.set, ...run.also })) await setOption(selector, value);
    await page.setInputFiles("#station-file", path.join(dir, run.file));
    await computeStation();
    assert.equal(await page.isHidden("#station-error"), true, label);
    assert.deepEqual(await pointRows(), csvRows(native.out.toString("latin1")).slice(1), label);
    assert.ok((await pointRows()).length > 0, label);
    const report = readFileSync(path.join(dir, "report.txt"), "latin1");
    assert.deepEqual(await pageReferenceRows(), nativeReferenceRows(report), label);
    assert.deepEqual(await pageHeightRows(), nativeHeightRows(report), label);
    heightTables += nativeHeightRows(report).length;
    lists.push(...await page.$$eval("#report .known-list", (all) => all.map((p) => p.textContent)));
    assert.deepEqual(await pagePlaces(), nativePlaces(native.err), label);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download")]);
    await download.saveAs(path.join(dir, "downloaded.csv"));
    assert.deepEqual(readFileSync(path.join(dir, "downloaded.csv")), native.out, label);
    // Back to no option, as the next run starts.
    for (const selector of Object.keys({ ...run.set, ...run.also })) {
      await setOption(selector, typeof run.set[selector] === "boolean" ? false : "");
    }
  }
  await page.setInputFiles("#known-files", []);
  assert.ok(heightTables >= 3, String(heightTables));
  // Each list as the page tells how its columns were taken: by its header, or by position with the
  // axes --known-axes en gives them.
  assert.deepEqual([...new Set(lists)], [
    "Lista known.csv: 3 punkty, kolumny według nagłówka: numer „id”, X „N”, Y „E”, H „H”.",
    "Lista known-en.txt: 3 punkty, bez nagłówka, kolumny według kolejności: numer, Y, X.",
  ]);
});

// English words the page must not show outside the data and the dialog's own message.
const kEnglish = ["the", "of", "and", "not", "no", "station", "point", "points", "reference", "references", "refused",
  "limit", "over", "residual", "mean", "file", "choose", "chosen", "with", "from", "height", "heights", "distance",
  "direction", "orientation", "free", "skipped", "beyond", "range", "missing", "field", "number", "line", "unknown",
  "record", "value", "given", "before", "after", "code", "spread", "sighted", "loading", "error"];

// The page's visible words, without the dialog's own message and the cells and places that hold
// the input's data (ids, numbers, file names).
function visibleWords() {
  return page.evaluate(() => {
    const words = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement;
      if (parent.closest(".dialog-message, .where, tbody, script, textarea, [hidden], #point-lines, .marker, #opened-name, #known-names, #design-name")) continue;
      if (parent.closest("svg")) continue;
      if (!parent.checkVisibility()) continue;
      // An option's name is the program's own, as the command line takes it.
      words.push(...node.textContent.replace(/--[a-z-]+/g, "").split(/[^\p{L}]+/u).filter((word) => word.length > 0));
    }
    return words;
  });
}

test("no English word on the page outside the data and the dialog's own message", async () => {
  const english = new Set(kEnglish);
  const found = new Set();
  const look = async (what) => {
    for (const word of await visibleWords()) if (english.has(word.toLowerCase())) found.add(`${what}: ${word}`);
  };
  await typeSurvey(kWorked[0].values);
  await look("point");
  const values = [...kWorked[0].values];
  values[6] = "1000";
  values[5] = "1000";
  values[4] = "x";
  await typeSurvey(values);
  await look("point failure");
  await computeStationFile("stations.txt", kStationFile, "30");
  await page.$$eval("#refusals details", (all) => all.forEach((d) => { d.open = true; }));
  await look("station");
  await computeStationFile("bad.txt", "station S1 1000 1000 h=1\nref A 1100 1100 0 z=100 s=x\nref 9\npoint 1 50 100 q=1\n" +
    "pont 1\nstation F9\nref A 1100 1100 0\nref B 900 1100 100\npoint 2 50 100\n");
  await look("refusals");
  await computeStationFile("free.gsi", kBare);
  await look("no station");
  assert.deepEqual([...found], []);
});

// 500 refused lines of one cause and a few of others: grouped, five of each shown, the rest behind
// their count.
test("refusals are grouped by cause, the first five of each shown and the rest behind a count", async () => {
  const lines = ["station S1 1000 1000", "ref A 1100 1100 0"];
  for (let i = 0; i < 500; ++i) lines.push(`point ${i} 50 abc`);
  lines.push("point 900 50", "point 901 50", "pont 1", "");
  const text = lines.join("\n");
  await computeStationFile("many.txt", text);
  const native = runNative("polar-station", ["--report", "/dev/null"], text);
  const groups = await page.$$eval("#refusals .refusal-group", (all) => all.map((group) => ({
    shown: group.querySelectorAll(":scope > ul > li").length,
    more: group.querySelector("summary")?.textContent ?? "",
    all: group.querySelectorAll("li").length,
  })));
  assert.deepEqual(groups, [
    { shown: 5, more: "i jeszcze 495", all: 500 },
    { shown: 2, more: "", all: 2 },
    { shown: 1, more: "", all: 1 },
  ]);
  assert.equal(groups.reduce((sum, group) => sum + group.all, 0), nativePlaces(native.err).length);
  // The page stays short: the hidden lines take no room.
  assert.ok(await page.evaluate(() => document.documentElement.scrollHeight) < 4000);
});

test("a station of 1,200 points shows 1,000 rows, and the rest with a button, as polar-station writes them", async () => {
  const lines = ["station S1 5600123.456 7400456.789", "ref A 5600223.456 7400556.789 0"];
  for (let i = 0; i < 1200; ++i) lines.push(`point ${i + 1} ${((i * 0.397) % 400).toFixed(4)} ${(10 + i).toFixed(3)}`);
  const text = `${lines.join("\n")}\n`;
  await computeStationFile("many-points.txt", text);
  assert.equal(await page.$$eval("#points-table tbody tr", (trs) => trs.length), 1000);
  assert.equal(await page.textContent("#points-more"), "Pokaż wszystkie (1200)");
  await page.click("#points-more");
  assert.equal(await page.isHidden("#points-more"), true);
  const native = runNative("polar-station", ["--format", "csv"], text);
  assert.deepEqual(await pointRows(), csvRows(native.out.toString("latin1")).slice(1));
  await computeStationFile("s1.txt", "station S1 1000 1000\nref A 1100 1100 0\npoint 1 50 100\n");
  assert.equal(await page.isHidden("#points-more"), true);
});

test("the row limit at its boundary: 1,000 points show whole, 1,001 take the button for one", async () => {
  for (const [count, button] of [[1000, null], [1001, "Pokaż wszystkie (1001)"]]) {
    const lines = ["station S1 1000 1000", "ref A 1100 1100 0"];
    for (let i = 0; i < count; ++i) lines.push(`point ${i + 1} ${((i * 0.397) % 400).toFixed(4)} ${(10 + i).toFixed(3)}`);
    await computeStationFile(`points-${count}.txt`, `${lines.join("\n")}\n`);
    assert.equal(await page.$$eval("#points-table tbody tr", (trs) => trs.length), 1000, String(count));
    assert.equal(await page.isHidden("#points-more"), button === null, String(count));
    if (button === null) continue;
    assert.equal(await page.textContent("#points-more"), button);
    await page.click("#points-more");
    assert.equal(await page.$$eval("#points-table tbody tr", (trs) => trs.length), count);
  }
});

test("a cause's group at its boundary: five messages show whole, six put one behind the count", async () => {
  const lines = ["station S1 1000 1000", "ref A 1100 1100 0"];
  for (let i = 0; i < 6; ++i) lines.push(`point ${i} 50 abc`);
  for (let i = 0; i < 5; ++i) lines.push(`pont ${i}`);
  await computeStationFile("groups.txt", `${lines.join("\n")}\n`);
  const groups = await page.$$eval("#refusals .refusal-group", (all) => all.map((group) => ({
    shown: group.querySelectorAll(":scope > ul > li").length,
    more: group.querySelector("summary")?.textContent ?? "",
  })));
  assert.deepEqual(groups, [{ shown: 5, more: "i jeszcze 1" }, { shown: 5, more: "" }]);
});

test("an empty file and a file with no station each say so", async () => {
  await computeStationFile("empty.txt", "");
  assert.equal(await page.textContent("#station-notice"), "Plik jest pusty: nie ma w nim obserwacji.");
  assert.equal(await page.isVisible("#station-notice"), true);
  await computeStationFile("nothing.txt", "# only a comment\n\n");
  assert.equal(await page.textContent("#station-notice"), "W pliku nie ma żadnego stanowiska.");
  await computeStationFile("s1.txt", "station S1 1000 1000\nref A 1100 1100 0\npoint 1 50 100\n");
  assert.equal(await page.isHidden("#station-notice"), true);
});

test("on a phone: decimal keypads, the comma as the point, the failure in view, tap targets of 48 px", async () => {
  await page.setViewportSize({ width: 375, height: 740 });
  await showPointTab();
  const numeric = await page.$$eval("#point-form input, #station-form input[inputmode]", (fields) =>
    fields.filter((f) => f.inputMode !== "decimal").map((f) => f.id));
  assert.deepEqual(numeric, []);
  // The worked example with decimal commas gives the native result for points.
  const commas = kWorked[1].values.map((value) => value.replace(".", ","));
  await typeSurvey(commas);
  assert.equal(await pageResult(), nativeResult(kWorked[1].values));
  // A failure at the third value: its field and its message both on the screen.
  const values = [...kWorked[0].values];
  values[2] = "1e309";
  await typeSurvey(values);
  const inView = (selector) => page.$eval(selector, (node) => {
    const box = node.getBoundingClientRect();
    return box.top >= 0 && box.bottom <= window.innerHeight && box.height > 0;
  });
  assert.equal(await inView("#v3"), true);
  assert.equal(await inView("#point-error"), true);
  // Every control a finger taps, in both views.
  const small = [];
  for (const tab of ["#tab-point", "#tab-station"]) {
    await page.click(tab);
    await page.$eval("#station-options", (details) => { details.open = true; });
    small.push(...await page.$$eval("button, input:not([type=file]), select, summary, .file-button, label.check", (all) =>
      all.filter((node) => node.checkVisibility() && !(node.type === "checkbox"))
        .map((node) => [node.id || node.textContent.trim().slice(0, 30), node.getBoundingClientRect()])
        .filter(([, box]) => box.height < 48 || box.width < 48).map(([name, box]) => `${name} ${box.width}x${box.height}`)));
  }
  assert.deepEqual(small, []);
  await page.setViewportSize({ width: 1280, height: 800 });
});

test("both views' values survive a reload, and the button clears them", async () => {
  // The point form's values are kept as they are typed, without a computation.
  await showPointTab();
  for (let i = 0; i < 10; ++i) await page.fill(`#v${i + 1}`, kWorked[2].values[i]);
  await page.reload();
  await page.waitForSelector("body.ready");
  for (let i = 0; i < 10; ++i) assert.equal(await page.inputValue(`#v${i + 1}`), kWorked[2].values[i]);
  await typeSurvey(kWorked[1].values);
  await computeStationFile("kept.txt", kHeightsFile, "30");
  await setOption("#weighted", true);
  await page.setInputFiles("#known-files", { name: "known.csv", mimeType: "text/csv", buffer: Buffer.from(kLists["known.csv"]) });
  await computeStation();
  const before = await pointRows();
  await page.reload();
  await page.waitForSelector("body.ready");
  assert.equal(await page.getAttribute('[role="tab"][aria-selected="true"]', "id"), "tab-station");
  assert.equal(await page.inputValue("#max-residual"), "30");
  assert.equal(await page.isChecked("#weighted"), true);
  assert.equal(await page.textContent("#opened-name"), "kept.txt");
  assert.equal(await page.textContent("#known-names"), "known.csv");
  assert.equal(await page.inputValue("#station-text"), kHeightsFile);
  await computeStation();
  assert.deepEqual(await pointRows(), before);
  await showPointTab();
  for (let i = 0; i < 10; ++i) assert.equal(await page.inputValue(`#v${i + 1}`), kWorked[1].values[i]);
  await page.click("#forget");
  await page.reload();
  await page.waitForSelector("body.ready");
  assert.equal(await page.inputValue("#v1"), "");
  assert.equal(await page.inputValue("#max-residual"), "");
  assert.equal(await page.isChecked("#weighted"), false);
  assert.equal(await page.inputValue("#station-text"), "");
  assert.equal(await page.textContent("#known-names"), "listy punktów albo bloki GSI; można kilka");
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
    await computeStation();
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
