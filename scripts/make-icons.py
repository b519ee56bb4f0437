#!/usr/bin/env python3
"""Draws the program's icons from simple shapes and writes them as .ico files (standard library only).

    scripts/make-icons.py [--preview DIR]

Writes ui/res/icons/{tarvelo,tray_normal,tray_boosted,tray_starting}.ico. With --preview every image
is also written as a PNG into DIR for a look. The build uses the committed .ico files; run this again
only when the pictures change.

The pictures follow the window's palette: dark grey bands with bright green accents.
- tarvelo.ico (window icon): a dark rounded square with a grey rim and a green lightning bolt;
  16, 32, 48 px in 256 colours and 32-bit, 128 px in 32-bit (stored as PNG).
- tray_normal.ico: the same picture at 16 px (the program is ready).
- tray_boosted.ico: inverted, a dark bolt on a bright green square (a boost is in force).
- tray_starting.ico: a light grey bolt on the dark square (the start-up restore has not run yet).
"""

import argparse
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ICON_DIR = os.path.join(ROOT, "ui", "res", "icons")

SUBSAMPLES = 8  # per axis, for anti-aliased edges

DARK_TOP, DARK_BOTTOM = (72, 72, 72), (34, 34, 34)
RIM = (120, 120, 120)
GREEN_TOP, GREEN_BOTTOM = (90, 255, 90), (0, 200, 0)
GREEN_EDGE = (0, 110, 0)
BOOST_TOP, BOOST_BOTTOM = (110, 255, 110), (0, 215, 0)
BOOST_RIM = (0, 140, 0)
BOLT_DARK = (30, 30, 30)
GREY_BOLT = (200, 200, 200)


# ---- shapes: each answers whether a point (in 0..1 units of the icon) is inside ----

def rounded_square(inset, radius):
    lo, hi = inset, 1.0 - inset

    def inside(x, y):
        if not (lo <= x <= hi and lo <= y <= hi):
            return False
        cx = min(max(x, lo + radius), hi - radius)
        cy = min(max(y, lo + radius), hi - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def bolt(scale, grow):
    """A lightning bolt around the icon's centre; grow widens its strokes (for small sizes)."""
    outline = [(0.60, 0.05), (0.25, 0.55), (0.47, 0.55), (0.37, 0.95),
               (0.77, 0.41), (0.55, 0.41), (0.72, 0.05)]
    cx = sum(p[0] for p in outline) / len(outline)
    cy = sum(p[1] for p in outline) / len(outline)
    points = []
    for x, y in outline:
        # Push each corner away from the centre line horizontally to fatten the strokes.
        dx = x - cx
        x2 = cx + dx * scale + (grow if dx > 0 else -grow)
        points.append((0.5 + (x2 - cx), 0.5 + (y - cy) * scale))
    return polygon(points)


# ---- raster ----

def vertical_gradient(top, bottom):
    def colour(x, y):
        return tuple(round(a + (b - a) * y) for a, b in zip(top, bottom))
    return colour


def solid(rgb):
    return lambda x, y: rgb


def render(size, layers):
    """Composites (shape, paint) layers back to front; returns rows of (r, g, b, a)."""
    image = []
    n = SUBSAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / size
                    y = (py + (sy + 0.5) / n) / size
                    colour = None
                    for shape, paint in reversed(layers):
                        if shape(x, y):
                            colour = paint(x, y)
                            break
                    if colour is not None:
                        r += colour[0]; g += colour[1]; b += colour[2]; a += 1
            if a:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / (n * n))))
            else:
                row.append((0, 0, 0, 0))
        image.append(row)
    return image


def picture(kind, size):
    small = size <= 16
    # Small icons use the whole square and a fatter bolt so the shape survives 16 pixels.
    inset = 0.0 if small else 0.04
    radius = 0.22 if small else 0.2
    rim_width = 1.0 / size if small else max(1.0, size / 32) / size
    outer = rounded_square(inset, radius)
    inner = rounded_square(inset + rim_width, radius - rim_width)
    bolt_shape = bolt(0.88 if small else 0.78, 0.06 if small else 0.0)
    bolt_edge = bolt(0.88 if small else 0.78, (0.06 if small else 0.0) + 1.0 / size)

    if kind == "boosted":
        return [(outer, solid(BOOST_RIM)), (inner, vertical_gradient(BOOST_TOP, BOOST_BOTTOM)),
                (bolt_shape, solid(BOLT_DARK))]
    bolt_paint = solid(GREY_BOLT) if kind == "starting" else vertical_gradient(GREEN_TOP, GREEN_BOTTOM)
    layers = [(outer, solid(RIM)), (inner, vertical_gradient(DARK_TOP, DARK_BOTTOM))]
    if not small:
        layers.append((bolt_edge, solid(GREEN_EDGE)))
    layers.append((bolt_shape, bolt_paint))
    return layers


# ---- .ico writing ----

def row_padding(byte_count):
    return b"\0" * ((4 - byte_count % 4) % 4)


def and_mask(image, transparent):
    size = len(image)
    data = b""
    for row in reversed(image):
        bits = 0
        for x, pixel in enumerate(row):
            if transparent(pixel):
                bits |= 1 << (size - 1 - x)
        line = bits.to_bytes((size + 7) // 8, "big")
        data += line + row_padding(len(line))
    return data


def bitmap_header(size, bit_count, image_bytes, colours_used):
    # Height counts the colour bitmap and the mask.
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bit_count, 0, image_bytes, 0, 0,
                       colours_used, 0)


def icon_image_32(image):
    size = len(image)
    pixels = b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(image) for r, g, b, a in row)
    mask = and_mask(image, lambda p: p[3] == 0)
    return bitmap_header(size, 32, len(pixels) + len(mask), 0) + pixels + mask


def reduce_colours(colours, bits):
    shift = 8 - bits
    return [tuple((c >> shift << shift) | (((1 << shift) - 1) >> 1 if shift else 0) for c in rgb)
            for rgb in colours]


def icon_image_8(image):
    """256-colour image with a 1-bit mask: edges are cut at half coverage, colours reduced to fit."""
    size = len(image)
    opaque = [[(p[0], p[1], p[2]) if p[3] >= 128 else None for p in row] for row in image]
    flat = [c for row in opaque for c in row if c is not None]
    bits = 8
    mapped = flat
    # Index 0 is black: masked pixels must draw nothing when XORed onto the screen.
    while len(set(mapped) - {(0, 0, 0)}) > 255:
        bits -= 1
        mapped = reduce_colours(flat, bits)
    palette = [(0, 0, 0)] + sorted(set(mapped) - {(0, 0, 0)})
    index_of = {c: i for i, c in enumerate(palette)}
    lookup = dict(zip(flat, mapped))
    pixels = b""
    for row in reversed(opaque):
        line = bytes(index_of[lookup[c]] if c is not None else 0 for c in row)
        pixels += line + row_padding(len(line))
    palette_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    palette_bytes += b"\0" * (4 * (256 - len(palette)))
    mask = and_mask(image, lambda p: p[3] < 128)
    return bitmap_header(size, 8, len(pixels) + len(mask), 256) + palette_bytes + pixels + mask


def write_ico(path, entries):
    """entries: list of (size, bit_count, image bytes)."""
    header = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(header) + 16 * len(entries)
    directory, blobs = b"", b""
    for size, bit_count, data in entries:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, bit_count, len(data),
                                 offset)
        blobs += data
        offset += len(data)
    with open(path, "wb") as f:
        f.write(header + directory + blobs)


def png_bytes(image):
    size = len(image)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in image)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_png(path, image):
    with open(path, "wb") as f:
        f.write(png_bytes(image))


# From this size on an image is stored as PNG inside the .ico (Windows Vista and later read it): the
# 128 px one is 4 KB so, against 66 KB as a bitmap.
PNG_FROM_SIZE = 128


ICONS = {
    # file name: (picture kind, [(size, [bit counts])])
    "tarvelo.ico": ("normal", [(128, [32]), (48, [32, 8]), (32, [32, 8]), (16, [32, 8])]),
    "tray_normal.ico": ("normal", [(16, [32, 8])]),
    "tray_boosted.ico": ("boosted", [(16, [32, 8])]),
    "tray_starting.ico": ("starting", [(16, [32, 8])]),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="also write each image as a PNG into DIR")
    args = parser.parse_args()
    os.makedirs(ICON_DIR, exist_ok=True)
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
    for name, (kind, sizes) in ICONS.items():
        entries = []
        for size, bit_counts in sizes:
            image = render(size, picture(kind, size))
            for bit_count in bit_counts:
                if size >= PNG_FROM_SIZE:
                    encode = png_bytes
                else:
                    encode = icon_image_32 if bit_count == 32 else icon_image_8
                entries.append((size, bit_count, encode(image)))
            if args.preview:
                write_png(os.path.join(args.preview, f"{name[:-4]}-{size}.png"), image)
        write_ico(os.path.join(ICON_DIR, name), entries)
        print(f"{name}: " + ", ".join(f"{s}px/{b}bit" for s, b, _ in entries))


if __name__ == "__main__":
    main()
