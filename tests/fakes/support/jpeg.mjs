// JPEG pictures made by the stand-ins: a baseline JPEG of one flat colour, written by hand (every
// 8 × 8 block carries only its DC value), so a stand-in can serve a real JPEG without a library.

function canonicalCodes(counts, symbols) {
  const codes = new Map();
  let code = 0;
  let at = 0;
  for (let length = 1; length <= 16; length++) {
    for (let n = 0; n < counts[length - 1]; n++) codes.set(symbols[at++], { code: code++, length });
    code <<= 1;
  }
  return codes;
}

// The standard DC table (categories 0..11) and an AC table that holds only end-of-block.
const DC_COUNTS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0];
const DC_SYMBOLS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11];
const AC_COUNTS = [1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0];
const AC_SYMBOLS = [0x00];
const DC_CODES = canonicalCodes(DC_COUNTS, DC_SYMBOLS);
const EOB = canonicalCodes(AC_COUNTS, AC_SYMBOLS).get(0x00);

class BitWriter {
  bytes = [];
  current = 0;
  used = 0;

  write(value, length) {
    for (let bit = length - 1; bit >= 0; bit--) {
      this.current = (this.current << 1) | ((value >> bit) & 1);
      if (++this.used === 8) this.flushByte();
    }
  }

  flushByte() {
    this.bytes.push(this.current);
    // A 0xFF in the scan is followed by a stuffed 0x00 so that it does not read as a marker.
    if (this.current === 0xff) this.bytes.push(0x00);
    this.current = 0;
    this.used = 0;
  }

  finish() {
    while (this.used !== 0) this.write(1, 1);
    return this.bytes;
  }
}

function segment(marker, body) {
  const length = body.length + 2;
  return [0xff, marker, length >> 8, length & 0xff, ...body];
}

function encodeDc(writer, difference) {
  const magnitude = Math.abs(difference);
  const category = magnitude === 0 ? 0 : Math.floor(Math.log2(magnitude)) + 1;
  const { code, length } = DC_CODES.get(category);
  writer.write(code, length);
  if (category > 0) writer.write(difference < 0 ? difference + (1 << category) - 1 : difference, category);
}

// A width × height JPEG (any size) filled with the colour [r, g, b].
export function makeFlatJpeg(width, height, [r, g, b]) {
  const y = 0.299 * r + 0.587 * g + 0.114 * b;
  const cb = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b;
  const cr = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
  // With every quantiser 1, a flat block's DC coefficient is 8 × (value − 128).
  const dc = [y, cb, cr].map((value) => Math.round(8 * (value - 128)));

  const header = [
    0xff, 0xd8,
    ...segment(0xe0, [0x4a, 0x46, 0x49, 0x46, 0x00, 1, 1, 0, 0, 1, 0, 1, 0, 0]),
    ...segment(0xdb, [0x00, ...new Array(64).fill(1)]),
    ...segment(0xc0, [8, height >> 8, height & 0xff, width >> 8, width & 0xff, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0]),
    ...segment(0xc4, [0x00, ...DC_COUNTS, ...DC_SYMBOLS, 0x10, ...AC_COUNTS, ...AC_SYMBOLS]),
    ...segment(0xda, [3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]),
  ];
  const writer = new BitWriter();
  const blocks = Math.ceil(width / 8) * Math.ceil(height / 8);
  for (let block = 0; block < blocks; block++) {
    for (let component = 0; component < 3; component++) {
      encodeDc(writer, block === 0 ? dc[component] : 0);
      writer.write(EOB.code, EOB.length);
    }
  }
  return Buffer.from([...header, ...writer.finish(), 0xff, 0xd9]);
}
