// The page installed from a server and used offline: build/wasm/web/ served on 127.0.0.1 by a
// static server of the test's own, in Debian's Chromium: its manifest and icons, installability,
// the service worker's cache, and the page computing with the server gone and the network cut;
// from file:// no worker at all. Run by scripts/browser after the wasm build (node --test).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

import { chromium } from "playwright-core";

import { cacheName } from "../../web/make-sw.mjs";
import { kChromium, kChromiumArgs } from "./chromium.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const webDir = process.env.POLAR_WEB_DIR ?? path.join(root, "build/wasm/web");

// The types a static server gives the page's files; the manifest's is the one the web app
// manifest asks for.
const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".webmanifest": "application/manifest+json; charset=utf-8",
  ".png": "image/png",
};

// The folder as any static server gives it: its files by name, index.html for the folder itself.
function serve(folder) {
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname).slice(1) || "index.html";
    const type = kTypes[path.extname(name)];
    if (request.method !== "GET" || !type || name.includes("/") || !readdirSync(folder).includes(name)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": type }).end(readFileSync(path.join(folder, name)));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The constants of a folder's sw.js, as the build filled them in.
function workerConstants(folder) {
  const text = readFileSync(path.join(folder, "sw.js"), "utf8");
  const constant = (name) => JSON.parse(new RegExp(`^const ${name} = (.*);$`, "m").exec(text)[1]);
  return { name: constant("kCacheName"), files: constant("kFiles") };
}

const manifest = JSON.parse(readFileSync(path.join(webDir, "manifest.webmanifest"), "utf8"));
const version = /project\(polar VERSION ([0-9.]+)/.exec(readFileSync(path.join(root, "CMakeLists.txt"), "utf8"))[1];

let profile;
let served;
let context;
let page;
let server;
let origin;
const pageErrors = [];
const consoleErrors = [];

function watch(watched) {
  watched.on("pageerror", (error) => pageErrors.push(error.message));
  watched.on("console", (message) => {
    if (message.type() === "error") consoleErrors.push(message.text());
  });
}

before(async () => {
  // A copy, which a test changes as a new build would.
  served = mkdtempSync(path.join(tmpdir(), "polar-served-"));
  cpSync(webDir, served, { recursive: true });
  server = await serve(served);
  origin = `http://127.0.0.1:${server.address().port}`;
  // A profile of its own on disk, as a user's browser has: Chromium installs no page from an
  // incognito context (what a plain new context is), nor reads a page's manifest there unasked.
  profile = mkdtempSync(path.join(tmpdir(), "polar-profile-"));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: kChromium, headless: true, args: kChromiumArgs, viewport: { width: 375, height: 740 },
  });
  page = await context.newPage();
  watch(page);
  await page.goto(`${origin}/index.html`);
  await page.waitForSelector("body.ready");
});

after(async () => {
  await context?.close();
  server?.closeAllConnections();
  server?.close();
  for (const folder of [profile, served]) if (folder) rmSync(folder, { recursive: true });
});

test("the manifest parses with no error, and the page is installable", async () => {
  const session = await context.newCDPSession(page);
  const shown = await session.send("Page.getAppManifest");
  assert.equal(shown.url, `${origin}/manifest.webmanifest`);
  assert.deepEqual(shown.errors, []);
  const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  await session.detach();
});

// The colours of style.css's :root, where the page takes them from.
test("the manifest's and the page's theme colours are style.css's", async () => {
  const css = readFileSync(path.join(webDir, "style.css"), "utf8");
  const colour = (name) => new RegExp(`--${name}:\\s*(#[0-9a-fA-F]{6})\\b`).exec(css)[1];
  assert.equal(manifest.theme_color, colour("accent"));
  assert.equal(manifest.background_color, colour("ground"));
  assert.equal(await page.getAttribute('meta[name="theme-color"]', "content"), colour("accent"));
});

test("each icon is a PNG of its size in the manifest, and Chromium decodes it at that size", async () => {
  for (const icon of manifest.icons) {
    const bytes = readFileSync(path.join(webDir, icon.src));
    assert.equal(bytes.subarray(0, 8).toString("hex"), "89504e470d0a1a0a", icon.src);
    assert.equal(bytes.subarray(12, 16).toString("latin1"), "IHDR", icon.src);
    assert.equal(`${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`, icon.sizes, icon.src);
    const decoded = await page.evaluate(async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      return `${image.naturalWidth}x${image.naturalHeight}`;
    }, icon.src);
    assert.equal(decoded, icon.sizes, icon.src);
  }
});

test("the worker becomes active, controls the page and caches every file of the page under the build's name", async () => {
  const scope = `${origin}/`;
  const registered = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
    }
    const names = await caches.keys();
    const cache = await caches.open(names[0]);
    const urls = (await cache.keys()).map((request) => request.url);
    return { scope: registration.scope, state: registration.active.state, controller: navigator.serviceWorker.controller.scriptURL, names, urls };
  });
  const { name } = workerConstants(webDir);
  // Every file of the folder but the worker itself and the licence, which the page never loads.
  const files = readdirSync(webDir).filter((file) => file !== "sw.js" && file !== "LICENSE").sort();
  const { urls, ...worker } = registered;
  assert.deepEqual(worker, { scope, state: "activated", controller: `${scope}sw.js`, names: [`${name} ${scope}`] });
  assert.deepEqual(urls.map((url) => url.slice(scope.length)).sort(), files);
});

test("a new build on the server replaces the cache, and the page opened next is the new one", async () => {
  const scope = `${origin}/`;
  const { files } = workerConstants(served);
  // A changed style.css, and its sw.js written by the build's own step.
  const css = path.join(served, "style.css");
  writeFileSync(css, `${readFileSync(css, "utf8")}/* the next build */\n`);
  const made = spawnSync(process.execPath, [
    path.join(root, "web/make-sw.mjs"), path.join(root, "web/sw.js"), path.join(served, "sw.js"), version, served, ...files,
  ]);
  assert.equal(made.status, 0, made.stderr.toString());
  const { name } = workerConstants(served);
  const updated = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const taken = new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
    await registration.update();
    await taken;
    // The new worker controls the page as it starts to activate, before the old cache is gone.
    const worker = navigator.serviceWorker.controller;
    while (worker.state !== "activated") await new Promise((resolve) => worker.addEventListener("statechange", resolve, { once: true }));
    return { names: await caches.keys(), css: await (await fetch("style.css")).text() };
  });
  assert.deepEqual(updated.names, [`${name} ${scope}`]);
  assert.equal(updated.css, readFileSync(css, "utf8"));
});

test("with the server gone and the network cut, the page reloads and computes the worked example", async () => {
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  await context.setOffline(true);
  const failed = [];
  page.on("requestfailed", (request) => failed.push(request.url()));
  await page.reload();
  await page.waitForSelector("body.ready");
  const values = ["1000", "1000", "1100", "1100", "0", "900", "1100", "100", "50", "100"];
  for (let i = 0; i < values.length; ++i) await page.fill(`#v${i + 1}`, values[i]);
  await page.press("#v10", "Enter");
  assert.equal(await page.textContent("#point-lines"), "X = 1000.000m\nY = 1100.000m");
  assert.deepEqual(failed, []);
  // The folder's own address is the page as well, as a server would answer it.
  await page.goto(`${origin}/`);
  await page.waitForSelector("body.ready");
  assert.deepEqual(failed, []);
});

test("the cache's name is the version and a hash of every cached file: any change to one gives another", () => {
  const { name, files } = workerConstants(webDir);
  const copy = mkdtempSync(path.join(tmpdir(), "polar-web-"));
  try {
    cpSync(webDir, copy, { recursive: true });
    assert.equal(cacheName(version, copy, files), name);
    assert.match(name, new RegExp(`^polar-${version.replaceAll(".", "\\.")}-[0-9a-f]{16}$`));
    const names = new Set([name]);
    for (const file of files) {
      const original = readFileSync(path.join(copy, file));
      writeFileSync(path.join(copy, file), Buffer.concat([original, Buffer.from("\n")]));
      names.add(cacheName(version, copy, files));
      writeFileSync(path.join(copy, file), original);
    }
    assert.equal(names.size, files.length + 1);
  } finally {
    rmSync(copy, { recursive: true });
  }
});

test("from file:// the page registers no worker and works as before", async () => {
  const local = await context.newPage();
  watch(local);
  await local.goto(pathToFileURL(path.join(webDir, "index.html")).href);
  await local.waitForSelector("body.ready");
  await local.waitForLoadState("load");
  const workers = await local.evaluate(async () => {
    try {
      return (await navigator.serviceWorker.getRegistrations()).length;
    } catch (error) {
      return error.name;
    }
  });
  assert.ok(workers === 0 || workers === "SecurityError", `registrations: ${workers}`);
  assert.deepEqual(context.serviceWorkers().map((worker) => worker.url()).filter((url) => !url.startsWith(origin)), []);
  await local.close();
});

test("no page error and no console error, served or from file://", () => {
  assert.deepEqual(pageErrors, []);
  assert.deepEqual(consoleErrors, []);
});
