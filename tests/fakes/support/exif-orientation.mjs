// Marks a JPEG with an EXIF orientation, as cameras write it: the pixels stay as stored and a
// viewer turns them (6: a quarter turn clockwise, so a stored 400 × 300 picture shows 300 × 400).

// An APP1 "Exif" segment whose only entry is the orientation, in big-endian TIFF.
function orientationSegment(orientation) {
  const tiff = Buffer.alloc(26);
  tiff.write("MM", 0, "ascii");
  tiff.writeUInt16BE(42, 2);
  tiff.writeUInt32BE(8, 4); // the first directory follows the header
  tiff.writeUInt16BE(1, 8); // one entry
  tiff.writeUInt16BE(0x0112, 10); // Orientation
  tiff.writeUInt16BE(3, 12); // SHORT
  tiff.writeUInt32BE(1, 14);
  tiff.writeUInt16BE(orientation, 18);
  tiff.writeUInt32BE(0, 22); // no next directory
  const body = Buffer.concat([Buffer.from("Exif\0\0", "latin1"), tiff]);
  const head = Buffer.from([0xff, 0xe1, 0, 0]);
  head.writeUInt16BE(body.length + 2, 2);
  return Buffer.concat([head, body]);
}

export function withExifOrientation(jpeg, orientation) {
  const bytes = Buffer.from(jpeg);
  if (bytes[0] !== 0xff || bytes[1] !== 0xd8) throw new Error("not a JPEG");
  return Buffer.concat([bytes.subarray(0, 2), orientationSegment(orientation), bytes.subarray(2)]);
}
