#!/usr/bin/env python3
"""What a screenshot shows, for the end-to-end tests: single pixels, counts of coloured pixels in a
region, the tray icon's state and the open tray menu's rows. Reads any image ImageMagick reads.

  pixels.py pixel SHOT X Y                 -> "R G B"
  pixels.py count SHOT X Y W H KIND        -> number of pixels of KIND (green, grey, dark)
  pixels.py tray SHOT                      -> boosted | normal | starting | none
  pixels.py menu SHOT LEFT TOP RIGHT BOTTOM-> one line per menu row: "text|separator GREYED CHECKED CENTRE_Y"
  pixels.py expect SHOT < "X Y R G B WHAT" lines -> per line "ok WHAT" or "FAIL WHAT (R G B)", for many
                                              pixels of one screenshot in one go
"""
import subprocess
import sys

# The first tray icon of Wine's system tray window under Xvfb (its centre is near 12,33).
TRAY_ICON_BOX = (4, 25, 16, 16)


def load(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:  # magic, width, height, maximum value
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos:pos + width * height * 3]


class Shot:
    def __init__(self, path):
        self.width, self.height, self.rgb = load(path)

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])


def is_kind(rgb, kind):
    r, g, b = rgb
    if kind == "green":  # the log text and the enabled buttons' borders and captions
        return g >= 150 and r <= 120 and b <= 120
    if kind == "grey":  # the disabled button's border and caption, light and neutral
        return abs(r - g) <= 8 and abs(g - b) <= 8 and 150 <= r <= 230
    if kind == "dark":
        return max(rgb) < 80
    raise ValueError(kind)


def count(shot, x, y, w, h, kind):
    return sum(1 for yy in range(y, y + h) for xx in range(x, x + w) if is_kind(shot.at(xx, yy), kind))


def tray(shot):
    x, y, w, h = TRAY_ICON_BOX
    green = count(shot, x, y, w, h, "green")
    grey = count(shot, x, y, w, h, "grey")
    # Boosted: a green face with a dark bolt; normal: a dark face with a green bolt; starting: grey bolt.
    if green >= 100:
        return "boosted"
    if green >= 12:
        return "normal"
    if grey >= 12:
        return "starting"
    return "none"


def menu(shot, left, top, right, bottom):
    inset = 3  # the menu's frame
    background = shot.at(left + inset + 1, top + inset + 1)
    width = right - left - 2 * inset

    def marks(y):
        return [x for x in range(left + inset, right - inset) if shot.at(x, y) != background]

    rows = []  # (first y, last y, kind)
    for y in range(top + inset, bottom - inset):
        m = marks(y)
        kind = "blank" if not m else ("separator" if len(m) > 0.6 * width else "text")
        if rows and rows[-1][2] == kind and rows[-1][1] == y - 1:
            rows[-1] = (rows[-1][0], y, kind)
        else:
            rows.append((y, y, kind))
    # A separator is drawn as a dark and a light line: one row of the menu each.
    bands = []
    for first, last, kind in rows:
        if kind == "blank":
            continue
        if bands and kind == "separator" and bands[-1][2] == "separator" and first - bands[-1][1] <= 2:
            bands[-1] = (bands[-1][0], last, kind)
            continue
        bands.append((first, last, kind))

    def leftmost(first, last):
        return min(min(marks(y)) for y in range(first, last + 1) if marks(y))

    text_left = max(leftmost(f, l) for f, l, k in bands if k == "text")
    for first, last, kind in bands:
        if kind == "separator":
            print("separator 0 0 %d" % ((first + last) // 2))
            continue
        pixels = [shot.at(x, y) for y in range(first, last + 1) for x in range(text_left, right - inset)]
        greyed = not any(max(p) < 60 for p in pixels)
        checked = leftmost(first, last) < text_left - 2
        print("text %d %d %d" % (greyed, checked, (first + last) // 2))


def expect(shot, lines):
    for line in lines:
        fields = line.split(None, 5)
        if len(fields) < 6:
            continue
        x, y, r, g, b = (int(f) for f in fields[:5])
        seen = shot.at(x, y)
        if seen == (r, g, b):
            print("ok %s" % fields[5].strip())
        else:
            print("FAIL %s (%d %d %d)" % ((fields[5].strip(),) + seen))


def main(argv):
    command, path = argv[1], argv[2]
    shot = Shot(path)
    numbers = [int(a) for a in argv[3:] if a.lstrip("-").isdigit()]
    if command == "pixel":
        print("%d %d %d" % shot.at(numbers[0], numbers[1]))
    elif command == "count":
        print(count(shot, *numbers[:4], argv[7]))
    elif command == "tray":
        print(tray(shot))
    elif command == "menu":
        menu(shot, *numbers[:4])
    elif command == "expect":
        expect(shot, sys.stdin)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
