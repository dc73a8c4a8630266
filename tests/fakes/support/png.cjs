// PNG pictures made by the stand-ins, so that the pictures they serve are real images of a known
// size without any file on disk.
const crypto = require("node:crypto");
const zlib = require("node:zlib");

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function pngChunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "ascii");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// An RGB PNG of the given filtered scan lines (each a filter byte, then 3 bytes a pixel).
function rgbPng(width, height, rows, deflate = {}) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([SIGNATURE, pngChunk("IHDR", header), pngChunk("IDAT", zlib.deflateSync(rows, deflate)), pngChunk("IEND", Buffer.alloc(0))]);
}

// A width × height picture with a diagonal gradient in a colour taken from `seed`, so pictures of
// different seeds differ. Stored without compression, so even a small picture is a few kilobytes
// and passes "too small" checks.
function makePng(seed, width = 32, height = 32) {
  const hue = crypto.createHash("sha1").update(String(seed)).digest().readUInt32BE(0);
  const base = [(hue >>> 16) & 0xff, (hue >>> 8) & 0xff, hue & 0xff];
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) {
    const row = y * (width * 3 + 1);
    for (let x = 0; x < width; x++) {
      const shade = ((x + y) * 255) / (width + height - 2 || 1);
      for (let c = 0; c < 3; c++) rows[row + 1 + x * 3 + c] = Math.round((base[c] + shade) / 2) & 0xff;
    }
  }
  return rgbPng(width, height, rows, { level: 0 });
}

// A large picture made quickly and kept small: four coloured quarters (red, green, blue, yellow
// from the top left, clockwise) shaded from top to bottom, deflated, so that which way up the
// picture is shown can be read off its corners.
function makeQuartersPng(width, height) {
  const quarters = [
    [220, 40, 40],
    [40, 170, 60],
    [230, 200, 40],
    [40, 80, 220],
  ];
  const stride = width * 3 + 1;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const shade = 0.6 + (0.4 * y) / Math.max(1, height - 1);
    const row = y * stride;
    for (let x = 0; x < width; x++) {
      const colour = quarters[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
      const at = row + 1 + x * 3;
      rows[at] = colour[0] * shade;
      rows[at + 1] = colour[1] * shade;
      rows[at + 2] = colour[2] * shade;
    }
  }
  return rgbPng(width, height, rows);
}

// One pixel: the smallest picture a "too small" check should refuse.
const TINY_PNG = rgbPng(1, 1, Buffer.from([0, 0xe0, 0x40, 0x60]));

module.exports = { makePng, makeQuartersPng, TINY_PNG };
