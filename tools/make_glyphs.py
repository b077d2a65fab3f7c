#!/usr/bin/env python3
"""Build the program's glyph table from a unifont .hex file.

usage: make_glyphs.py UNIFONT.hex OUT.cpp [OVERRIDES.txt]

Writes the 16x16 glyphs of every GB2312 character (a grid of 87 rows x 94
cells, first byte 0xA1..0xF7, second 0xA1..0xFE; unassigned cells stay
blank), the 8x16 glyphs of ASCII 0x20..0x7E, and the GB2312 <-> Unicode
mapping. The arrays are declared in src/console/glyph_table.h.

OVERRIDES.txt (data/glyph_overrides.txt) holds 16x16 glyphs drawn as text
grids, in the format of the artwork grids, each named by its character; they
replace the font's drawing of those characters.
"""

import os
import sys

sys.dont_write_bytecode = True  # the build must leave the source tree as it was
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_artwork import read_grids  # noqa: E402

FIRST = 0xA1
ROWS = 0xF7 - FIRST + 1  # 87
COLS = 0xFE - FIRST + 1  # 94
GB2312_COUNT = 7445

# The usual Windows spellings of two GB2312 punctuation marks; a UTF-8 source
# may hold either, so both should find the same code.
EXTRA_UNICODE = {0x00B7: 0xA1A4, 0x2014: 0xA1AA}


def read_hex(path):
    glyphs = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            cp, bits = line.split(":")
            glyphs[int(cp, 16)] = bits
    return glyphs


def joins_sideways(cp):
    # Box drawing and the dash must meet their neighbours once widened.
    return 0x2500 <= cp <= 0x257F or cp == 0x2015


def wide_glyph(cp, bits):
    """32 bytes, 16 rows of 2; an 8-wide glyph is centred in the cell."""
    if len(bits) == 64:
        return bytes.fromhex(bits), False
    if len(bits) != 32:
        raise ValueError(f"U+{cp:04X}: unexpected glyph size {len(bits)}")
    out = bytearray()
    for b in bytes.fromhex(bits):
        row = b << 4
        if joins_sideways(cp):
            if row & 0x0800:
                row |= 0xF000
            if row & 0x0010:
                row |= 0x000F
        out += row.to_bytes(2, "big")
    return bytes(out), True


def missing_box():
    rows = [0xFFFF] + [0x8001] * 14 + [0xFFFF]
    return b"".join(r.to_bytes(2, "big") for r in rows)


def read_overrides(path):
    """{GB2312 code: 32 glyph bytes} from the override grids."""
    pictures, order = read_grids(path)
    out = {}
    for name in order:
        p = pictures[name]
        try:
            code = name.encode("gb2312")
        except UnicodeEncodeError:
            sys.exit("%s: %s is not a GB2312 character" % (p.where, name))
        if len(name) != 1 or len(code) != 2:
            sys.exit("%s: %s must be one two-byte GB2312 character" % (p.where, name))
        if (p.width, p.height) != (16, 16):
            sys.exit("%s: %s must be 16x16" % (p.where, name))
        glyph = bytearray()
        for row in p.rows:
            glyph += int(row.replace("#", "1").replace(".", "0"), 2).to_bytes(2, "big")
        out[(code[0] << 8) | code[1]] = bytes(glyph)
    return out


def c_bytes(data):
    return ",".join(f"0x{b:02X}" for b in data)


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    font = read_hex(argv[1])
    overrides = read_overrides(argv[3]) if len(argv) == 4 else {}

    to_unicode = [0] * (ROWS * COLS)
    glyphs = [bytes(32)] * (ROWS * COLS)
    missing = []
    narrow = 0
    count = 0
    for r in range(ROWS):
        for c in range(COLS):
            code = bytes([FIRST + r, FIRST + c])
            try:
                text = code.decode("gb2312")
            except UnicodeDecodeError:
                continue
            if len(text) != 1:
                raise SystemExit(f"{code.hex()}: decodes to {len(text)} characters")
            cp = ord(text)
            if cp > 0xFFFF:
                raise SystemExit(f"{code.hex()}: U+{cp:X} is outside the BMP")
            i = r * COLS + c
            to_unicode[i] = cp
            count += 1
            gb = ((FIRST + r) << 8) | (FIRST + c)
            if gb in overrides:
                glyphs[i] = overrides[gb]
            elif cp in font:
                glyphs[i], was_narrow = wide_glyph(cp, font[cp])
                narrow += was_narrow
            else:
                missing.append((code.hex().upper(), cp))
                glyphs[i] = missing_box()

    if count != GB2312_COUNT:
        print(f"make_glyphs: {count} GB2312 characters, expected {GB2312_COUNT}",
              file=sys.stderr)
        return 1
    if missing:
        print(f"make_glyphs: {len(missing)} GB2312 characters missing from the "
              f"font, drawn as boxes: "
              + " ".join(f"{g}=U+{cp:04X}" for g, cp in missing), file=sys.stderr)

    ascii_glyphs = []
    for ch in range(0x20, 0x7F):
        bits = font.get(ch)
        if bits is None or len(bits) != 32:
            print(f"make_glyphs: ASCII 0x{ch:02X} missing or not 8x16",
                  file=sys.stderr)
            return 1
        ascii_glyphs.append(bytes.fromhex(bits))

    reverse = {}
    for i, cp in enumerate(to_unicode):
        if cp:
            if cp in reverse:
                raise SystemExit(f"U+{cp:04X} has two GB2312 codes")
            reverse[cp] = ((FIRST + i // COLS) << 8) | (FIRST + i % COLS)
    for cp, gb in EXTRA_UNICODE.items():
        reverse.setdefault(cp, gb)
    reverse = sorted(reverse.items())

    out = []
    w = out.append
    w("// Generated by tools/make_glyphs.py from unifont; do not edit.")
    w('#include "console/glyph_table.h"')
    w("")
    w("namespace qm::glyph_table {")
    w("")
    w(f"static_assert(kGbCells == {ROWS * COLS});")
    w(f"static_assert(kUnicodeToGbSize == {len(reverse)});")
    w("")
    w("const std::uint16_t kGbUnicode[kGbCells] = {")
    for r in range(ROWS):
        w("  " + ",".join(f"0x{cp:04X}" for cp in to_unicode[r * COLS:(r + 1) * COLS]) + ",")
    w("};")
    w("")
    w("const std::uint8_t kGbGlyphs[kGbCells][32] = {")
    for i, g in enumerate(glyphs):
        code = ((FIRST + i // COLS) << 8) | (FIRST + i % COLS)
        w(f"  {{{c_bytes(g)}}},  // {code:04X}")
    w("};")
    w("")
    w("const UnicodeGb kUnicodeToGb[kUnicodeToGbSize] = {")
    for k in range(0, len(reverse), 8):
        w("  " + ",".join(f"{{0x{cp:04X},0x{gb:04X}}}" for cp, gb in reverse[k:k + 8]) + ",")
    w("};")
    w("")
    w("const std::uint8_t kAsciiGlyphs[kAsciiCount][16] = {")
    for k, g in enumerate(ascii_glyphs):
        w(f"  {{{c_bytes(g)}}},  // {0x20 + k:02X}")
    w("};")
    w("")
    w("}  // namespace qm::glyph_table")

    with open(argv[2], "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")
    print(f"make_glyphs: {count} GB2312 characters ({narrow} centred from 8 pixels, "
          f"{len(missing)} missing, {len(overrides)} drawn over), {len(ascii_glyphs)} ASCII")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
