// The Polish texts of the page's messages (web/texts.js) against the module's causes: the tables
// hold every cause and failure class the module names, and for a corpus of faulty files the
// results' "messages" stand line for line for what the native polar-station writes on standard
// error, each told in Polish. Run by scripts/browser after the release and wasm builds.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

import { chromium } from "playwright-core";

import { kChromium, kChromiumArgs } from "./chromium.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const webDir = process.env.POLAR_WEB_DIR ?? path.join(root, "build/wasm/web");
const nativeDir = process.env.POLAR_NATIVE_DIR ?? path.join(root, "build/release");
const pageUrl = pathToFileURL(path.join(webDir, "index.html")).href;
const work = mkdtempSync(path.join(tmpdir(), "polar-texts-"));

let browser;
let page;

before(async () => {
  browser = await chromium.launch({ executablePath: kChromium, headless: true, args: kChromiumArgs });
  page = await browser.newPage();
  await page.goto(pageUrl);
  await page.waitForSelector("body.ready");
  // A module of its own, beside the page's: the runs below leave the page's state alone.
  await page.evaluate(async () => {
    window.textsModule = await PolarPage();
  });
});

after(async () => {
  await browser?.close();
});

// The module's run of polar-station over `input` named `name`, with `args` and a --stakeout list
// `design` ({name, text}) where given: its exit status, standard error and results.
function runPage(input, name, args, design) {
  return page.evaluate(
    ([input, name, args, design]) => {
      const m = window.textsModule;
      const encoder = new TextEncoder();
      const all = design ? [...args, "--stakeout", design.name] : args;
      const texts = [input, all.join("\n"), name];
      if (design) texts.push(design.name, design.text);
      const pointers = [];
      const call = [];
      for (const text of texts) {
        const bytes = encoder.encode(text);
        const pointer = m._malloc(bytes.length + 1);
        m.HEAPU8.set(bytes, pointer);
        m.HEAPU8[pointer + bytes.length] = 0;
        pointers.push(pointer);
        call.push(pointer, bytes.length);
      }
      // The list to set out is opened by its name, as the page opens it.
      m._polar_clear_files();
      if (design) m._polar_add_file(call[6], call[7], call[8], call[9]);
      const status = m._polar_run_station(call[0], call[1], call[2], call[3], call[4]);
      for (const pointer of pointers) m._free(pointer);
      const part = (index) =>
        new TextDecoder().decode(m.HEAPU8.slice(m._polar_part(index), m._polar_part(index) + m._polar_part_length(index)));
      const results = part(3);
      const messages = results === "" ? [] : JSON.parse(results).messages;
      return { status, errors: part(1), messages: messages.map((message) => ({ ...message, text: Texts.message(message) })) };
    },
    [input, name, args, design ?? null]);
}

// The native program on the same bytes, in a folder of its own so that the names are the page's;
// the report to a file, so that standard error holds the messages alone.
function runNative(input, name, args, design, nameFirst) {
  const dir = mkdtempSync(path.join(work, "run-"));
  writeFileSync(path.join(dir, name), input);
  const all = [...args];
  if (design) {
    writeFileSync(path.join(dir, design.name), design.text);
    all.push("--stakeout", design.name);
  }
  const line = nameFirst ? ["--report", "report.txt", name, ...all] : ["--report", "report.txt", ...all, name];
  const run = spawnSync(path.join(nativeDir, "polar-station"), line, { cwd: dir });
  if (run.error) throw run.error;
  return { status: run.status, lines: run.stderr.toString("utf8").split("\n").slice(0, -1) };
}

// Words of the English messages that a Polish sentence must not hold outside its quoted parts.
const kEnglish = [
  "the", "of", "not", "over", "station", "point", "reference", "limit", "field", "number", "beyond", "range",
  "missing", "unknown", "refused", "line", "word", "before", "after", "without", "height", "distance",
  "direction", "record", "key", "value", "given", "again", "header", "list", "block", "no", "is", "at", "from",
  "and", "skipped", "oriented", "residual", "spread", "too", "long", "bytes", "digit", "units", "free", "design",
  "option", "bad", "needs", "its", "extra", "twice", "quote", "closing", "target", "code", "error", "file",
];

function englishWords(text) {
  const unquoted = text.replace(/„[^”]*”/g, " ").replace(/--[a-z-]+/g, " ");
  return unquoted.split(/[^A-Za-z]+/).filter((word) => kEnglish.includes(word.toLowerCase()));
}

// A GSI file's A and B, and station S1 at (0, 0).
const kGsiS1 = [
  "110002+0000000A 81..00+00100000 82..00+00000000",
  "110003+0000000B 81..00+00000000 82..00+00100000",
  "110004+000000S1 84..00+00000000 85..00+00000000",
];

const station = "station S1 1000 2000\nref A 1100 2000 0 100\nref B 1000 2100 100 100\n";

// The corpus: each file reaches the causes and faults named, and at least those.
const kCorpus = [
  { name: "records.txt", reaches: ["unknown-record", "not-a-number", "unexpected-byte", "decimal-comma", "extra-field",
      "missing-field", "unknown-key", "key-twice", "slope-without-zenith", "bad-field", "no-value", "no-digit-after-sign",
      "no-exponent-digit", "reference-first", "point-first", "station-refused", "record-refused", "id-too-long",
      "code-too-long", "overflow", "zenith-range"],
    input: "point P0 1 1\nref R0 1 1 1\nfoo bar\nstation S1 1000 2000\nref A 1100 2000 0 100\nref B 1000 2100 100 100\n" +
      "point P1 1,5 10\npoint P2 1x 10\npoint P3 10 10 extra\npoint P4 10\npoint P5 10 10 q=1\npoint P6 10 z=1 z=2\n" +
      "point P7 10 s=5\npoint P8 10 10 z=\npoint P9 - 10\npoint P10 1e 10\npoint P11 1e999 10\npoint P12 10 10 z=-5\n" +
      `point ${"L".repeat(65)} 10 10\npoint P13 10 10 code=${"C".repeat(65)}\nstation S2 1 x\npoint Q 10 10\n` },
  { name: "degrees.txt", args: ["--angles", "dms"], reaches: ["minutes-over-59", "seconds-over-59", "too-many-digits"],
    input: `${station}point P1 10.6000 10\npoint P2 10.0060 10\npoint P3 10.12345678901234567891 10\n` },
  { name: "orient.txt", args: ["--max-residual", "1", "--max-spread", "0"],
    reaches: ["residual-over-limit", "reference-after-point", "reference-on-station", "reference-refused", "no-reference"],
    input: "station S1 1000 2000\nref A 1100 2000 0 100\nref B 1000 2100 101 100\npoint P 10 10\nref C 1 1 1 1\n" +
      "station S2 1000 2000\nref D 1000 2000 0\npoint P 10 10\nstation S3 0 0\npoint P 10 10\n" },
  { name: "overflow.txt", reaches: ["reference-overflow", "point-overflow", "reference-height-overflow", "point-height-overflow"],
    input: "station S1 -1e308 0\nref A 1e308 0 0\n" +
      "station S2 0 0 i=1.5\nref A -1e308 0 0 100 h=-1e308 z=0.0000001 s=1e308\nref B 0 100 100\n" +
      "station S3 1e308 0\nref A 0 0 200\npoint P 0 1e308\n" +
      "station S4 0 0 h=1e308\nref A 100 0 0 100\nref B 0 100 100\npoint Q 10 10 z=0.0000001 s=1e308\n" },
  { name: "heights.txt", args: ["--max-height-residual", "1"], reaches: ["heights-refused"],
    input: "station S1 0 0 i=1.5\nref A 100 0 0 100 h=100 z=100 s=100\nref B 0 100 100 100 h=110 z=100 s=100\n" +
      "point P 50 50 z=100 s=50\n" },
  { name: "dropped.txt", reaches: ["heights-dropped"],
    input: `${station}point P 50 50\nstation S2 1000 2000 h=100\nref A 1100 2000 0 100\nref B 1000 2100 100 100\n` +
      "point Q 50 50 z=100 s=50 code=K\n" },
  { name: "free.txt", args: ["--max-distance-residual", "1"],
    reaches: ["free-too-few", "free-collinear", "free-danger-circle", "free-reference-on-station", "distance-over-limit"],
    input: "station F1\nref A 100 0 0\nref B 0 100 100\npoint P 10 10\n" +
      "station F2\nref A 100 0 0\nref B 200 0 0\nref C 300 0 0\npoint P 10 10\n" +
      "station F3\nref A 100 0 50\nref B 0 100 100\nref C -100 0 150\npoint P 10 10\n" +
      "station F4\nref A 100 0 0 100\nref B 0 100 100 100\nref C -100 0 200 105\npoint P 10 10\n" +
      "station F5\nref A 100 0 0 0\nref B 0 100 100 100\nref C -100 0 200 100\npoint P 10 10\n" },
  { name: "empty.txt", reaches: ["no-station"], input: "# nothing\n" },
  { name: "long.txt", args: ["--input", "gsi"], reaches: ["block-too-long"], input: `110001+0000000A ${"x".repeat(5000)}\n` },
  { name: "field.gsi", reaches: ["bad-word", "not-a-word", "word-twice", "bad-word-value", "angle-units", "length-units",
      "not-a-digit", "observation-first", "no-point-id", "no-station-id", "no-code-station-id", "slope-without-angle",
      "no-target-height", "late-instrument-height", "no-distance", "point-sights-apart", "codes-differ",
      "target-heights-differ", "given-again"],
    input: [
      "110001+000000P0 21.102+10000000",
      "110002+0000000A 81..00+00100000 82..00+00000000",
      "110002+0000000A 81..00+00200000 82..00+00000000",
      "110003+0000000B 81..00+00000000 82..00+00100000",
      "110004+000000S1 84..00+00000000 85..00+00000000",
      "110005+000000P1 21.102+1000000 ",
      "110006+000000P2 21.102+10000000 21.102+10000000",
      "110007+000000P3 21.109+10000000",
      "110008+000000P4 21.102+10000000 32..09+00001000",
      "110009+000000P5 21.102+1000000X",
      "21.102+10000000",
      "84..00+00000000 85..00+00000000",
      "410001+000000FS 42....+00000000",
      "110010+000000P6 21.102+10000000 31..00+00001000",
      "87..00+0000000X",
      "110011+000000P7 21.102+10000000 32..00+00001000",
      "110012+000000S2 84..00+00000000 85..00+00000000",
      "110013+0000000A 21.102+00000000 32..00+00100000",
      "110014+0000000B 21.102+10000000 32..00+00100000",
      "88..00+00001500",
      "110015+000000P8 21.102+05000000",
      "87..00+00001000",
      "110016+000000P9 21.102+05000000 32..00+00010000",
      "87..00+00002000",
      "110017+000000P9 21.102+05000000 32..00+00010000",
      "110018+00000P10 21.102+06000000 32..00+00010000 71....+0000000K",
      "110019+00000P10 21.102+06000000 32..00+00010000 71....+0000000L",
      "110020+00000P11 21.102+07000000 32..00+00010000",
      "110021+00000P11 21.102+27000000 32..00+00010000",
      "410001+00000002",
      "",
    ].join("\n") },
  { name: "spread.gsi", args: ["--max-spread", "10"], reaches: ["spread-over-limit", "reference-sights-apart"],
    input: [
      ...kGsiS1,
      "110013+0000000A 21.102+00000000 32..00+00100000",
      "110013+0000000A 21.102+00010000 32..00+00100000",
      "110014+0000000B 21.102+10000000 32..00+00100000",
      "110014+0000000B 21.102+30000000 32..00+00100000",
      "110014+000000P1 21.102+10000000 32..00+00001000",
      "110014+000000P1 21.102+10100000 32..00+00001000",
      "",
    ].join("\n") },
  { name: "chain.gsi", reaches: ["computed-point-apart"],
    input: [
      ...kGsiS1,
      "110013+0000000A 21.102+00000000 32..00+00100000",
      "110014+0000000B 21.102+10000000 32..00+00100000",
      "110015+000000P1 21.102+00000000 32..00+00050000",
      "110016+000000S2 84..00+00000000 85..00+00000000",
      "110017+000000P1 21.102+00000000 32..00+00060000",
      "110018+0000000B 21.102+10000000 32..00+00100000",
      "",
    ].join("\n") },
  { name: "instrument.gsi", reaches: ["oriented-by-instrument"],
    input: "110004+000000S1 84..00+00000000 85..00+00000000 25.102+00000000\n110005+000000P1 21.102+10000000 32..00+00001000\n" },
  { name: "design.txt", reaches: ["design-on-station", "design-overflow"],
    design: { name: "plan.csv", text: "id,X,Y\nD1,1000,2000\nD2,1e308,0\n" },
    input: `${station}point P 10 10\nstation S9 -1e308 0\nref A 0 0 0\n` },
  { name: "design2.txt", reaches: ["header-refused", "no-coordinates-named"],
    design: { name: "plan.csv", text: "a,b,c\n" }, input: `${station}` },
  { name: "design3.txt", reaches: ["header-refused", "no-x-named"], design: { name: "plan.csv", text: "id,E,H\n" }, input: station },
  { name: "design4.txt", reaches: ["header-refused", "no-y-named"], design: { name: "plan.csv", text: "id,X,H\n" }, input: station },
  { name: "design5.txt", reaches: ["header-refused", "no-id-named"], design: { name: "plan.csv", text: "X,Y,id2\n" }, input: station },
  { name: "design6.txt", reaches: ["no-closing-quote", "after-closing-quote", "line-too-long"],
    design: { name: "plan.csv", text: `id,X,Y\n"D1,1,2\nD2,"1"x,2\nD3,${"9".repeat(5000)},1\nD4,1e308,-1e308\nD5,x,1\nD6,1,2,3,4,5\n` },
    input: station },
  { name: "design7.txt", reaches: ["design-height-overflow"],
    design: { name: "plan.txt", text: "D1 1100 2100 1e308\n" }, input: "station S1 1000 2000 h=-1e308\nref A 1100 2000 0 100\n" },
  { name: "options1.txt", args: ["--bogus"], reaches: ["unknown-option"], input: station },
  { name: "options2.txt", args: ["--max-residual"], nameFirst: true, reaches: ["needs-value"], input: station },
  { name: "options3.txt", args: ["--max-residual", "x"], reaches: ["bad-value"], input: station },
  { name: "options4.txt", args: ["--station", "S", "1"], reaches: ["station-needs-xy"], input: station },
  { name: "options5.txt", args: ["--distance-sd", "0", "--distance-ppm", "0"], reaches: ["no-distance-deviation"], input: station },
  { name: "options6.txt", args: ["--format", "dxf"], design: { name: "plan.txt", text: "" }, reaches: ["stakeout-format"], input: station },
];

// The causes the corpus does not reach, and why: the page's inputs are memory, never a file that
// fails or a directory, and its streams never fail; a free station's adjustment that diverges,
// overflows or stands on too weak a figure needs figures no small file gives with certainty, and a
// distance's standard deviation of 0 is refused on the command line before a reference could give
// one (a distance of 0 is a reference on the station first).
const kUnreached = [
  "input-failed", "is-a-directory", "write-failed", "free-ill-conditioned", "free-no-convergence", "free-overflow",
  "free-invalid-precision",
];

const kTryHelp = "Try 'polar-station --help' for more information.";

test("the texts name every cause and every failure class the module names", async () => {
  const names = await page.evaluate(() => {
    const m = window.textsModule;
    return {
      causes: JSON.parse(m.UTF8ToString(m._polar_causes())),
      failures: JSON.parse(m.UTF8ToString(m._polar_failures())),
      texts: { causes: Texts.causes, failures: Texts.failures },
    };
  });
  assert.deepEqual([...names.texts.causes].sort(), [...names.causes].sort());
  assert.deepEqual([...names.texts.failures].sort(), [...names.failures].sort());
  const titles = await page.evaluate(() => Texts.causes.map((cause) => Texts.causeTitle(cause)));
  for (const title of titles) assert.ok(title.length > 0 && englishWords(title).length === 0, title);
});

test("each message of a faulty file is the native line's, told in Polish", async () => {
  const reached = new Set();
  for (const c of kCorpus) {
    const args = c.args ?? [];
    const native = runNative(c.input, c.name, args, c.design, c.nameFirst);
    const run = await runPage(c.input, c.name, args, c.design);
    assert.equal(run.status, native.status, c.name);
    // A refused command line's second line is always the same, and the page's run leaves it out.
    const lines = native.lines.filter((line) => line !== kTryHelp);
    assert.equal(run.errors, lines.map((line) => `${line}\n`).join(""), c.name);
    assert.equal(run.messages.length, lines.length, `${c.name}: ${JSON.stringify(run.messages.map((m) => m.cause))}`);
    run.messages.forEach((m, i) => {
      const place = m.file === null ? "" : m.line === null ? `${m.file}: ` : `${m.file}:${m.line}: `;
      assert.ok(lines[i].startsWith(`polar-station: ${place}`), `${c.name}: ${lines[i]} / ${JSON.stringify(m)}`);
      assert.ok(m.text.length > 0 && !m.text.includes("undefined") && !m.text.includes("{"), `${lines[i]}: ${m.text}`);
      assert.deepEqual(englishWords(m.text), [], `${lines[i]}: ${m.text}`);
      reached.add(m.cause);
      if (m.args.fault !== undefined) reached.add(m.args.fault);
    });
    for (const cause of c.reaches) assert.ok(reached.has(cause), `${c.name} reaches ${cause}`);
  }
  const causes = await page.evaluate(() => Texts.causes);
  assert.deepEqual(causes.filter((cause) => !reached.has(cause)).sort(), [...kUnreached].sort());
});

test("a dialog's failure is named by its class, with its Polish explanation", async () => {
  const failures = await page.evaluate(() => {
    const m = window.textsModule;
    const run = (text) => {
      const bytes = new TextEncoder().encode(text);
      const pointer = m._malloc(bytes.length + 1);
      m.HEAPU8.set(bytes, pointer);
      m._polar_run_point(pointer, bytes.length);
      m._free(pointer);
      const results = JSON.parse(m.UTF8ToString(m._polar_part(3)));
      return { failure: results.failure, explanation: results.failure === null ? null : Texts.dialogFailure(results.failure) };
    };
    return [run("x\n"), run("0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n\n"), run("0\n1e309\n0\n0\n0\n0\n0\n0\n0\n0\n\n"),
      run("0\n0\n100\n0\n0\n0\n100\n0\n0\n10\n\n")];
  });
  assert.deepEqual(failures.map((f) => f.failure), ["EInOutError", "EInvalidOp", "EOverflow", null]);
  for (const f of failures.slice(0, 3)) assert.ok(f.explanation.length > 0 && englishWords(f.explanation).length === 0);
});
