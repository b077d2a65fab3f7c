#!/usr/bin/python3
"""Renders the lettered artwork (captions, help line, title glyphs) from
Debian's fonts into the editable grids in data/.

Run by hand when the lettering should change; the grids it writes are then
checked, touched up where needed and committed. make_artwork.py reads only
the grids, so the build never needs these fonts.

  12-pixel Chinese: xfonts-wqy, wenquanyi_9pt.pcf (WenQuanYi Bitmap Song)
  title glyphs:     fonts-wqy-zenhei, wqy-zenhei.ttc (WenQuanYi Zen Hei),
                    rendered at 24 pixels high and twice as wide, which the
                    tall pixels of the 640x200 screen turn back into a square
                    character; its strokes are widened a little so that they
                    keep two pixels across at this size
  Python Imaging:   python3-pil (only for the title glyphs)

The English lettering (the same pictures, in the *_en.txt grids) comes from
the fixed fonts of xfonts-base, which are in the public domain:

  12-pixel Latin:   6x12.pcf.gz, whose letters stand on the same baseline
                    as the 12-pixel Chinese
  title letters:    12x24.pcf.gz, each letter drawn twice as wide, two to a
                    48x24 title cell

Usage: tools/render_art_fonts.py [data-dir]
"""

import gzip
import os
import struct
import sys

WQY_PCF = "/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf"
LATIN_PCF = "/usr/share/fonts/X11/misc/6x12.pcf.gz"
LATIN_TITLE_PCF = "/usr/share/fonts/X11/misc/12x24.pcf.gz"
TITLE_TTF = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"

# --------------------------------------------------------------------------
# PCF bitmap fonts


class PcfFont:
    """The glyphs of a PCF font, looked up by Unicode code point."""

    def __init__(self, path):
        if not os.path.exists(path) and os.path.exists(path + ".gz"):
            path += ".gz"
        opener = gzip.open if path.endswith(".gz") else open
        with opener(path, "rb") as f:
            self.data = f.read()
        if self.data[:4] != b"\x01fcp":
            raise ValueError(path + " is not a PCF font")
        (count,) = struct.unpack("<i", self.data[4:8])
        self.tables = {}
        for i in range(count):
            kind, fmt, size, offset = struct.unpack(
                "<iiii", self.data[8 + 16 * i:24 + 16 * i])
            self.tables[kind] = (fmt, size, offset)
        self._read_metrics()
        self._read_bitmaps()
        self._read_encodings()

    def _table(self, kind):
        _, _, offset = self.tables[kind]
        (fmt,) = struct.unpack("<i", self.data[offset:offset + 4])
        endian = ">" if fmt & 4 else "<"
        return fmt, endian, offset + 4

    def _read_metrics(self):
        fmt, e, p = self._table(4)  # PCF_METRICS
        self.metrics = []
        if fmt & 0x100:  # compressed
            (n,) = struct.unpack(e + "h", self.data[p:p + 2])
            p += 2
            for i in range(n):
                lsb, rsb, wid, asc, desc = (
                    b - 0x80 for b in self.data[p + 5 * i:p + 5 * i + 5])
                self.metrics.append((lsb, rsb, wid, asc, desc))
        else:
            (n,) = struct.unpack(e + "i", self.data[p:p + 4])
            p += 4
            for i in range(n):
                self.metrics.append(
                    struct.unpack(e + "hhhhh", self.data[p + 12 * i:p + 12 * i + 10]))

    def _read_bitmaps(self):
        fmt, e, p = self._table(8)  # PCF_BITMAPS
        (n,) = struct.unpack(e + "i", self.data[p:p + 4])
        p += 4
        self.offsets = struct.unpack(e + "%di" % n, self.data[p:p + 4 * n])
        p += 4 * n + 16
        self.bitmap_base = p
        self.glyph_pad = 1 << (fmt & 3)
        self.msb_bits = bool(fmt & 8)
        if not self.msb_bits:
            raise ValueError("LSB-first PCF bitmaps are not handled")

    def _read_encodings(self):
        _, e, p = self._table(32)  # PCF_BDF_ENCODINGS
        min2, max2, min1, max1, _default = struct.unpack(
            e + "hhhhh", self.data[p:p + 10])
        p += 10
        cols = max2 - min2 + 1
        n = cols * (max1 - min1 + 1)
        idx = struct.unpack(e + "%dH" % n, self.data[p:p + 2 * n])
        self.encoding = {}
        for i, g in enumerate(idx):
            if g != 0xFFFF:
                self.encoding[((i // cols + min1) << 8) | (i % cols + min2)] = g

    def glyph(self, ch):
        """(advance, ascent, rows): rows are strings of '#'/'.' spanning the
        advance width, ascent rows above the baseline."""
        g = self.encoding.get(ord(ch))
        if g is None:
            raise KeyError("no glyph for %r" % ch)
        lsb, rsb, adv, asc, desc = self.metrics[g]
        width, height = rsb - lsb, asc + desc
        stride = (width + 7) // 8
        stride = (stride + self.glyph_pad - 1) // self.glyph_pad * self.glyph_pad
        base = self.bitmap_base + self.offsets[g]
        rows = []
        for y in range(height):
            line = ["."] * adv
            for x in range(width):
                byte = self.data[base + y * stride + x // 8]
                if byte >> (7 - x % 8) & 1 and 0 <= lsb + x < adv:
                    line[lsb + x] = "#"
            rows.append("".join(line))
        return adv, asc, rows


# --------------------------------------------------------------------------
# A small upper-case Latin font for key names in the 12-pixel lines:
# capitals 5 pixels wide and 7 high standing on the Chinese baseline.

SMALL_CAPS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
}

# Arrows, the range mark of "A~V" and a narrow colon, to match the capitals.
SMALL_SIGNS = {
    "←": ["...#.....", "..#......", ".#.......", "#########", ".#.......",
          "..#......", "...#....."],
    "→": [".....#...", "......#..", ".......#.", "#########", ".......#.",
          "......#..", ".....#..."],
    "~": [".....", ".....", ".##.#", "#..#.", ".....", ".....", "....."],
    ":": ["..", "..", "##", "..", "..", "##", ".."],
}


class Line:
    """A 12-pixel line of lettering built left to right."""

    HEIGHT = 12
    BASELINE = 10  # rows above the baseline

    def __init__(self, cjk):
        self.cjk = cjk
        self.cols = [[] for _ in range(self.HEIGHT)]

    def width(self):
        return len(self.cols[0])

    def blank(self, n):
        for r in self.cols:
            r.extend("." * n)

    def _paste(self, rows, ascent):
        w = len(rows[0]) if rows else 0
        top = self.BASELINE - ascent
        for y in range(self.HEIGHT):
            src = y - top
            if 0 <= src < len(rows):
                self.cols[y].extend(rows[src])
            else:
                self.cols[y].extend("." * w)

    def chinese(self, text):
        for ch in text:
            _, asc, rows = self.cjk.glyph(ch)
            self._paste(rows, asc)

    def letters(self, font, text):
        """Text in a Latin bitmap font, each glyph at its advance."""
        for ch in text:
            _, asc, rows = font.glyph(ch)
            self._paste(rows, asc)

    def latin(self, text, gap=1):
        for i, ch in enumerate(text):
            if i:
                self.blank(gap)
            glyph = SMALL_CAPS.get(ch) or SMALL_SIGNS[ch]
            # Capitals and signs are 7 high, centred on the Chinese.
            self._paste(glyph, 8)

    def rows(self, width=None):
        rows = ["".join(r) for r in self.cols]
        if width is not None:
            if len(rows[0]) > width:
                raise ValueError("line is %d wide, more than %d" % (len(rows[0]), width))
            pad = width - len(rows[0])
            left = pad // 2
            rows = ["." * left + r + "." * (pad - left) for r in rows]
        return rows


def caption(cjk, text, width):
    line = Line(cjk)
    line.chinese(text)
    return line.rows(width)


def help_line(cjk):
    """The menu's key help, 481 pixels wide: three groups spread evenly."""
    # Each group is a list of (kind, text) with 2 blank pixels between parts.
    groups = [
        [("latin", "ESC"), ("chinese", "键"), ("latin", ":"), ("chinese", "退出")],
        [("latin", "←"), ("latin", "→"), ("chinese", "或"), ("latin", "A"),
         ("latin", "~"), ("latin", "V"), ("latin", ":"), ("chinese", "选择")],
        [("latin", "ENTER"), ("chinese", "键"), ("latin", ":"), ("chinese", "运行")],
    ]
    drawn = []
    for parts in groups:
        g = Line(cjk)
        for i, (kind, text) in enumerate(parts):
            if i:
                g.blank(2)
            getattr(g, kind)(text)
        drawn.append(g.rows())
    return spread(drawn, 481)


def english_caption(latin, text, width):
    line = Line(None)
    line.letters(latin, text)
    rows = line.rows()
    # The font's glyphs end in a blank column: centre the ink, not the advance.
    while rows[0] and all(r[-1] == "." for r in rows):
        rows = [r[:-1] for r in rows]
    pad = width - len(rows[0])
    if pad < 0:
        raise ValueError("%r is %d wide, more than %d" % (text, len(rows[0]), width))
    return ["." * (pad // 2) + r + "." * (pad - pad // 2) for r in rows]


def english_help_line(latin):
    """The menu's key help in English, 481 pixels wide, as the Chinese one:
    three groups spread evenly."""
    groups = ["ESC: quit", "\u2190\u2192 or A~V: choose", "ENTER: run"]
    drawn = []
    for text in groups:
        g = Line(None)
        g.letters(latin, text)
        drawn.append(g.rows())
    return spread(drawn, 481)


def spread(drawn, total):
    """The drawn groups side by side in `total` pixels, with equal gaps
    between them and half a gap at either end."""
    used = sum(len(r[0]) for r in drawn)
    gap = (total - used) / len(drawn)
    out = [""] * Line.HEIGHT
    for i, r in enumerate(drawn):
        start = round(gap / 2 + i * gap + sum(len(q[0]) for q in drawn[:i]))
        for y in range(Line.HEIGHT):
            out[y] += "." * (start - len(out[y])) + r[y]
    return [row + "." * (total - len(row)) for row in out]


def english_title_glyphs(font, text, width=48, height=24):
    """Ten 48x24 cells, two letters of the 12x24 font to a cell, each letter
    doubled across (the screen's pixels are tall), read left to right."""
    if len(text) != 20:
        raise ValueError("the title row holds 20 letters")
    cells = []
    for k in range(10):
        rows = [""] * height
        for ch in text[2 * k:2 * k + 2]:
            adv, asc, glyph = font.glyph(ch)
            for y in range(height):
                line = glyph[y] if y < len(glyph) else "." * adv
                rows[y] += "".join(c * 2 for c in line)
        cells.append([r.ljust(width, ".")[:width] for r in rows])
    return cells


# --------------------------------------------------------------------------
# Title glyphs from a scalable font


def title_glyphs(text, font_path=TITLE_TTF, width=48, height=24, ink_rows=20, embolden=4):
    from PIL import Image, ImageDraw, ImageFont

    # Render large, twice as wide as high, then reduce by area: a pixel is
    # set when enough of it is ink, which keeps the strokes even. All ten
    # share one placement (the union of their ink boxes, centred) so they
    # line up in the title row, with a small gap between neighbours.
    # `embolden` widens every stroke by that many pixels of the large
    # rendering (16 to a pixel of the result) on each side.
    scale = 16
    probe = ImageFont.truetype(font_path, 100 * scale)
    boxes = [probe.getbbox(ch) for ch in text]
    union = (min(b[0] for b in boxes), min(b[1] for b in boxes),
             max(b[2] for b in boxes), max(b[3] for b in boxes))
    size = round(100 * scale * ink_rows / ((union[3] - union[1]) / scale))
    font = ImageFont.truetype(font_path, size)
    boxes = [font.getbbox(ch) for ch in text]
    union = (min(b[0] for b in boxes), min(b[1] for b in boxes),
             max(b[2] for b in boxes), max(b[3] for b in boxes))
    cell_w, cell_h = width // 2 * scale, height * scale
    ox = (cell_w - (union[2] - union[0])) / 2 - union[0]
    oy = (cell_h - (union[3] - union[1])) / 2 - union[1]
    out = []
    for ch in text:
        big = Image.new("L", (cell_w, cell_h), 0)
        ImageDraw.Draw(big).text((ox, oy), ch, fill=255, font=font,
                                 stroke_width=embolden, stroke_fill=255)
        wide = big.resize((width * scale, height * scale), Image.NEAREST)
        small = wide.resize((width, height), Image.BOX)
        rows = ["".join("#" if small.getpixel((x, y)) >= THRESHOLD else "."
                        for x in range(width)) for y in range(height)]
        out.append([drop_specks(r) for r in rows])
    return out


def drop_specks(row):
    """Strokes are at least two pixels wide across; a lone pixel is a speck
    the reduction left at a stroke's tip."""
    cells = list(row)
    for x, c in enumerate(row):
        left = row[x - 1] if x > 0 else "."
        right = row[x + 1] if x + 1 < len(row) else "."
        if c == "#" and left == "." and right == ".":
            cells[x] = "."
    return "".join(cells)


THRESHOLD = 100

# --------------------------------------------------------------------------
# Output


def write_grids(path, header, images):
    with open(path, "w", encoding="utf-8") as f:
        f.write(header)
        for name, rows, what in images:
            f.write("\n= %s %dx%d %s\n" % (name, len(rows[0]), len(rows), what))
            for r in rows:
                f.write(r + "\n")


CAPTIONS = [("caption1", "物理", 32), ("caption2", "力学部分", 64),
            ("caption3", "振动和波", 64), ("caption4", "程序编制", 64),
            ("caption5", "出版发行", 64)]
TITLE_ORDER = "微机理演物示中软高件"
# The stream holds the title cells in the order they are placed, from the
# centre outwards: cell 5 and 6, then 4 and 7, ... (1-based, left to right).
STREAM_CELLS = [4, 5, 3, 6, 2, 7, 1, 8, 0, 9]

CAPTIONS_EN = [("caption1", "Phys.", 32), ("caption2", "Mechanics", 64),
               ("caption3", "Waves", 64), ("caption4", "Written by", 64),
               ("caption5", "Published", 64)]
TITLE_EN = "SENIOR PHYSICS DEMOS"


NOTE = ("; Rendered by tools/render_art_fonts.py, then checked by hand.\n"
        "; '#' is a set pixel, '.' a clear one. make_artwork.py reads this.\n")


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data")
    cjk = PcfFont(WQY_PCF)
    note = NOTE
    write_grids(os.path.join(data, "captions.txt"),
                note + "; The five caption images, in stream order.\n",
                [(n, caption(cjk, t, w), t) for n, t, w in CAPTIONS])
    write_grids(os.path.join(data, "help_line.txt"),
                note + "; The menu's key help, drawn at (48, 0).\n",
                [("help_line", help_line(cjk), "")])
    write_grids(os.path.join(data, "title_glyphs.txt"),
                note + "; The ten large title characters, in stream order.\n",
                [("glyph%d" % (i + 1), rows, ch) for i, (ch, rows) in
                 enumerate(zip(TITLE_ORDER, title_glyphs(TITLE_ORDER)))])
    english(data, note)


def english(data, note):
    latin = PcfFont(LATIN_PCF)
    write_grids(os.path.join(data, "captions_en.txt"),
                note + "; The five caption images in English, in stream order.\n",
                [(n, english_caption(latin, t, w), t) for n, t, w in CAPTIONS_EN])
    write_grids(os.path.join(data, "help_line_en.txt"),
                note + "; The menu's key help in English, drawn at (48, 0).\n",
                [("help_line", english_help_line(latin), "")])
    cells = english_title_glyphs(PcfFont(LATIN_TITLE_PCF), TITLE_EN)
    write_grids(os.path.join(data, "title_glyphs_en.txt"),
                note + "; The title row in English, ten cells in stream order.\n",
                [("glyph%d" % (i + 1), cells[c], repr(TITLE_EN[2 * c:2 * c + 2]))
                 for i, c in enumerate(STREAM_CELLS)])


if __name__ == "__main__":
    if sys.argv[1:2] == ["--english"]:
        english(sys.argv[2] if len(sys.argv) > 2 else os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "..", "data"), NOTE)
    else:
        main()
