#!/usr/bin/env python3
"""Draws the terrain sample's art into Content/Art (run by hand; the PNGs are
checked in): a 257 x 257 16-bit greyscale heightmap of rolling hills and a
ridge, six 32 x 32 splat textures and the two alpha maps (64 x 64 RGBA) that
weight them by height and slope, as the content build reads them (the top
row of every image is the terrain's far edge, +z).

    tools/TerrainContent/make_terrain_art.py [Content/Art]
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, rows, colour_type, bit_depth):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


SIDE = 257


def height_at(u, v):
    """0..1 height at normalised (u, v)."""
    h = 0.35
    h += 0.18 * math.sin(u * 6.0 + 0.5) * math.cos(v * 5.0 - 0.3)
    h += 0.10 * math.sin(u * 13.0 + v * 7.0)
    ridge = math.exp(-((v - 0.72) ** 2) / 0.006) * (0.35 + 0.15 * math.sin(u * 9.0))
    h += ridge
    valley = math.exp(-((u - 0.3) ** 2 + (v - 0.3) ** 2) / 0.02)
    h -= 0.25 * valley
    return min(max(h, 0.0), 1.0)


def main():
    art = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "Content", "Art")
    rows = []
    for row in range(SIDE):
        z = SIDE - 1 - row
        line = bytearray()
        for x in range(SIDE):
            value = int(round(height_at(x / (SIDE - 1), z / (SIDE - 1)) * 65535))
            line += struct.pack(">H", value)
        rows.append(bytes(line))
    write_png(os.path.join(art, "terrain-height.png"), SIDE, SIDE, rows, 0, 16)

    splats = {
        "grass": ((70, 130, 45), (95, 160, 60)),
        "rock": ((110, 105, 100), (150, 145, 140)),
        "sand": ((200, 180, 120), (220, 200, 140)),
        "snow": ((235, 240, 245), (250, 252, 255)),
        "dirt": ((110, 80, 50), (135, 100, 65)),
        "moss": ((60, 95, 60), (80, 120, 70)),
    }
    for name, (dark, light) in splats.items():
        rows = []
        for y in range(32):
            line = bytearray()
            for x in range(32):
                mix = ((x // 4 + y // 4) % 2) * 0.6 + 0.4 * (math.sin(x * 0.7) * math.cos(y * 0.9) * 0.5 + 0.5)
                line += bytes(int(d + (l - d) * mix) for d, l in zip(dark, light)) + b"\xff"
            rows.append(bytes(line))
        write_png(os.path.join(art, "terrain-splat-%s.png" % name), 32, 32, rows, 6, 8)

    size = 64
    maps = [[], []]
    for row in range(size):
        z = size - 1 - row
        lines = [bytearray(), bytearray()]
        for x in range(size):
            u, v = x / (size - 1), z / (size - 1)
            h = height_at(u, v)
            slope = abs(height_at(min(u + 0.02, 1), v) - height_at(max(u - 0.02, 0), v)) + abs(
                height_at(u, min(v + 0.02, 1)) - height_at(u, max(v - 0.02, 0)))
            w = {
                "sand": max(0.0, 1.0 - h / 0.2),
                "grass": max(0.0, 1.0 - abs(h - 0.4) / 0.2),
                "rock": min(1.0, slope * 6.0),
                "snow": max(0.0, (h - 0.6) / 0.2),
                "dirt": 0.5 * max(0.0, math.sin(u * 20.0) * math.sin(v * 17.0)),
                "moss": 0.5 * max(0.0, math.cos(u * 15.0 + 1.0) * math.sin(v * 11.0 + 2.0)),
            }
            total = sum(w.values()) or 1.0
            b = {k: int(255 * val / total) for k, val in w.items()}
            lines[0] += bytes([b["grass"], b["rock"], b["sand"], b["snow"]])
            lines[1] += bytes([b["dirt"], b["moss"], 0, 0])
        maps[0].append(bytes(lines[0]))
        maps[1].append(bytes(lines[1]))
    write_png(os.path.join(art, "terrain-alpha0.png"), size, size, maps[0], 6, 8)
    write_png(os.path.join(art, "terrain-alpha1.png"), size, size, maps[1], 6, 8)


if __name__ == "__main__":
    main()
