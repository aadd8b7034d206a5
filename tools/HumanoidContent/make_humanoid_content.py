#!/usr/bin/env python3
"""Writes the content sources of the humanoid sample, "HumanoidSample":

  Content/Data/sharedassets13.assets.json  two humanoid avatars of different
                                           proportions, a walk clip, its controller
                                           (IK on feet) and the models' materials;
                                           a generic avatar with a root-motion bone,
                                           its sway clip, controller and skinned rod,
                                           and stride clips each way and their pacing
                                           controller on the same avatar (the joints
                                           sample's walker uses them)
  Content/Data/level12.level.json          the scene: both models, built of boxes on
                                           their bone Transforms, walking in place, the
                                           short one waving its left arm on a masked
                                           second layer, the tall one blending a stroll
                                           and the walk by its pace and holding its right
                                           hand on a ball by IK from a script's
                                           OnAnimatorIK; above them a beacon (blend tree
                                           and state machine on a curve-driven parameter)
                                           and a lamp (legacy Animation, its script
                                           switching clips on their events);
                                           between them the rod, skinned from the
                                           skeleton pose of an Animator without
                                           Transforms, swaying on its root motion;
                                           a small walker (override controller,
                                           mirrored walk, additive nod; it loses its
                                           right forearm at frame 150) and a
                                           prewarmed torch with birth sparks

The walk is authored in muscle space (joint angles in radians on the short
model's joint frames of type 3) with the foot goals of the first model; the
second model plays the same muscles retargeted onto its own bones (joint
frames of the twist-swing kinds), its feet held on the goals by IK, a little
nearer each other across the body.
Run it again after changing it: python3 tools/HumanoidContent/make_humanoid_content.py
"""
import json
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = "sharedassets13.assets"
LEVEL = "level12.level"

# Human bone numbers.
BONES = ["Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot",
         "Spine", "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm",
         "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye",
         "RightEye", "Jaw"]
MASSES = [12, 10, 10, 4, 4, 0.8, 0.8, 2.5, 24, 1, 4, 0.5, 0.5, 2, 2, 1.5, 1.5, 0.5, 0.5, 0.2, 0.2, 0, 0, 0]
# The muscle that turns each animated bone about its joint's z axis.
Z_MUSCLE = {"LeftUpperLeg": 18, "LeftLowerLeg": 21, "LeftFoot": 23, "RightUpperLeg": 26, "RightLowerLeg": 29,
            "RightFoot": 31, "LeftUpperArm": 36, "LeftLowerArm": 39, "RightUpperArm": 45, "RightLowerArm": 48}

# Models face +x; their left side is at +z. Each bone: (name, parent, offset from the parent).
def model(hip_height, hip_width, thigh, shin, spine, chest, neck, shoulder_up, shoulder_width, upper_arm,
          forearm):
    return [
        ("Hips", None, (0, hip_height, 0)),
        ("LeftUpperLeg", "Hips", (0, -0.05, hip_width)),
        ("LeftLowerLeg", "LeftUpperLeg", (0, -thigh, 0)),
        ("LeftFoot", "LeftLowerLeg", (0, -shin, 0)),
        ("RightUpperLeg", "Hips", (0, -0.05, -hip_width)),
        ("RightLowerLeg", "RightUpperLeg", (0, -thigh, 0)),
        ("RightFoot", "RightLowerLeg", (0, -shin, 0)),
        ("Spine", "Hips", (0, spine, 0)),
        ("Chest", "Spine", (0, chest, 0)),
        ("Neck", "Chest", (0, neck, 0)),
        ("Head", "Neck", (0, 0.1, 0)),
        ("LeftShoulder", "Chest", (0, shoulder_up, 0.05)),
        ("LeftUpperArm", "LeftShoulder", (0, 0, shoulder_width)),
        ("LeftLowerArm", "LeftUpperArm", (0, -upper_arm, 0)),
        ("LeftHand", "LeftLowerArm", (0, -forearm, 0)),
        ("RightShoulder", "Chest", (0, shoulder_up, -0.05)),
        ("RightUpperArm", "RightShoulder", (0, 0, -shoulder_width)),
        ("RightLowerArm", "RightUpperArm", (0, -upper_arm, 0)),
        ("RightHand", "RightLowerArm", (0, -forearm, 0)),
    ]

# Ankles 0.08 above the ground in both.
MODELS = {
    "Short": model(1.0, 0.1, 0.45, 0.42, 0.15, 0.2, 0.2, 0.18, 0.13, 0.3, 0.27),
    "Tall": model(1.28, 0.13, 0.6, 0.55, 0.12, 0.16, 0.16, 0.14, 0.12, 0.25, 0.22),
}
COLORS = {"Short": [0.85, 0.35, 0.25, 1], "Tall": [0.25, 0.55, 0.85, 1]}
PLACES = {"Short": -1.1, "Tall": 1.1}
FRAMES = 30
# The ball the tall model's right hand holds (goal 3), in front of its right
# shoulder and within the arm's reach; its script sets the goal in every
# OnAnimatorIK.
# The short model waves its left arm over the walk; the tall one blends
# between a stroll and the walk.
CONTROLLERS = {"Short": "Wave Controller", "Tall": "Pace Controller"}
REACH = {"owner": "Tall", "goal": 3, "ball": (1.4, 1.48, -0.22), "size": 0.1}


def crc(text):
    return zlib.crc32(text.encode()) & 0xFFFFFFFF


def paths(bones):
    parent = {name: p for name, p, _ in bones}
    def path(name):
        return name if parent[name] is None else path(parent[name]) + "/" + name
    return {name: path(name) for name, _, _ in bones}


def rot_z(angle, v):
    c, s = math.cos(angle), math.sin(angle)
    return (v[0] * c - v[1] * s, v[0] * s + v[1] * c, v[2])


def forward_kinematics(bones, angles):
    """Global positions and z angles, node 0 (the model's root) at the origin."""
    position, angle = {}, {}
    for name, parent, offset in bones:
        base, turn = ((0, 0, 0), 0.0) if parent is None else (position[parent], angle[parent])
        o = rot_z(turn, offset)
        position[name] = (base[0] + o[0], base[1] + o[1], base[2] + o[2])
        angle[name] = turn + angles.get(name, 0.0)
    return position, angle


def add(*vs):
    return tuple(sum(c) for c in zip(*vs))


def scale(v, k):
    return tuple(c * k for c in v)


def centre_of_mass(position):
    P = position
    mid = lambda a, b: scale(add(P[a], P[b]), 0.5)
    centre = {
        "Hips": scale(add(P["LeftUpperLeg"], P["RightUpperLeg"], P["Spine"]), 1 / 3),
        "LeftUpperLeg": mid("LeftUpperLeg", "LeftLowerLeg"), "RightUpperLeg": mid("RightUpperLeg", "RightLowerLeg"),
        "LeftLowerLeg": mid("LeftLowerLeg", "LeftFoot"), "RightLowerLeg": mid("RightLowerLeg", "RightFoot"),
        "LeftShoulder": mid("LeftShoulder", "LeftUpperArm"), "RightShoulder": mid("RightShoulder", "RightUpperArm"),
        "LeftUpperArm": mid("LeftUpperArm", "LeftLowerArm"), "RightUpperArm": mid("RightUpperArm", "RightLowerArm"),
        "LeftLowerArm": mid("LeftLowerArm", "LeftHand"), "RightLowerArm": mid("RightLowerArm", "RightHand"),
        "Neck": mid("Neck", "Head"), "Spine": mid("Spine", "Chest"),
        "Chest": scale(add(P["Chest"], P["Neck"], P["LeftShoulder"], P["RightShoulder"]), 0.25),
    }
    total, weight = (0, 0, 0), 0.0
    for b, name in enumerate(BONES):
        if name not in position:
            continue
        c = centre.get(name, P[name])
        total = add(total, scale(c, MASSES[b]))
        weight += MASSES[b]
    return scale(total, 1 / weight)


def walk_angles(t, stride=1.0):
    """stride scales the swing: 1 the walk, STROLL the stroll."""
    phase = 2 * math.pi * t
    angles = {}
    for side, sign in (("Left", 1), ("Right", -1)):
        s = math.sin(phase) * sign
        thigh = 0.45 * stride * s
        knee = -0.15 - 0.35 * stride * max(0.0, math.sin(phase + sign * math.pi / 2 - math.pi / 2) * sign + 0.2)
        angles[side + "UpperLeg"] = thigh
        angles[side + "LowerLeg"] = knee
        angles[side + "Foot"] = -0.8 * (thigh + knee)
        angles[side + "UpperArm"] = -0.35 * stride * s
        angles[side + "LowerArm"] = 0.25 + 0.15 * stride * max(0.0, s)
    return angles


def quat_z(angle):
    return [0, 0, math.sin(angle / 2), math.cos(angle / 2)]


def r(v):
    return round(v, 6)


def xform(t=(0, 0, 0), q=(0, 0, 0, 1), s=(1, 1, 1)):
    return {"t": {"x": r(t[0]), "y": r(t[1]), "z": r(t[2]), "w": 0},
            "q": {"x": r(q[0]), "y": r(q[1]), "z": r(q[2]), "w": r(q[3])},
            "s": {"x": s[0], "y": s[1], "z": s[2], "w": 1}}


def f4(v):
    return {"x": v[0], "y": v[1], "z": v[2], "w": v[3]}


# The tall model's avatar describes its joints as a rig importer would: the
# twist-swing frames of each side (type 1 on the left, type 2 on the right)
# and plain swing frames (type 0) down the middle, each a muscle range of
# one radian either way as type 3 has, so the walk's muscles bend them just
# as far; and its feet held a little apart across the body.
FRAME_KINDS = {"Short": lambda bone: 3,
               "Tall": lambda bone: 1 if bone.startswith("Left") else 2 if bone.startswith("Right") else 0}
FEET_SPACING = {"Tall": 0.05}


def avatar(name, bones):
    path = paths(bones)
    nodes = [("", None)] + [(n, p) for n, p, _ in bones]
    index = {n: i for i, (n, _) in enumerate(nodes)}
    rest_position, _ = forward_kinematics(bones, {})
    com = centre_of_mass(rest_position)
    offsets = {n: o for n, _, o in bones}
    axes, node_records = [], []
    for n, p in nodes:
        axes_id = -1
        if n in BONES and n != "Hips" and n != "":
            # Muscle values are angles in radians; limits of +-1 keep the
            # read-back in radians too.
            axes.append({"m_PreQ": f4((0, 0, 0, 1)), "m_PostQ": f4((0, 0, 0, 1)), "m_Sgn": f4((1, 1, 1, 1)),
                         "m_Limit": {"m_Min": f4((-1, -1, -1, 0)), "m_Max": f4((1, 1, 1, 0))},
                         "m_Length": 0, "m_Type": FRAME_KINDS[name](n)})
            axes_id = len(axes) - 1
        node_records.append({"m_ParentId": -1 if p is None and n == "" else index[p or ""], "m_AxesId": axes_id})
    ids = [0] + [crc(path[n]) for n, _, _ in bones]
    skeleton = {"m_Node": node_records, "m_ID": ids, "m_AxesArray": axes}
    pose = {"m_X": [xform()] + [xform(offsets[n]) for n, _, _ in bones]}
    bone_index = [index.get(b, -1) if b in offsets else -1 for b in BONES]
    human = {"m_RootX": xform(com, (0, math.sqrt(0.5), 0, math.sqrt(0.5))),
             "m_Skeleton": {"data": skeleton}, "m_SkeletonPose": {"data": pose},
             "m_HumanBoneIndex": bone_index, "m_Scale": r(com[1])}
    if name in FEET_SPACING:
        human["m_FeetSpacing"] = FEET_SPACING[name]
    constant = {"m_AvatarSkeleton": {"data": skeleton}, "m_AvatarSkeletonPose": {"data": pose},
                "m_DefaultPose": {"data": pose},
                "m_SkeletonNameIDArray": [crc(n) for n, _ in nodes],
                "m_Human": {"data": human},
                "m_HumanSkeletonIndexArray": list(range(len(nodes))),
                "m_RootMotionBoneIndex": -1}
    tos = sorted({(crc(path[n]), path[n]) for n, _, _ in bones} | {(0, "")})
    return {"name": name + " Avatar", "class": "Avatar",
            "fields": {"m_AvatarSize": 16384, "m_Avatar": constant,
                       "m_TOS": [{"first": i, "second": t} for i, t in tos]}}, com[1]


def walk_clip(bones, human_scale, name="Walk", stride=1.0):
    curves = []  # (slot, samples)
    frames = [i / FRAMES for i in range(FRAMES + 1)]
    root, goals, muscles = [], {0: [], 1: []}, {m: [] for m in Z_MUSCLE.values()}
    # The body keeps one height (the clip keeps its start height): the one
    # that sets the lower ankle at its rest height on average.
    ankle = forward_kinematics(bones, {})[0]["LeftFoot"][1]
    lift = 0.0
    for t in frames:
        position, _ = forward_kinematics(bones, walk_angles(t, stride))
        com = centre_of_mass(position)
        lift += ankle - min(position["LeftFoot"][1], position["RightFoot"][1]) + com[1]
    height = lift / len(frames) / human_scale
    for t in frames:
        angles = walk_angles(t, stride)
        position, angle = forward_kinematics(bones, angles)
        com = centre_of_mass(position)
        root.append([0, height, 0, 0, 0, 0, 1])
        for g, foot in ((0, "LeftFoot"), (1, "RightFoot")):
            rel = scale(add(position[foot], scale(com, -1)), 1 / human_scale)
            goals[g].append(list(rel) + quat_z(angle[foot]))
        for bone, m in Z_MUSCLE.items():
            muscles[m].append(angles[bone])
    for k in range(7):
        curves.append((7 + k, [v[k] for v in root]))
    for g in (0, 1):
        for k in range(7):
            curves.append((14 + 7 * g + k, [v[k] for v in goals[g]]))
    for m in sorted(muscles):
        curves.append((42 + m, muscles[m]))
    index_array = [-1] * 134
    for c, (slot, _) in enumerate(curves):
        index_array[slot] = c
    samples = []
    for f in range(FRAMES + 1):
        samples += [r(v[f]) for _, v in curves]
    start_left = goals[0][0]
    start_right = goals[1][0]
    muscle_clip = {
        "m_StartX": xform((0, height, 0)),
        "m_LeftFootStartX": xform(start_left[:3], start_left[3:]),
        "m_RightFootStartX": xform(start_right[:3], start_right[3:]),
        "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": FRAMES + 1, "m_CurveCount": len(curves),
                                             "m_SampleRate": FRAMES, "m_SampleArray": samples}}},
        "m_StartTime": 0, "m_StopTime": 1, "m_IndexArray": index_array,
        "m_LoopTime": True, "m_KeepOriginalPositionY": True}
    return {"name": name, "class": "AnimationClip",
            "fields": {"m_AnimationType": 3, "m_SampleRate": FRAMES, "m_MuscleClipSize": 65536,
                       "m_MuscleClip": muscle_clip}}


ROD_BONES = [("Rod", None, (0, 0.3, 0)), ("Tip", "Rod", (0, 0.3, 0))]
ROD_PLACE = (0, 0, 0.3)


def rod_avatar():
    """Generic: root, Rod, Rod/Tip; the Rod is the root-motion bone."""
    path = paths(ROD_BONES)
    nodes = [("", None)] + [(n, p) for n, p, _ in ROD_BONES]
    index = {n: i for i, (n, _) in enumerate(nodes)}
    node_records = [{"m_ParentId": -1 if n == "" else index[p or ""], "m_AxesId": -1} for n, p in nodes]
    skeleton = {"m_Node": node_records, "m_ID": [0] + [crc(path[n]) for n, _, _ in ROD_BONES], "m_AxesArray": []}
    pose = {"m_X": [xform()] + [xform(o) for _, _, o in ROD_BONES]}
    chain = {"m_Node": node_records[:2], "m_ID": skeleton["m_ID"][:2], "m_AxesArray": []}
    constant = {"m_AvatarSkeleton": {"data": skeleton}, "m_AvatarSkeletonPose": {"data": pose},
                "m_DefaultPose": {"data": pose},
                "m_SkeletonNameIDArray": [crc(n) for n, _ in nodes],
                "m_RootMotionBoneIndex": 1, "m_RootMotionBoneX": xform(ROD_BONES[0][2]),
                "m_RootMotionSkeleton": {"data": chain}, "m_RootMotionSkeletonPose": {"data": {"m_X": pose["m_X"][:2]}},
                "m_RootMotionSkeletonIndexArray": [0, 1]}
    tos = sorted({(crc(path[n]), path[n]) for n, _, _ in ROD_BONES} | {(0, "")})
    return {"name": "Rod Avatar", "class": "Avatar",
            "fields": {"m_AvatarSize": 4096, "m_Avatar": constant,
                       "m_TOS": [{"first": i, "second": t} for i, t in tos]}}


def sway_clip():
    """The Rod swings 0.25 to each side with the motion, so the motion moves
    the Animator and the Rod stays on it; the Tip bends."""
    samples = []
    for f in range(FRAMES + 1):
        s = math.sin(2 * math.pi * f / FRAMES)
        rod = [0.25 * s, 0.3, 0]
        tip = quat_z(-0.5 * s)
        motion = [0.25 * s, 0, 0, 0, 0, 0, 1]
        samples += [r(v) for v in rod + tip + motion]
    index_array = [-1] * 134
    for k in range(7):
        index_array[k] = 7 + k
    muscle_clip = {
        "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": FRAMES + 1, "m_CurveCount": 14,
                                             "m_SampleRate": FRAMES, "m_SampleArray": samples}}},
        "m_StartTime": 0, "m_StopTime": 1, "m_IndexArray": index_array, "m_LoopTime": True}
    bindings = [{"path": crc("Rod"), "attribute": 1, "classID": 4},
                {"path": crc("Rod/Tip"), "attribute": 2, "classID": 4}]
    return {"name": "Sway", "class": "AnimationClip",
            "fields": {"m_AnimationType": 2, "m_SampleRate": FRAMES, "m_MuscleClipSize": 8192,
                       "m_MuscleClip": muscle_clip, "m_ClipBindingConstant": {"genericBindings": bindings}}}


def stride_clip(name="Stride", way=-1):
    """The Rod goes 0.5 a second towards -x (way -1; "Stride Back": +x) with
    the motion, so the motion carries the Animator along and the Rod stays on
    it: the joints sample's walker, a character controller, walks on it."""
    samples = []
    for f in range(FRAMES + 1):
        x = way * 0.5 * f / FRAMES
        samples += [r(v) for v in [x, 0.3, 0] + quat_z(0) + [x, 0, 0, 0, 0, 0, 1]]
    index_array = [-1] * 134
    for k in range(7):
        index_array[k] = 7 + k
    muscle_clip = {
        "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": FRAMES + 1, "m_CurveCount": 14,
                                             "m_SampleRate": FRAMES, "m_SampleArray": samples}}},
        "m_StartTime": 0, "m_StopTime": 1, "m_IndexArray": index_array, "m_LoopTime": True,
        # The motion's ends, so a loop carries on from where the last one stopped.
        "m_MotionStartX": xform(), "m_MotionStopX": xform((way * 0.5, 0, 0))}
    bindings = [{"path": crc("Rod"), "attribute": 1, "classID": 4},
                {"path": crc("Rod/Tip"), "attribute": 2, "classID": 4}]
    return {"name": name, "class": "AnimationClip",
            "fields": {"m_AnimationType": 2, "m_SampleRate": FRAMES, "m_MuscleClipSize": 8192,
                       "m_MuscleClip": muscle_clip, "m_ClipBindingConstant": {"genericBindings": bindings}}}


def translate(t):
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t[0], t[1], t[2], 1]


def rod_mesh():
    """A bar 0.16 wide and 1.2 high, both faces, the lower half on the Rod,
    the upper on the Tip, blended at the joint."""
    vertices, skin = [], []
    for row in range(5):
        y = 0.3 * row
        tip = 0.0 if row <= 1 else 0.5 if row == 2 else 1.0
        for x in (-0.08, 0.08):
            vertices.append([x, y, 0])
            skin.append([1 - tip, tip, 0, 0, 0, 1, 0, 0] if 0 < tip < 1 else [1, 0, 0, 0, 1 if tip else 0, 0, 0, 0])
    triangles = []
    for row in range(4):
        a, b, c, d = 2 * row, 2 * row + 1, 2 * row + 2, 2 * row + 3
        triangles += [a, c, b, b, c, d, a, b, c, b, d, c]
    return {"name": "Rod Mesh", "class": "Mesh",
            "mesh": {"vertices": vertices, "normals": [[0, 0, -1]] * len(vertices), "triangles": triangles,
                     "skin": skin, "bindposes": [translate((0, -0.3, 0)), translate((0, -0.6, 0))],
                     "bonenames": ["Rod", "Rod/Tip"]}}


def rod_objects():
    return [
        {"name": "Rod", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": list(ROD_PLACE)}},
             {"class": "Animator", "fields": {
                 "m_Avatar": {"file": ASSETS, "object": "Rod Avatar"},
                 "m_Controller": {"file": ASSETS, "object": "Sway Controller"},
                 "m_ApplyRootMotion": True, "m_HasTransformHierarchy": False}}]},
        {"name": "Rod Skin", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_Father": "Rod/Transform"}},
             {"class": "SkinnedMeshRenderer", "fields": {
                 "m_Mesh": {"file": ASSETS, "object": "Rod Mesh"},
                 "m_Materials": [{"file": ASSETS, "object": "Rod Material"}],
                 "m_Quality": 2, "m_UpdateWhenOffscreen": True}}]},
        # A child named after a bone of the skeleton the Animator keeps
        # without Transforms: the Animator places it where that bone is, so
        # the ball (put at the rod's foot in the level) rides the rod's bend.
        shape("Tip", "Rod", (0, 0, 0), 0.08, "New-Sphere.fbx", "Ball Material"),
    ]


def controller(name="Walk", ik=True):
    state = {"m_TransitionConstantArray": [], "m_BlendTreeConstantIndexArray": [0],
             "m_LeafInfoArray": [{"m_IDArray": [0], "m_IndexOffset": 0}],
             "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {
                 "m_BlendType": 0, "m_BlendEventID": 4294967295, "m_BlendEventYID": 4294967295, "m_ClipID": 0,
                 "m_ClipIndex": 0, "m_Duration": 1}}]}}],
             "m_NameID": crc(name), "m_PathID": crc("Base Layer." + name), "m_TagID": 0, "m_Speed": 1,
             "m_CycleOffset": 0, "m_IKOnFeet": ik, "m_Loop": True, "m_Mirror": False}
    constant = {"m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                                           "m_BodyMask": {"word0": 4294967295, "word1": 134217727},
                                           "m_Binding": 0, "m_DefaultWeight": 1, "m_IKPass": True,
                                           "m_SyncedLayerAffectsTiming": False}}],
                "m_StateMachineArray": [{"data": {"m_StateConstantArray": [{"data": state}],
                                                  "m_AnyStateTransitionConstantArray": [], "m_DefaultState": 0,
                                                  "m_MotionSetCount": 1}}],
                "m_Values": {"data": {"m_ValueArray": []}}, "m_DefaultValues": {"data": {}}}
    return {"name": name + " Controller", "class": "AnimatorController",
            "fields": {"m_ControllerSize": 8192, "m_Controller": constant,
                       "m_AnimationClips": [{"file": ASSETS, "object": name}]}}


# The seconds the joints sample's walker strides each way before it turns.
STRIDE_LEG = 24


def stride_controller():
    """The walker's pacing: "Stride" towards -x for STRIDE_LEG seconds, then
    "Stride Back" as long, and again, each leg turning into the next at once
    (exit time, no blend, so the walker never stands still)."""
    def state(name, clip, to):
        return {"data": {
            "m_TransitionConstantArray": [{"data": {
                "m_ConditionConstantArray": [{"data": {"m_ConditionMode": 5, "m_EventID": 0,
                                                       "m_EventThreshold": 0, "m_ExitTime": STRIDE_LEG}}],
                "m_DestinationState": to, "m_ID": 0, "m_UserID": 0, "m_TransitionDuration": 0,
                "m_TransitionOffset": 0, "m_Atomic": True, "m_CanTransitionToSelf": False}}],
            "m_BlendTreeConstantIndexArray": [0],
            "m_LeafInfoArray": [{"m_IDArray": [clip], "m_IndexOffset": clip}],
            "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {
                "m_BlendType": 0, "m_BlendEventID": 4294967295, "m_BlendEventYID": 4294967295,
                "m_ClipID": clip, "m_ClipIndex": clip, "m_Duration": 1}}]}}],
            "m_NameID": crc(name), "m_PathID": crc("Base Layer." + name), "m_TagID": 0, "m_Speed": 1,
            "m_CycleOffset": 0, "m_IKOnFeet": False, "m_Loop": True, "m_Mirror": False}}
    constant = {"m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                                           "m_BodyMask": {"word0": 4294967295, "word1": 134217727},
                                           "m_Binding": 0, "m_DefaultWeight": 1, "m_IKPass": False,
                                           "m_SyncedLayerAffectsTiming": False}}],
                "m_StateMachineArray": [{"data": {"m_StateConstantArray": [state("Stride", 0, 1),
                                                                           state("Stride Back", 1, 0)],
                                                  "m_AnyStateTransitionConstantArray": [], "m_DefaultState": 0,
                                                  "m_MotionSetCount": 1}}],
                "m_Values": {"data": {"m_ValueArray": []}}, "m_DefaultValues": {"data": {}}}
    return {"name": "Stride Controller", "class": "AnimatorController",
            "fields": {"m_ControllerSize": 8192, "m_Controller": constant,
                       "m_AnimationClips": [{"file": ASSETS, "object": "Stride"},
                                            {"file": ASSETS, "object": "Stride Back"}]}}


def box(owner, label, parent, centre, size, material):
    return {"name": owner + " " + label + " Box", "class": "GameObject",
            "fields": {"m_IsActive": True, "m_Name": label + " Box"},
            "components": [
                {"class": "Transform", "fields": {"m_LocalPosition": list(centre), "m_LocalScale": list(size),
                                                  "m_Father": parent + "/Transform"}},
                {"class": "MeshFilter", "fields": {"m_Mesh": {"file": "velmo default resources", "object": "Cube.fbx"}}},
                {"class": "MeshRenderer", "fields": {"m_Materials": [{"file": ASSETS, "object": material}]}}]}


def reach_objects():
    return [{"name": "Ball", "class": "GameObject", "fields": {"m_IsActive": True},
             "components": [
                 {"class": "Transform", "fields": {"m_LocalPosition": list(REACH["ball"]),
                                                   "m_LocalScale": [REACH["size"]] * 3}},
                 {"class": "MeshFilter", "fields": {"m_Mesh": {"file": "velmo default resources",
                                                               "object": "New-Sphere.fbx"}}},
                 {"class": "MeshRenderer", "fields": {"m_Materials": [{"file": ASSETS, "object": "Ball Material"}]}}]}]


def model_objects(owner, bones):
    components = [
        {"class": "Transform", "fields": {"m_LocalPosition": [PLACES.get(owner, 0), 0, 0]}},
        {"class": "Animator", "fields": {
            "m_Avatar": {"file": ASSETS, "object": owner + " Avatar"},
            "m_Controller": {"file": ASSETS, "object": CONTROLLERS.get(owner, "Walk Controller")},
            "m_ApplyRootMotion": False}}]
    if owner == REACH["owner"]:
        components.append({"class": "ScriptBehaviour", "name": owner + "/SampleHandReach", "fields": {
            "m_Script": {"file": ASSETS, "object": "SampleHandReach Script"},
            "animator": owner + "/Animator", "target": "Ball/Transform", "goal": REACH["goal"], "weight": 1}})
    objects = [{"name": owner, "class": "GameObject", "fields": {"m_IsActive": True}, "components": components}]
    children = {}
    for name, parent, offset in bones:
        children.setdefault(parent, []).append((name, offset))
    material = owner + " Material"
    for name, parent, offset in bones:
        father = owner + " " + parent if parent else owner
        objects.append({"name": owner + " " + name, "class": "GameObject",
                        "fields": {"m_IsActive": True, "m_Name": name},
                        "components": [{"class": "Transform", "fields": {"m_LocalPosition": list(offset),
                                                                         "m_Father": father + "/Transform"}}]})
        me = owner + " " + name
        if name.endswith("Foot"):
            objects.append(box(owner, name, me, (0.06, -0.04, 0), (0.24, 0.08, 0.1), material))
        elif name == "Head":
            objects.append(box(owner, name, me, (0, 0.12, 0), (0.22, 0.24, 0.2), material))
        elif name.endswith("Hand"):
            objects.append(box(owner, name, me, (0, -0.05, 0), (0.06, 0.1, 0.06), material))
        elif name == "Hips":
            width = abs(dict((n, o) for n, _, o in bones)["LeftUpperLeg"][2]) * 2 + 0.1
            objects.append(box(owner, name, me, (0, 0, 0), (0.2, 0.12, width), material))
        for child, off in children.get(name, []):
            if name == "Hips" and child != "Spine":
                continue
            length = math.sqrt(sum(c * c for c in off))
            if length < 1e-6:
                continue
            thick = 0.16 if name in ("Spine", "Chest") else 0.09
            size = (thick, length, thick) if abs(off[1]) >= abs(off[2]) else (thick, thick, length)
            objects.append(box(owner, name + " To " + child, me, scale(off, 0.5), size, material))
    return objects


# ---------------------------------------------------------------- the beacon and the lamp
# Above the models, left: "Beacon", an Animator on a generic rig (its child
# "Beacon Cube") whose controller's second layer drives the float parameter
# "Lean" by a curve; the first layer's state "Drift" blends "Beacon Left"
# and "Beacon Right" by it (1D blend tree, thresholds 0 and 1), and when
# "Lean" passes LEAN_HOP the state machine crosses to "Hop", which hands
# back to "Drift" at its exit time; the hop's event at its top counts it on
# the beacon's script (Sample.SampleHopCounter). Right: "Lamp", a legacy Animation whose
# script (Sample.SampleLampKeeper) plays "Lamp Blink" when "Lamp Spin"
# reaches its turn's event and "Lamp Spin" again after the blink's passes;
# it animates while its cube or spark is seen (culling type 1, renderers).
BEACON_PLACE = (-1.85, 2.0, 0)
BEACON_DRIFT = 0.25
BEACON_HOP = 0.2
LEAN_PERIOD = 4
LEAN_HOP = 0.9
LAMP_PLACE = (1.85, 1.95, 0)
LAMP_SPIN = 2.0
LAMP_BLINK = 1.0


def lean(t):
    return 0.5 - 0.5 * math.cos(2 * math.pi * t / LEAN_PERIOD)


def generic_clip(name, bindings, frames, rate, rows, events=()):
    samples = []
    for row in rows:
        samples += [r(v) for v in row]
    duration = (frames - 1) / rate
    muscle_clip = {
        "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": frames, "m_CurveCount": len(rows[0]),
                                             "m_SampleRate": rate, "m_SampleArray": samples}}},
        "m_StartTime": 0, "m_StopTime": duration, "m_LoopTime": True}
    fields = {"m_AnimationType": 2, "m_SampleRate": rate, "m_MuscleClipSize": 8192,
              "m_MuscleClip": muscle_clip, "m_ClipBindingConstant": {"genericBindings": bindings}}
    if events:
        fields["m_Events"] = [{"time": t, "functionName": f} for t, f in events]
    return {"name": name, "class": "AnimationClip", "fields": fields}


def beacon_clips():
    cube = [{"path": crc("Beacon Cube"), "attribute": 1, "classID": 4}]
    hop = [[0, BEACON_HOP * math.sin(math.pi * f / FRAMES), 0] for f in range(FRAMES + 1)]
    lean_rows = [[lean(f / FRAMES)] for f in range(LEAN_PERIOD * FRAMES + 1)]
    return [generic_clip("Beacon Left", cube, 2, 1, [[-BEACON_DRIFT, 0, 0]] * 2),
            generic_clip("Beacon Right", cube, 2, 1, [[BEACON_DRIFT, 0, 0]] * 2),
            generic_clip("Beacon Hop", cube, FRAMES + 1, FRAMES, hop, [(0.5, "OnBeaconHop")]),
            generic_clip("Beacon Lean", [{"path": 0, "attribute": crc("Lean"), "classID": 95}],
                         LEAN_PERIOD * FRAMES + 1, FRAMES, lean_rows)]


def leaf(clip, duration):
    """duration: the state's time for one run of the clip, as a share of
    the clip's length."""
    return {"data": {"m_BlendType": 0, "m_BlendEventID": 4294967295, "m_BlendEventYID": 4294967295,
                     "m_ClipID": clip, "m_ClipIndex": clip, "m_Duration": duration}}


def transition(to, conditions, duration):
    return {"data": {"m_ConditionConstantArray": [{"data": c} for c in conditions], "m_DestinationState": to,
                     "m_ID": 0, "m_UserID": 0, "m_TransitionDuration": duration, "m_TransitionOffset": 0,
                     "m_Atomic": True, "m_CanTransitionToSelf": False}}


def machine_state(layer, name, transitions, leaves, nodes):
    return {"data": {"m_TransitionConstantArray": transitions, "m_BlendTreeConstantIndexArray": [0],
                     "m_LeafInfoArray": [{"m_IDArray": leaves, "m_IndexOffset": leaves[0]}],
                     "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": nodes}}],
                     "m_NameID": crc(name), "m_PathID": crc(layer + "." + name), "m_TagID": 0, "m_Speed": 1,
                     "m_CycleOffset": 0, "m_IKOnFeet": False, "m_Loop": True, "m_Mirror": False}}


def layer(machine):
    """A controller layer of its own state machine, at full weight, no mask."""
    return {"data": {"m_StateMachineIndex": machine, "m_StateMachineMotionSetIndex": 0,
                     "m_BodyMask": {"word0": 0, "word1": 0}, "m_Binding": 0, "m_DefaultWeight": 1,
                     "m_IKPass": False, "m_SyncedLayerAffectsTiming": False}}


def machine(states):
    """A state machine of these states, starting in the first."""
    return {"data": {"m_StateConstantArray": states, "m_AnyStateTransitionConstantArray": [],
                     "m_DefaultState": 0, "m_MotionSetCount": 1}}


def beacon_controller():
    drift_tree = [{"data": {"m_BlendType": 0, "m_BlendEventID": crc("Lean"), "m_BlendEventYID": 4294967295,
                            "m_ChildIndices": [1, 2], "m_Blend1dData": {"data": {"m_ChildThresholdArray": [0, 1]}},
                            "m_ClipID": 4294967295, "m_ClipIndex": 4294967295, "m_Duration": 1}},
                  leaf(0, 1), leaf(1, 1)]
    drift = machine_state("Base Layer", "Drift", [transition(1, [
        {"m_ConditionMode": 3, "m_EventID": crc("Lean"), "m_EventThreshold": LEAN_HOP, "m_ExitTime": 0}], 0.1)],
        [0, 1], drift_tree)
    hop = machine_state("Base Layer", "Hop", [transition(0, [
        {"m_ConditionMode": 5, "m_EventID": 0, "m_EventThreshold": 0, "m_ExitTime": 0.9}], 0.1)],
        [2], [leaf(2, 1)])
    drive = machine_state("Lean Layer", "Drive", [], [3], [leaf(3, 1)])

    constant = {"m_LayerArray": [layer(0), layer(1)],
                "m_StateMachineArray": [machine([drift, hop]), machine([drive])],
                "m_Values": {"data": {"m_ValueArray": [{"m_ID": crc("Lean"), "m_TypeID": 0, "m_Type": 1,
                                                        "m_Index": 0}]}},
                "m_DefaultValues": {"data": {"m_FloatValues": [0]}}}
    return {"name": "Beacon Controller", "class": "AnimatorController",
            "fields": {"m_ControllerSize": 16384, "m_Controller": constant,
                       "m_AnimationClips": [{"file": ASSETS, "object": n} for n in
                                            ("Beacon Left", "Beacon Right", "Beacon Hop", "Beacon Lean")]}}


def key(t, value, slope):
    return {"time": r(t), "value": [r(v) for v in value], "inSlope": [r(v) for v in slope],
            "outSlope": [r(v) for v in slope]}


def float_key(t, value, slope=0):
    return {"time": r(t), "value": r(value), "inSlope": r(slope), "outSlope": r(slope)}


def lamp_clips():
    """The spin turns the lamp's cube half a turn about the view axis in
    LAMP_SPIN seconds (rotations stored compressed) while its colour's
    green rises and falls; the blink swells the cube and lights its spark,
    back and forth (ping-pong)."""
    omega = math.pi / LAMP_SPIN
    spin = []
    for k in range(5):
        t = LAMP_SPIN * k / 4
        a = omega * t
        spin.append(key(t, [0, 0, math.sin(a / 2), math.cos(a / 2)],
                        [0, 0, 0.5 * omega * math.cos(a / 2), -0.5 * omega * math.sin(a / 2)]))
    green = [float_key(0, 0.25), float_key(LAMP_SPIN / 2, 0.9), float_key(LAMP_SPIN, 0.25)]
    size = [key(0, [0.22] * 3, [0] * 3), key(LAMP_BLINK, [0.3] * 3, [0] * 3)]
    spark = [float_key(0, 0, 1 / LAMP_BLINK), float_key(LAMP_BLINK, 1, 1 / LAMP_BLINK)]
    return [
        {"name": "Lamp Spin", "class": "AnimationClip",
         "fields": {"m_AnimationType": 1, "m_WrapMode": 2, "m_SampleRate": FRAMES, "m_Compressed": True,
                    "m_RotationCurves": [{"path": "Lamp Cube", "curve": {"m_Curve": spin}}],
                    "m_FloatCurves": [{"path": "Lamp Cube", "attribute": "_Color.g", "classID": 21,
                                       "curve": {"m_Curve": green}}],
                    "m_Events": [{"time": r(LAMP_SPIN * 0.95), "functionName": "OnLampTurned"}]}},
        {"name": "Lamp Blink", "class": "AnimationClip",
         "fields": {"m_AnimationType": 1, "m_WrapMode": 4, "m_SampleRate": FRAMES,
                    "m_ScaleCurves": [{"path": "Lamp Cube", "curve": {"m_Curve": size}}],
                    "m_FloatCurves": [{"path": "Lamp Spark", "attribute": "m_IsActive", "classID": 1,
                                       "curve": {"m_Curve": spark}}],
                    "m_Events": [{"time": r(LAMP_BLINK * 0.5), "functionName": "OnLampNote", "data": "bright",
                                  "objectReferenceParameter": {"file": ASSETS, "object": "Ball Material"}},
                                 {"time": r(LAMP_BLINK * 0.9), "functionName": "OnLampBlinked"}]}},
    ]


def shape(name, father, place, size, mesh, material, active=True):
    transform = {"m_LocalPosition": list(place), "m_LocalScale": [size] * 3}
    if father:
        transform["m_Father"] = father + "/Transform"
    return {"name": name, "class": "GameObject", "fields": {"m_IsActive": active},
            "components": [
                {"class": "Transform", "fields": transform},
                {"class": "MeshFilter", "fields": {"m_Mesh": {"file": "velmo default resources", "object": mesh}}},
                {"class": "MeshRenderer", "fields": {"m_Materials": [{"file": ASSETS, "object": material}]}}]}


def beacon_and_lamp_objects():
    return [
        {"name": "Beacon", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": list(BEACON_PLACE)}},
             {"class": "Animator", "fields": {"m_Controller": {"file": ASSETS, "object": "Beacon Controller"},
                                              "m_ApplyRootMotion": False}},
             {"class": "ScriptBehaviour", "name": "Beacon/SampleHopCounter", "fields": {
                 "m_Script": {"file": ASSETS, "object": "SampleHopCounter Script"}}}]},
        shape("Beacon Cube", "Beacon", (-BEACON_DRIFT, 0, 0), 0.18, "Cube.fbx", "Beacon Material"),
        {"name": "Lamp", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": list(LAMP_PLACE)}},
             {"class": "Animation", "fields": {
                 "m_Animation": {"file": ASSETS, "object": "Lamp Spin"},
                 "m_Animations": [{"file": ASSETS, "object": "Lamp Spin"},
                                  {"file": ASSETS, "object": "Lamp Blink"}],
                 "m_WrapMode": 0, "m_PlayAutomatically": True, "m_CullingType": 1}},
             {"class": "ScriptBehaviour", "name": "Lamp/SampleLampKeeper", "fields": {
                 "m_Script": {"file": ASSETS, "object": "SampleLampKeeper Script"},
                 "animation": "Lamp/Animation", "blinksPerTurn": 2,
                 "noteObject": {"file": ASSETS, "object": "Ball Material"}}}]},
        shape("Lamp Cube", "Lamp", (0, 0, 0), 0.22, "Cube.fbx", "Lamp Material"),
        shape("Lamp Spark", "Lamp", (0, 0.24, -0.2), 0.09, "New-Sphere.fbx", "Ball Material", active=False),
    ]


def beacon_and_lamp_assets():
    def material(name, color):
        return {"name": name, "class": "Material",
                "fields": {"m_Shader": {"file": "sharedassets5.assets", "object": "Diffuse"},
                           "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": color}]}}}
    return beacon_clips() + [beacon_controller()] + lamp_clips() + [
        material("Beacon Material", [0.8, 0.3, 0.75, 1]), material("Lamp Material", [0.95, 0.25, 0.2, 1]),
        {"name": "SampleHopCounter Script", "class": "ScriptAsset",
         "fields": {"m_ClassName": "SampleHopCounter", "m_Namespace": "Sample", "m_AssemblyName": "Game.dll"}},
        {"name": "SampleLampKeeper Script", "class": "ScriptAsset",
         "fields": {"m_ClassName": "SampleLampKeeper", "m_Namespace": "Sample", "m_AssemblyName": "Game.dll"}}]


# The short model's second layer: "Wave" on its left arm alone (the body
# mask lets the arm's muscles through, nothing else), over the walk.
# Muscle numbers of the left arm (shoulder to hand); mask bit = muscle + 1.
LEFT_ARM_MUSCLES = range(32, 41)
WAVE_RAISE = 2.0
WAVE_SWING = (0.3, 1.2)


def wave_angles(t):
    low, high = WAVE_SWING
    return {"LeftUpperArm": WAVE_RAISE, "LeftLowerArm": low + (high - low) * (0.5 - 0.5 * math.cos(2 * math.pi * t))}


def wave_clip():
    frames = [i / FRAMES for i in range(FRAMES + 1)]
    curves = [(7 + k, [v] * len(frames)) for k, v in enumerate([0, 0, 0, 0, 0, 0, 1])]
    for bone in ("LeftUpperArm", "LeftLowerArm"):
        curves.append((42 + Z_MUSCLE[bone], [wave_angles(t)[bone] for t in frames]))
    index_array = [-1] * 134
    for c, (slot, _) in enumerate(curves):
        index_array[slot] = c
    samples = []
    for f in range(len(frames)):
        samples += [r(v[f]) for _, v in curves]
    muscle_clip = {
        "m_StartX": xform(),
        "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": FRAMES + 1, "m_CurveCount": len(curves),
                                             "m_SampleRate": FRAMES, "m_SampleArray": samples}}},
        "m_StartTime": 0, "m_StopTime": 1, "m_IndexArray": index_array, "m_LoopTime": True}
    return {"name": "Wave", "class": "AnimationClip",
            "fields": {"m_AnimationType": 3, "m_SampleRate": FRAMES, "m_MuscleClipSize": 16384,
                       "m_MuscleClip": muscle_clip}}


def mask_words(muscles):
    bits = [m + 1 for m in muscles]
    return {"word0": sum(1 << b for b in bits if b < 32), "word1": sum(1 << (b - 32) for b in bits if b >= 32)}


def wave_controller():
    """The walk (layer 0, IK on feet) with "Wave" over the left arm (layer 1,
    no IK pass)."""
    walk = controller()["fields"]["m_Controller"]
    wave_state = {"data": {"m_TransitionConstantArray": [], "m_BlendTreeConstantIndexArray": [0],
                           "m_LeafInfoArray": [{"m_IDArray": [1], "m_IndexOffset": 1}],
                           "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [leaf(1, 1)]}}],
                           "m_NameID": crc("Wave"), "m_PathID": crc("Wave Layer.Wave"), "m_TagID": 0,
                           "m_Speed": 1, "m_CycleOffset": 0, "m_IKOnFeet": False, "m_Loop": True,
                           "m_Mirror": False}}
    layers = walk["m_LayerArray"] + [{"data": {
        "m_StateMachineIndex": 1, "m_StateMachineMotionSetIndex": 0, "m_BodyMask": mask_words(LEFT_ARM_MUSCLES),
        "m_Binding": 0, "m_DefaultWeight": 1, "m_IKPass": False, "m_SyncedLayerAffectsTiming": False}}]
    machines = walk["m_StateMachineArray"] + [{"data": {"m_StateConstantArray": [wave_state],
                                                         "m_AnyStateTransitionConstantArray": [],
                                                         "m_DefaultState": 0, "m_MotionSetCount": 1}}]
    constant = dict(walk, m_LayerArray=layers, m_StateMachineArray=machines)
    return {"name": "Wave Controller", "class": "AnimatorController",
            "fields": {"m_ControllerSize": 16384, "m_Controller": constant,
                       "m_AnimationClips": [{"file": ASSETS, "object": "Walk"}, {"file": ASSETS, "object": "Wave"}]}}


# Top middle: "Kite", an Animator whose second layer's clip "Kite Steer"
# drives the parameters "X" and "Y" round a circle (and, through the
# Animator's property bindings, its cube's material colour, its tail's
# active state and the field "length" of its script Sample.SampleKiteTail,
# which sizes the tail); the first layer's state "Fly" places the cube by a 2D
# simple directional blend tree of four clips, one per direction.
KITE_PLACE = (0, 2.0, 0)
KITE_REACH = (0.3, 0.15)
KITE_PERIOD = 3
KITE_DIRECTIONS = [("Kite East", (1, 0)), ("Kite North", (0, 1)), ("Kite West", (-1, 0)), ("Kite South", (0, -1))]


def material_colour_attribute(name, component):
    """The Animator's binding of one colour component of a renderer's
    material value: the name's hash, the component, the colour kind."""
    return (crc(name) & 0x0FFFFFFF) | (component << 28) | (1 << 30)


def kite_tail(a):
    """The tail's size (the script's field "length"): 0.04 to 0.1."""
    return 0.07 + 0.03 * math.sin(a)


def kite_colour(a):
    """Green, turning blue as the kite goes round: all four components, as
    the binding of one component writes that one alone."""
    return [0.2, 0.85 - 0.35 * (1 - math.cos(a)) / 2, 0.5 + 0.45 * (1 - math.cos(a)) / 2, 1]


def kite_clips():
    cube = [{"path": crc("Kite Cube"), "attribute": 1, "classID": 4}]
    clips = [generic_clip(name, cube, 2, 1, [[KITE_REACH[0] * d[0], KITE_REACH[1] * d[1], 0]] * 2)
             for name, d in KITE_DIRECTIONS]
    steer = [{"path": 0, "attribute": crc("X"), "classID": 95},
             {"path": 0, "attribute": crc("Y"), "classID": 95},
             {"path": crc("Kite Tail"), "attribute": crc("m_IsActive"), "classID": 1},
             {"path": 0, "attribute": crc("length"), "classID": 114,
              "script": {"file": ASSETS, "object": "SampleKiteTail Script"}}] + \
            [{"path": crc("Kite Cube"), "attribute": material_colour_attribute("_Color", c), "classID": 23,
              "customType": 22} for c in range(4)]
    rows = []
    for f in range(KITE_PERIOD * FRAMES + 1):
        a = 2 * math.pi * f / (KITE_PERIOD * FRAMES)
        rows.append([math.cos(a), math.sin(a), 1 if f < KITE_PERIOD * FRAMES / 2 else 0, kite_tail(a)] +
                    kite_colour(a))
    clips.append(generic_clip("Kite Steer", steer, KITE_PERIOD * FRAMES + 1, FRAMES, rows))
    return clips


def kite_controller():
    fly_tree = [{"data": {"m_BlendType": 1, "m_BlendEventID": crc("X"), "m_BlendEventYID": crc("Y"),
                          "m_ChildIndices": [1, 2, 3, 4],
                          "m_Blend2dData": {"data": {"m_ChildPositionArray": [{"x": d[0], "y": d[1]}
                                                                              for _, d in KITE_DIRECTIONS]}},
                          "m_ClipID": 4294967295, "m_ClipIndex": 4294967295, "m_Duration": 1}}] + \
               [leaf(i, 1) for i in range(4)]
    fly = machine_state("Base Layer", "Fly", [], [0, 1, 2, 3], fly_tree)
    steer = machine_state("Steer Layer", "Steer", [], [4], [leaf(4, 1)])

    constant = {"m_LayerArray": [layer(0), layer(1)],
                "m_StateMachineArray": [machine([fly]), machine([steer])],
                "m_Values": {"data": {"m_ValueArray": [
                    {"m_ID": crc("X"), "m_TypeID": 0, "m_Type": 1, "m_Index": 0},
                    {"m_ID": crc("Y"), "m_TypeID": 0, "m_Type": 1, "m_Index": 1}]}},
                "m_DefaultValues": {"data": {"m_FloatValues": [1, 0]}}}
    return {"name": "Kite Controller", "class": "AnimatorController",
            "fields": {"m_ControllerSize": 16384, "m_Controller": constant,
                       "m_AnimationClips": [{"file": ASSETS, "object": n} for n, _ in KITE_DIRECTIONS] +
                                           [{"file": ASSETS, "object": "Kite Steer"}]}}


def kite_objects():
    return [
        {"name": "Kite", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": list(KITE_PLACE)}},
             {"class": "Animator", "fields": {"m_Controller": {"file": ASSETS, "object": "Kite Controller"},
                                              "m_ApplyRootMotion": False}},
             {"class": "ScriptBehaviour", "name": "Kite/SampleKiteTail", "fields": {
                 "m_Script": {"file": ASSETS, "object": "SampleKiteTail Script"},
                 "tail": "Kite Tail/Transform", "length": 0.06}}]},
        shape("Kite Cube", "Kite", (KITE_REACH[0], 0, 0), 0.14, "Cube.fbx", "Kite Material"),
        shape("Kite Tail", "Kite", (0, 0, 0), 0.06, "New-Sphere.fbx", "Ball Material"),
    ]


def kite_assets():
    return kite_clips() + [kite_controller(), {
        "name": "SampleKiteTail Script", "class": "ScriptAsset",
        "fields": {"m_ClassName": "SampleKiteTail", "m_Namespace": "Sample", "m_AssemblyName": "Game.dll"}}, {
        "name": "Kite Material", "class": "Material",
        "fields": {"m_Shader": {"file": "sharedassets5.assets", "object": "Diffuse"},
                   "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": [0.2, 0.85, 0.5, 1]}]}}}]


# Low left "Freeform Kite" and low right "Cartesian Kite": each an Animator
# whose second layer's clip steers the parameters "X" and "Y" round a circle
# of radius FREE_KITE_RADIUS, and whose first layer's state "Fly" places its
# cube by a 2D freeform blend tree (directional, and cartesian) of five
# clips: the cube at rest in the middle and FREE_KITE_REACH out in each of
# the four directions. The trees carry what their weights are computed from
# (gradient bands): each child's magnitude, for each pair of children the
# vector between them and the inverse of its scale, and each child's
# neighbours (all the others).
FREE_KITES = [("Freeform Kite", (-1.85, 0.9, 0), 2), ("Cartesian Kite", (1.95, 0.9, 0), 3)]
FREE_KITE_REACH = 0.25
FREE_KITE_RADIUS = 0.6
FREE_KITE_PERIOD = 3
FREE_KITE_CHILDREN = [("Still", (0, 0)), ("East", (1, 0)), ("North", (0, 1)), ("West", (-1, 0)), ("South", (0, -1))]


def signed_angle(a, b):
    """The angle from direction a to direction b, negative clockwise."""
    la, lb = math.hypot(*a), math.hypot(*b)
    if la == 0 or lb == 0:
        return 0.0
    d = max(-1.0, min(1.0, (a[0] * b[0] + a[1] * b[1]) / (la * lb)))
    angle = math.acos(d)
    return -angle if a[0] * b[1] - a[1] * b[0] < 0 else angle


def freeform_blend_data(positions, blend_type):
    """The tables a freeform tree's weights are computed from; the pair (i,
    j) at i + j * n. Directional: the pair vector is (the angle from child i
    to child j, the difference of their magnitudes over their mean) and the
    factor the inverse of that mean; cartesian: the vector from child i to
    child j and the inverse of its squared length."""
    n = len(positions)
    magnitudes = [math.hypot(*p) for p in positions]
    vectors = [{"x": 0, "y": 0}] * (n * n)
    factors = [0] * (n * n)
    for i in range(n):
        for j in range(n):
            if i == j:
                continue
            pi, pj = positions[i], positions[j]
            if blend_type == 2:
                mean = (magnitudes[i] + magnitudes[j]) / 2
                vectors[i + j * n] = {"x": r(signed_angle(pi, pj)), "y": r((magnitudes[j] - magnitudes[i]) / mean)}
                factors[i + j * n] = r(1 / mean)
            else:
                v = (pj[0] - pi[0], pj[1] - pi[1])
                vectors[i + j * n] = {"x": r(v[0]), "y": r(v[1])}
                factors[i + j * n] = r(1 / (v[0] * v[0] + v[1] * v[1]))
    return {"m_ChildPositionArray": [{"x": p[0], "y": p[1]} for p in positions],
            "m_ChildMagnitudeArray": [r(m) for m in magnitudes],
            "m_ChildPairVectorArray": vectors, "m_ChildPairAvgMagInvArray": factors,
            "m_ChildNeighborListArray": [{"m_NeighborArray": [j for j in range(n) if j != i]} for i in range(n)]}


def free_kite_assets():
    assets = []
    for kite, _, blend_type in FREE_KITES:
        cube = [{"path": crc(kite + " Cube"), "attribute": 1, "classID": 4}]
        clips = [kite + " " + name for name, _ in FREE_KITE_CHILDREN] + [kite + " Steer"]
        for (name, d), clip in zip(FREE_KITE_CHILDREN, clips):
            assets.append(generic_clip(clip, cube, 2, 1,
                                       [[FREE_KITE_REACH * d[0], FREE_KITE_REACH * d[1], 0]] * 2))
        steer = [{"path": 0, "attribute": crc("X"), "classID": 95}, {"path": 0, "attribute": crc("Y"), "classID": 95}]
        frames = FREE_KITE_PERIOD * FRAMES
        rows = [[FREE_KITE_RADIUS * math.cos(2 * math.pi * f / frames),
                 FREE_KITE_RADIUS * math.sin(2 * math.pi * f / frames)] for f in range(frames + 1)]
        assets.append(generic_clip(clips[-1], steer, frames + 1, FRAMES, rows))
        children = len(FREE_KITE_CHILDREN)
        fly_tree = [{"data": {"m_BlendType": blend_type, "m_BlendEventID": crc("X"), "m_BlendEventYID": crc("Y"),
                              "m_ChildIndices": list(range(1, children + 1)),
                              "m_Blend2dData": {"data": freeform_blend_data([d for _, d in FREE_KITE_CHILDREN],
                                                                            blend_type)},
                              "m_ClipID": 4294967295, "m_ClipIndex": 4294967295, "m_Duration": 1}}] + \
                   [leaf(i, 1) for i in range(children)]
        fly = machine_state("Base Layer", "Fly", [], list(range(children)), fly_tree)
        steer_state = machine_state("Steer Layer", "Steer", [], [children], [leaf(children, 1)])

        constant = {"m_LayerArray": [layer(0), layer(1)],
                    "m_StateMachineArray": [machine([fly]), machine([steer_state])],
                    "m_Values": {"data": {"m_ValueArray": [
                        {"m_ID": crc("X"), "m_TypeID": 0, "m_Type": 1, "m_Index": 0},
                        {"m_ID": crc("Y"), "m_TypeID": 0, "m_Type": 1, "m_Index": 1}]}},
                    "m_DefaultValues": {"data": {"m_FloatValues": [FREE_KITE_RADIUS, 0]}}}
        assets.append({"name": kite + " Controller", "class": "AnimatorController",
                       "fields": {"m_ControllerSize": 16384, "m_Controller": constant,
                                  "m_AnimationClips": [{"file": ASSETS, "object": c} for c in clips]}})
    return assets


def free_kite_objects():
    objects = []
    for kite, place, _ in FREE_KITES:
        objects.append({"name": kite, "class": "GameObject", "fields": {"m_IsActive": True},
                        "components": [
                            {"class": "Transform", "fields": {"m_LocalPosition": list(place)}},
                            {"class": "Animator", "fields": {
                                "m_Controller": {"file": ASSETS, "object": kite + " Controller"},
                                "m_ApplyRootMotion": False}}]})
        objects.append(shape(kite + " Cube", kite, (FREE_KITE_REACH * FREE_KITE_RADIUS, 0, 0), 0.14, "Cube.fbx",
                             "Kite Material"))
    return objects


# The tall model's controller, "Pace Controller": its state "Walk" blends
# "Stroll" (threshold 0) and "Walk" (1) by the float parameter "Pace",
# which the second layer's clip "Pace Curve" drives between 0 and 1 every
# PACE_PERIOD seconds (that layer's body mask is empty: it moves nothing).
STROLL = 0.4
PACE_PERIOD = 4


def pace_curve_clip():
    rows = [[0.5 - 0.5 * math.cos(2 * math.pi * f / (PACE_PERIOD * FRAMES))] for f in range(PACE_PERIOD * FRAMES + 1)]
    return generic_clip("Pace Curve", [{"path": 0, "attribute": crc("Pace"), "classID": 95}],
                        PACE_PERIOD * FRAMES + 1, FRAMES, rows)


def pace_controller():
    walk_tree = [{"data": {"m_BlendType": 0, "m_BlendEventID": crc("Pace"), "m_BlendEventYID": 4294967295,
                           "m_ChildIndices": [1, 2], "m_Blend1dData": {"data": {"m_ChildThresholdArray": [0, 1]}},
                           "m_ClipID": 4294967295, "m_ClipIndex": 4294967295, "m_Duration": 1}},
                 leaf(0, 1), leaf(1, 1)]
    walk = machine_state("Base Layer", "Walk", [], [0, 1], walk_tree)
    walk["data"]["m_IKOnFeet"] = True
    drive = machine_state("Pace Layer", "Drive", [], [2], [leaf(2, 1)])
    layers = [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                        "m_BodyMask": {"word0": 4294967295, "word1": 134217727}, "m_Binding": 0,
                        "m_DefaultWeight": 1, "m_IKPass": True, "m_SyncedLayerAffectsTiming": False}},
              {"data": {"m_StateMachineIndex": 1, "m_StateMachineMotionSetIndex": 0,
                        "m_BodyMask": {"word0": 0, "word1": 0}, "m_Binding": 0,
                        "m_DefaultWeight": 1, "m_IKPass": False, "m_SyncedLayerAffectsTiming": False}}]
    machines = [{"data": {"m_StateConstantArray": states, "m_AnyStateTransitionConstantArray": [],
                          "m_DefaultState": 0, "m_MotionSetCount": 1}} for states in ([walk], [drive])]
    constant = {"m_LayerArray": layers, "m_StateMachineArray": machines,
                "m_Values": {"data": {"m_ValueArray": [{"m_ID": crc("Pace"), "m_TypeID": 0, "m_Type": 1,
                                                        "m_Index": 0}]}},
                "m_DefaultValues": {"data": {"m_FloatValues": [0]}}}
    return {"name": "Pace Controller", "class": "AnimatorController",
            "fields": {"m_ControllerSize": 16384, "m_Controller": constant,
                       "m_AnimationClips": [{"file": ASSETS, "object": n} for n in ("Stroll", "Walk", "Pace Curve")]}}

# Low middle: "Echo", a small walker on the short model's avatar, half its
# size (its legs by the clip's muscles alone, no IK on its feet), played through "Echo Override", an override controller of "Echo
# Controller" that gives it "Walk Looped" (the walk with its loop's ends
# blended) for "Walk". Its Animator animates only while a renderer of its
# boxes is seen (culling mode 1). Its script (Sample.SampleEchoPacer) sets
# the integer "Gait", which crosses its first layer between "Walk" and
# "Walk Mirrored" (the same clip, left and right swapped), with the bool
# "Striding" it sets at the start; and every ECHO_NOD_FRAMES frames the
# trigger "Nod", which takes its second layer, additive over the spine and
# chest, from any state (so from "Echo Rest", constant curves only) to
# "Echo Nod" (streamed curves: the spine and chest bending forward, the
# head box bobbing and tilting) and back at the nod's exit time. A third layer, synced to the
# first (its second set of motions), waves the left arm while it walks
# unmirrored: "Walk" has the wave there, "Walk Mirrored" nothing, so the
# layer fades with the crossings. At frame ECHO_LOSE_FRAME its script
# destroys its right forearm (the bone, its hand and their boxes): the
# walker walks on without it, a zombie losing a part.
ECHO_PLACE = (-0.58, 0, 0)
ECHO_LOSE_FRAME = 150
ECHO_SIZE = 0.5
ECHO_GAIT_FRAMES = 45
ECHO_NOD_FRAMES = 60
ECHO_NOD = {"spine": 0.35, "chest": 0.25, "bob": 0.05, "tilt": 0.5}
ECHO_HEAD_BOX = "Hips/Spine/Chest/Neck/Head/Head Box"
# Muscles 0..5: the spine's and the chest's (front-back first).
ECHO_LEAN_MUSCLES = range(0, 6)


def float_bits(v):
    return struct.unpack("<I", struct.pack("<f", v))[0]


def streamed_data(times, curves):
    """Frames of a streamed clip: at each time but the last, a key per curve
    with the cubic (a t^3 + b t^2 + c t + d, t from the frame's time) of
    the segment to the next time, from the values and slopes (value, slope)
    each curve gives at the times; the last frame holds the end values."""
    data = []
    for k, t in enumerate(times):
        data += [float_bits(t), len(curves)]
        for c, samples in enumerate(curves):
            p0, m0 = samples[k]
            if k + 1 < len(times):
                h = times[k + 1] - t
                p1, m1 = samples[k + 1]
                b = (3 * (p1 - p0) / h - 2 * m0 - m1) / h
                a = (m0 + m1 - 2 * (p1 - p0) / h) / (h * h)
            else:
                a = b = m0 = 0
            data += [c] + [float_bits(v) for v in (a, b, m0, p0)]
    return data


def echo_nod_clip(height):
    """One nod in a second: the streamed curves (head box place, its turn,
    the spine's and chest's bend) and the root held by constant curves."""
    n = ECHO_NOD
    times = [k / 8 for k in range(9)]
    w = math.pi
    def wave(amplitude, base=0.0):
        return [(base + amplitude * math.sin(w * t), amplitude * w * math.cos(w * t)) for t in times]
    def half_turn(amplitude, part):
        # z and w of a turn about z by amplitude * sin(pi t).
        out = []
        for t in times:
            a, da = amplitude * math.sin(w * t), amplitude * w * math.cos(w * t)
            out.append((math.sin(a / 2), 0.5 * da * math.cos(a / 2)) if part == "z" else
                       (math.cos(a / 2), -0.5 * da * math.sin(a / 2)))
        return out
    zero = [(0.0, 0.0)] * len(times)
    streamed = [zero, wave(n["bob"], 0.12), zero, zero, zero, half_turn(n["tilt"], "z"), half_turn(n["tilt"], "w"),
                wave(n["spine"]), wave(n["chest"])]
    constant = [0, height, 0, 0, 0, 0, 1]
    index_array = [-1] * 134
    index_array[42 + 0] = 7
    index_array[42 + 3] = 8
    for k in range(7):
        index_array[7 + k] = 9 + k
    deltas = [{"m_Start": r(c[0][0]), "m_Stop": r(c[-1][0])} for c in streamed] + \
             [{"m_Start": v, "m_Stop": v} for v in constant]
    muscle_clip = {
        "m_StartX": xform((0, height, 0)),
        "m_Clip": {"data": {"m_StreamedClip": {"data": streamed_data(times, streamed), "curveCount": len(streamed)},
                            "m_ConstantClip": {"data": constant}}},
        "m_StartTime": 0, "m_StopTime": 1, "m_IndexArray": index_array, "m_ValueArrayDelta": deltas,
        "m_LoopTime": False}
    bindings = [{"path": crc(ECHO_HEAD_BOX), "attribute": 1, "classID": 4},
                {"path": crc(ECHO_HEAD_BOX), "attribute": 2, "classID": 4}]
    return {"name": "Echo Nod", "class": "AnimationClip",
            "fields": {"m_AnimationType": 3, "m_SampleRate": FRAMES, "m_MuscleClipSize": 16384,
                       "m_MuscleClip": muscle_clip, "m_ClipBindingConstant": {"genericBindings": bindings}}}


def echo_rest_clip(height):
    """Upright: the spine's bend and the root, constant curves only."""
    constant = [0, 0, height, 0, 0, 0, 0, 1]
    index_array = [-1] * 134
    index_array[42] = 0
    for k in range(7):
        index_array[7 + k] = 1 + k
    muscle_clip = {
        "m_StartX": xform((0, height, 0)),
        "m_Clip": {"data": {"m_ConstantClip": {"data": constant}}},
        "m_StartTime": 0, "m_StopTime": 1, "m_IndexArray": index_array,
        "m_ValueArrayDelta": [{"m_Start": v, "m_Stop": v} for v in constant], "m_LoopTime": True}
    return {"name": "Echo Rest", "class": "AnimationClip",
            "fields": {"m_AnimationType": 3, "m_SampleRate": FRAMES, "m_MuscleClipSize": 8192,
                       "m_MuscleClip": muscle_clip}}


def condition(mode, name, threshold=0, exit_time=0):
    return {"m_ConditionMode": mode, "m_EventID": crc(name) if name else 0, "m_EventThreshold": threshold,
            "m_ExitTime": exit_time}


def echo_controller():
    walk = machine_state("Base Layer", "Walk", [transition(1, [condition(6, "Gait", 1), condition(1, "Striding")],
                                                           0.25)], [0], [leaf(0, 1)])
    mirrored = machine_state("Base Layer", "Walk Mirrored",
                             [transition(0, [condition(4, "Gait", 1), condition(7, "Gait", 1)], 0.25)],
                             [0], [leaf(0, 1)])
    mirrored["data"]["m_Mirror"] = True
    # The synced layer's motions (motion set 1): the wave in "Walk", none
    # in "Walk Mirrored".
    walk["data"]["m_BlendTreeConstantIndexArray"].append(1)
    walk["data"]["m_LeafInfoArray"].append({"m_IDArray": [3], "m_IndexOffset": 3})
    walk["data"]["m_BlendTreeConstantArray"].append({"data": {"m_NodeArray": [leaf(3, 1)]}})
    mirrored["data"]["m_BlendTreeConstantIndexArray"].append(-1)
    mirrored["data"]["m_LeafInfoArray"].append({"m_IDArray": [], "m_IndexOffset": 0})
    # The nod starts from any state on the trigger; standing up again
    # ("Striding" off) would return it to rest from any state. Neither those
    # nor the nod's own way back at its exit time are atomic: a transition
    # before them may interrupt them.
    rest = machine_state("Lean Layer", "Rest", [], [2], [leaf(2, 1)])
    nod = machine_state("Lean Layer", "Nod", [transition(0, [condition(5, None, exit_time=0.9)], 0.1)],
                        [1], [leaf(1, 1)])
    nod["data"]["m_Loop"] = False
    nod["data"]["m_TransitionConstantArray"][0]["data"]["m_Atomic"] = False
    any_state = [transition(1, [condition(1, "Nod")], 0.1), transition(0, [condition(2, "Striding")], 0.1)]
    for t in any_state:
        t["data"]["m_Atomic"] = False
    layers = [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                        "m_BodyMask": {"word0": 4294967295, "word1": 134217727}, "m_Binding": 0,
                        "m_DefaultWeight": 1, "m_IKPass": False, "m_SyncedLayerAffectsTiming": False}},
              {"data": {"m_StateMachineIndex": 1, "m_StateMachineMotionSetIndex": 0,
                        "m_BodyMask": mask_words(ECHO_LEAN_MUSCLES), "m_Binding": 0,
                        "(int&)m_LayerBlendingMode": 1, "m_DefaultWeight": 1, "m_IKPass": False,
                        "m_SyncedLayerAffectsTiming": False}},
              {"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 1,
                        "m_BodyMask": mask_words(LEFT_ARM_MUSCLES), "m_Binding": 0, "m_DefaultWeight": 1,
                        "m_IKPass": False, "m_SyncedLayerAffectsTiming": True}}]
    walking = machine([walk, mirrored])
    walking["data"]["m_MotionSetCount"] = 2
    leaning = machine([rest, nod])
    leaning["data"]["m_AnyStateTransitionConstantArray"] = any_state
    constant = {"m_LayerArray": layers, "m_StateMachineArray": [walking, leaning],
                "m_Values": {"data": {"m_ValueArray": [
                    {"m_ID": crc("Gait"), "m_TypeID": 0, "m_Type": 3, "m_Index": 0},
                    {"m_ID": crc("Striding"), "m_TypeID": 0, "m_Type": 4, "m_Index": 0},
                    {"m_ID": crc("Nod"), "m_TypeID": 0, "m_Type": 9, "m_Index": 1}]}},
                "m_DefaultValues": {"data": {"m_IntValues": [0], "m_BoolValues": [False, False]}}}
    return {"name": "Echo Controller", "class": "AnimatorController",
            "fields": {"m_ControllerSize": 16384, "m_Controller": constant,
                       "m_AnimationClips": [{"file": ASSETS, "object": n}
                                            for n in ("Walk", "Echo Nod", "Echo Rest", "Wave")]}}


def echo_assets(human_scale):
    looped = walk_clip(MODELS["Short"], human_scale, "Walk Looped")
    looped["fields"]["m_MuscleClip"].update({"m_LoopBlend": True, "m_LoopBlendOrientation": True,
                                             "m_LoopBlendPositionY": True, "m_LoopBlendPositionXZ": True})
    dense = looped["fields"]["m_MuscleClip"]["m_Clip"]["data"]["m_DenseClip"]
    count, samples = dense["m_CurveCount"], dense["m_SampleArray"]
    looped["fields"]["m_MuscleClip"]["m_ValueArrayDelta"] = [
        {"m_Start": samples[c], "m_Stop": samples[len(samples) - count + c]} for c in range(count)]
    height = looped["fields"]["m_MuscleClip"]["m_StartX"]["t"]["y"]
    return [looped, echo_nod_clip(height), echo_rest_clip(height), echo_controller(),
            {"name": "Echo Override", "class": "AnimatorOverrideController",
             "fields": {"m_Controller": {"file": ASSETS, "object": "Echo Controller"},
                        "m_Clips": [{"m_OriginalClip": {"file": ASSETS, "object": "Walk"},
                                     "m_OverrideClip": {"file": ASSETS, "object": "Walk Looped"}}]}},
            {"name": "Echo Material", "class": "Material",
             "fields": {"m_Shader": {"file": "sharedassets5.assets", "object": "Diffuse"},
                        "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": [0.85, 0.8, 0.95, 1]}]}}},
            {"name": "SampleEchoPacer Script", "class": "ScriptAsset",
             "fields": {"m_ClassName": "SampleEchoPacer", "m_Namespace": "Sample", "m_AssemblyName": "Game.dll"}}]


def echo_objects():
    objects = model_objects("Echo", MODELS["Short"])
    root = objects[0]
    root["components"] = [
        {"class": "Transform", "fields": {"m_LocalPosition": list(ECHO_PLACE), "m_LocalScale": [ECHO_SIZE] * 3}},
        {"class": "Animator", "fields": {
            "m_Avatar": {"file": ASSETS, "object": "Short Avatar"},
            "m_Controller": {"file": ASSETS, "object": "Echo Override"},
            "m_CullingMode": 1, "m_ApplyRootMotion": False}},
        {"class": "ScriptBehaviour", "name": "Echo/SampleEchoPacer", "fields": {
            "m_Script": {"file": ASSETS, "object": "SampleEchoPacer Script"},
            "animator": "Echo/Animator", "gaitFrames": ECHO_GAIT_FRAMES, "nodFrames": ECHO_NOD_FRAMES,
            "lostPart": "Echo RightLowerArm/Transform", "loseAtFrame": ECHO_LOSE_FRAME}}]
    return objects

# Up middle, right of the rod: "Torch", a prewarmed flame (a cone of
# particles rising, simulated in its own space) whose every particle gives
# off sparks through a birth sub-emitter, "Torch Sparks", its child, which
# has no renderer of its own: the torch's renderer draws both systems'
# particles in one batch, the youngest last. A limit on its particles'
# speed across the view, in the world's axes, keeps the flame narrow. Prewarmed, the flame and its
# sparks are there from the first frame.
TORCH_PLACE = (0.5, 1.55, 0)
# The flame's speed across the view (world x), at most.
TORCH_SIDEWAYS = 0.03


def rgba(r8, g8, b8, a8=255):
    return r8 | g8 << 8 | b8 << 16 | a8 << 24


def constant_curve(v):
    return {"scalar": v}


def torch_objects():
    up = [-0.7071068, 0, 0, 0.7071068]
    renderer = {"class": "ParticleSystemRenderer", "fields": {
        "m_Materials": [{"file": "velmo default resources", "object": "Default-Particle.mat"}],
        "m_MaxParticleSize": 1, "m_SortMode": 3}}
    return [
        {"name": "Torch", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": list(TORCH_PLACE), "m_LocalRotation": up}},
             {"class": "ParticleSystem", "fields": {
                 "lengthInSec": 2, "randomSeed": 11, "looping": True, "prewarm": True, "playOnAwake": True,
                 "moveWithTransform": True,
                 "InitialModule": {"startLifetime": constant_curve(1.2), "startSpeed": constant_curve(0.45),
                                   "startSize": constant_curve(0.14),
                                   "startColor": {"maxColor": {"rgba": rgba(255, 110, 30)}},
                                   "maxNumParticles": 24},
                 "ShapeModule": {"type": 4, "angle": 12, "radius": 0.04},
                 "EmissionModule": {"rate": constant_curve(12)},
                 # Its speed across the view held down, in the world's axes
                 # (the flame simulates in its own, turned to rise).
                 "ClampVelocityModule": {"enabled": True, "separateAxis": True, "inWorldSpace": True,
                                         "x": constant_curve(TORCH_SIDEWAYS), "y": constant_curve(10),
                                         "z": constant_curve(10), "dampen": 0.5},
                 "SubModule": {"enabled": True, "subEmitterBirth": "Torch Sparks/ParticleSystem"}}},
             renderer]},
        {"name": "Torch Sparks", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_Father": "Torch/Transform"}},
             {"class": "ParticleSystem", "fields": {
                 "lengthInSec": 1, "randomSeed": 12, "looping": True, "playOnAwake": False,
                 "moveWithTransform": True,
                 "InitialModule": {"startLifetime": constant_curve(0.6), "startSpeed": constant_curve(0.35),
                                   "startSize": constant_curve(0.05),
                                   "startColor": {"maxColor": {"rgba": rgba(255, 235, 90)}},
                                   "maxNumParticles": 300},
                 "ShapeModule": {"type": 0, "radius": 0.01},
                 "EmissionModule": {"rate": constant_curve(3)}}}]},
    ]

# Low right: "Drift Rod", the rod again at half its size on a rigidbody
# (gravity on, not kinematic) whose Animator runs with the physics steps
# (`m_UpdateMode` 1): the sway's root motion moves the body, by its
# velocity, holding it up against gravity as the clip keeps its height.
DRIFT_ROD_PLACE = (2.0, 0.0, 0.3)
DRIFT_ROD_SIZE = 0.5


def drift_rod_objects():
    return [
        {"name": "Drift Rod", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": list(DRIFT_ROD_PLACE),
                                               "m_LocalScale": [DRIFT_ROD_SIZE] * 3}},
             {"class": "Rigidbody", "fields": {"m_Mass": 1, "m_UseGravity": True, "m_IsKinematic": False}},
             {"class": "Animator", "fields": {
                 "m_Avatar": {"file": ASSETS, "object": "Rod Avatar"},
                 "m_Controller": {"file": ASSETS, "object": "Sway Controller"},
                 "m_UpdateMode": 1, "m_ApplyRootMotion": True, "m_HasTransformHierarchy": False}}]},
        {"name": "Drift Rod Skin", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_Father": "Drift Rod/Transform"}},
             {"class": "SkinnedMeshRenderer", "fields": {
                 "m_Mesh": {"file": ASSETS, "object": "Rod Mesh"},
                 "m_Materials": [{"file": ASSETS, "object": "Rod Material"}],
                 "m_Quality": 2, "m_UpdateWhenOffscreen": True}}]},
    ]

# Up left of the middle: "Bell", a legacy Animation (run with the physics
# steps, `m_AnimatePhysics`) of three clips of different wrap modes whose
# script (Sample.SampleBellRinger) rings it round: "Bell Swing" (once: it
# stops by itself; its event strikes) swings the bell about its hanger and
# lights its body through curves on its material's colour (`_Color.r`,
# `.g`, `.b`, on the renderer's own copy), "Bell Settle" (clamped for ever: it
# holds its dimmed last pose) and "Bell Hum" (a loop wobbling it, its event
# at the loop's end); then the swing's time goes back to its start and it
# plays again, sampled at once.
BELL_PLACE = (-0.45, 2.25, 0)
BELL_SWING = 1.2
BELL_SWAY = 0.5
BELL_SETTLE = 0.5
BELL_HUM = 0.5
BELL_SETTLE_FRAMES = 20
BELL_HUM_FRAMES = 45
BELL_LIT = (1.0, 0.9, 0.45)
BELL_DIM = (0.7, 0.5, 0.15)


def bell_clips():
    def turn(t, a):
        return key(t, [0, 0, math.sin(a / 2), math.cos(a / 2)], [0, 0, 0, 0])
    def colour(path, frames):
        return [{"path": path, "attribute": "_Color." + c, "classID": 21,
                 "curve": {"m_Curve": [float_key(t, v[k]) for t, v in frames]}} for k, c in enumerate("rgb")]
    swing = [turn(0, 0), turn(BELL_SWING / 4, BELL_SWAY), turn(BELL_SWING * 3 / 4, -BELL_SWAY), turn(BELL_SWING, 0)]
    hum = [turn(0, 0), turn(BELL_HUM / 4, 0.08), turn(BELL_HUM * 3 / 4, -0.08), turn(BELL_HUM, 0)]
    return [
        {"name": "Bell Swing", "class": "AnimationClip",
         "fields": {"m_AnimationType": 1, "m_WrapMode": 1, "m_SampleRate": FRAMES,
                    "m_RotationCurves": [{"path": "", "curve": {"m_Curve": swing}}],
                    "m_FloatCurves": colour("Bell Body", [(0, BELL_DIM), (BELL_SWING / 4, BELL_LIT),
                                                          (BELL_SWING, BELL_LIT)]),
                    "m_Events": [{"time": r(BELL_SWING / 4), "functionName": "OnBellStruck"}]}},
        {"name": "Bell Settle", "class": "AnimationClip",
         "fields": {"m_AnimationType": 1, "m_WrapMode": 8, "m_SampleRate": FRAMES,
                    "m_RotationCurves": [{"path": "", "curve": {"m_Curve": [turn(0, 0), turn(BELL_SETTLE, 0)]}}],
                    "m_FloatCurves": colour("Bell Body", [(0, BELL_LIT), (BELL_SETTLE, BELL_DIM)])}},
        {"name": "Bell Hum", "class": "AnimationClip",
         "fields": {"m_AnimationType": 1, "m_WrapMode": 2, "m_SampleRate": FRAMES,
                    "m_RotationCurves": [{"path": "", "curve": {"m_Curve": hum}}],
                    "m_Events": [{"time": r(BELL_HUM * 0.98), "functionName": "OnBellHum"}]}},
    ]


def bell_assets():
    return bell_clips() + [
        {"name": "Bell Material", "class": "Material",
         "fields": {"m_Shader": {"file": "sharedassets5.assets", "object": "Diffuse"},
                    "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": list(BELL_DIM) + [1]}]}}},
        {"name": "SampleBellRinger Script", "class": "ScriptAsset",
         "fields": {"m_ClassName": "SampleBellRinger", "m_Namespace": "Sample", "m_AssemblyName": "Game.dll"}}]


def bell_objects():
    return [
        {"name": "Bell", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": list(BELL_PLACE)}},
             {"class": "Animation", "fields": {
                 "m_Animation": {"file": ASSETS, "object": "Bell Swing"},
                 "m_Animations": [{"file": ASSETS, "object": n} for n in ("Bell Swing", "Bell Settle", "Bell Hum")],
                 "m_WrapMode": 0, "m_PlayAutomatically": False, "m_AnimatePhysics": True}},
             {"class": "ScriptBehaviour", "name": "Bell/SampleBellRinger", "fields": {
                 "m_Script": {"file": ASSETS, "object": "SampleBellRinger Script"},
                 "animation": "Bell/Animation", "settleFrames": BELL_SETTLE_FRAMES, "humFrames": BELL_HUM_FRAMES}}]},
        shape("Bell Body", "Bell", (0, -0.14, 0), 0.14, "Cube.fbx", "Bell Material"),
    ]


# "Signal", an Animator whose clip "Signal Flip" shows a sign's pictures in
# turn: a curve of object references on its sprite renderer's sprite (the
# clip's values index its list of sprites, the 2D physics sample's block,
# ball, star and walker), SIGNAL_HOLD seconds each, round and round.
SIGNAL_PLACE = (1.45, 2.15, 0)
SIGNAL_SIZE = 0.3
SIGNAL_SPRITES = ["Block", "Ball", "Star", "Walker"]
SIGNAL_HOLD = 0.5
SPRITES = "sharedassets22.assets"


def signal_assets():
    n = len(SIGNAL_SPRITES)
    # One frame a picture; the last frame holds the last picture to the
    # loop's end (a value is the index of its picture, rounded down).
    rows = [[i] for i in range(n)] + [[n - 0.001]]
    flip = generic_clip("Signal Flip", [{"path": crc("Signal Face"), "attribute": crc("m_Sprite"),
                                          "classID": 212, "customType": 23, "isPPtrCurve": 1}],
                        n + 1, 1 / SIGNAL_HOLD, rows)
    flip["fields"]["m_ClipBindingConstant"]["pptrCurveMapping"] = [
        {"file": SPRITES, "object": name} for name in SIGNAL_SPRITES]
    show = machine_state("Base Layer", "Show", [], [0], [leaf(0, 1)])
    constant = {"m_LayerArray": [layer(0)], "m_StateMachineArray": [machine([show])],
                "m_Values": {"data": {"m_ValueArray": []}}, "m_DefaultValues": {"data": {}}}
    return [flip, {"name": "Signal Controller", "class": "AnimatorController",
                   "fields": {"m_ControllerSize": 8192, "m_Controller": constant,
                              "m_AnimationClips": [{"file": ASSETS, "object": "Signal Flip"}]}}]


def signal_objects():
    return [
        {"name": "Signal", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": list(SIGNAL_PLACE)}},
             {"class": "Animator", "fields": {"m_Controller": {"file": ASSETS, "object": "Signal Controller"},
                                              "m_ApplyRootMotion": False}}]},
        {"name": "Signal Face", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_LocalScale": [SIGNAL_SIZE] * 3, "m_Father": "Signal/Transform"}},
             {"class": "SpriteRenderer", "fields": {
                 "m_Sprite": {"file": SPRITES, "object": SIGNAL_SPRITES[0]},
                 "m_Materials": [{"file": "velmo default resources", "object": "Sprites-Default.mat"}]}}]},
    ]


# "Banner", a strip below the floor, a legacy Animation scrolling its cube's
# picture (the row of small sprites of the 2D physics sample's atlas, half
# its width shown) to the right and back: its clip "Banner Scroll" (a loop)
# writes the first material's texture offset, by the material's index, and
# its scale.
BANNER_PLACE = (-1.1, -0.17, 0)
BANNER_SIZE = (0.6, 0.15, 0.05)
BANNER_SCROLL = 2.0


def banner_assets():
    offset = [float_key(0, 0), float_key(BANNER_SCROLL / 2, 0.5), float_key(BANNER_SCROLL, 0)]
    across = [float_key(0, 0.5), float_key(BANNER_SCROLL, 0.5)]
    return [
        {"name": "Banner Scroll", "class": "AnimationClip",
         "fields": {"m_AnimationType": 1, "m_WrapMode": 2, "m_SampleRate": FRAMES,
                    "m_FloatCurves": [
                        {"path": "", "attribute": "[0]._MainTex.o.x", "classID": 21, "curve": {"m_Curve": offset}},
                        {"path": "", "attribute": "_MainTex.s.x", "classID": 21, "curve": {"m_Curve": across}}]}},
        {"name": "Banner Material", "class": "Material",
         "fields": {"m_Shader": {"file": "sharedassets5.assets", "object": "Diffuse"},
                    "m_SavedProperties": {
                        "m_Colors": [{"first": "_Color", "second": [1, 1, 1, 1]}],
                        "m_TexEnvs": [{"first": "_MainTex", "second": {
                            "m_Texture": {"file": SPRITES, "object": "Physics2D Atlas"},
                            "m_Scale": [0.5, 0.25], "m_Offset": [0, 0.75]}}]}}}]


def banner_objects():
    return [
        {"name": "Banner", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": list(BANNER_PLACE),
                                               "m_LocalScale": list(BANNER_SIZE)}},
             {"class": "MeshFilter", "fields": {"m_Mesh": {"file": "velmo default resources", "object": "Cube.fbx"}}},
             {"class": "MeshRenderer", "fields": {"m_Materials": [{"file": ASSETS, "object": "Banner Material"}]}},
             {"class": "Animation", "fields": {
                 "m_Animation": {"file": ASSETS, "object": "Banner Scroll"},
                 "m_Animations": [{"file": ASSETS, "object": "Banner Scroll"}],
                 "m_WrapMode": 0, "m_PlayAutomatically": True}}]},
    ]


def main():
    assets, scales = [], {}
    for owner, bones in MODELS.items():
        record, human_scale = avatar(owner, bones)
        assets.append(record)
        scales[owner] = human_scale
        assets.append({"name": owner + " Material", "class": "Material",
                       "fields": {"m_Shader": {"file": "sharedassets5.assets", "object": "Diffuse"},
                                  "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": COLORS[owner]}]}}})
    # The walk is authored on the short model: its feet give the goals.
    assets.append(walk_clip(MODELS["Short"], scales["Short"]))
    assets.append(walk_clip(MODELS["Short"], scales["Short"], "Stroll", STROLL))
    assets.append(controller())
    assets += [rod_avatar(), sway_clip(), controller("Sway", False), stride_clip(), stride_clip("Stride Back", 1),
               stride_controller(),
               rod_mesh(),
               {"name": "Rod Material", "class": "Material",
                "fields": {"m_Shader": {"file": "sharedassets5.assets", "object": "Diffuse"},
                           "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": [0.35, 0.8, 0.3, 1]}]}}},
               {"name": "Ball Material", "class": "Material",
                "fields": {"m_Shader": {"file": "sharedassets5.assets", "object": "Diffuse"},
                           "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": [0.95, 0.8, 0.2, 1]}]}}},
               {"name": "SampleHandReach Script", "class": "ScriptAsset",
                "fields": {"m_ClassName": "SampleHandReach", "m_Namespace": "Sample", "m_AssemblyName": "Game.dll"}}]
    assets += beacon_and_lamp_assets()
    assets += [wave_clip(), wave_controller()]
    assets += kite_assets()
    assets += free_kite_assets()
    assets += [pace_curve_clip(), pace_controller()]
    assets += echo_assets(scales["Short"])
    assets += bell_assets()
    assets += signal_assets()
    assets += banner_assets()
    level = [
        # No ambient light: the models are lit by the sun alone.
        {"name": "RenderSettings", "class": "RenderSettings", "fields": {"m_AmbientLight": [0, 0, 0, 1]}},
        {"name": "Main Camera", "class": "GameObject", "fields": {"m_IsActive": True, "m_Tag": 5},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": [0, 1.05, -10]}},
             {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.22, 0.3, 1],
                                            "orthographic": True, "orthographic size": 1.3,
                                            "near clip plane": 0.3, "far clip plane": 100}}]},
        {"name": "Sun", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_LocalRotation": [0.3, -0.25, 0.08, 0.917]}},
             {"class": "Light", "fields": {"m_Type": 1, "m_Color": [1, 0.97, 0.9, 1], "m_Intensity": 0.9}}]},
        {"name": "Floor", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": [0, -0.05, 0], "m_LocalScale": [6, 0.1, 2]}},
             {"class": "MeshFilter", "fields": {"m_Mesh": {"file": "velmo default resources", "object": "Cube.fbx"}}},
             {"class": "MeshRenderer", "fields": {"m_Materials": [{"file": "sharedassets5.assets",
                                                                   "object": "Ground Material"}]}}]},
    ]
    for owner, bones in MODELS.items():
        level += model_objects(owner, bones)
    level += rod_objects()
    level += reach_objects()
    level += beacon_and_lamp_objects()
    level += kite_objects()
    level += free_kite_objects()
    level += echo_objects()
    level += torch_objects()
    level += drift_rod_objects()
    level += bell_objects()
    level += signal_objects()
    level += banner_objects()
    write(os.path.join(ROOT, "Content", "Data", ASSETS + ".json"), {"file": ASSETS, "objects": assets})
    write(os.path.join(ROOT, "Content", "Data", LEVEL + ".json"), {"file": LEVEL, "objects": level})


def write(path, data):
    with open(path, "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
