#!/usr/bin/env python3
"""Turns the artwork grids in data/ into src/shell/artwork_data.cpp.

The grids are the source of the program's built-in pictures: the key bar,
the five captions, the ten title glyphs and the menu's help line, and the
same lettered pictures in English (the *_en.txt grids). Each
picture is a block

    = NAME WIDTHxHEIGHT free text
    ##..#...

of HEIGHT rows of exactly WIDTH characters, '#' for a set pixel and '.' for
a clear one; lines starting with ';' are comments. The output is committed,
so the build needs neither this script nor any font.

Usage: tools/make_artwork.py [--check] [repo-dir]
  --check  only compare with the committed file; exit 1 when it differs.
"""

import os
import sys

KEYBAR_CELLS = ["computer"] + [chr(ord("A") + k) for k in range(22)]
KEYBAR_GAP = 16  # blank columns between the computer and lesson A
CAPTIONS = [("caption1", 32), ("caption2", 64), ("caption3", 64),
            ("caption4", 64), ("caption5", 64)]
GLYPHS = ["glyph%d" % (i + 1) for i in range(10)]


class Picture:
    def __init__(self, name, width, height, what, rows, where):
        self.name, self.width, self.height = name, width, height
        self.what, self.rows, self.where = what, rows, where


def read_grids(path):
    pictures = {}
    order = []
    current = None
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            where = "%s:%d" % (path, n)
            if line.startswith(";") or not line.strip():
                continue
            if line.startswith("="):
                parts = line[1:].split(None, 2)
                if len(parts) < 2 or "x" not in parts[1]:
                    sys.exit("%s: expected '= NAME WxH'" % where)
                w, h = (int(v) for v in parts[1].split("x"))
                current = Picture(parts[0], w, h, parts[2] if len(parts) > 2 else "",
                                  [], where)
                if current.name in pictures:
                    sys.exit("%s: %s defined twice" % (where, current.name))
                pictures[current.name] = current
                order.append(current.name)
                continue
            if current is None:
                sys.exit("%s: pixels before the first '=' line" % where)
            if len(line) != current.width or set(line) - set("#."):
                sys.exit("%s: row of %s must be %d characters of '#' and '.'"
                         % (where, current.name, current.width))
            current.rows.append(line)
    for p in pictures.values():
        if len(p.rows) != p.height:
            sys.exit("%s: %s has %d rows, not %d" % (p.where, p.name, len(p.rows), p.height))
    return pictures, order


def need(pictures, name, width, height):
    p = pictures.get(name)
    if p is None:
        sys.exit("missing picture %s" % name)
    if (p.width, p.height) != (width, height):
        sys.exit("%s: %s must be %dx%d" % (p.where, name, width, height))
    return p


def image_words(width, rows):
    """An ImageArray: width, height, then the rows packed back to back
    (most significant bit leftmost), the bytes low byte first in words."""
    data = bytearray()
    for row in rows:
        bits = row + "." * (-len(row) % 8)
        for i in range(0, len(bits), 8):
            data.append(int(bits[i:i + 8].replace("#", "1").replace(".", "0"), 2))
    if len(data) % 2:
        data.append(0)
    words = [width, len(rows)]
    words += [data[i] | data[i + 1] << 8 for i in range(0, len(data), 2)]
    return words


def keybar_rows(pictures):
    cells = [need(pictures, name, 24, 20) for name in KEYBAR_CELLS]
    rows = []
    for y in range(20):
        row = cells[0].rows[y] + "." * KEYBAR_GAP
        row += "".join(c.rows[y] for c in cells[1:])
        rows.append(row)
    assert len(rows[0]) == 568
    return rows


def image_stream(captions, glyphs, help_):
    """(comment, words) of the five captions, the ten title glyphs and the
    help line, in the order the program reads them."""
    stream = []
    for name, width in CAPTIONS:
        p = need(captions, name, width, 12)
        stream.append(("%s %dx12 %s" % (name, width, p.what), image_words(width, p.rows)))
    for name in GLYPHS:
        p = need(glyphs, name, 48, 24)
        stream.append(("%s 48x24 %s" % (name, p.what), image_words(48, p.rows)))
    p = need(help_, "help_line", 481, 12)
    stream.append(("help line 481x12", image_words(481, p.rows)))
    sizes = [len(w) for _, w in stream]
    assert sizes == [26, 50, 50, 50, 50] + [74] * 10 + [368], sizes
    return stream


def generate(repo):
    data = os.path.join(repo, "data")
    keybar, _ = read_grids(os.path.join(data, "keybar.txt"))
    captions, _ = read_grids(os.path.join(data, "captions.txt"))
    glyphs, _ = read_grids(os.path.join(data, "title_glyphs.txt"))
    help_, _ = read_grids(os.path.join(data, "help_line.txt"))

    bar = image_words(568, keybar_rows(keybar))
    assert len(bar) == 712 and bar[:2] == [0x238, 0x14]
    digits = "".join("%04X" % w for w in bar[2:])
    hex_lines = [digits[i:i + 40] for i in range(0, len(digits), 40)]
    assert len(hex_lines) == 71

    streams = [("kImageStream", image_stream(captions, glyphs, help_)),
               ("kEnglishImageStream", image_stream(
                   read_grids(os.path.join(data, "captions_en.txt"))[0],
                   read_grids(os.path.join(data, "title_glyphs_en.txt"))[0],
                   read_grids(os.path.join(data, "help_line_en.txt"))[0]))]

    out = []
    out.append("// Generated by tools/make_artwork.py from the grids in data/.")
    out.append("// Edit the grids and run the script again; do not edit by hand.")
    out.append("#include <cstdint>")
    out.append("")
    out.append('#include "shell/artwork.h"')
    out.append("")
    out.append("// clang-format off")
    out.append("namespace qm {")
    out.append("")
    out.append("const std::array<const char*, 71> kKeyBarHex = {")
    for line in hex_lines:
        out.append('    "%s",' % line)
    out.append("};")
    out.append("")
    out.append("namespace {")
    out.append("")
    for name, stream in streams:
        total = sum(len(w) for _, w in stream)
        out.append("constexpr std::uint16_t %s[%d] = {" % (name, total))
        for comment, words in stream:
            out.append("    // " + comment)
            for i in range(0, len(words), 8):
                out.append("    " + " ".join("0x%04X," % w for w in words[i:i + 8]))
        out.append("};")
        out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("std::span<const std::uint16_t> BuiltinImageStream() {")
    out.append("  return kImageStream;")
    out.append("}")
    out.append("")
    out.append("std::span<const std::uint16_t> EnglishImageStream() {")
    out.append("  return kEnglishImageStream;")
    out.append("}")
    out.append("")
    out.append("}  // namespace qm")
    out.append("// clang-format on")
    return "\n".join(out) + "\n"


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    repo = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    text = generate(repo)
    target = os.path.join(repo, "src", "shell", "artwork_data.cpp")
    if check:
        try:
            with open(target, encoding="utf-8") as f:
                same = f.read() == text
        except FileNotFoundError:
            same = False
        if not same:
            sys.exit("%s is out of date: run tools/make_artwork.py" % target)
        return
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
