#!/usr/bin/env python3
"""Writes the shaders sample, "ShadersSample" (Content/Data/level30.level.json
and sharedassets31.assets.json): an orthographic camera over two rows of
tiles, each a quad drawn with a material of one of the showcase shaders
(Content/Shaders/ShadersSample/*.shader, written in Vexil by hand); the
last tile of the second row is four brushed plates, each turned a quarter
from its neighbours, drawn together as one batch with their tangents. A
third row shows the fixed-function texture stages: a chrome ball reflecting
a cube map of six coloured faces, a ball coloured by the face each normal
turns to, and bumps lit by a DOT3 combiner from a normal map; then a ball
of a program lit from the world's up direction, with a rim towards its
outline. The
script Sample.SampleShaderLab changes the materials when the scene starts
(docs/content.md).

Run from the repository root: python3 tools/ShadersContent/make_shaders_content.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from level_json import write_json  # noqa: E402

LEVEL_FILE = "level30.level"
LEVEL = os.path.join("Content", "Data", LEVEL_FILE + ".json")
SHARED = "sharedassets31.assets"
ASSETS = os.path.join("Content", "Data", SHARED + ".json")
DEFAULT = "velmo default resources"
TILE, GAP, COLUMNS = 1.5, 0.3, 7

# (object and shader name, its file, the shaders its fallback or passes use)
SHADERS = [
    ("Showcase/Tinted", "Showcase-Tinted.shader", []),
    ("Showcase/Overlay", "Showcase-Overlay.shader", ["Showcase/Tinted"]),
    ("Showcase/Masked", "Showcase-Masked.shader", ["Showcase/Tinted"]),
    ("Showcase/Gradient", "Showcase-Gradient.shader", ["Showcase/Tinted"]),
    ("Showcase/Brushed", "Showcase-Brushed.shader", ["Showcase/Tinted"]),
    ("Showcase/Chrome", "Showcase-Chrome.shader", []),
    ("Showcase/Compass", "Showcase-Compass.shader", []),
    ("Showcase/Embossed", "Showcase-Embossed.shader", []),
    ("Showcase/Rim", "Showcase-Rim.shader", ["Showcase/Tinted"]),
]

WARM = [0.95, 0.45, 0.25, 1]
SKY = [0.3, 0.6, 0.95, 1]

# (tile, column, row, material, its shader, its colours, its floats, with the checker)
TILES = [
    ("Tinted", 0, 0, "Tinted Material", "Showcase/Tinted", {"_Color": WARM}, {}, True),
    ("Tiled", 1, 0, "Tiled Material", "Showcase/Tinted", {"_Color": [1, 1, 1, 1]}, {}, True),
    ("Overlay", 2, 0, "Overlay Material", "Showcase/Overlay",
     {"_Color": WARM, "_Overlay": [0.2, 0.4, 1, 0.5]}, {}, True),
    ("Masked", 3, 0, "Masked Material", "Showcase/Masked", {"_Color": [0.4, 0.9, 0.4, 1]}, {}, True),
    ("Gradient", 4, 0, "Gradient Material", "Showcase/Gradient",
     {"_Color": [0.9, 0.1, 0.1, 1], "_Glow": [1, 0.95, 0.2, 1]}, {}, False),
    ("Script Made", 5, 0, "Blank Material", "Showcase/Tinted", {}, {}, False),
    ("From Source", 6, 0, "Blank Material", "Showcase/Tinted", {}, {}, False),
    ("Copied", 0, 1, "Tinted Material", None, None, None, None),
    ("Shared A", 1, 1, "Shared Material", "Showcase/Tinted", {"_Color": [0.6, 0.6, 0.6, 1]}, {}, False),
    ("Shared B", 2, 1, "Shared Material", None, None, None, None),
    ("Instance", 3, 1, "Shared Material", None, None, None, None),
    ("Cutout", 4, 1, "Cutout Material", "Showcase/Tinted", {"_Color": SKY}, {"_Cutoff": 0.1}, True),
    ("Shader Swap", 5, 1, "Swap Material", "Showcase/Tinted",
     {"_Color": [0.9, 0.1, 0.1, 1], "_Glow": [0.2, 1, 0.9, 1]}, {}, False),
]


def tile_position(column, row):
    width = COLUMNS * TILE + (COLUMNS - 1) * GAP
    x = -width / 2 + TILE / 2 + column * (TILE + GAP)
    y = 1.0 - row * (TILE + 0.5)
    return [round(x, 4), round(y, 4), 0]


def quad(name, column, row, material):
    return {"name": name, "class": "GameObject", "fields": {"m_IsActive": True},
            "components": [
                {"class": "Transform", "fields": {"m_LocalPosition": tile_position(column, row),
                                                  "m_LocalScale": [TILE, TILE, 1]}},
                {"class": "MeshFilter", "fields": {"m_Mesh": {"file": DEFAULT, "object": "Quad.fbx"}}},
                {"class": "MeshRenderer", "fields": {"m_Materials": [{"file": SHARED, "object": material}]}}]}


def checker():
    """4 x 4: opaque white cells and half-transparent grey ones, so a
    material's cutoff above 0.4 cuts the grey ones out."""
    data = []
    for y in range(4):
        for x in range(4):
            data += [255, 255, 255, 255] if (x + y) % 2 == 0 else [150, 150, 150, 100]
    return {"name": "Checker Texture", "class": "Texture2D",
            "fields": {"m_Width": 4, "m_Height": 4, "m_CompleteImageSize": len(data), "m_TextureFormat": 4,
                       "m_MipMap": False, "m_IsReadable": False, "m_ImageCount": 1, "m_TextureDimension": 2,
                       "m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 0},
                       "image data": data}}


def material(name, shader, colours, floats, textured):
    properties = {}
    if textured:
        properties["m_TexEnvs"] = [{"first": "_MainTex", "second": {"m_Texture": "Checker Texture",
                                                                     "m_Scale": [1, 1], "m_Offset": [0, 0]}}]
    if colours:
        properties["m_Colors"] = [{"first": k, "second": v} for k, v in colours.items()]
    if floats:
        properties["m_Floats"] = [{"first": k, "second": v} for k, v in floats.items()]
    fields = {"m_Shader": {"file": SHARED, "object": shader}}
    if properties:
        fields["m_SavedProperties"] = properties
    return {"name": name, "class": "Material", "fields": fields}


# The brushed tile: four plates in a square, each turned a quarter from the
# ones beside it, of one mesh with normals and tangents (along x).
BRUSHED_COLUMN, BRUSHED_ROW = 6, 1
PLATE = 0.7


def plate_mesh():
    half = 0.5
    vertices = [[-half, -half, 0], [-half, half, 0], [half, half, 0], [half, -half, 0]]
    return {"name": "Brushed Plate", "class": "Mesh",
            "mesh": {"vertices": vertices, "normals": [[0, 0, -1]] * 4, "tangents": [[1, 0, 0, 1]] * 4,
                     "triangles": [0, 1, 2, 0, 2, 3]}}


def plates():
    centre = tile_position(BRUSHED_COLUMN, BRUSHED_ROW)
    objects = []
    for k in range(4):
        dx, dy = (k % 2) - 0.5, (k // 2) - 0.5
        turned = (k % 2) != (k // 2)
        objects.append({"name": "Brushed Plate %d" % k, "class": "GameObject", "fields": {"m_IsActive": True},
                        "components": [
                            {"class": "Transform",
                             "fields": {"m_LocalPosition": [round(centre[0] + dx * 0.75, 4),
                                                            round(centre[1] + dy * 0.75, 4), 0],
                                        "m_LocalRotation": [0, 0, 0.7071068, 0.7071068] if turned else [0, 0, 0, 1],
                                        "m_LocalScale": [PLATE, PLATE, PLATE]}},
                            {"class": "MeshFilter", "fields": {"m_Mesh": {"file": SHARED, "object": "Brushed Plate"}}},
                            {"class": "MeshRenderer",
                             "fields": {"m_Materials": [{"file": SHARED, "object": "Brushed Material"}]}}]})
    return objects


# The third row, lower than the spacing of the first two gives, to fit the
# screen: two balls and an embossed tile.
FIXED_ROW_Y = -2.9
# The cube map's faces (+x, -x, +y, -y, +z, -z), 8 x 8 each.
CUBE_FACES = [(230, 70, 60), (60, 200, 210), (235, 235, 245), (120, 80, 40), (70, 190, 80), (200, 70, 200)]
CUBE_SIZE = 8
BUMPS = 16


def sky_cube():
    data = []
    for r, g, b in CUBE_FACES:
        data += [r, g, b, 255] * (CUBE_SIZE * CUBE_SIZE)
    return {"name": "Sky Cube", "class": "Cubemap",
            "fields": {"m_Width": CUBE_SIZE, "m_Height": CUBE_SIZE, "m_CompleteImageSize": CUBE_SIZE * CUBE_SIZE * 4,
                       "m_TextureFormat": 4, "m_MipMap": False, "m_IsReadable": False, "m_ImageCount": 6,
                       "m_TextureDimension": 4, "m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 1},
                       "image data": data}}


def bumps():
    """16 x 16 normals as colour: a 2 x 2 grid of pyramids, each cell's four
    sides tilted away from its middle (0.6 across, 0.8 out)."""
    data = []
    cell = BUMPS // 2
    for y in range(BUMPS):
        for x in range(BUMPS):
            u = (x % cell) + 0.5 - cell / 2
            v = (y % cell) + 0.5 - cell / 2
            if abs(u) >= abs(v):
                n = (0.6 if u > 0 else -0.6, 0.0, 0.8)
            else:
                n = (0.0, 0.6 if v > 0 else -0.6, 0.8)
            data += [int(round((c * 0.5 + 0.5) * 255)) for c in n] + [255]
    return {"name": "Bumps Texture", "class": "Texture2D",
            "fields": {"m_Width": BUMPS, "m_Height": BUMPS, "m_CompleteImageSize": len(data), "m_TextureFormat": 4,
                       "m_MipMap": False, "m_IsReadable": False, "m_ImageCount": 1, "m_TextureDimension": 2,
                       "m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 0},
                       "image data": data}}


def texture_material(name, shader, texture_property, texture, colours):
    properties = {"m_TexEnvs": [{"first": texture_property,
                                 "second": {"m_Texture": texture, "m_Scale": [1, 1], "m_Offset": [0, 0]}}]}
    if colours:
        properties["m_Colors"] = [{"first": k, "second": v} for k, v in colours.items()]
    return {"name": name, "class": "Material",
            "fields": {"m_Shader": {"file": SHARED, "object": shader}, "m_SavedProperties": properties}}


# (object, its mesh, column, material, its rotation); the rim ball is
# turned 70 degrees about the view axis, its light still from above.
FIXED_TILES = [
    ("Chrome Ball", "New-Sphere.fbx", 0, "Chrome Material", None),
    ("Compass Ball", "New-Sphere.fbx", 1, "Compass Material", None),
    ("Embossed", "Quad.fbx", 2, "Embossed Material", None),
    ("Rim Ball", "New-Sphere.fbx", 3, "Rim Material", [0, 0, 0.573576, 0.819152]),
]


def fixed_tiles():
    objects = []
    for name, mesh, column, mat, rotation in FIXED_TILES:
        x = tile_position(column, 0)[0]
        transform = {"m_LocalPosition": [x, FIXED_ROW_Y, 0], "m_LocalScale": [TILE, TILE, TILE]}
        if rotation:
            transform["m_LocalRotation"] = rotation
        objects.append({"name": name, "class": "GameObject", "fields": {"m_IsActive": True},
                        "components": [
                            {"class": "Transform", "fields": transform},
                            {"class": "MeshFilter", "fields": {"m_Mesh": {"file": DEFAULT, "object": mesh}}},
                            {"class": "MeshRenderer",
                             "fields": {"m_Materials": [{"file": SHARED, "object": mat}]}}]})
    return objects


def assets():
    objects = [{"name": "SampleShaderLab Script", "class": "ScriptAsset",
                "fields": {"m_ClassName": "SampleShaderLab", "m_Namespace": "Sample",
                           "m_AssemblyName": "Game.dll"}},
               checker()]
    for name, path, needs in SHADERS:
        shader = {"name": name, "class": "Shader", "vexil": "Shaders/ShadersSample/" + path}
        if needs:
            shader["fields"] = {"m_Dependencies": needs}
        objects.append(shader)
    made = set()
    for _, _, _, name, shader, colours, floats, textured in TILES:
        if shader is None or name in made:
            continue
        made.add(name)
        objects.append(material(name, shader, colours, floats, textured))
    objects.append(material("Brushed Material", "Showcase/Brushed", {"_Color": [0.75, 0.8, 0.9, 1]}, {}, False))
    objects.append(plate_mesh())
    objects += [sky_cube(), bumps(),
                texture_material("Chrome Material", "Showcase/Chrome", "_Cube", "Sky Cube",
                                 {"_Color": [0.95, 0.95, 1, 1]}),
                texture_material("Compass Material", "Showcase/Compass", "_Cube", "Sky Cube", {}),
                texture_material("Embossed Material", "Showcase/Embossed", "_BumpMap", "Bumps Texture",
                                 {"_LightDir": [0.8, 0.65, 0.9, 1]}),
                material("Rim Material", "Showcase/Rim", {"_Color": [0.2, 0.35, 0.8, 1],
                                                          "_RimColor": [1, 0.85, 0.4, 1]}, {}, False)]
    return {"file": SHARED, "objects": objects}


def level():
    objects = [
        {"name": "Main Camera", "class": "GameObject", "fields": {"m_IsActive": True, "m_Tag": 5},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
             {"class": "Camera",
              "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.12, 0.1, 0.16, 1], "orthographic": True,
                         "orthographic size": 3.75, "near clip plane": 0.3, "far clip plane": 50}}]}]
    lab = {"m_Script": {"file": SHARED, "object": "SampleShaderLab Script"},
           "tintedMaterial": {"file": SHARED, "object": "Tinted Material"},
           "swapMaterial": {"file": SHARED, "object": "Swap Material"}}
    fields = {"Tinted": "tintedTile", "Tiled": "tiledTile", "Overlay": "overlayTile", "Masked": "maskedTile",
              "Gradient": "gradientTile", "Script Made": "scriptMadeTile", "From Source": "fromSourceTile",
              "Copied": "copiedTile", "Shared A": "sharedTile", "Instance": "instanceTile",
              "Cutout": "cutoutTile", "Shader Swap": "swapTile"}
    for name, column, row, mat, _, _, _, _ in TILES:
        objects.append(quad(name, column, row, mat))
        if name in fields:
            lab[fields[name]] = name + "/MeshRenderer"
    objects += plates()
    objects += fixed_tiles()
    objects.append({"name": "Shader Lab", "class": "GameObject", "fields": {"m_IsActive": True},
                    "components": [{"class": "Transform"},
                                   {"class": "ScriptBehaviour", "name": "Shader Lab/SampleShaderLab",
                                    "fields": lab}]})
    return {"file": LEVEL_FILE, "objects": objects}


def main():
    write_json(LEVEL, level())
    write_json(ASSETS, assets())


if __name__ == "__main__":
    main()
