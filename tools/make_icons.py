#!/usr/bin/env python3
"""Turns the icon drawings of data/app_icon.txt into the desktop's icons.

Each drawing is a block

    = NAME SIZExSIZE free text
    ..kkcc..

of square colour grids: 'k' black, 'c' cyan, 'm' magenta, 'w' white (the
320x200 mode's colours) and '.' clear; lines starting with ';' are comments.
An icon of N pixels is made from the largest drawing whose size divides N,
each drawn pixel becoming an N/SIZE square; failing that, from a drawing of
N + 2 pixels whose outer ring is clear, with that ring left out. So every
icon is whole pixels of a drawing, sharp at its size. The scalable icon is
the largest drawing as one SVG square per run of pixels.

Usage: tools/make_icons.py DRAWINGS APP_ID OUT_DIR SIZE...
writes OUT_DIR/hicolor/NxN/apps/APP_ID.png for each SIZE and
OUT_DIR/hicolor/scalable/apps/APP_ID.svg.
"""

import os
import struct
import sys
import zlib

COLOURS = {"k": (0x00, 0x00, 0x00), "c": (0x55, 0xFF, 0xFF),
           "m": (0xFF, 0x55, 0xFF), "w": (0xFF, 0xFF, 0xFF)}


def read_drawings(path):
    drawings = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            where = "%s:%d" % (path, n)
            if line.startswith(";") or not line.strip():
                continue
            if line.startswith("="):
                parts = line[1:].split(None, 2)
                dims = parts[1].split("x") if len(parts) > 1 else []
                if len(dims) != 2 or dims[0] != dims[1] or not dims[0].isdigit():
                    sys.exit("%s: expected '= NAME SIZExSIZE'" % where)
                size = int(dims[0])
                if size in drawings:
                    sys.exit("%s: a second drawing of %d pixels" % (where, size))
                current = drawings[size] = []
                continue
            if current is None:
                sys.exit("%s: pixels before the first '=' line" % where)
            if len(line) != size or set(line) - set(COLOURS) - {"."}:
                sys.exit("%s: a row must be %d of '.kcmw'" % (where, size))
            current.append(line)
            if len(current) > size:
                sys.exit("%s: more than %d rows" % (where, size))
    for size, rows in drawings.items():
        if len(rows) != size:
            sys.exit("%s: the %d-pixel drawing has %d rows" % (path, size, len(rows)))
    return drawings


def icon_rows(drawings, n):
    """The N x N icon as rows of colour letters."""
    whole = [s for s in drawings if n % s == 0]
    if whole:
        s = max(whole)
        k = n // s
        return ["".join(ch * k for ch in row) for row in drawings[s] for _ in range(k)]
    rows = drawings.get(n + 2)
    if rows is not None:
        ring = rows[0] + rows[-1] + "".join(r[0] + r[-1] for r in rows)
        if set(ring) == {"."}:
            return [r[1:-1] for r in rows[1:-1]]
    sys.exit("no drawing makes a %d-pixel icon sharply: draw one of %d or of a "
             "size that divides it" % (n, n + 2))


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for ch in row:
            raw.extend(COLOURS[ch] + (255,) if ch in COLOURS else (0, 0, 0, 0))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def svg(rows):
    size = len(rows)
    rects = []
    for y, row in enumerate(rows):
        x = 0
        while x < size:
            ch = row[x]
            end = x
            while end < size and row[end] == ch:
                end += 1
            if ch in COLOURS:
                rects.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                             % ((x, y, end - x) + COLOURS[ch]))
            x = end
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d" shape-rendering="crispEdges">\n%s\n</svg>\n'
            % (size, size, size, size, "\n".join(rects)))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__)
    drawings_path, app_id, out_dir = argv[1:4]
    drawings = read_drawings(drawings_path)
    if not drawings:
        sys.exit("%s: no drawings" % drawings_path)
    theme = os.path.join(out_dir, "hicolor")
    for n in (int(v) for v in argv[4:]):
        write(os.path.join(theme, "%dx%d" % (n, n), "apps", app_id + ".png"),
              png(icon_rows(drawings, n)))
    write(os.path.join(theme, "scalable", "apps", app_id + ".svg"),
          svg(drawings[max(drawings)]).encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv)
