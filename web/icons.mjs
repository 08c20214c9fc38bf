// Draws the page's icons, each PNG that the manifest names at its size, in the page's colours
// (style.css): the polar method's sketch, a station's triangle and its sight line to a new point,
// on the accent colour. Plain shapes, so that the build makes the files rather than the tree
// keeping binaries; a "maskable" icon keeps its drawing inside the middle circle of radius 0.4
// that a launcher's mask leaves whole.
//   node icons.mjs MANIFEST STYLE_CSS FOLDER
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { deflateSync } from "node:zlib";

// ---- PNG ----

const kCrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

// The CRC-32 of PNG (and zlib's, ISO 3309), over a chunk's type and data.
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = kCrcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const typed = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typed));
  return Buffer.concat([length, typed, crc]);
}

// An 8-bit RGB image, rows of size * 3 bytes, each row unfiltered (filter byte 0).
function png(size, rgb) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits per sample
  header[9] = 2; // colour type: RGB
  const raw = Buffer.alloc(size * (1 + size * 3));
  for (let y = 0; y < size; ++y) rgb.copy(raw, y * (1 + size * 3) + 1, y * size * 3, (y + 1) * size * 3);
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([signature, chunk("IHDR", header), chunk("IDAT", deflateSync(raw, { level: 9 })),
    chunk("IEND", Buffer.alloc(0))]);
}

// ---- The drawing ----

// A colour of style.css's :root, "#rrggbb", as [r, g, b].
function cssColour(css, name) {
  const match = new RegExp(`--${name}:\\s*#([0-9a-fA-F]{6})\\b`).exec(css);
  if (!match) throw new Error(`style.css defines no colour --${name}`);
  return [0, 2, 4].map((i) => parseInt(match[1].slice(i, i + 2), 16));
}

function insideTriangle([px, py], [a, b, c]) {
  const side = (p, q) => (q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0]);
  const s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

function distanceToSegment([px, py], [ax, ay], [bx, by]) {
  const dx = bx - ax, dy = by - ay;
  const t = Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(px - ax - t * dx, py - ay - t * dy);
}

// The sketch in the unit square, y down, nothing of it farther than 0.41 from the middle; a maskable
// icon scales it by 0.8 about the middle, into the circle of radius 0.4 (0.33 then). The station is
// a triangle with a dot, the surveyor's mark for it, its sight line leaving from the apex.
function shapes(scale, colours) {
  const at = ([x, y]) => [0.5 + (x - 0.5) * scale, 0.5 + (y - 0.5) * scale];
  const apex = at([0.3, 0.44]);
  const station = [apex, at([0.15, 0.7]), at([0.45, 0.7])];
  const disc = (centre, radius) => (p) => Math.hypot(p[0] - centre[0], p[1] - centre[1]) <= radius * scale;
  const point = at([0.74, 0.3]);
  const width = 0.05 * scale;
  // Topmost first: the new point and the station's dot over the station over the sight line.
  return [
    { colour: colours.mark, covers: disc(point, 0.09) },
    { colour: colours.accent, covers: disc(at([0.3, 0.613]), 0.035) },
    { colour: colours.paper, covers: (p) => insideTriangle(p, station) },
    { colour: colours.paper, covers: (p) => distanceToSegment(p, apex, point) <= width / 2 },
  ];
}

// Each pixel the mean of 4 x 4 samples, for smooth edges.
function draw(size, scale, colours) {
  const samples = 4;
  const drawn = shapes(scale, colours);
  const rgb = Buffer.alloc(size * size * 3);
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const sum = [0, 0, 0];
      for (let j = 0; j < samples; ++j) {
        for (let i = 0; i < samples; ++i) {
          const p = [(x + (i + 0.5) / samples) / size, (y + (j + 0.5) / samples) / size];
          const colour = drawn.find((shape) => shape.covers(p))?.colour ?? colours.accent;
          for (let k = 0; k < 3; ++k) sum[k] += colour[k];
        }
      }
      for (let k = 0; k < 3; ++k) rgb[(y * size + x) * 3 + k] = Math.round(sum[k] / (samples * samples));
    }
  }
  return rgb;
}

const [manifestPath, cssPath, folder] = process.argv.slice(2);
if (!folder) throw new Error("usage: node icons.mjs MANIFEST STYLE_CSS FOLDER");
const manifest = JSON.parse(readFileSync(manifestPath, "utf8"));
const css = readFileSync(cssPath, "utf8");
const colours = Object.fromEntries(["accent", "paper", "mark"].map((name) => [name, cssColour(css, name)]));
for (const icon of manifest.icons) {
  const match = /^(\d+)x\1$/.exec(icon.sizes);
  if (!match || icon.type !== "image/png") throw new Error(`icon ${icon.src}: a square PNG is drawn, not ${icon.sizes} ${icon.type}`);
  const size = Number(match[1]);
  const scale = icon.purpose === "maskable" ? 0.8 : 1;
  writeFileSync(path.join(folder, icon.src), png(size, draw(size, scale, colours)));
}
