#!/usr/bin/env python3
"""Writes the textures sample, "TexturesSample" (Content/Data/level26.level.json
and sharedassets27.assets.json), and the small PNG its script decodes
(Content/Art/textures-badge.png).

The top two rows are textures stored as a device would receive them from a
content pipeline: block-compressed (PVRTC 2 and 4 bits, ETC, ETC2 with and
without alpha, in every ETC2 block mode) and 8- and 16-bit layouts no GLES
upload takes as they are (ARGB4444, BGRA32, ARGB32, BGR24). The player
decodes or reorders each at upload where the device lacks it, so both
OpenGL ES devices must show the same picture. The third row is made by the
script Sample.SampleTextureLab at run time (docs/content.md) and a mesh
stored compressed. The fourth row starts with an ETC2 texture of 10 x 10
with its mip chain, whose sides are no multiples of the block, then tiles
the script fills from a float texture the content stores (ARGBFloat,
readable, drawn nowhere itself), a mip-mapped RGB565 picture and a download
cut short.

Run from the repository root: python3 tools/TexturesContent/make_textures_content.py
"""
import os
import struct
import zlib
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from level_json import write_json  # noqa: E402

LEVEL = os.path.join("Content", "Data", "level26.level.json")
ASSETS = os.path.join("Content", "Data", "sharedassets27.assets.json")
BADGE = os.path.join("Content", "Art", "textures-badge.png")
SHARED = "sharedassets27.assets"
SIZE = 16
DEFAULT = "velmo default resources"

# Four hues a block, so each block of a stored texture is told apart.
HUES = [(230, 60, 50), (240, 200, 40), (60, 190, 80), (50, 120, 230)]


def hue(bx, by):
    return HUES[(bx + 2 * by) % 4]


# ---- ETC / ETC2 -----------------------------------------------------------

def etc_pixel_bits(index_of):
    """The 32 index bits: texel k (down the columns) keeps its high bit at
    16 + k and its low bit at k."""
    bits = 0
    for x in range(4):
        for y in range(4):
            k = x * 4 + y
            index = index_of(x, y)
            bits |= ((index >> 1) & 1) << (16 + k)
            bits |= (index & 1) << k
    return bits


def etc_individual(left, right, table, index_of):
    """Individual mode: two 4-bit colours, side by side (no flip)."""
    v = 0
    for shift, (a, b) in ((60, (left[0], right[0])), (52, (left[1], right[1])), (44, (left[2], right[2]))):
        v |= (a >> 4) << shift
        v |= (b >> 4) << (shift - 4)
    v |= table << 37 | table << 34
    return v | etc_pixel_bits(index_of)


def etc_differential(colour, table, opaque, index_of, flip=False):
    """Differential mode with no difference (both halves the same 5-bit
    colour); with punch-through alpha bit 33 says the block is opaque."""
    v = 0
    for shift, c in ((59, colour[0]), (51, colour[1]), (43, colour[2])):
        v |= (c >> 3) << shift
    v |= table << 37 | table << 34 | (1 if opaque else 0) << 33 | (1 if flip else 0) << 32
    return v | etc_pixel_bits(index_of)


def etc_overflow(mode, seed):
    """A block whose differential sum leaves 0..31 in red (T mode), green (H
    mode) or blue (planar): the rest of its bits are a fixed pattern."""
    pattern = (0x9E3779B97F4A7C15 * (seed + 1)) & ((1 << 64) - 1)
    v = (pattern | (1 << 33)) & ~(0x7 << 56) & ~(0x7 << 48) & ~(0x7 << 40)
    v &= ~(0x1F << 59) & ~(0x1F << 51) & ~(0x1F << 43)
    # Base 31 plus difference +1 (or 0 minus 1) overflows one channel only.
    v |= 16 << 59 | 16 << 51 | 16 << 43
    if mode == "T":
        v = (v & ~(0x1F << 59)) | (31 << 59) | (1 << 56)
    elif mode == "H":
        v = (v & ~(0x1F << 51)) | (31 << 51) | (1 << 48)
    else:
        v = (v & ~(0x1F << 43)) | (31 << 43) | (1 << 40)
    return v


def be64(value):
    return list(struct.pack(">Q", value))


def checker(x, y):
    return 0 if (x + y) % 2 == 0 else 1


def etc_rgb_blocks(modes):
    data = []
    for by in range(SIZE // 4):
        for bx in range(SIZE // 4):
            mode = modes(bx, by)
            if mode == "individual":
                c = hue(bx, by)
                d = hue(bx + 1, by)
                data += be64(etc_individual(c, d, 2, checker))
            elif mode == "differential":
                data += be64(etc_differential(hue(bx, by), 1, True, lambda x, y: 3 if x == y else 0, flip=True))
            else:
                data += be64(etc_overflow(mode, bx + 4 * by))
    return data


def etc1_blocks():
    return etc_rgb_blocks(lambda bx, by: "individual" if (bx + by) % 2 == 0 else "differential")


def etc2_rgb_blocks():
    kinds = ["individual", "differential", "T", "H", "planar"]
    return etc_rgb_blocks(lambda bx, by: kinds[(bx + by * 4) % 5])


def etc2_punch_blocks():
    data = []
    for by in range(SIZE // 4):
        for bx in range(SIZE // 4):
            # A transparent ring (index 2) round an opaque middle, on every
            # other block; the rest opaque.
            opaque = (bx + by) % 2 == 1
            data += be64(etc_differential(hue(bx, by), 3, opaque,
                                          lambda x, y: 1 if 1 <= x <= 2 and 1 <= y <= 2 else 2 if not opaque else 0))
    return data


def eac_alpha(base, index_of):
    v = base << 56 | 1 << 52 | 13 << 48  # multiplier 1, table 13 ({-1, -2, -3, -10, 0, 1, 2, 9})
    for k in range(16):
        v |= index_of(k // 4, k % 4) << (45 - 3 * k)
    return v


def etc2_alpha_blocks():
    data = []
    for by in range(SIZE // 4):
        for bx in range(SIZE // 4):
            base = 255 - 60 * ((bx + by) % 4)
            data += be64(eac_alpha(base, lambda x, y: 4))
            data += be64(etc_individual(hue(bx, by), hue(bx, by + 1), 0, lambda x, y: 0))
    return data


# ---- PVRTC ----------------------------------------------------------------

def pvrtc_block_index(bx, by, across, down):
    """Blocks are stored in Morton order over the square part of the grid."""
    low = min(across, down)
    log = 0
    while (1 << (log + 1)) <= low:
        log += 1
    index, shift = 0, 0
    for bit in range(log):
        index |= ((by >> bit) & 1) << shift
        index |= ((bx >> bit) & 1) << (shift + 1)
        shift += 2
    rest = (bx if across > down else by) >> log
    return index | rest << shift


def pvrtc_opaque_a(r, g, b):
    return 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 4) << 1


def pvrtc_opaque_b(r, g, b):
    return 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)


def pvrtc_translucent_a(r, g, b, a):
    return (a >> 5) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 5) << 1


def pvrtc_translucent_b(r, g, b, a):
    return (a >> 5) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4)


def pvrtc_blocks(two_bit, alpha):
    block_width = 8 if two_bit else 4
    across, down = max(SIZE // block_width, 2), max(SIZE // 4, 2)
    blocks = [None] * (across * down)
    for by in range(down):
        for bx in range(across):
            r, g, b = hue(bx, by)
            dark = (r // 4, g // 4, b // 4)
            if alpha and (bx + by) % 2 == 0:
                colour_a = pvrtc_translucent_a(*dark, 96)
                colour_b = pvrtc_translucent_b(r, g, b, 255)
            else:
                colour_a = pvrtc_opaque_a(*dark)
                colour_b = pvrtc_opaque_b(r, g, b)
            # Every other block of the 4-bit textures with alpha and of the
            # 2-bit ones sets the mode bit: punch-through weights (4 bits),
            # or weights stored on half the texels and the rest interpolated
            # from their neighbours, both, across or down (2 bits).
            mode = 1 if (two_bit or alpha) and (bx + by) % 2 == 1 else 0
            if two_bit and mode:
                # 2-bit weights on the texels where x + y is even, rising
                # left to right; bit 0 and bit 20 choose the interpolation.
                modulation = 0
                for slot in range(16):
                    modulation |= (slot // 4) << (2 * slot)
                kind = (bx + 2 * by) % 3
                modulation &= ~((1 << 0) | (1 << 20) | (1 << 21))
                if kind == 1:
                    modulation |= 1
                elif kind == 2:
                    modulation |= 1 | 1 << 20 | 1 << 21
            elif two_bit:
                # One bit a texel: a diagonal stripe of colour B.
                modulation = 0
                for y in range(4):
                    for x in range(8):
                        if (x + y) % 4 < 2:
                            modulation |= 1 << (y * 8 + x)
            else:
                # Two bits a texel: weights 0, 3, 5, 8 in rings.
                modulation = 0
                for y in range(4):
                    for x in range(4):
                        value = min(x, y, 3 - x, 3 - y) * 2 + (x + y) % 2
                        modulation |= min(value, 3) << (2 * (y * 4 + x))
            word = colour_a | colour_b << 16 | mode
            blocks[pvrtc_block_index(bx, by, across, down)] = list(struct.pack("<II", modulation, word))
    return [byte for block in blocks for byte in block]


# ---- DXT -------------------------------------------------------------------

def rgb565(r, g, b):
    return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)


def dxt_colour_block(bright, dark):
    """Four-colour mode (first colour above the second): bright to dark
    from left to right (indices 0, 2, 3, 1)."""
    c0, c1 = rgb565(*bright), rgb565(*dark)
    if c0 <= c1:
        c0, c1 = c1, c0
    indices = 0
    for y in range(4):
        for x in range(4):
            indices |= [0, 2, 3, 1][x] << (2 * (y * 4 + x))
    return list(struct.pack("<HHI", c0, c1, indices))


def dxt_alpha_block(top, bottom):
    """Eight-alpha mode: the first alpha at the top row, the second at the
    bottom, two steps between."""
    indices = 0
    for y in range(4):
        for x in range(4):
            indices |= [0, 2, 4, 1][y] << (3 * (y * 4 + x))
    return [top, bottom] + list(indices.to_bytes(6, "little"))


def dxt_blocks(alpha):
    data = []
    for by in range(SIZE // 4):
        for bx in range(SIZE // 4):
            r, g, b = hue(bx, by)
            if alpha:
                data += dxt_alpha_block(255, 40 + 50 * bx)
            data += dxt_colour_block((r, g, b), (r // 5, g // 5, b // 5))
    return data


# ---- uncompressed layouts -------------------------------------------------

def rgba_pixel(x, y):
    """A hue a quarter, a light diagonal, the right column half transparent."""
    r, g, b = hue(x // 4, y // 4)
    if x == y or x == SIZE - 1 - y:
        r, g, b = 250, 250, 250
    return r, g, b, 128 if x >= SIZE - 4 else 255


def layout(order):
    data = []
    for y in range(SIZE):
        for x in range(SIZE):
            r, g, b, a = rgba_pixel(x, y)
            values = {"r": r, "g": g, "b": b, "a": a}
            if order == "ARGB4444":
                word = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4)
                data += list(struct.pack("<H", word))
            else:
                data += [values[c] for c in order.lower()]
    return data


# ---- an ETC2 texture whose sides are no multiples of its block --------------

ODD_SIZE = 10


def etc_stored_bytes(w, h):
    """What the engine stores of an ETC level: four bits a texel, so a level
    whose sides are no multiples of 4 keeps only the first bytes of its last
    blocks (the rest read as zeros)."""
    return (max(h, 4) * (16 if w < 4 else 4 * w) + 7) // 8


def etc_odd_mip_chain():
    """10 x 10 with its mip chain: level 0 a block of two hues each under a
    black band (its last block row, of which only the first bytes are
    stored, is black whole, so what is cut off is black too), the smaller
    levels one colour each."""
    data = []
    w = h = ODD_SIZE
    level = 0
    while True:
        blocks = []
        for by in range((h + 3) // 4):
            for bx in range((w + 3) // 4):
                if level == 0 and by == (h - 1) // 4:
                    blocks += be64(etc_individual((0, 0, 0), (0, 0, 0), 0, lambda x, y: 3))
                elif level == 0:
                    blocks += be64(etc_individual(hue(bx, by), hue(bx + 1, by + 1), 2, checker))
                else:
                    blocks += be64(etc_differential(HUES[level % 4], 0, True, lambda x, y: 0))
        data += blocks[:etc_stored_bytes(w, h)]
        if w == 1 and h == 1:
            return data
        w, h, level = max(1, w // 2), max(1, h // 2), level + 1


# ---- a float texture --------------------------------------------------------

HDR_SIZE = 8


def hdr_pixel(x, y):
    """Red from 0 to 2 across (past 1 on the right half), green rising
    upwards, blue from 0.5 down to below 0 on the right, opaque."""
    return x / 3.5, y / 7.0, 0.5 - x / 7.0, 1.0


def hdr_float_image():
    """Four 32-bit floats a texel, alpha first (the ARGBFloat layout)."""
    data = []
    for y in range(HDR_SIZE):
        for x in range(HDR_SIZE):
            r, g, b, a = hdr_pixel(x, y)
            data += list(struct.pack("<4f", a, r, g, b))
    return data


# ---- detail atlases: two small meadows ------------------------------------
#
# The terrain packs the textures of its detail prototypes into one atlas
# when the scene starts. The first meadow's grass, flowers and reeds are of
# three sizes and two formats (RGBA32 with and without a mip chain, ETC2
# with EAC alpha, decoded for the atlas); the second's are DXT1 and DXT5,
# whose blocks the atlas takes as they are (a DXT5 atlas).

MEADOW_HEIGHT = os.path.join("Content", "Art", "textures-meadow-height.png")
MEADOW_SAMPLES = 8


def blade_alpha(x, y, w, h):
    """A tuft: opaque blades from the bottom, tapering to the top."""
    top = h * (0.55 + 0.45 * ((x * 7) % 5) / 4)
    return 255 if y < top and (x % 3 != 2 or y < h / 3) else 0


def rgba_detail(w, h, colour, mip_map):
    r, g, b = colour
    data = []
    for y in range(h):
        for x in range(w):
            shade = 0.75 + 0.25 * y / max(h - 1, 1)
            data += [int(r * shade), int(g * shade), int(b * shade), blade_alpha(x, y, w, h)]
    if mip_map:
        while w > 1 or h > 1:
            w, h = max(1, w // 2), max(1, h // 2)
            data += [r, g, b, 255] * (w * h)
    return data


def etc2_alpha_detail():
    """16 x 16 flowers: yellow heads on an opaque field (EAC alpha 255)."""
    data = []
    for by in range(4):
        for bx in range(4):
            data += be64(eac_alpha(255, lambda x, y: 4))
            data += be64(etc_individual((240, 200, 40), (250, 130, 30), 2, checker))
    return data


def dxt1_detail():
    data = []
    for by in range(4):
        for bx in range(4):
            data += dxt_colour_block((220, 40, 40), (110, 20, 20))
    return data


def dxt5_detail():
    data = []
    for by in range(4):
        for bx in range(4):
            data += dxt_alpha_block(255, 255)
            data += dxt_colour_block((60, 110, 240), (30, 55, 120))
    return data


MEADOWS = [
    # (terrain data, position, prototypes: (texture name, format, size, mip map, readable, bytes))
    ("Mixed Meadow", [96, 0, -4], [
        ("Meadow Grass", 4, (16, 16), True, rgba_detail(16, 16, (70, 200, 60), True)),
        ("Meadow Flowers", 47, (16, 16), False, etc2_alpha_detail()),
        ("Meadow Reeds", 4, (8, 32), False, rgba_detail(8, 32, (200, 90, 220), False)),
    ]),
    ("Block Meadow", [106, 0, -4], [
        ("Meadow Clover DXT1", 10, (16, 16), False, dxt1_detail()),
        ("Meadow Cornflowers DXT5", 12, (16, 16), False, dxt5_detail()),
    ]),
]


def detail_texture(name, format_id, size, mip_map, data):
    w, h = size
    return {"name": name, "class": "Texture2D",
            "fields": {"m_Width": w, "m_Height": h, "m_CompleteImageSize": len(data),
                       "m_TextureFormat": format_id, "m_MipMap": mip_map, "m_IsReadable": True,
                       "m_ImageCount": 1, "m_TextureDimension": 2,
                       "m_TextureSettings": {"m_FilterMode": 1, "m_WrapMode": 1},
                       "image data": data}}


def meadow_data(name, prototypes):
    """Each prototype grows on its own band of the meadow, across it."""
    count = len(prototypes)
    samples = MEADOW_SAMPLES
    objects = []
    for layer in range(count):
        for z in range(samples):
            for x in range(samples):
                objects.append(2 if x * count // samples == layer else 0)
    return {"name": name, "class": "TerrainData",
            "heightmap": {"png": "Art/textures-meadow-height.png", "size": [8, 0.3, 8]},
            "fields": {"m_DetailDatabase": {
                "m_DetailPrototypes": [{"prototype": None, "prototypeTexture": texture, "renderMode": 2,
                                        "usePrototypeMesh": 0, "minWidth": 1.0, "maxWidth": 1.4,
                                        "minHeight": 1.2, "maxHeight": 1.6, "noiseSpread": 0.3,
                                        "bendFactor": 0, "lightmapFactor": 1,
                                        "healthyColor": [1, 1, 1, 1], "dryColor": [1, 1, 1, 1]}
                                       for texture, _, _, _, _ in prototypes],
                "m_PatchCount": 1, "m_PatchSamples": samples,
                "m_Patches": [{"layerIndices": list(range(count)), "numberOfObjects": objects}]}}}


def meadow_assets():
    objects = []
    for name, _, prototypes in MEADOWS:
        for texture, format_id, size, mip_map, data in prototypes:
            objects.append(detail_texture(texture, format_id, size, mip_map, data))
        objects.append(meadow_data(name, prototypes))
    return objects


def meadow_objects():
    # A camera of its own over both meadows, far right of the tiles; the
    # script has it draw into an anti-aliased render texture, shown on the
    # fourth row's empty end.
    objects = [{"name": "Meadow Camera", "class": "GameObject", "fields": {"m_IsActive": True},
                "components": [
                    {"class": "Transform", "fields": {"m_LocalPosition": [105, 5, -9],
                                                      "m_LocalRotation": [0.2588, 0, 0, 0.9659]}},
                    {"class": "Camera",
                     "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.55, 0.7, 0.85, 1],
                                "field of view": 40, "near clip plane": 0.3, "far clip plane": 40,
                                "m_Depth": -1}}]}]
    for name, position, _ in MEADOWS:
        objects.append({"name": name, "class": "GameObject", "fields": {"m_IsActive": True},
                        "components": [
                            {"class": "Transform", "fields": {"m_LocalPosition": position}},
                            {"class": "ScriptBehaviour", "name": name + "/Terrain",
                             "fields": {"m_Script": {"file": DEFAULT, "object": "Terrain Script"},
                                        "m_TerrainData": {"file": SHARED, "object": name},
                                        "m_DetailObjectDistance": 40, "m_DetailObjectDensity": 1}}]})
    return objects


def grey16_png(width, height, value):
    rows = b"".join(b"\0" + struct.pack(">H", value) * width for _ in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 16, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


FORMATS = [
    # (name, texture format, image bytes, readable by scripts), seven a row.
    ("PVRTC RGB4", 32, lambda: pvrtc_blocks(False, False), False),
    ("PVRTC RGBA4", 33, lambda: pvrtc_blocks(False, True), False),
    ("PVRTC RGB2", 30, lambda: pvrtc_blocks(True, False), False),
    ("PVRTC RGBA2", 31, lambda: pvrtc_blocks(True, True), False),
    ("ETC RGB4", 34, etc1_blocks, False),
    ("ETC2 RGB", 45, etc2_rgb_blocks, False),
    ("DXT1", 10, lambda: dxt_blocks(False), False),
    ("ETC2 RGBA1", 46, etc2_punch_blocks, False),
    ("ETC2 RGBA8", 47, etc2_alpha_blocks, False),
    ("ARGB4444", 2, lambda: layout("ARGB4444"), False),
    ("BGRA32", 14, lambda: layout("BGRA"), False),
    ("ARGB32", 5, lambda: layout("ARGB"), False),
    ("BGR24", 8, lambda: layout("BGR"), False),
    ("DXT5", 12, lambda: dxt_blocks(True), False),
]

# Stored readable with an empty mip chain, which the script fills.
CHAIN_LEFT_EMPTY = ["ARGB4444", "BGRA32", "BGR24"]

COLUMNS = 7
TILE = 1.5
GAP = 0.3


def tile_position(column, row):
    width = COLUMNS * TILE + (COLUMNS - 1) * GAP
    x = -width / 2 + TILE / 2 + column * (TILE + GAP)
    y = 2.55 - row * (TILE + 0.2)
    return [round(x, 4), round(y, 4), 0]


def quad(name, column, row, material, mesh=None):
    return {"name": name, "class": "GameObject", "fields": {"m_IsActive": True},
            "components": [
                {"class": "Transform", "fields": {"m_LocalPosition": tile_position(column, row),
                                                  "m_LocalScale": [TILE, TILE, 1]}},
                {"class": "MeshFilter", "fields": {"m_Mesh": mesh or {"file": DEFAULT, "object": "Quad.fbx"}}},
                {"class": "MeshRenderer", "fields": {"m_Materials": [{"file": SHARED, "object": material}]}}]}


def material(name, texture):
    fields = {"m_Shader": {"file": DEFAULT, "object": "Sprites-Default.shader"}}
    if texture:
        fields["m_SavedProperties"] = {"m_TexEnvs": [{"first": "_MainTex",
                                                      "second": {"m_Texture": texture, "m_Scale": [1, 1]}}]}
    return {"name": name, "class": "Material", "fields": fields}


def stored_texture(name, format_id, data, readable, size=SIZE, mip_map=False):
    return {"name": name, "class": "Texture2D",
            "fields": {"m_Width": size, "m_Height": size, "m_CompleteImageSize": len(data),
                       "m_TextureFormat": format_id, "m_MipMap": mip_map, "m_IsReadable": readable,
                       "m_ImageCount": 1, "m_TextureDimension": 2,
                       "m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 1},
                       "image data": data}}


SCRIPT_TILES = ["Drawn", "PNG Round Trip", "PNG Badge", "JPEG Photo", "Screen Copy"]
# The fourth row: the odd-sized ETC2 texture, then what the script makes of
# the float texture, a mip-mapped RGB565 picture and a download cut short.
ROW_FOUR_TILES = ["HDR Export", "RGB565 Mips", "Cut Download"]


def compressed_mesh():
    """A six-pointed star of coloured triangles, stored compressed."""
    import math
    vertices, colours, triangles = [[0, 0, 0]], [[1, 1, 1, 1]], []
    for i in range(12):
        angle = math.pi / 2 + i * math.pi / 6
        radius = 0.5 if i % 2 == 0 else 0.22
        vertices.append([round(radius * math.cos(angle), 4), round(radius * math.sin(angle), 4), 0])
        r, g, b = HUES[(i // 2) % 4]
        colours.append([round(r / 255, 3), round(g / 255, 3), round(b / 255, 3), 1])
    for i in range(12):
        triangles += [0, 1 + (i + 1) % 12, 1 + i]
    return {"name": "Compressed Star", "class": "Mesh", "fields": {"m_MeshCompression": 2},
            "mesh": {"vertices": vertices, "colors": colours, "uv": [[v[0] + 0.5, v[1] + 0.5] for v in vertices],
                     "triangles": triangles}}


def blob_mesh():
    """A square of coloured triangles round a middle vertex, skinned to one
    bone, whose blend shape "Swell" pushes the middles of its sides out into
    points (a four-pointed star at full weight)."""
    ring = [(-0.5, -0.5), (0, -0.5), (0.5, -0.5), (0.5, 0), (0.5, 0.5), (0, 0.5), (-0.5, 0.5), (-0.5, 0)]
    vertices = [[0, 0, 0]] + [[x * 0.7, y * 0.7, 0] for x, y in ring]
    colours = [[1, 1, 1, 1]] + [[0.95, 0.45, 0.75, 1] if i % 2 else [0.35, 0.25, 0.85, 1] for i in range(8)]
    triangles = []
    for i in range(8):
        triangles += [0, 1 + (i + 1) % 8, 1 + i]
    # The side middles (odd ring vertices) move out by 0.45.
    deltas = [[1 + i, round(ring[i][0] * 0.9, 4), round(ring[i][1] * 0.9, 4), 0] for i in range(1, 8, 2)]
    return {"name": "Blob", "class": "Mesh",
            "mesh": {"vertices": vertices, "colors": colours, "triangles": triangles,
                     "skin": [[1, 0, 0, 0, 0, 0, 0, 0]] * len(vertices),
                     "bindposes": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]],
                     "blendshapes": [{"name": "Swell", "frames": [{"weight": 100, "deltas": deltas}]}]}}


def key(time, value):
    return {"time": time, "value": value, "inSlope": 0, "outSlope": 0}


def blob_clip():
    """Swells the blob to full weight and back every two seconds."""
    return {"name": "Blob Swell", "class": "AnimationClip",
            "fields": {"m_AnimationType": 1, "m_WrapMode": 2, "m_SampleRate": 30,
                       "m_FloatCurves": [{"path": "", "attribute": "blendShape.Swell", "classID": 137,
                                          "curve": {"m_Curve": [key(0, 0), key(1, 100), key(2, 0)]}}]}}


def blob():
    position = tile_position(6, 2)
    return [{"name": "Blob", "class": "GameObject", "fields": {"m_IsActive": True},
             "components": [
                 {"class": "Transform", "fields": {"m_LocalPosition": position,
                                                   "m_LocalScale": [TILE, TILE, 1],
                                                   "m_Children": ["Blob Bone/Transform"]}},
                 {"class": "SkinnedMeshRenderer",
                  "fields": {"m_Mesh": {"file": SHARED, "object": "Blob"},
                             "m_Materials": [{"file": SHARED, "object": "Star Material"}],
                             "m_Bones": ["Blob Bone/Transform"], "m_BlendShapeWeights": [0]}},
                 {"class": "Animation",
                  "fields": {"m_Animation": {"file": SHARED, "object": "Blob Swell"},
                             "m_Animations": [{"file": SHARED, "object": "Blob Swell"}],
                             "m_WrapMode": 2, "m_PlayAutomatically": True}}]},
            {"name": "Blob Bone", "class": "GameObject", "fields": {"m_IsActive": True},
             "components": [{"class": "Transform", "fields": {"m_Father": "Blob/Transform"}}]}]


def assets():
    objects = [{"name": "SampleTextureLab Script", "class": "ScriptAsset",
                "fields": {"m_ClassName": "SampleTextureLab", "m_Namespace": "Sample",
                           "m_AssemblyName": "Game.dll"}},
               {"name": "Badge Bytes", "class": "TextAsset", "text": "Art/textures-badge.png"},
               {"name": "Photo Bytes", "class": "TextAsset", "text": "Art/textures-photo-tagged.jpg"},
               {"name": "Sky Bytes", "class": "TextAsset", "text": "Art/textures-sky.png"},
               compressed_mesh(),
               blob_mesh(),
               blob_clip(),
               material("Star Material", None)]
    for name, format_id, make, readable in FORMATS:
        if name in CHAIN_LEFT_EMPTY:
            # Stored with room for its mip chain, the chain left zero: the
            # script fills it from level 0 (Apply).
            data = make()
            bytes_per_texel = len(data) // (SIZE * SIZE)
            side, rest = SIZE // 2, 0
            while side >= 1:
                rest += side * side * bytes_per_texel
                side //= 2
            objects.append(stored_texture(name + " Texture", format_id, data + [0] * rest, True, SIZE, True))
        else:
            objects.append(stored_texture(name + " Texture", format_id, make(), readable))
        objects.append(material(name + " Material", name + " Texture"))
    objects.append(stored_texture("ETC2 RGB 10x10 Texture", 45, etc_odd_mip_chain(), False, ODD_SIZE, True))
    objects.append(material("ETC2 RGB 10x10 Material", "ETC2 RGB 10x10 Texture"))
    objects.append(stored_texture("HDR Float Texture", 6, hdr_float_image(), True, HDR_SIZE))
    for name in SCRIPT_TILES + ROW_FOUR_TILES + ["Meadow View"]:
        objects.append(material(name + " Material", None))
    objects += meadow_assets()
    return {"file": SHARED, "objects": objects}


def level():
    objects = [
        {"name": "Main Camera", "class": "GameObject", "fields": {"m_IsActive": True, "m_Tag": 5},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
             {"class": "Camera",
              "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.12, 0.1, 0.16, 1], "orthographic": True,
                         "orthographic size": 3.75, "near clip plane": 0.3, "far clip plane": 50}}]}]
    for index, (name, _, _, _) in enumerate(FORMATS):
        objects.append(quad(name, index % COLUMNS, index // COLUMNS, name + " Material"))
    for index, name in enumerate(SCRIPT_TILES):
        objects.append(quad(name, index, 2, name + " Material"))
    objects.append(quad("Star", 5, 2, "Star Material", mesh={"file": SHARED, "object": "Compressed Star"}))
    objects += blob()
    objects.append(quad("ETC2 RGB 10x10", 0, 3, "ETC2 RGB 10x10 Material"))
    view = quad("Meadow View", 5, 3, "Meadow View Material")
    view["components"][0]["fields"]["m_LocalScale"] = [3 * TILE + 2 * GAP, TILE, 1]
    objects.append(view)
    for index, name in enumerate(ROW_FOUR_TILES):
        objects.append(quad(name, index + 1, 3, name + " Material"))
    objects += meadow_objects()
    lab = {"m_Script": {"file": SHARED, "object": "SampleTextureLab Script"},
           "badgeBytes": {"file": SHARED, "object": "Badge Bytes"},
           "photoBytes": {"file": SHARED, "object": "Photo Bytes"},
           "skyBytes": {"file": SHARED, "object": "Sky Bytes"},
           "chainTextures": [{"file": SHARED, "object": name + " Texture"} for name in CHAIN_LEFT_EMPTY],
           "hdrTexture": {"file": SHARED, "object": "HDR Float Texture"},
           "meadowCamera": "Meadow Camera/Camera",
           "readFrame": 3}
    for field, name in (("drawnTile", "Drawn"), ("roundTripTile", "PNG Round Trip"), ("badgeTile", "PNG Badge"),
                        ("photoTile", "JPEG Photo"), ("screenTile", "Screen Copy"), ("hdrTile", "HDR Export"),
                        ("mipsTile", "RGB565 Mips"), ("cutTile", "Cut Download"), ("meadowTile", "Meadow View")):
        lab[field] = name + "/MeshRenderer"
    objects.append({"name": "Texture Lab", "class": "GameObject", "fields": {"m_IsActive": True},
                    "components": [{"class": "Transform"},
                                   {"class": "ScriptBehaviour", "name": "Texture Lab/SampleTextureLab",
                                    "fields": lab}]})
    return {"file": "level26.level", "objects": objects}


def png(width, height, pixel):
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def tagged_photo(photo):
    """The photo as a camera writes it: an Exif segment (APP1) after the
    JFIF one, which a decoder skips."""
    assert photo[:4] == b"\xff\xd8\xff\xe0"
    jfif_end = 4 + int.from_bytes(photo[4:6], "big")
    body = b"Exif\0\0" + b"velmo sample camera, f/2.8, 1/60 s".ljust(58, b"\0")
    app1 = b"\xff\xe1" + (len(body) + 2).to_bytes(2, "big") + body
    return photo[:jfif_end] + app1 + photo[jfif_end:]


def sky_png():
    """16 x 8 RGB without alpha, with a gAMA chunk (1 / 2.2): a sky from
    blue at the top to pale at the horizon."""
    width, height = 16, 8
    rows = b"".join(b"\0" + bytes(c for x in range(width)
                                   for c in (90 + 18 * y, 150 + 12 * y, 235 - 2 * y)) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"gAMA", struct.pack(">I", 45455)) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def badge_pixel(x, y):
    """A white ring on teal, transparent outside it."""
    dx, dy = x - 15.5, y - 15.5
    distance = (dx * dx + dy * dy) ** 0.5
    if distance > 15:
        return (0, 0, 0, 0)
    if distance > 11:
        return (250, 250, 240, 255)
    return (30, 160, 150, 255)


def main():
    write_json(LEVEL, level())
    write_json(ASSETS, assets())
    with open(BADGE, "wb") as out:
        out.write(png(32, 32, badge_pixel))
    with open(os.path.join("Content", "Art", "textures-photo.jpg"), "rb") as photo:
        tagged = tagged_photo(photo.read())
    with open(os.path.join("Content", "Art", "textures-photo-tagged.jpg"), "wb") as out:
        out.write(tagged)
    with open(os.path.join("Content", "Art", "textures-sky.png"), "wb") as out:
        out.write(sky_png())
    with open(MEADOW_HEIGHT, "wb") as out:
        out.write(grey16_png(17, 17, 0))


if __name__ == "__main__":
    main()
