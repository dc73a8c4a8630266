#!/usr/bin/env python3
"""Draws the application icon (a rounded red tile with a white T) at the sizes the
bundle needs and writes PNG, ICO and ICNS files. Run it from anywhere; it writes
into resources/icons/ and web/public/."""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOP = (255, 84, 104)
BOTTOM = (224, 20, 60)


def coverage_rounded_square(x, y, size, radius):
    # Distance to the rounded rectangle's edge, turned into anti-aliased coverage.
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    d = math.hypot(x - cx, y - cy)
    return max(0.0, min(1.0, radius - d + 0.5))


def in_letter(x, y, size):
    # A bold T: a bar across the top third and a stem down the middle.
    u, v = x / size, y / size
    bar = 0.24 <= u <= 0.76 and 0.24 <= v <= 0.37
    stem = 0.435 <= u <= 0.565 and 0.24 <= v <= 0.78
    return bar or stem


def draw(size):
    rows = []
    radius = size * 0.22
    samples = 4
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            alpha = 0.0
            white = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    x = px + (sx + 0.5) / samples
                    y = py + (sy + 0.5) / samples
                    a = coverage_rounded_square(x, y, size, radius)
                    alpha += a
                    if a > 0 and in_letter(x, y, size):
                        white += a
            n = samples * samples
            alpha /= n
            white /= n
            t = py / max(1, size - 1)
            base = [TOP[i] + (BOTTOM[i] - TOP[i]) * t for i in range(3)]
            mix = white / alpha if alpha > 0 else 0.0
            rgb = [round(c + (255 - c) * mix) for c in base]
            row += bytes(rgb + [round(alpha * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size):
    raw = draw(size)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        body += data
    return out + body


def icns(entries):
    body = b"".join(kind + struct.pack(">I", len(data) + 8) + data for kind, data in entries)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    p16, p32, p128, p256 = png(16), png(32), png(128), png(256)
    icons = os.path.join(ROOT, "resources", "icons")
    write(os.path.join(icons, "32x32.png"), p32)
    write(os.path.join(icons, "128x128.png"), p128)
    write(os.path.join(icons, "128x128@2x.png"), p256)
    write(os.path.join(icons, "icon.ico"), ico([(16, p16), (32, p32), (256, p256)]))
    write(os.path.join(icons, "icon.icns"), icns([(b"ic07", p128), (b"ic08", p256)]))
    public = os.path.join(ROOT, "web", "public")
    write(os.path.join(public, "logo.png"), p256)
    write(os.path.join(public, "favicon.ico"), ico([(16, p16), (32, p32)]))


if __name__ == "__main__":
    main()
