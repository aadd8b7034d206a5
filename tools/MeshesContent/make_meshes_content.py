#!/usr/bin/env python3
"""Writes the meshes sample, "MeshesSample" (its level and its
shared assets in Content/Data).

The top row is six bent strips, each skinned to a chain of three bones
whose middle and tip are turned: every vertex is weighted to up to three
bones, and the strips draw with one, two and four bones a vertex (the
renderer's quality), each once with positions alone and once with normals;
the last one is skinned against its first bone as the root bone. The middle
row holds a bulb whose blend shape alone (no skin) swells it, a skinned leaf
whose blend shape and bones both act, and a banner of three sub-meshes, each
drawn with its own material. The bottom row holds one mesh of each
topology besides triangles: a triangle strip, quads, lines, a line strip and
points; the strip and the quads are stored without normals and lit, the
script Sample.SampleNormalsMaker making their normals. Off
screen, left and right, two skinned strips, one updated while off screen,
the other not. Between the middle row's banner and its posts, a strip like
the four-bones one stored compressed (positions, normals, tangents,
texture coordinates, colours and bone weights packed into few bits), which
the player unpacks as it loads. Sample.SampleHierarchyKeeper moves things
between parents. Along the top edge, a row of small lit pebbles sharing one
material, some plain quads and some of a mesh with tangents and colours,
which the renderer draws in batches. Between the top and middle rows, two
buds whose blend shape has two frames, one weighted between them and one
past the last, a line renderer whose points lie in its turned holder's
space, and a small strip an Animator sways by its bones (docs/content.md).

The level's number, and so the names of both files, is the scene's place in
the build settings of Content/Data/mainData.json ("Assets/MeshesSample.level").

Run from the repository root: python3 tools/MeshesContent/make_meshes_content.py
"""
import json
import math
import os
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from level_json import write_json  # noqa: E402

MAIN_DATA = os.path.join("Content", "Data", "mainData.json")
DEFAULT = "velmo default resources"
SCENE = "Assets/MeshesSample.level"


def level_number():
    with open(MAIN_DATA) as source:
        main = json.load(source)
    for item in main["objects"]:
        if item.get("class") == "BuildSettings":
            return item["fields"]["levels"].index(SCENE) - 1
    raise SystemExit("mainData.json has no build settings")


# Level N keeps its assets in sharedassets(N + 1).
LEVEL_NUMBER = level_number()
SHARED = "sharedassets%d.assets" % (LEVEL_NUMBER + 1)


def material(name, colour):
    return {"name": name, "class": "Material",
            "fields": {"m_Shader": {"file": DEFAULT, "object": "Sprites-Default.shader"},
                       "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": colour}]}}}


def translate(x, y, z):
    """A matrix column by column."""
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]


# ---- bent strips ------------------------------------------------------------

STRIP_ROWS = 7
STRIP_HEIGHT = 1.5
BONE_STEP = 0.5
BONE_CENTRES = [0.25, 0.75, 1.25]


def strip_weights(y):
    """Each bone's share at height y, falling off away from its middle; the
    largest first, as a vertex's influences are stored."""
    raw = [(max(0.0, 1.0 - abs(y - c) / 0.7), k) for k, c in enumerate(BONE_CENTRES)]
    total = sum(w for w, _ in raw)
    ranked = sorted(((round(w / total, 4), k) for w, k in raw if w > 0), key=lambda p: (-p[0], p[1]))
    ranked += [(0, 0)] * (4 - len(ranked))
    return [w for w, _ in ranked] + [k for _, k in ranked]


def strip_mesh(name, normals, tint, tangents=False):
    vertices, colours, skin, triangles = [], [], [], []
    for row in range(STRIP_ROWS):
        y = STRIP_HEIGHT * row / (STRIP_ROWS - 1)
        shade = 0.55 + 0.45 * row / (STRIP_ROWS - 1)
        for x in (-0.15, 0.15):
            vertices.append([x, round(y, 4), 0])
            colours.append([round(tint[0] * shade, 3), round(tint[1] * shade, 3), round(tint[2] * shade, 3), 1])
            skin.append(strip_weights(y))
    for row in range(STRIP_ROWS - 1):
        a = 2 * row
        # Clockwise as the camera (looking along +z) sees them.
        triangles += [a, a + 2, a + 1, a + 1, a + 2, a + 3]
    mesh = {"vertices": vertices, "colors": colours, "triangles": triangles, "skin": skin,
            "bindposes": [translate(0, -BONE_STEP * k, 0) for k in range(3)]}
    if normals:
        mesh["normals"] = [[0, 0, -1]] * len(vertices)
    if tangents:
        mesh["tangents"] = [[1, 0, 0, 1]] * len(vertices)
    return {"name": name, "class": "Mesh", "mesh": mesh}


def bone_chain(owner, position, turns):
    """The strip's object and its three bones, each a child of the one
    before, the second and third turned by the given degrees about z."""
    bones = ["%s Bone %d" % (owner, k) for k in range(3)]
    objects = []
    for k, bone in enumerate(bones):
        father = "%s/Transform" % (owner if k == 0 else bones[k - 1])
        fields = {"m_Father": father, "m_LocalPosition": [0, 0 if k == 0 else BONE_STEP, 0]}
        if k > 0:
            half = math.radians(turns[k - 1]) / 2
            fields["m_LocalRotation"] = [0, 0, round(math.sin(half), 6), round(math.cos(half), 6)]
        if k + 1 < len(bones):
            fields["m_Children"] = ["%s/Transform" % bones[k + 1]]
        objects.append({"name": bone, "class": "GameObject", "fields": {"m_IsActive": True},
                        "components": [{"class": "Transform", "fields": fields}]})
    return bones, objects


def skinned(name, position, mesh, material_name, quality, turns=(-35, -35), root=False, offscreen=None,
            weights=None, scale=1.0):
    bones, objects = bone_chain(name, position, turns)
    fields = {"m_Mesh": {"file": SHARED, "object": mesh},
              "m_Materials": [{"file": SHARED, "object": material_name}],
              "m_Bones": ["%s/Transform" % b for b in bones], "m_Quality": quality}
    if root:
        fields["m_RootBone"] = "%s/Transform" % bones[0]
    if offscreen is not None:
        fields["m_UpdateWhenOffscreen"] = offscreen
    if weights is not None:
        fields["m_BlendShapeWeights"] = weights
    owner = {"name": name, "class": "GameObject", "fields": {"m_IsActive": True},
             "components": [
                 {"class": "Transform", "fields": {"m_LocalPosition": position, "m_LocalScale": [scale, scale, 1],
                                                   "m_Children": ["%s/Transform" % bones[0]]}},
                 {"class": "SkinnedMeshRenderer", "fields": fields}]}
    return [owner] + objects


STRIPS = [
    # name, quality (bones a vertex), normals, tint
    ("One Bone Strip", 1, False, [0.95, 0.35, 0.3]),
    # Normals and tangents, as a normal-mapped material needs.
    ("One Bone Lit Strip", 1, "tangents", [0.95, 0.55, 0.25]),
    ("Two Bones Strip", 2, False, [0.9, 0.85, 0.25]),
    ("Two Bones Lit Strip", 2, True, [0.45, 0.85, 0.3]),
    ("Four Bones Strip", 4, False, [0.3, 0.8, 0.85]),
    ("Four Bones Rooted Strip", 4, True, [0.45, 0.5, 0.95]),
]


def strip_x(index):
    return round(-5.0 + 2.0 * index, 4)


# The compressed strip's base: a whole number of pixels (50 a unit) left of
# and below the four-bones strip's, so the test lays one over the other.
COMPRESSED_STRIP = [0.0, -1.5, 0]


# The pebbles along the top edge: small lit meshes sharing one material.
PEBBLES_Y = 3.45
PEBBLE_COUNT = 11


def pebble_mesh():
    """A small diamond with normals facing the camera, tangents, texture
    coordinates and colours: the lit pebbles' second kind."""
    vertices = [[0, -0.5, 0], [-0.5, 0, 0], [0, 0.5, 0], [0.5, 0, 0]]
    return {"name": "Pebble Mesh", "class": "Mesh",
            "mesh": {"vertices": vertices, "normals": [[0, 0, -1]] * 4, "tangents": [[1, 0, 0, 1]] * 4,
                     "uv": [[v[0] + 0.5, v[1] + 0.5] for v in vertices],
                     "colors": [[0.9, 0.95, 1, 1], [0.7, 0.8, 1, 1], [0.9, 0.95, 1, 1], [0.7, 0.8, 1, 1]],
                     "triangles": [0, 1, 2, 0, 2, 3]}}


def pebble_objects():
    objects = []
    for k in range(PEBBLE_COUNT):
        quad = k % 2 == 0
        mesh = {"file": DEFAULT, "object": "Quad.fbx"} if quad else {"file": SHARED, "object": "Pebble Mesh"}
        objects.append({"name": "Pebble %d" % k, "class": "GameObject", "fields": {"m_IsActive": True},
                        "components": [
                            {"class": "Transform", "fields": {"m_LocalPosition": [round(-5.0 + 1.0 * k, 4), PEBBLES_Y, 0],
                                                              "m_LocalScale": [0.3, 0.3, 1]}},
                            {"class": "MeshFilter", "fields": {"m_Mesh": mesh}},
                            {"class": "MeshRenderer",
                             "fields": {"m_Materials": [{"file": SHARED, "object": "Pebble Material"}]}}]})
    return objects


def compressed_strip_mesh():
    """The four-bones strip with normals, tangents and texture coordinates,
    stored at the coarsest compression (10 bits a position, 6 a normal)."""
    mesh = strip_mesh("Compressed Strip Mesh", True, [0.85, 0.45, 0.85], tangents=True)
    mesh["mesh"]["uv"] = [[round(v[0] + 0.5, 4), round(v[1] / STRIP_HEIGHT, 4)] for v in mesh["mesh"]["vertices"]]
    mesh["fields"] = {"m_MeshCompression": 3}
    return mesh


# ---- blend shapes -------------------------------------------------------------

def ring(count, radius):
    return [(radius * math.cos(2 * math.pi * i / count), radius * math.sin(2 * math.pi * i / count))
            for i in range(count)]


def bulb_mesh():
    """A disc of twelve wedges; its blend shape "Swell" pushes every other
    rim vertex out into a star (no skin: the shape alone deforms it)."""
    rim = ring(12, 0.45)
    vertices = [[0, 0, 0]] + [[round(x, 4), round(y, 4), 0] for x, y in rim]
    colours = [[1, 1, 1, 1]] + [[0.95, 0.8, 0.3, 1] if i % 2 else [0.9, 0.4, 0.2, 1] for i in range(12)]
    triangles = []
    for i in range(12):
        triangles += [0, 1 + (i + 1) % 12, 1 + i]
    deltas = [[1 + i, round(rim[i][0] * 0.8, 4), round(rim[i][1] * 0.8, 4), 0] for i in range(0, 12, 2)]
    return {"name": "Bulb", "class": "Mesh",
            "mesh": {"vertices": vertices, "colors": colours, "triangles": triangles,
                     "blendshapes": [{"name": "Swell", "frames": [{"weight": 100, "deltas": deltas}]}]}}


def leaf_mesh():
    """A strip skinned like the others whose blend shape "Widen" spreads its
    upper half sideways: bones and shape act together."""
    mesh = strip_mesh("Leaf", True, [0.35, 0.85, 0.45])
    vertices = mesh["mesh"]["vertices"]
    deltas = [[i, round(0.25 if v[0] > 0 else -0.25, 4), 0, 0] for i, v in enumerate(vertices) if v[1] > 0.6]
    mesh["mesh"]["blendshapes"] = [{"name": "Widen", "frames": [{"weight": 100, "deltas": deltas}]}]
    return mesh


# The buds between the top and middle rows: a disc of radius 0.15 whose
# blend shape "Open" has two frames, a star at weight 50 (every other rim
# vertex 0.2 further out) and a round disc at weight 100 (all of them).
# "Opening Bud" at 75 lies halfway between the two frames; "Open Bud" at
# 130, past the last frame, holds the round disc.
BUD_RIM = 10
BUD_RADIUS = 0.15
BUD_OPEN = 0.2
BUDS = [("Opening Bud", 75, [-1.2, 0.8, 0]), ("Open Bud", 130, [0.2, 0.8, 0])]


def bud_mesh():
    rim = ring(BUD_RIM, BUD_RADIUS)
    vertices = [[0, 0, 0]] + [[round(x, 4), round(y, 4), 0] for x, y in rim]
    colours = [[1, 0.95, 0.8, 1]] + [[0.95, 0.45, 0.6, 1] if i % 2 else [0.75, 0.3, 0.85, 1]
                                     for i in range(BUD_RIM)]
    triangles = []
    for i in range(BUD_RIM):
        triangles += [0, 1 + (i + 1) % BUD_RIM, 1 + i]

    def out(i):
        k = BUD_OPEN / BUD_RADIUS
        return [1 + i, round(rim[i][0] * k, 4), round(rim[i][1] * k, 4), 0]

    star = [out(i) for i in range(0, BUD_RIM, 2)]
    disc = [out(i) for i in range(BUD_RIM)]
    return {"name": "Bud", "class": "Mesh",
            "mesh": {"vertices": vertices, "colors": colours, "triangles": triangles,
                     "blendshapes": [{"name": "Open", "frames": [{"weight": 50, "deltas": star},
                                                                 {"weight": 100, "deltas": disc}]}]}}


def bud_objects():
    return [{"name": name, "class": "GameObject", "fields": {"m_IsActive": True},
             "components": [
                 {"class": "Transform", "fields": {"m_LocalPosition": position}},
                 {"class": "SkinnedMeshRenderer",
                  "fields": {"m_Mesh": {"file": SHARED, "object": "Bud"},
                             "m_Materials": [{"file": SHARED, "object": "Plain Material"}],
                             "m_BlendShapeWeights": [weight]}}]}
            for name, weight, position in BUDS]


# ---- a strip an Animator bends ------------------------------------------------------

# "Waving Strip", right of the buds at half size: a strip like the
# two-bones one whose bones hold only bones, played by an Animator on a
# generic avatar of those bones. Its clip "Strip Wave" turns the middle and
# tip bones together about z, WAVE_TURN degrees each way, once round in
# WAVE_PERIOD seconds: the strip sways left and right.
WAVE_PLACE = [2.4, 0.42, 0]
WAVE_SCALE = 0.5
WAVE_TURN = 30
WAVE_PERIOD = 2
WAVE_RATE = 30


def crc(text):
    return zlib.crc32(text.encode()) & 0xFFFFFFFF


def wave_paths():
    bones = ["Waving Strip Bone %d" % k for k in range(3)]
    return ["/".join(bones[:k + 1]) for k in range(3)]


def xform(t=(0, 0, 0)):
    return {"t": {"x": t[0], "y": t[1], "z": t[2], "w": 0}, "q": {"x": 0, "y": 0, "z": 0, "w": 1},
            "s": {"x": 1, "y": 1, "z": 1, "w": 1}}


def wave_avatar():
    """Generic: the strip's object and its three bones, no root motion."""
    paths = wave_paths()
    nodes = [{"m_ParentId": -1, "m_AxesId": -1}] + [{"m_ParentId": k, "m_AxesId": -1} for k in range(3)]
    skeleton = {"m_Node": nodes, "m_ID": [0] + [crc(p) for p in paths], "m_AxesArray": []}
    pose = {"m_X": [xform(), xform()] + [xform((0, BONE_STEP, 0))] * 2}
    names = [0] + [crc(p.split("/")[-1]) for p in paths]
    constant = {"m_AvatarSkeleton": {"data": skeleton}, "m_AvatarSkeletonPose": {"data": pose},
                "m_DefaultPose": {"data": pose}, "m_SkeletonNameIDArray": names, "m_RootMotionBoneIndex": -1}
    tos = [{"first": i, "second": t} for i, t in sorted({(crc(p), p) for p in paths} | {(0, "")})]
    return {"name": "Waving Strip Avatar", "class": "Avatar",
            "fields": {"m_AvatarSize": 4096, "m_Avatar": constant, "m_TOS": tos}}


def wave_clip():
    samples = []
    frames = WAVE_PERIOD * WAVE_RATE
    for f in range(frames + 1):
        half = math.radians(WAVE_TURN * math.sin(2 * math.pi * f / frames)) / 2
        turn = [0, 0, round(math.sin(half), 6), round(math.cos(half), 6)]
        samples += turn + turn
    bindings = [{"path": crc(p), "attribute": 2, "classID": 4} for p in wave_paths()[1:]]
    muscle_clip = {
        "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": frames + 1, "m_CurveCount": 8,
                                             "m_SampleRate": WAVE_RATE, "m_SampleArray": samples}}},
        "m_StartTime": 0, "m_StopTime": WAVE_PERIOD, "m_LoopTime": True}
    return {"name": "Strip Wave", "class": "AnimationClip",
            "fields": {"m_AnimationType": 2, "m_SampleRate": WAVE_RATE, "m_MuscleClipSize": 8192,
                       "m_MuscleClip": muscle_clip, "m_ClipBindingConstant": {"genericBindings": bindings}}}


def wave_controller():
    state = {"m_TransitionConstantArray": [], "m_BlendTreeConstantIndexArray": [0],
             "m_LeafInfoArray": [{"m_IDArray": [0], "m_IndexOffset": 0}],
             "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {
                 "m_BlendType": 0, "m_BlendEventID": 4294967295, "m_BlendEventYID": 4294967295, "m_ClipID": 0,
                 "m_ClipIndex": 0, "m_Duration": 1}}]}}],
             "m_NameID": crc("Wave"), "m_PathID": crc("Base Layer.Wave"), "m_TagID": 0, "m_Speed": 1,
             "m_CycleOffset": 0, "m_IKOnFeet": False, "m_Loop": True, "m_Mirror": False}
    constant = {"m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                                           "m_BodyMask": {"word0": 0, "word1": 0}, "m_Binding": 0,
                                           "m_DefaultWeight": 1, "m_IKPass": False,
                                           "m_SyncedLayerAffectsTiming": False}}],
                "m_StateMachineArray": [{"data": {"m_StateConstantArray": [{"data": state}],
                                                  "m_AnyStateTransitionConstantArray": [], "m_DefaultState": 0,
                                                  "m_MotionSetCount": 1}}],
                "m_Values": {"data": {"m_ValueArray": []}}, "m_DefaultValues": {"data": {}}}
    return {"name": "Strip Wave Controller", "class": "AnimatorController",
            "fields": {"m_ControllerSize": 8192, "m_Controller": constant,
                       "m_AnimationClips": [{"file": SHARED, "object": "Strip Wave"}]}}


def wave_objects():
    objects = skinned("Waving Strip", WAVE_PLACE, "Waving Strip Mesh", "Plain Material", 2, turns=(0, 0),
                      scale=WAVE_SCALE)
    objects[0]["components"].append(
        {"class": "Animator", "fields": {"m_Avatar": {"file": SHARED, "object": "Waving Strip Avatar"},
                                         "m_Controller": {"file": SHARED, "object": "Strip Wave Controller"},
                                         "m_ApplyRootMotion": False}})
    return objects


# ---- a line ----------------------------------------------------------------------

# "Washing Line": a line renderer whose points are stored in its holder's
# space (not the world's), sagging between two ends; the holder stands at
# the left of the band between the top and middle rows, turned 10 degrees
# anticlockwise, so the line turns and moves with it. It narrows and fades
# from red at its first point to yellow at its last.
LINE_PLACE = [-4.2, 0.75, 0]
LINE_TURN = 10
LINE_HALF = 1.3
LINE_SAG = 0.25


def line_points():
    points = []
    for k in range(9):
        x = -LINE_HALF + 2 * LINE_HALF * k / 8
        points.append([round(x, 4), round(-LINE_SAG * (1 - (x / LINE_HALF) ** 2), 4), 0])
    return points


def rgba(r8, g8, b8, a8=255):
    return {"rgba": r8 | g8 << 8 | b8 << 16 | a8 << 24}


def line_objects():
    half = math.radians(LINE_TURN) / 2
    return [{"name": "Washing Line", "class": "GameObject", "fields": {"m_IsActive": True},
             "components": [
                 {"class": "Transform", "fields": {"m_LocalPosition": LINE_PLACE,
                                                   "m_LocalRotation": [0, 0, round(math.sin(half), 6),
                                                                       round(math.cos(half), 6)]}},
                 {"class": "LineRenderer",
                  "fields": {"m_Materials": [{"file": SHARED, "object": "Plain Material"}],
                             "m_Positions": line_points(), "m_UseWorldSpace": False,
                             "m_Parameters": {"startWidth": 0.1, "endWidth": 0.04,
                                              "m_StartColor": rgba(230, 60, 50), "m_EndColor": rgba(250, 220, 60)}}}]}]


# ---- sub-meshes and topologies --------------------------------------------------

def banner_mesh():
    """Three bands side by side, one sub-mesh each: each band takes its
    renderer's material of the same place (white vertices, so the material's
    tint shows). Nothing reads it once it is on the GPU, so it is stored
    not readable: the player lets its vertices and indices go after the
    upload."""
    vertices, submeshes = [], []
    for band in range(3):
        x0 = -0.75 + 0.5 * band
        base = len(vertices)
        vertices += [[x0, -0.4, 0], [x0, 0.4, 0], [x0 + 0.45, 0.4, 0], [x0 + 0.45, -0.4, 0]]
        submeshes.append([base, base + 1, base + 2, base, base + 2, base + 3])
    return {"name": "Banner", "class": "Mesh",
            "mesh": {"vertices": vertices, "colors": [[1, 1, 1, 1]] * len(vertices), "submeshes": submeshes},
            "fields": {"m_IsReadable": False}}


def grid_points(columns, rows, width, height):
    return [[round(-width / 2 + width * c / (columns - 1), 4), round(-height / 2 + height * r / (rows - 1), 4), 0]
            for r in range(rows) for c in range(columns)]


def quads_mesh():
    """A two by two board of quads with gaps, drawn as quads."""
    vertices, indices = [], []
    for r in range(2):
        for c in range(2):
            x0, y0 = -0.5 + 0.55 * c, -0.5 + 0.55 * r
            base = len(vertices)
            vertices += [[x0, y0, 0], [x0, y0 + 0.45, 0], [x0 + 0.45, y0 + 0.45, 0], [x0 + 0.45, y0, 0]]
            indices += [base, base + 1, base + 2, base + 3]
    colours = [[0.95, 0.6, 0.2, 1]] * len(vertices)
    return {"name": "Quad Board", "class": "Mesh",
            "mesh": {"vertices": vertices, "colors": colours, "submeshes": [indices], "topologies": ["quads"]}}


def lines_mesh():
    """A star of six separate lines through the middle."""
    vertices, indices = [], []
    for i in range(6):
        angle = math.pi * i / 6
        dx, dy = 0.5 * math.cos(angle), 0.5 * math.sin(angle)
        vertices += [[round(-dx, 4), round(-dy, 4), 0], [round(dx, 4), round(dy, 4), 0]]
        indices += [2 * i, 2 * i + 1]
    return {"name": "Line Star", "class": "Mesh",
            "mesh": {"vertices": vertices, "colors": [[0.4, 0.95, 0.95, 1]] * len(vertices),
                     "submeshes": [indices], "topologies": ["lines"]}}


def line_strip_mesh():
    """A zig-zag drawn as one line strip."""
    vertices = [[round(-0.5 + 0.125 * i, 4), 0.4 if i % 2 else -0.4, 0] for i in range(9)]
    return {"name": "Zig Zag", "class": "Mesh",
            "mesh": {"vertices": vertices, "colors": [[0.95, 0.95, 0.4, 1]] * len(vertices),
                     "submeshes": [list(range(len(vertices)))], "topologies": ["linestrip"]}}


def points_mesh():
    """A five by five grid of points."""
    vertices = grid_points(5, 5, 1.0, 1.0)
    return {"name": "Point Grid", "class": "Mesh",
            "mesh": {"vertices": vertices, "colors": [[1, 1, 1, 1]] * len(vertices),
                     "submeshes": [list(range(len(vertices)))], "topologies": ["points"]}}


def ribbon_mesh():
    """A ribbon waving up and down, one triangle strip, stored without
    normals: the script makes them, so the lit material shades it."""
    vertices = []
    for i in range(9):
        x = -0.6 + 0.15 * i
        wave = 0.12 * math.sin(i * math.pi / 4)
        vertices += [[round(x, 4), round(wave - 0.15, 4), 0], [round(x, 4), round(wave + 0.15, 4), 0]]
    return {"name": "Ribbon", "class": "Mesh",
            "mesh": {"vertices": vertices, "submeshes": [list(range(len(vertices)))], "topologies": ["strip"]}}


TOPOLOGIES = [("Ribbon", "Ribbon"), ("Quads", "Quad Board"), ("Lines", "Line Star"), ("Line Strip", "Zig Zag"), ("Points", "Point Grid")]


# The meshes drawn lit, by their materials.
LIT = {"Ribbon": "Lit Ribbon Material", "Quads": "Lit Board Material"}


def lit_material(name, colour):
    return {"name": name, "class": "Material",
            "fields": {"m_Shader": {"file": "sharedassets5.assets", "object": "Diffuse"},
                       "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": colour}]}}}


def mesh_object(name, position, mesh, materials, scale=1.0):
    return {"name": name, "class": "GameObject", "fields": {"m_IsActive": True},
            "components": [
                {"class": "Transform", "fields": {"m_LocalPosition": position, "m_LocalScale": [scale, scale, 1]}},
                {"class": "MeshFilter", "fields": {"m_Mesh": {"file": SHARED, "object": mesh}}},
                {"class": "MeshRenderer",
                 "fields": {"m_Materials": [{"file": SHARED, "object": m} for m in materials]}}]}


# ---- hierarchies ------------------------------------------------------------------

def quad_object(name, position, scale, material_name, father=None, children=(), active=True, rotation=None):
    fields = {"m_LocalPosition": position, "m_LocalScale": scale}
    if father:
        fields["m_Father"] = father + "/Transform"
    if children:
        fields["m_Children"] = [c + "/Transform" for c in children]
    if rotation is not None:
        half = math.radians(rotation) / 2
        fields["m_LocalRotation"] = [0, 0, round(math.sin(half), 6), round(math.cos(half), 6)]
    return {"name": name, "class": "GameObject", "fields": {"m_IsActive": active},
            "components": [
                {"class": "Transform", "fields": fields},
                {"class": "MeshFilter", "fields": {"m_Mesh": {"file": DEFAULT, "object": "Quad.fbx"}}},
                {"class": "MeshRenderer", "fields": {"m_Materials": [{"file": SHARED, "object": material_name}]}}]}


def empty_object(name, position, father=None, children=(), rotation=None):
    fields = {"m_LocalPosition": position}
    if father:
        fields["m_Father"] = father + "/Transform"
    if children:
        fields["m_Children"] = [c + "/Transform" for c in children]
    if rotation is not None:
        half = math.radians(rotation) / 2
        fields["m_LocalRotation"] = [0, 0, round(math.sin(half), 6), round(math.cos(half), 6)]
    return {"name": name, "class": "GameObject", "fields": {"m_IsActive": True},
            "components": [{"class": "Transform", "fields": fields}]}


# The posts stand on the middle row's right; the lantern and the pennant
# start on the left one (unscaled holders, so the moves keep their sizes).
LEFT_POST, RIGHT_POST = [1.2, -1.0, 0], [2.6, -1.0, 0]
RACK = [4.0, -0.4, 0]
COMPASS = [5.5, -0.7, 0]
VINE_LINKS = 36
VINE_ROOT = [5.8, -3.5, 0]


def hierarchy_objects():
    objects = [
        empty_object("Left Post", LEFT_POST, children=["Left Post Pole", "Lantern", "Pennant"]),
        quad_object("Left Post Pole", [0, 0, 0], [0.15, 1.0, 1], "Post Material", father="Left Post"),
        quad_object("Lantern", [0.3, 0.45, 0], [0.3, 0.3, 1], "Lantern Material", father="Left Post"),
        quad_object("Pennant", [-0.3, 0.25, 0], [0.4, 0.2, 1], "Pennant Material", father="Left Post"),
        empty_object("Right Post", RIGHT_POST, children=["Right Post Pole"], rotation=20),
        quad_object("Right Post Pole", [0, 0, 0], [0.15, 1.0, 1], "Post Material", father="Right Post"),
    ]
    # The rack's lamps in a row, the first and third switched off.
    lamps = ["Lamp %d" % k for k in range(1, 5)]
    objects.append(empty_object("Lamp Rack", RACK, children=lamps))
    for k, lamp in enumerate(lamps):
        objects.append(quad_object(lamp, [round(-0.6 + 0.4 * k, 4), 0, 0], [0.3, 0.3, 1], "Lamp Material",
                                   father="Lamp Rack", active=k % 2 == 1))
    # The vine: each link a small leaf turned a little from the one before.
    links = ["Vine Link %d" % k for k in range(VINE_LINKS)]
    for k, link in enumerate(links):
        father = "Vine" if k == 0 else links[k - 1]
        children = [links[k + 1]] if k + 1 < VINE_LINKS else []
        children = ["Vine Leaf %d" % k] + children
        objects.append(empty_object(link, [0, 0 if k == 0 else 0.08, 0], father=father, children=children,
                                    rotation=0 if k == 0 else 2.5))
        objects.append(quad_object("Vine Leaf %d" % k, [0, 0, 0], [0.07, 0.07, 1], "Vine Material", father=link))
    objects.insert(len(objects) - 2 * VINE_LINKS, empty_object("Vine", VINE_ROOT, children=[links[0]]))
    # The compass: its centre and the needle's tip, which the script places.
    objects.append(quad_object("Compass", COMPASS, [0.12, 0.12, 1], "Post Material"))
    objects.append(quad_object("Needle Tip", COMPASS, [0.12, 0.12, 1], "Pennant Material"))
    keeper = {"m_Script": {"file": SHARED, "object": "SampleHierarchyKeeper Script"},
              "lantern": "Lantern/Transform", "pennant": "Pennant/Transform", "rightPost": "Right Post/Transform",
              "rack": "Lamp Rack", "vineRoot": "Vine/Transform", "vineTip": links[-1] + "/Transform",
              "vineTurn": -10,
              "measured": ["Four Bones Rooted Strip/SkinnedMeshRenderer", "Leaf/SkinnedMeshRenderer",
                           "Bulb/SkinnedMeshRenderer"],
              "lanternRenderer": "Lantern/MeshRenderer", "compass": "Compass/Transform",
              "needleTip": "Needle Tip/Transform", "needleLength": 0.5}
    objects.append({"name": "Hierarchy Keeper", "class": "GameObject", "fields": {"m_IsActive": True},
                    "components": [{"class": "Transform"},
                                   {"class": "ScriptBehaviour", "name": "Hierarchy Keeper/SampleHierarchyKeeper",
                                    "fields": keeper}]})
    return objects


def assets():
    objects = [{"name": "SampleHierarchyKeeper Script", "class": "ScriptAsset",
                "fields": {"m_ClassName": "SampleHierarchyKeeper", "m_Namespace": "Sample",
                           "m_AssemblyName": "Game.dll"}},
               {"name": "SampleNormalsMaker Script", "class": "ScriptAsset",
                "fields": {"m_ClassName": "SampleNormalsMaker", "m_Namespace": "Sample",
                           "m_AssemblyName": "Game.dll"}},
               lit_material("Lit Ribbon Material", [0.85, 0.3, 0.8, 1]),
               lit_material("Lit Board Material", [0.95, 0.6, 0.2, 1]),
               material("Plain Material", [1, 1, 1, 1]),
               material("Red Band Material", [0.9, 0.25, 0.25, 1]),
               material("Green Band Material", [0.25, 0.8, 0.35, 1]),
               material("Blue Band Material", [0.3, 0.4, 0.95, 1]),
               material("Post Material", [0.6, 0.45, 0.3, 1]),
               material("Lantern Material", [1, 0.85, 0.35, 1]),
               material("Pennant Material", [0.9, 0.3, 0.55, 1]),
               lit_material("Lamp Material", [0.95, 0.95, 0.7, 1]),
               material("Vine Material", [0.4, 0.75, 0.3, 1]),
               lit_material("Pebble Material", [0.6, 0.75, 0.95, 1])]
    objects += [strip_mesh(name + " Mesh", bool(normals), tint, normals == "tangents")
                for name, _, normals, tint in STRIPS]
    objects += [strip_mesh("Offscreen Strip Mesh", True, [0.8, 0.8, 0.8]), compressed_strip_mesh(), pebble_mesh()]
    objects += [strip_mesh("Waving Strip Mesh", False, [0.95, 0.75, 0.35]), wave_avatar(), wave_clip(),
                wave_controller()]
    objects += [bulb_mesh(), bud_mesh(), leaf_mesh(), banner_mesh(), ribbon_mesh(), quads_mesh(), lines_mesh(), line_strip_mesh(),
                points_mesh()]
    return {"file": SHARED, "objects": objects}


def level(file_name):
    objects = [
        {"name": "Main Camera", "class": "GameObject", "fields": {"m_IsActive": True, "m_Tag": 5},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
             {"class": "Camera",
              "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.1, 0.12, 0.16, 1], "orthographic": True,
                         "orthographic size": 3.75, "near clip plane": 0.3, "far clip plane": 50}}]}]
    for index, (name, quality, _, _) in enumerate(STRIPS):
        objects += skinned(name, [strip_x(index), 1.3, 0], name + " Mesh", "Plain Material", quality,
                           root=name == "Four Bones Rooted Strip")
    # Off screen: only the first is skinned while no camera sees it.
    objects += skinned("Offscreen Updated Strip", [-30, 0, 0], "Offscreen Strip Mesh", "Plain Material", 4,
                       offscreen=True)
    objects += skinned("Offscreen Idle Strip", [30, 0, 0], "Offscreen Strip Mesh", "Plain Material", 4,
                       offscreen=False)
    objects += skinned("Compressed Strip", COMPRESSED_STRIP, "Compressed Strip Mesh", "Plain Material", 4)
    bulb = {"name": "Bulb", "class": "GameObject", "fields": {"m_IsActive": True},
            "components": [
                {"class": "Transform", "fields": {"m_LocalPosition": [-5.0, -0.6, 0], "m_LocalScale": [1.2, 1.2, 1]}},
                {"class": "SkinnedMeshRenderer",
                 "fields": {"m_Mesh": {"file": SHARED, "object": "Bulb"},
                            "m_Materials": [{"file": SHARED, "object": "Plain Material"}],
                            "m_BlendShapeWeights": [60]}}]}
    objects.append(bulb)
    objects += skinned("Leaf", [-3.0, -1.3, 0], "Leaf", "Plain Material", 2, turns=(25, 25), weights=[100])
    objects.append(mesh_object("Banner", [-1.0, -0.6, 0], "Banner",
                               ["Red Band Material", "Green Band Material", "Blue Band Material"]))
    for index, (name, mesh) in enumerate(TOPOLOGIES):
        lit = name in LIT
        objects.append(mesh_object(name, [round(-5.0 + 2.0 * index, 4), -2.6, 0], mesh,
                                   [LIT[name] if lit else "Plain Material"]))
    # The sun lighting the lit meshes, shining along the camera's view.
    objects.append({"name": "Sun", "class": "GameObject", "fields": {"m_IsActive": True},
                    "components": [{"class": "Transform"},
                                   {"class": "Light", "fields": {"m_Type": 1, "m_Color": [1, 1, 1, 1],
                                                                 "m_Intensity": 0.5}}]})
    objects.append({"name": "Normals Maker", "class": "GameObject", "fields": {"m_IsActive": True},
                    "components": [{"class": "Transform"},
                                   {"class": "ScriptBehaviour", "name": "Normals Maker/SampleNormalsMaker",
                                    "fields": {"m_Script": {"file": SHARED, "object": "SampleNormalsMaker Script"},
                                               "filters": [name + "/MeshFilter" for name in LIT]}}]})
    objects += hierarchy_objects()
    objects += pebble_objects()
    objects += bud_objects()
    objects += line_objects()
    objects += wave_objects()
    return {"file": file_name, "objects": objects}


def main():
    name = "level%d.level" % LEVEL_NUMBER
    write_json(os.path.join("Content", "Data", name + ".json"), level(name))
    write_json(os.path.join("Content", "Data", SHARED + ".json"), assets())


if __name__ == "__main__":
    main()
