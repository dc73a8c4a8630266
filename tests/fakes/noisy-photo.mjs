// A noisy 3000 × 2250 photo that JPEG cannot squeeze much: about 6.5 MB at quality 0.95. The text
// is an expression for a page to run (through Playwright or WebDriver); it gives a promise of the
// JPEG blob.
export const NOISY_PHOTO_BLOB = `(async () => {
  const canvas = Object.assign(document.createElement("canvas"), { width: 3000, height: 2250 });
  const context = canvas.getContext("2d");
  const pixels = context.createImageData(canvas.width, canvas.height);
  let seed = 12345;
  for (let i = 0; i < pixels.data.length; i += 1) {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    pixels.data[i] = i % 4 === 3 ? 255 : seed >> 23;
  }
  context.putImageData(pixels, 0, 0);
  return new Promise((done) => canvas.toBlob(done, "image/jpeg", 0.95));
})()`;
