#!/usr/bin/env python3
"""Draws packaging/quorvel.png (256 x 256), the raster twin of packaging/quorvel.svg.

Run from the source folder after changing the SVG's shapes: python3 tools/make_icon.py
The web page's icons are the same picture at other sizes (python3 tools/make_icon.py OUT SIZE):
tools/web/icon-512.png, icon-192.png, apple-touch-icon.png (180) and favicon.png (32).
Only the standard library: the shapes are sampled 4 x 4 per pixel and written as an RGBA PNG.
"""
import struct
import sys
import zlib

SIZE = 256
SAMPLES = 4


def hex_color(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1
    return inside


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def sky(x, y):
    top, bottom = hex_color("#FFDEED"), hex_color("#94D4FF")
    t = min(max((y - 8) / 240.0, 0.0), 1.0)
    return tuple(a + (b - a) * t for a, b in zip(top, bottom))


# Back to front, as in the SVG.
SHAPES = [
    (rounded_rect(8, 8, 248, 248, 52), sky),
    (ellipse(70, 70, 30, 38), hex_color("#E0508C")),
    (ellipse(186, 70, 30, 38), hex_color("#E0508C")),
    (ellipse(128, 140, 92, 92), hex_color("#F56BA3")),
    (ellipse(128, 170, 46, 33), hex_color("#FFA8C8")),
    (ellipse(111, 170, 8, 12), hex_color("#8A2F5A")),
    (ellipse(145, 170, 8, 12), hex_color("#8A2F5A")),
    (ellipse(92, 118, 12, 12), hex_color("#3D3350")),
    (ellipse(164, 118, 12, 12), hex_color("#3D3350")),
    (ellipse(96, 114, 4, 4), hex_color("#FFFFFF")),
    (ellipse(168, 114, 4, 4), hex_color("#FFFFFF")),
]


def pixel(px, py, scale=1.0):
    """The colour of pixel (px, py) of an icon drawn `scale` times smaller than the 256 x 256 shapes."""
    r = g = b = a = 0.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) * scale
            y = (py + (sy + 0.5) / SAMPLES) * scale
            color = None
            for inside, fill in SHAPES:
                if inside(x, y):
                    color = fill(x, y) if callable(fill) else fill
            if color is not None:
                r, g, b, a = r + color[0], g + color[1], b + color[2], a + 1.0
    if a == 0.0:
        return (0, 0, 0, 0)
    return (round(r / a), round(g / a), round(b / a), round(255 * a / SAMPLES ** 2))


def png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "packaging/quorvel.png"
    size = int(sys.argv[2]) if len(sys.argv) > 2 else SIZE
    if not 16 <= size <= 1024:
        sys.exit("make_icon.py: the size is from 16 to 1024 pixels, not %d" % size)
    rows = [[pixel(x, y, SIZE / size) for x in range(size)] for y in range(size)]
    with open(out, "wb") as f:
        f.write(png(size, size, rows))
    print("wrote " + out)


if __name__ == "__main__":
    main()
