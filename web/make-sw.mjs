// Writes the page's service worker: sw.js with its cache's name and its files filled in. The name
// is the project's version and a hash of the files' names and contents, so that a change to any
// of them gives a new name (sw.js says what follows from that).
//   node make-sw.mjs TEMPLATE OUTPUT VERSION FOLDER FILE...
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

// Each file's name and length before its bytes, so that no two lists of files hash alike.
export function cacheName(version, folder, files) {
  const hash = createHash("sha256");
  for (const file of files) {
    const bytes = readFileSync(path.join(folder, file));
    hash.update(`${file}\0${bytes.length}\0`);
    hash.update(bytes);
  }
  return `polar-${version}-${hash.digest("hex").slice(0, 16)}`;
}

// The template's two lines that the build fills in, and what it puts there.
function fill(template, name, files) {
  const lines = [
    ['const kCacheName = "polar";', `const kCacheName = ${JSON.stringify(name)};`],
    ["const kFiles = [];", `const kFiles = ${JSON.stringify(files)};`],
  ];
  return lines.reduce((text, [line, filled]) => {
    if (!text.includes(`\n${line}\n`)) throw new Error(`the template has no line ${line}`);
    return text.replace(`\n${line}\n`, `\n${filled}\n`);
  }, template);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [template, output, version, folder, ...files] = process.argv.slice(2);
  if (files.length === 0) throw new Error("usage: node make-sw.mjs TEMPLATE OUTPUT VERSION FOLDER FILE...");
  writeFileSync(output, fill(readFileSync(template, "utf8"), cacheName(version, folder, files), files));
}
