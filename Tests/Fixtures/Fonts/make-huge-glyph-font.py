#!/usr/bin/env python3
# Writes a minimal TrueType font of 16 units per em: 'A' is a square of
# SIDE units (SIDE pixels at 16 px), 'B' a square of 10 units.
#   make-huge-glyph-font.py SIDE OUT.ttf
import struct
import sys


def glyph(side):
    points = [(0, 0), (0, side), (side, side), (side, 0)]
    data = struct.pack(">hhhhhHH", 1, 0, 0, side, side, 3, 0)
    data += bytes([0x01] * 4)
    x = y = 0
    xs = ys = b""
    for px, py in points:
        xs += struct.pack(">h", px - x)
        ys += struct.pack(">h", py - y)
        x, y = px, py
    data += xs + ys
    return data + b"\0" * (-len(data) % 4)


def main():
    side, out = int(sys.argv[1]), sys.argv[2]
    glyphs = [b"", glyph(side), glyph(10)]
    glyf = b"".join(glyphs)
    offsets = [0]
    for g in glyphs:
        offsets.append(offsets[-1] + len(g))
    loca = struct.pack(">%dI" % len(offsets), *offsets)
    count = len(glyphs)
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, 16, 0, 0,
                       0, 0, side, side, 0, 8, 2, 1, 0)
    hhea = struct.pack(">Ihhh" + "H" + "hhh" + "hhh" + "hhhh" + "hH", 0x00010000, 14, -2, 0, side + 2, 0, 0,
                       side, 1, 0, 0, 0, 0, 0, 0, 0, count)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, count, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    hmtx = struct.pack(">HhHhHh", 8, 0, side + 2, 0, 12, 0)
    ends, starts, deltas = [0x42, 0xFFFF], [0x41, 0xFFFF], [-0x40 & 0xFFFF, 1]
    sub = struct.pack(">HHHHHHH", 4, 16 + 8 * 2, 0, 4, 4, 1, 0)
    sub += struct.pack(">HH", *ends) + b"\0\0" + struct.pack(">HH", *starts)
    sub += struct.pack(">HH", *deltas) + struct.pack(">HH", 0, 0)
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    post = struct.pack(">IIhhIIIII", 0x00030000, 0, -2, 1, 0, 0, 0, 0, 0)
    tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"loca": loca,
              b"maxp": maxp, b"post": post}
    tags = sorted(tables)
    font = struct.pack(">IHHHH", 0x00010000, len(tags), 128, 3, len(tags) * 16 - 128)
    at = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        font += tag + struct.pack(">III", 0, at + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    with open(out, "wb") as f:
        f.write(font + body)


main()
