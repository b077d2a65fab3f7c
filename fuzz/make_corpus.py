#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/.

The seeds are a handful of typical inputs; the fuzzers grow the rest. The
console_calls seeds are encoded as fuzz_console_calls.cpp reads its input.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

ENTRIES = ["", "12.5", " -3 ", "1e2", "1D-3", ".5", "5.", "-0", "&HFFFF", "&h7fff%",
           "-&O177777", "&H10000", "1,2", "abc", "3.4028235E38", "3.5E38", "1.4E-45",
           "7E-46", "123456789012345678901234567890", "0.00000000000000000000000000012345",
           "5#", "2.5!", "\t7&", "1E", "+.5D+1"]
TUNES = ["mbt180o2p2p8l18gggl2e-p24p8l8fffl2d", "MLT255O6C#64..B+", "MSO0C-N84N0",
         "T32L1P64.<<>>", "MN MF A B C D E F G"]
SCRIPTS = ["{wait 31}I{Enter}x{Enter}{Enter}{wait 3}", "{{}}", "{shot a.png}{text b.txt}",
           "{F10}{CtrlEnd}{CtrlLeft}{CtrlRight}{Ins}{Del}{Home}{End}{Up}{Down}{Left}{Right}",
           "12.5{Bksp}{Esc}{Tab}\n{wait 0.5}"]

NAMED = ["\r", "\b", "\x1b", "\t", "Left", "Right", "Home", "End", "Ins", "Del",
         "CtrlLeft", "CtrlRight", "CtrlEnd", "Up", "Down", "F1"]


def keys(items):
    """items: characters, names from NAMED, or ('wait', seconds)."""
    out = bytearray([len(items)])
    for it in items:
        if isinstance(it, tuple):
            out += bytes([7, int(round(it[1] / 0.05))])
        elif it == "\r":
            out += bytes([3, 0])
        elif it in NAMED:
            out += bytes([4, NAMED.index(it)])
        else:
            out += bytes([0, ord(it) - 0x20])
    return out


def typed(text):
    return list(text)


def i8(v):
    return struct.pack("<b", v)


def i16(v):
    return struct.pack("<h", v)


def coord(v):  # near the screen: U16 % 720 - 40
    return bytes([0]) + struct.pack("<H", v + 40)


def colour(c):
    return bytes([1]) + i8(c)


def text(s):
    assert len(s) < 255
    return bytes([len(s)]) + s


def gb(s):
    return s.encode("gb2312")


def op(n, *args):
    return bytes([n]) + b"".join(args)


SET_MODE, CLS, WINDOW, LOCATE, PRINT, NUMBER, LINE = 0, 1, 2, 3, 4, 5, 6
LINE_TO, CIRCLE, PIXEL, PAINT, CAPTURE, CAPTURE_PUT, PUT = 8, 9, 10, 11, 12, 13, 14
INPUT, POLL, TIMER, BEEP, TUNE, MISC = 16, 17, 18, 19, 20, 21

CONSOLE = {
    "lesson": keys(typed("12.5") + ["\r"]) + b"".join([
        op(SET_MODE, i8(1)), op(WINDOW, i8(1), i8(10)),
        op(PRINT, text(gb("简谐振动")), b"\x01"),
        op(LOCATE, b"\x03", i8(5), i16(3)), op(NUMBER, b"\x00", i16(40 * 16), b"\x00"),
        op(LINE, coord(10), coord(20), coord(200), coord(150), colour(2), i8(1)),
        op(CIRCLE, coord(160), coord(100), b"\x01", struct.pack("<H", 30), colour(-1), b"\x00"),
        op(PAINT, coord(160), coord(100), colour(1), colour(3)),
        op(CAPTURE_PUT, coord(100), coord(80), coord(180), coord(120)),
        op(CAPTURE, coord(0), coord(180), coord(159), coord(199), struct.pack("<H", 3300)),
        op(PUT, coord(80), coord(180), b"\x01\x00"),
        op(INPUT), op(MISC, b"\x00", text(b"LessonPendulum")),
    ]),
    "text_scroll": keys([]) + b"".join([
        op(SET_MODE, i8(2)), op(WINDOW, i8(3), i8(5)),
        op(PRINT, bytes([255]) + struct.pack("<H", 300) + (gb("按任意键继续.") * 30)[:300], b"\x01"),
        op(LOCATE, b"\x02", i16(79)), op(PRINT, text(gb("键")), b"\x00"),
        op(NUMBER, b"\x01", struct.pack("<f", 123456789.0), b"\x01"), op(MISC, b"\x00", text(b"x")),
    ]),
    "entry_editing": keys(typed("abc") + ["\r"] + typed("1234") + ["Left", "Left", "Ins"] +
                          typed("5") + ["Del", "Home", "CtrlRight", "CtrlEnd", "\t", "Up",
                                        ("wait", 0.5), "\b", "\x1b"] + typed("-3e2") + ["\r"]) +
    b"".join([op(SET_MODE, i8(1)), op(LOCATE, b"\x03", i8(10), i16(38)), op(INPUT), op(INPUT),
              op(POLL), op(TIMER)]),
    "fault": keys(["F1"]) + b"".join([
        op(SET_MODE, i8(2)), op(WINDOW, i8(1), i8(10)), op(LOCATE, b"\x01", i8(11))]),
    "tune": keys([]) + b"".join([
        op(TUNE, text(b"mbt180o2p2p8l18gggl2e-p24p8l8fffl2d")), op(SET_MODE, i8(2)),
        op(BEEP), op(TIMER), op(CLS, i8(1)), op(SET_MODE, i8(0))]),
}


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


for i, s in enumerate(ENTRIES):
    write("number_entry", f"entry{i:02d}", s.encode())
for i, s in enumerate(TUNES):
    write("tune", f"tune{i}", bytes([0, 2, 3, 0]) + s.encode())
for i, s in enumerate(SCRIPTS):
    write("key_script", f"script{i}", s.encode())
for name, data in CONSOLE.items():
    write("console_calls", name, data)
