#!/usr/bin/env python3
"""Draws Content/Art/joints-hill-height.png, the joints sample's 17 x 17
16-bit heightmap: a high plateau (rows 0-6), a slope (6-10) and a low
plateau (10-16) along x, the same along z. Run from the repository root."""
import os
import struct
import zlib

SIDE = 17


def height(x):
    if x <= 6:
        return 1.0
    if x >= 10:
        return 0.2
    return 1.0 - 0.8 * (x - 6) / 4.0


def write_png(path, rows):
    raw = b"".join(b"\x00" + b"".join(struct.pack(">H", v) for v in row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIDE, SIDE, 16, 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def main():
    rows = [[int(round(height(x) * 65535)) for x in range(SIDE)] for _ in range(SIDE)]
    write_png(os.path.join("Content", "Art", "joints-hill-height.png"), rows)


if __name__ == "__main__":
    main()
