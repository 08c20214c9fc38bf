// The page's figures in Chromium (the software extended type): the load to a usable form, one
// computation through the form, a station file of 10,000 points; beside them the same survey
// computed in JavaScript doubles, as the web calculators of the field compute it, in the same
// page. Run after scripts/browser has installed playwright-core:
//   node bench/page_bench.mjs
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { createRequire } from "node:module";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const require = createRequire(path.join(root, "tests/browser/package.json"));
const { chromium } = require("playwright-core");
const { kChromium, kChromiumArgs } = await import(pathToFileURL(path.join(root, "tests/browser/chromium.mjs")).href);

const pageUrl = pathToFileURL(path.join(root, "build/wasm/web/index.html")).href;
const browser = await chromium.launch({ executablePath: kChromium, headless: true, args: kChromiumArgs });

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The load: from the start of navigation to the form's labels in place, over fresh pages.
const loads = [];
for (let i = 0; i < 7; ++i) {
  const page = await browser.newPage();
  await page.goto(pageUrl);
  await page.waitForSelector("body.ready");
  loads.push(await page.evaluate(() => performance.now()));
  await page.close();
}

const page = await browser.newPage();
await page.goto(pageUrl);
await page.waitForSelector("body.ready");
const values = ["5000", "3000", "5412.37", "3188.25", "12.3456", "4791.6", "3620.55", "105.7105", "187.6543", "256.789"];
for (let i = 0; i < values.length; ++i) await page.fill(`#v${i + 1}`, values[i]);

// One computation through the form: the click to the result lines and the sketch in place.
const point = await page.evaluate(() => {
  const button = document.getElementById("compute-point");
  const times = [];
  for (let i = 0; i < 1000; ++i) {
    const start = performance.now();
    button.click();
    times.push(performance.now() - start);
  }
  return times;
});

// The peer: the polar method in JavaScript doubles (azimuths by atan2, the plain mean).
const peer = await page.evaluate((texts) => {
  const [xs, ys, xa, ya, ra, xb, yb, rb, rp, d] = texts.map(Number);
  const grads = 200 / Math.PI;
  const azimuth = (x, y) => {
    const a = Math.atan2(y - ys, x - xs) * grads;
    return a < 0 ? a + 400 : a;
  };
  let sink = 0;
  const start = performance.now();
  for (let i = 0; i < 1e6; ++i) {
    const o = (azimuth(xa, ya) - ra + azimuth(xb, yb) - rb) / 2;
    const t = (o + rp + i * 1e-12) / grads;
    sink += xs + d * Math.cos(t) + ys + d * Math.sin(t);
  }
  return { microseconds: ((performance.now() - start) / 1e6) * 1000, sink };
}, values);

// A station of 10,000 points: the run, the tables, the messages, the sketch and the values kept.
const lines = ["station S1 5600123.456 7400456.789", "ref A 5600223.456 7400556.789 0",
  "ref B 5600023.456 7400556.789 100.0003", "ref C 5600123.456 7400656.789 50.0001"];
for (let i = 0; i < 10000; ++i) lines.push(`point ${i + 1} ${((i * 0.0397) % 400).toFixed(4)} ${(10 + (i % 997)).toFixed(3)}`);
await page.click("#tab-station");
await page.evaluate((text) => {
  const area = document.getElementById("station-text");
  area.value = text;
  area.dispatchEvent(new Event("input"));
}, `${lines.join("\n")}\n`);
const station = [];
for (let i = 0; i < 5; ++i) {
  // The click starts the run once the files chosen are read; the outcome is busy till it is shown.
  station.push(await page.evaluate(() => new Promise((resolve) => {
    const outcome = document.getElementById("station-outcome");
    const start = performance.now();
    const observer = new MutationObserver(() => {
      if (outcome.getAttribute("aria-busy") !== "false") return;
      observer.disconnect();
      resolve(performance.now() - start);
    });
    observer.observe(outcome, { attributes: true, attributeFilter: ["aria-busy"] });
    document.getElementById("compute-station").click();
  })));
}
const rows = await page.$$eval("#points-table tbody tr", (trs) => trs.length);

console.log(`load to a usable form:     median ${median(loads).toFixed(0)} ms over ${loads.length} loads`);
console.log(`one computation (form):    median ${(median(point) * 1000).toFixed(0)} us over ${point.length}`);
console.log(`same survey, JS doubles:   ${peer.microseconds.toFixed(3)} us a survey (formula only)`);
console.log(`station of 10,000 points:  median ${median(station).toFixed(0)} ms over ${station.length} (${rows} rows)`);
await browser.close();
