#!/usr/bin/env python3
"""Draws the terrain sample's art into Content/Art (run by hand; the PNGs are
checked in): a 257 x 257 16-bit greyscale heightmap of rolling hills and a
ridge, six 32 x 32 splat textures and the two alpha maps (64 x 64 RGBA) that
weight them by height and slope, as the content build reads them (the top
row of every image is the terrain's far edge, +z); and the sample's trees:
their bark and leaf textures, and in Content/Data/sharedassets14.assets.json
the tree mesh, its materials and prefab and the trees placed on the hills
(the objects named "Terrain Tree ..." and the terrain data's tree lists are
rewritten; everything else in that file is kept). Beside the grass, the
terrain's details hold a stone mesh ("Terrain Stone", drawn lit by its own
normals), strewn on the sand below the flight's start, and meadow flowers
("Terrain Flowers", billboard grass: quads that always face the camera)
among the grass nearest the flight. Beside the hills, south of them (-z), a
second tile, "Hills South": its heightmap and alpha maps run the same hills
on across the seam, with the same splats and fewer trees; and east of them
(+x) "Hills East", the data of the tile the terrain's script makes at run
time.
The tree's materials for the same tree standing on its own (the level's
"Lone Tree") use "Nature/Tree Standing".

    tools/TerrainContent/make_terrain_art.py [Content/Art]
"""
import json
import math
import os
import random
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


def write_heightmap(path, dv, du=0):
    """The heightmap of the tile du terrain sizes along x and dv along z:
    the hills run on across the seam, the samples at the shared edge the
    same."""
    rows = []
    for row in range(SIDE):
        z = SIDE - 1 - row
        line = bytearray()
        for x in range(SIDE):
            value = int(round(height_at(x / (SIDE - 1) + du, z / (SIDE - 1) + dv) * 65535))
            line += struct.pack(">H", value)
        rows.append(bytes(line))
    write_png(path, SIDE, SIDE, rows, 0, 16)


def main():
    art = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "Content", "Art")
    write_heightmap(os.path.join(art, "terrain-height.png"), 0)
    # The neighbouring tile south of it (-z), joined by the terrain's script.
    write_heightmap(os.path.join(art, "terrain-height-south.png"), -1)
    # And the one east of it (+x), which the script makes at run time.
    write_heightmap(os.path.join(art, "terrain-height-east.png"), 0, 1)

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

    write_alpha_maps(art, "", 0)
    write_alpha_maps(art, "-south", -1)
    write_alpha_maps(art, "-east", 0, 1)


def write_alpha_maps(art, suffix, dv, du=0):
    size = 64
    maps = [[], []]
    for row in range(size):
        z = size - 1 - row
        lines = [bytearray(), bytearray()]
        for x in range(size):
            u, v = x / (size - 1) + du, z / (size - 1) + dv
            h = height_at(u, v)
            slope = abs(height_at(min(u + 0.02, du + 1), v) - height_at(max(u - 0.02, du), v)) + abs(
                height_at(u, min(v + 0.02, dv + 1)) - height_at(u, max(v - 0.02, dv)))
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
    write_png(os.path.join(art, "terrain-alpha0%s.png" % suffix), size, size, maps[0], 6, 8)
    write_png(os.path.join(art, "terrain-alpha1%s.png" % suffix), size, size, maps[1], 6, 8)

def add_cross(mesh, triangles, w, y0, y1, normal_y):
    """Two crossing quads of half width w from height y0 to y1."""
    for axis in range(2):
        base = len(mesh["vertices"])
        for corner in range(4):
            side = -w if corner in (0, 3) else w
            y = y0 if corner < 2 else y1
            mesh["vertices"].append([side, y, 0] if axis == 0 else [0, y, side])
            mesh["normals"].append([0, normal_y, -1] if axis == 0 else [-1, normal_y, 0])
            mesh["uv"].append([0 if corner in (0, 3) else 1, 0 if corner < 2 else 1])
        triangles += [base + i for i in (0, 1, 2, 0, 2, 3)]


def stone_mesh():
    """A low four-sided stone: a square base and a ridge, its faces lit by
    their own normals."""
    top = [[-0.15, 0.45, 0], [0.15, 0.45, 0]]
    base = [[-0.5, 0, -0.4], [0.5, 0, -0.4], [0.5, 0, 0.4], [-0.5, 0, 0.4]]
    faces = [(base[0], base[1], top[1], top[0]), (base[2], base[3], top[0], top[1]),
             (base[1], base[2], top[1]), (base[3], base[0], top[0])]
    mesh = {"vertices": [], "normals": [], "uv": [], "triangles": []}
    for face in faces:
        a, b, c = face[0], face[1], face[2]
        e1 = [b[i] - a[i] for i in range(3)]
        e2 = [c[i] - a[i] for i in range(3)]
        n = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        length = math.sqrt(sum(x * x for x in n))
        # Outwards: away from the stone's middle.
        middle = [sum(p[i] for p in face) / len(face) for i in range(3)]
        if sum(n[i] * (middle[i] - [0, 0.15, 0][i]) for i in range(3)) < 0:
            n = [-x for x in n]
            face = face[::-1]
        first = len(mesh["vertices"])
        for k, p in enumerate(face):
            mesh["vertices"].append(p)
            mesh["normals"].append([round(x / length, 4) for x in n])
            mesh["uv"].append([k % 2, k // 2])
        for k in range(1, len(face) - 1):
            mesh["triangles"] += [first, first + k, first + k + 1]
    return mesh


def place_trees(count=1200, seed=7, dv=0, du=0):
    """Trees on the gentle middle heights, never on the ridge or in the sand
    (of the tile du terrain sizes along x and dv along z)."""
    rng = random.Random(seed)
    trees = []
    while len(trees) < count:
        u, v = rng.random(), rng.random()
        h = height_at(u + du, v + dv)
        slope = abs(height_at(min(u + 0.01, 1) + du, v + dv) - height_at(max(u - 0.01, 0) + du, v + dv)) + abs(
            height_at(u + du, min(v + 0.01, 1) + dv) - height_at(u + du, max(v - 0.01, 0) + dv))
        if not (0.22 < h < 0.55) or slope > 0.05:
            continue
        shade = rng.randint(200, 255)
        trees.append({
            "position": [round(u, 5), round(h, 5), round(v, 5)],
            "widthScale": round(rng.uniform(0.8, 1.3), 3),
            "heightScale": round(rng.uniform(0.8, 1.4), 3),
            "color": {"rgba": shade | (shade << 8) | (shade << 16) | (255 << 24)},
            "lightmapColor": {"rgba": 0xFFFFFFFF},
            "index": 0,
        })
    return trees


# The patches (x, z) the meadow flowers grow in among the grass, beside the
# flight's path some 20 to 80 units ahead of its camera at its start.
FLOWERED = [(x, z) for x in range(1, 5) for z in range(2, 5)]


def flower_count(sx, sz):
    """A flower on every other sample of a patch."""
    return 1 if (sx + sz) % 2 == 0 else 0


# The patches (x, z) of 32 units a side that the stones are strewn on, on the sand below the flight's start (its camera at z = 150,
# looking along +x, 35 units up).
STREWN = [(3, 5), (4, 5)]


def strewn_count(sx, sz):
    """A stone on every other sample of the patch's nearer half (z below
    176)."""
    return 1 if sz < 4 and (sx + sz) % 2 == 0 else 0


def place_grass():
    """Grass on the gentle middle heights: 16 x 16 patches of 8 x 8 samples."""
    count, samples = 16, 8
    patches = []
    for pz in range(count):
        for px in range(count):
            objects = []
            for sz in range(samples):
                for sx in range(samples):
                    u = (px + (sx + 0.5) / samples) / count
                    v = (pz + (sz + 0.5) / samples) / count
                    h = height_at(u, v)
                    objects.append(6 if 0.2 < h < 0.5 else (2 if 0.15 < h < 0.6 else 0))
            layers = [0] if any(objects) else []
            if not layers:
                objects = []
            if (px, pz) in FLOWERED and any(objects[:samples * samples]):
                grown = objects[:samples * samples]
                layers.append(2)
                objects += [flower_count(sx, sz) if grown[sz * samples + sx] else 0
                            for sz in range(samples) for sx in range(samples)]
            # The stones on the sand the flight's camera
            # looks down on at its start, left of its path.
            if (px, pz) in STREWN:
                layers.append(1)
                objects += [strewn_count(sx, sz) for sz in range(samples) for sx in range(samples)]
            patches.append({"layerIndices": layers, "numberOfObjects": objects} if layers
                           else {"layerIndices": [], "numberOfObjects": []})
    # Fields a new list element does not name are zero: every one is given.
    grass = {"prototype": None, "prototypeTexture": "Terrain Tree Grass", "renderMode": 2,
             "usePrototypeMesh": 0, "minWidth": 1.2, "maxWidth": 2.0, "minHeight": 1.0,
             "maxHeight": 2.2, "noiseSpread": 0.1, "bendFactor": 1, "lightmapFactor": 1,
             "healthyColor": [0.45, 0.8, 0.3, 1], "dryColor": [0.75, 0.7, 0.35, 1]}
    # A mesh of its own, turned and scaled for each stone (render mode 1).
    stones = dict(grass, prototype="Terrain Stone", prototypeTexture=None, renderMode=1, usePrototypeMesh=1,
                  minWidth=1.6, maxWidth=2.6, minHeight=1.2, maxHeight=2.0, noiseSpread=0.2, bendFactor=0,
                  healthyColor=[1, 1, 1, 1], dryColor=[0.85, 0.85, 0.9, 1])
    # Billboards (render mode 0): each flower a quad turned to face the
    # camera in the shader, spread from its root by its corners.
    flowers = dict(grass, prototypeTexture="Terrain Flowers", renderMode=0, minWidth=2.4, maxWidth=3.2,
                   minHeight=2.0, maxHeight=2.8, noiseSpread=0.2, bendFactor=0,
                   healthyColor=[1, 1, 1, 1], dryColor=[0.9, 0.85, 0.8, 1])
    return {
        "m_DetailPrototypes": [grass, stones, flowers],
        "m_PatchCount": count,
        "m_PatchSamples": samples,
        "m_Patches": patches,
    }


def write_sample_trees(art, data_file):
    rows = []
    for y in range(8):
        line = bytearray()
        for x in range(8):
            k = 0.8 + 0.2 * ((x * 3 + y * 5) % 4) / 3
            line += bytes([int(100 * k), int(66 * k), int(40 * k), 255])
        rows.append(bytes(line))
    write_png(os.path.join(art, "terrain-tree-bark.png"), 8, 8, rows, 6, 8)
    rows = []
    for y in range(32):
        line = bytearray()
        for x in range(32):
            dx, dy = x - 15.5, y - 15.5
            inside = dx * dx + dy * dy < 15.0 ** 2 * (0.85 + 0.15 * math.sin(math.atan2(dy, dx) * 7))
            k = 0.75 + 0.25 * math.sin(x * 0.9) * math.cos(y * 1.3)
            line += bytes([int(45 * k), int(125 * k), int(50 * k), 255 if inside else 0])
        rows.append(bytes(line))
    write_png(os.path.join(art, "terrain-tree-leaves.png"), 32, 32, rows, 6, 8)
    rows = []
    for y in range(32):
        line = bytearray()
        for x in range(32):
            top = 31 - (x * 7 % 11)
            blade = x % 4 in (1, 2) and (31 - y) < top
            k = 0.7 + 0.3 * (31 - y) / 31
            line += bytes([int(90 * k), int(170 * k), int(60 * k), 255 if blade else 0])
        rows.append(bytes(line))
    write_png(os.path.join(art, "terrain-grass.png"), 32, 32, rows, 6, 8)
    rows = []
    for y in range(8):
        line = bytearray()
        for x in range(8):
            k = 0.85 + 0.15 * ((x * 5 + y * 3) % 3) / 2
            line += bytes([int(52 * k), int(58 * k), int(84 * k), 255])
        rows.append(bytes(line))
    write_png(os.path.join(art, "terrain-stone.png"), 8, 8, rows, 6, 8)
    # Three flowers: green stalks under pale yellow heads.
    rows = []
    for y in range(32):
        line = bytearray()
        for x in range(32):
            pixel = (0, 0, 0, 0)
            for cx, top in ((6, 10), (16, 4), (26, 8)):
                if abs(x - cx) <= 1 and y > top + 3:
                    pixel = (60, 130, 45, 255)
                if (x - cx) ** 2 + (y - top) ** 2 <= 20:
                    pixel = (235, 215, 70, 255)
            line += bytes(pixel)
        rows.append(bytes(line))
    write_png(os.path.join(art, "terrain-flowers.png"), 32, 32, rows, 6, 8)

    mesh = {"vertices": [], "normals": [], "uv": []}
    trunk, crown = [], []
    add_cross(mesh, trunk, 0.5, 0, 4.5, 0.3)
    add_cross(mesh, crown, 2.8, 2.5, 10.5, 0.5)
    mesh["submeshes"] = [trunk, crown]
    objects = [
        {"name": "Terrain Tree Bark", "class": "Texture2D", "png": "Art/terrain-tree-bark.png"},
        # Read back when the detail atlas is packed.
        {"name": "Terrain Tree Grass", "class": "Texture2D", "png": "Art/terrain-grass.png",
         "fields": {"m_TextureSettings": {"m_WrapMode": 1}, "m_IsReadable": True}},
        {"name": "Terrain Tree Leaves", "class": "Texture2D", "png": "Art/terrain-tree-leaves.png",
         "fields": {"m_TextureSettings": {"m_WrapMode": 1}}},
        {"name": "Hidden/TerrainEngine/Soft Occlusion Billboard", "class": "Shader",
         "vexil": "Shaders/TerrainEngine-TreeBillboardRender.shader"},
        {"name": "Nature/Tree Soft Occlusion", "class": "Shader",
         "vexil": "Shaders/TerrainEngine-TreeSoftOcclusion.shader",
         "fields": {"m_Dependencies": ["Hidden/TerrainEngine/Soft Occlusion Billboard"]}},
        {"name": "Hidden/TerrainEngine/BillboardTree", "class": "Shader",
         "vexil": "Shaders/TerrainEngine-BillboardTree.shader"},
        {"name": "Terrain Tree Bark Material", "class": "Material",
         "fields": {"m_Shader": "Nature/Tree Soft Occlusion",
                    "m_SavedProperties": {"m_TexEnvs": [
                        {"first": "_MainTex", "second": {"m_Texture": "Terrain Tree Bark", "m_Scale": [1, 1]}}],
                        "m_Floats": [{"first": "_Cutoff", "second": 0.4}]}}},
        {"name": "Terrain Tree Leaves Material", "class": "Material",
         "fields": {"m_Shader": "Nature/Tree Soft Occlusion",
                    "m_SavedProperties": {"m_TexEnvs": [
                        {"first": "_MainTex", "second": {"m_Texture": "Terrain Tree Leaves", "m_Scale": [1, 1]}}],
                        "m_Floats": [{"first": "_Cutoff", "second": 0.4}]}}},
        {"name": "Terrain Tree Mesh", "class": "Mesh", "mesh": mesh},
        # The same tree standing on its own (the level's "Lone Tree").
        {"name": "Nature/Tree Standing", "class": "Shader", "vexil": "Shaders/Nature-TreeStanding.shader"},
    ] + [
        {"name": "Terrain Tree Standing %s Material" % part, "class": "Material",
         "fields": {"m_Shader": "Nature/Tree Standing",
                    "m_SavedProperties": {"m_TexEnvs": [
                        {"first": "_MainTex", "second": {"m_Texture": "Terrain Tree %s" % part, "m_Scale": [1, 1]}}],
                        "m_Floats": [{"first": "_Cutoff", "second": 0.4}]}}}
        for part in ("Bark", "Leaves")
    ] + [
        # Read back when the detail atlas is packed.
        {"name": "Terrain Stone Texture", "class": "Texture2D", "png": "Art/terrain-stone.png",
         "fields": {"m_TextureSettings": {"m_WrapMode": 1}, "m_IsReadable": True}},
        # Read back when the detail atlas is packed.
        {"name": "Terrain Flowers", "class": "Texture2D", "png": "Art/terrain-flowers.png",
         "fields": {"m_TextureSettings": {"m_WrapMode": 1}, "m_IsReadable": True}},
        {"name": "Terrain Stone Material", "class": "Material",
         "fields": {"m_Shader": {"file": "sharedassets5.assets", "object": "Diffuse"},
                    "m_SavedProperties": {"m_TexEnvs": [
                        {"first": "_MainTex", "second": {"m_Texture": "Terrain Stone Texture", "m_Scale": [1, 1]}}]}}},
        {"name": "Terrain Stone Mesh", "class": "Mesh", "mesh": stone_mesh()},
        {"name": "Terrain Stone", "class": "GameObject", "fields": {"m_IsActive": False},
         "components": [
             {"class": "Transform"},
             {"class": "MeshFilter", "fields": {"m_Mesh": "Terrain Stone Mesh"}},
             {"class": "MeshRenderer", "fields": {"m_Materials": ["Terrain Stone Material"]}}]},
        {"name": "Terrain Tree", "class": "GameObject", "fields": {"m_IsActive": False},
         "components": [
             {"class": "Transform"},
             {"class": "MeshFilter", "fields": {"m_Mesh": "Terrain Tree Mesh"}},
             {"class": "MeshRenderer",
              "fields": {"m_Materials": ["Terrain Tree Bark Material", "Terrain Tree Leaves Material"]}}]},
    ]
    with open(data_file) as source:
        data = json.load(source)
    kept = [o for o in data["objects"]
            if not o["name"].startswith(("Terrain Tree", "Terrain Stone", "Terrain Flowers", "Terrain South",
                                         "Terrain East"))
            and o["name"] not in ("Hills South", "Hills East")
            and o["name"] not in ("Nature/Tree Soft Occlusion", "Nature/Tree Standing", "Hidden/TerrainEngine/Soft Occlusion Billboard",
                                  "Hidden/TerrainEngine/BillboardTree")]
    hills = next(o for o in kept if o["name"] == "Hills")
    details = hills["fields"].setdefault("m_DetailDatabase", {})
    details["m_TreePrototypes"] = [{"prefab": "Terrain Tree", "bendFactor": 0.3}]
    details["m_TreeInstances"] = place_trees()
    details.update(place_grass())
    # The tile south of the hills: its own heightmap and alpha maps, the
    # same splats, fewer trees and no details.
    south_maps = [{"name": "Terrain South Alpha %d" % i, "class": "Texture2D",
                   "png": "Art/terrain-alpha%d-south.png" % i, "fields": {"m_TextureSettings": {"m_WrapMode": 1}}}
                  for i in range(2)]
    splats = json.loads(json.dumps(hills["fields"]["m_SplatDatabase"]))
    splats["m_AlphaTextures"] = [m["name"] for m in south_maps]
    south = {"name": "Hills South", "class": "TerrainData",
             "heightmap": {"png": "Art/terrain-height-south.png", "size": hills["heightmap"]["size"]},
             "fields": {"m_SplatDatabase": splats,
                        "m_DetailDatabase": {"m_TreeInstances": place_trees(400, 11, -1),
                                             "m_TreePrototypes": [{"prefab": "Terrain Tree", "bendFactor": 0.3}]}}}
    # East of the hills the tile the terrain's script makes at run time.
    east_maps = [{"name": "Terrain East Alpha %d" % i, "class": "Texture2D",
                  "png": "Art/terrain-alpha%d-east.png" % i, "fields": {"m_TextureSettings": {"m_WrapMode": 1}}}
                 for i in range(2)]
    east_splats = json.loads(json.dumps(hills["fields"]["m_SplatDatabase"]))
    east_splats["m_AlphaTextures"] = [m["name"] for m in east_maps]
    east = {"name": "Hills East", "class": "TerrainData",
            "heightmap": {"png": "Art/terrain-height-east.png", "size": hills["heightmap"]["size"]},
            "fields": {"m_SplatDatabase": east_splats,
                       "m_DetailDatabase": {"m_TreeInstances": place_trees(300, 13, 0, 1),
                                            "m_TreePrototypes": [{"prefab": "Terrain Tree", "bendFactor": 0.3}]}}}
    at = kept.index(hills)
    data["objects"] = (kept[:at] + objects + south_maps + east_maps + kept[at:at + 1] + [south, east] +
                       kept[at + 1:])
    with open(data_file, "w") as out:
        out.write('{\n  "file": %s,\n  "objects": [\n' % json.dumps(data["file"]))
        lines = []
        for o in data["objects"]:
            if o is hills or o is south or o is east:
                trees = o["fields"]["m_DetailDatabase"].pop("m_TreeInstances")
                patches = o["fields"]["m_DetailDatabase"].pop("m_Patches", None)
                text = json.dumps(o)
                tree_lines = ",\n       ".join(json.dumps(t) for t in trees)
                closing = '"m_TreePrototypes"'
                head, tail = text.split(closing, 1)
                text = head + '"m_TreeInstances": [\n       ' + tree_lines + '],\n     '
                if patches is not None:
                    patch_lines = ",\n       ".join(json.dumps(p) for p in patches)
                    text += '"m_Patches": [\n       ' + patch_lines + '],\n     '
                text += closing + tail
                o["fields"]["m_DetailDatabase"]["m_TreeInstances"] = trees
                if patches is not None:
                    o["fields"]["m_DetailDatabase"]["m_Patches"] = patches
            else:
                text = json.dumps(o)
            lines.append("    " + text)
        out.write(",\n".join(lines))
        out.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
    here = os.path.dirname(__file__)
    write_sample_trees(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "Content", "Art"),
                       os.path.join(here, "..", "..", "Content", "Data", "sharedassets14.assets.json"))
