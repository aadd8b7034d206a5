#!/usr/bin/env python3
"""Writes the stage scene's content sources from the shipped art table:

  Content/Art/stage.sheet.json           placeholder art, one 64 x 64 cell a sprite
                                         (tools/StageContent/stage_art.py)
  Content/Data/sharedassets2.assets.json the stage's assets: atlas, materials, the
                                         sprite collection, the episode's animation
                                         libraries, sounds, every builder's prefab and
                                         the vignette's shaders
  Content/Data/level1.level.json         the scene "Stage"

Run it again after the art table gains rows: python3 tools/StageContent/make_stage_content.py
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stage_art  # noqa: E402
import stage_presentation  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CELL = 64
SHEET_WIDTH = 4096
ASSETS = "sharedassets2.assets"
SIGHT_COLOUR = [1, 0.35, 0.2, 1]
GLOBAL_SIGHT_COLOUR = [1, 0.9, 0.2, 1]
WEAPON_REACH_COLOUR = [0.3, 0.6, 1, 1]
WARNING_CELL = 0
# The citizens' materials the costume service dresses, by the sprite that
# draws with each (the dog and its owner have none on the shipped stages).
CITIZEN_MATERIALS = [("Citizen Kid", "boy"), ("Citizen Kid Mom", "girl"), ("Citizen Fat", "man")]
# Each zombie kind's sight, as tile offsets for a zombie facing down, in
# the order that decides their depth.
SIGHT_SHAPES = {
    "Guard": [(0, -1), (0, -2), (0, -3)],
    "Watcher": [(-1, -1), (0, -1), (1, -1), (0, -2)],
    "Runner": [(0, -1), (0, -2), (0, -3), (0, -4)],
    "Boss": [(-1, -1), (0, -1), (1, -1), (-1, -2), (0, -2), (1, -2)],
}

# The catches that end a stage, by zombie kind: the figure each one shows.
DEATH_KINDS = {"Watcher": "watcher", "Runner": "runner", "Tanker": "boss"}

# Placeholder looks by the art row's kind: a base shape and colour.
KIND_LOOK = {
    "player": ("disc", "#3c78dc"), "zombie": ("disc", "#5aa046"), "obstacle": ("rect", "#8c6e50"),
    "tile": ("rect", "#7a8a6a"), "fence": ("rect", "#a0783c"), "trap": ("star", "#c83c3c"),
    "door": ("rect", "#6450a0"), "key": ("star", "#f0c832"), "special": ("ring", "#3cb4b4"),
    "item": ("disc", "#dc8c28"), "citizen": ("disc", "#e6aadc"), "checkpoint": ("star", "#f0f0f0"),
    "collection": ("star", "#f07828"), "": ("ring", "#b4b4b4"),
}
# A few sprites drawn apart from their kind's look.
SPRITE_LOOK = {
    "black": ("rect", "#141414"), "grass": ("rect", "#4b7a37"), "road": ("rect", "#8c8c82"),
    "guard": ("disc", "#5aa046"), "watcher": ("disc", "#8cc83c"), "runner": ("disc", "#b4dc28"),
    "boss": ("disc", "#327828"), "trigger": ("ring", "#5aa046"), "swamp": ("disc", "#466e32"),
    "bush": ("disc", "#2d8c2d"), "hole": ("ring", "#282828"),
}


def shapes(look):
    """A kind's plain look in a 32-pixel cell, drawn at twice its size."""
    def doubled(shape):
        out = dict(shape)
        for key in ("centre", "rect", "from", "to"):
            if key in out:
                out[key] = [2 * v for v in out[key]]
        for key in ("radius", "inner", "width"):
            if key in out:
                out[key] = 2 * out[key]
        return out
    return [doubled(x) for x in shapes32(look)]


def shapes32(look):
    shape, color = look
    if shape == "disc":
        return [{"shape": "disc", "centre": [16, 16], "radius": 13, "color": color},
                {"shape": "rect", "rect": [10, 10, 4, 4], "color": "#141414"},
                {"shape": "rect", "rect": [18, 10, 4, 4], "color": "#141414"}]
    if shape == "rect":
        return [{"shape": "rect", "rect": [1, 1, 30, 30], "color": color}]
    if shape == "star":
        return [{"shape": "star", "centre": [16, 16], "points": 5, "radius": 14, "inner": 6, "color": color}]
    return [{"shape": "ring", "centre": [16, 16], "radius": 14, "inner": 8, "color": color}]


def read_art():
    rows = []
    with open(os.path.join(ROOT, "Content/DataStorage/ArtData.txt"), encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        for line in f:
            cells = line.rstrip("\n").split("\t")
            if len(cells) < len(header):
                continue
            rows.append(dict(zip(header, cells)))
    return rows


def sight_pool_sizes():
    """The global sight pool holds every line one turn can show on the
    widest shipped stage (each zombie's line reaches at most across the
    stage); the tracking marks, one a zombie of the busiest stage."""
    lines, marks = 0, 0
    folder = os.path.join(ROOT, "Content/DataStorage")
    for file_name in sorted(os.listdir(folder)):
        if not re.match(r"StageData_\d+\.txt$", file_name):
            continue
        with open(os.path.join(folder, file_name), encoding="utf-8") as f:
            text = f.read()
        w, h = map(int, re.search(r"<stageSize>(\d+),(\d+)</stageSize>", text).groups())
        kinds = re.findall(r"<zombie>.*?<type>([^<]*)</type>", text)
        count = len([k for k in kinds if k != "hidden_trigger"])
        lines = max(lines, count * (max(w, h) - 1))
        marks = max(marks, count)
    return lines, marks


def ref(name):
    return {"file": ASSETS, "object": name}


def go(name, components, active=True, tag=None, layer=None):
    fields = {"m_IsActive": active}
    if tag is not None:
        fields["m_Tag"] = tag
    if layer is not None:
        fields["m_Layer"] = layer
    return {"name": name, "class": "GameObject", "fields": fields, "components": components}


def transform(position=(0, 0, 0), father=None, children=None, scale=None):
    fields = {"m_LocalPosition": list(position)}
    if father:
        fields["m_Father"] = father
    if children:
        fields["m_Children"] = children
    if scale:
        fields["m_LocalScale"] = list(scale)
    return {"class": "Transform", "fields": fields}


def script(owner, script_name, fields=None, name=None):
    f = {"m_Script": ref(script_name + " Script")}
    f.update(fields or {})
    return {"class": "ScriptBehaviour", "name": name or owner + "/" + script_name, "fields": f}


PARTICLE_LAYER = 2  # the sorting layer "Particle", over the stage's levels
# The physics layer of the camera's limit areas and their move-limit targets:
# it meets only itself (the layer matrix in mainData), so the areas, which
# cover most of a large stage, hear their targets and nothing else.
LIMIT_LAYER = 8


def packed(colour):
    """A colour "#rrggbb" as the particle modules store it."""
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return r | g << 8 | b << 16 | 255 << 24


def particle_renderer(owner):
    return {"class": "ParticleSystemRenderer", "name": owner + "/ParticleSystemRenderer",
            "fields": {"m_Materials": [{"file": "velmo default resources", "object": "Default-Particle.mat"}],
                       "m_SortingLayerID": PARTICLE_LAYER}}


def burst(owner, colour, count, speed, life, size, gravity=0.0, play=False, radius=0.2):
    """A one-shot burst of count particles from a small sphere, drawn over
    the stage: the components of an effect the game plays by name."""
    return [{"class": "ParticleSystem", "name": owner + "/ParticleSystem",
             "fields": {"lengthInSec": 1, "looping": False, "playOnAwake": play, "randomSeed": 5,
                        "InitialModule": {"startLifetime": {"scalar": life}, "startSpeed": {"scalar": speed},
                                          "startSize": {"scalar": size},
                                          "startColor": {"maxColor": {"rgba": packed(colour)}},
                                          "gravityModifier": gravity, "maxNumParticles": 2 * count},
                        "ShapeModule": {"type": 0, "radius": radius},
                        "EmissionModule": {"rate": {"scalar": 0}, "m_BurstCount": 1, "cnt0": count, "time0": 0}}},
            particle_renderer(owner)]


def sprite_id_of(names, name):
    return names.index(name)


def stuck_hint_animation():
    """The stuck hint's Animator controller: "Idle" and "Stuck" on the bool
    "IsShowStuck"; the "Stuck" clip swells the hint for a second and ends with
    the event "ShowStuckEnd"."""
    return bool_state_animation("Stuck", "IsShowStuck", "Stuck", [1, 1.2, 1], "ShowStuckEnd")


def goal_animation():
    """The goal marker's Animator controller: "Idle" and "Goal" on the bool
    "IsGoal"; the "Goal" clip swells the marker once."""
    return bool_state_animation("Goal", "IsGoal", "Goal", [1, 1.3, 1])


def bool_state_animation(prefix, parameter, shown_state, shown_scales, event=None):
    """An Animator controller of two states on one bool: "Idle" (a still
    loop) while it is off, shown_state (a scale of the object, once) while it
    is on. Its clips and controller are named after prefix."""
    def clip(name, scales, event=None):
        samples = [v for scale in scales for v in (scale, scale, 1)]
        fields = {"m_AnimationType": 2, "m_SampleRate": 2, "m_MuscleClipSize": 2048,
                  "m_MuscleClip": {"m_Clip": {"data": {"m_DenseClip": {
                      "m_FrameCount": len(scales), "m_CurveCount": 3, "m_SampleRate": 2,
                      "m_SampleArray": samples}}}, "m_StopTime": (len(scales) - 1) / 2, "m_LoopTime": event is None},
                  "m_ClipBindingConstant": {"genericBindings": [{"path": 0, "attribute": 3, "classID": 4}]}}
        if event:
            fields["m_Events"] = [{"time": (len(scales) - 1) / 2, "functionName": event}]
        return {"name": name, "class": "AnimationClip", "fields": fields}

    # The controller is the screens' two-state one (tools/ScreensContent).
    sys.path.insert(0, os.path.join(ROOT, "tools", "ScreensContent"))
    from screens.scene import bool_controller
    controller = bool_controller(prefix + " Controller", parameter, ("Idle", shown_state),
                                 [ref(prefix + " Idle"), ref(prefix + " Show")])
    return [clip(prefix + " Idle", [1, 1]), clip(prefix + " Show", shown_scales, event), controller]


def main():
    art = read_art()
    # Sprites: one cell per sprite of the art table, then the scene's own.
    sprite_kind = {}
    episode_names = []  # the episodes' own cells, on an atlas of their own
    for row in art:
        sprite = row["art_sprite_id"]
        if sprite in stage_art.EPISODE_ART:
            if sprite not in episode_names:
                episode_names.append(sprite)
        elif sprite and not sprite.isdigit() and sprite not in sprite_kind:
            sprite_kind[sprite] = row["art_data_type"]
    extra = {"player": ("disc", "#3c78dc"), "goal": ("star", "#fadc3c"), "tipboard": ("rect", "#c8a064"), "crow": ("disc", "#282832"),
             "mark": ("ring", "#e63232"), "null": ("rect", "#00000000"), "button": ("rect", "#c83c3c"),
             "warning": ("star", "#ff3c1e"),
             "cover": ("rect", "#000000"), "piece": ("star", "#f07828"),
             "gate_open": ("rect", "#6e6e78"), "gate_to_open": ("rect", "#282830"), "gate_to_close": ("rect", "#282830"),
             "lock_after": ("rect", "#141414"), "flag_open": ("star", "#f0c832"), "spinner": ("ring", "#f0f0f0"), "stuck": ("ring", "#e6a032"),
             "step": ("ring", "#f0f0f0")}
    # The weapon icon's pictures, one for each costume and the axe of episode 4.
    for weapon in ["ingame_common_weapon_knife", "ingame_common_weapon_axe"] + [
            "ingame_common_weapon_knife%d" % k for k in range(1, len(stage_art.COSTUME_BODIES))]:
        extra[weapon] = ("rect", "#b4b4b4")
    extra.update({c: ("rect", "#808080") for c in stage_presentation.CELLS})
    names = list(sprite_kind) + [n for n in extra if n not in sprite_kind]
    sheet = {"size": [SHEET_WIDTH, CELL], "sprites": []}
    for i, name in enumerate(names):
        look = extra.get(name) or SPRITE_LOOK.get(name) or KIND_LOOK.get(sprite_kind.get(name, ""), KIND_LOOK[""])
        drawn = stage_art.art(name) or shapes(look)
        sheet["sprites"].append({"name": name, "rect": [i * CELL, 0, CELL, CELL], "shapes": drawn})
    assert len(names) * CELL <= SHEET_WIDTH
    with open(os.path.join(ROOT, "Content/Art/stage.sheet.json"), "w") as f:
        json.dump(sheet, f, indent=1)
        f.write("\n")
    # The episodes' obstacles, props and fences: a second atlas, so the
    # town's keeps its cells where they are.
    episode_sheet = {"size": [SHEET_WIDTH, CELL], "sprites": [
        {"name": name, "rect": [i * CELL, 0, CELL, CELL], "shapes": stage_art.art(name)}
        for i, name in enumerate(episode_names)]}
    assert len(episode_names) * CELL <= SHEET_WIDTH
    with open(os.path.join(ROOT, "Content/Art/stage_episodes.sheet.json"), "w") as f:
        json.dump(episode_sheet, f, indent=1)
        f.write("\n")
    sprite_id = {n: i for i, n in enumerate(names + episode_names)}
    global WARNING_CELL
    WARNING_CELL = sprite_id["warning"]

    objects = []
    # Nothing reads the stage's pictures: they keep no memory copy after upload.
    objects.append({"name": "Stage Atlas", "class": "Texture2D", "png": "Art/stage.png",
                    "fields": {"m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 1}, "m_IsReadable": False}})
    objects.append({"name": "Stage Sprites Shader", "class": "Shader", "vexil": "Shaders/sk2d-BlendVertexColor.shader"})
    objects.append({"name": "Stage Sprites", "class": "Material",
                    "fields": {"m_Shader": "Stage Sprites Shader",
                               "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": "Stage Atlas", "m_Scale": [1, 1]}}]}}})
    objects.append({"name": "Stage Episode Atlas", "class": "Texture2D", "png": "Art/stage_episodes.png",
                    "fields": {"m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 1}, "m_IsReadable": False}})
    objects.append({"name": "Stage Episode Sprites", "class": "Material",
                    "fields": {"m_Shader": "Stage Sprites Shader",
                               "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": "Stage Episode Atlas", "m_Scale": [1, 1]}}]}}})
    # The worn costume: the player's sprite draws with a material of its
    # own, whose texture the costume service swaps for the costume's
    # picture (one 64 x 64 picture a costume). The citizens' sprites have
    # materials of their own too; they look the same in every costume, so
    # each of their textures is the atlas.
    for k, body in enumerate(stage_art.COSTUME_BODIES):
        with open(os.path.join(ROOT, "Content/Art/player_costume%d.sheet.json" % k), "w") as f:
            json.dump({"size": [CELL, CELL], "sprites": [{"name": "player", "rect": [0, 0, CELL, CELL],
                                                          "shapes": stage_art.player(body)}]}, f, indent=1)
            f.write("\n")
        objects.append({"name": "Player Costume %d" % k, "class": "Texture2D", "png": "Art/player_costume%d.png" % k,
                        "fields": {"m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 1}, "m_IsReadable": False}})
    costume_materials = {"player": "Player Costume"}
    costume_materials.update({sprite: material for material, sprite in CITIZEN_MATERIALS})
    for name in ["Player Costume"] + [m for m, _ in CITIZEN_MATERIALS] + ["Citizen Dog", "Citizen Dog Mom"]:
        texture = "Player Costume 0" if name == "Player Costume" else "Stage Atlas"
        objects.append({"name": name, "class": "Material",
                        "fields": {"m_Shader": "Stage Sprites Shader",
                                   "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": texture, "m_Scale": [1, 1]}}]}}})
    sprite_materials = ["Stage Sprites"] + sorted(set(costume_materials.values())) + ["Stage Episode Sprites"]
    # The ground of each episode, its texture repeated once per tile: the
    # town's plain, the others' their own floor (stage_art.FLOORS).
    for e in range(1, 5):
        objects.append({"name": "Ground %d" % e, "class": "Texture2D", "png": "Art/stage_ground%d.png" % e,
                        "fields": {"m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 0}, "m_IsReadable": False}})
        # The sprite shader honours the texture's scale, so the ground
        # repeats once a tile.
        objects.append({"name": "Background %d" % e, "class": "Material",
                        "fields": {"m_Shader": {"file": "velmo default resources", "object": "Sprites-Default.shader"},
                                   "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": "Ground %d" % e, "m_Scale": [1, 1]}}]}}})
        floor = stage_art.FLOORS[e]() if e in stage_art.FLOORS else [
            {"shape": "rect", "rect": [0, 0, 64, 64], "color": "#5a6e46"},
            {"shape": "line", "from": [0, 0], "to": [63, 0], "width": 2, "color": "#28281e"},
            {"shape": "line", "from": [0, 0], "to": [0, 63], "width": 2, "color": "#28281e"}]
        with open(os.path.join(ROOT, "Content/Art/stage_ground%d.sheet.json" % e), "w") as f:
            json.dump({"size": [64, 64], "sprites": [{"name": "ground", "rect": [0, 0, 64, 64], "shapes": floor}]},
                      f, indent=1)
            f.write("\n")
    # A quad with white vertex colours for the background.
    objects.append({"name": "Background Quad", "class": "Mesh", "mesh": {
        "vertices": [[-0.5, -0.5, 0], [0.5, -0.5, 0], [0.5, 0.5, 0], [-0.5, 0.5, 0]],
        "normals": [[0, 0, -1]] * 4, "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
        "colors": [[1, 1, 1, 1]] * 4, "triangles": [0, 2, 1, 0, 3, 2]}})
    # Sight tiles: a flat quad in the sight colour, faded through the
    # material's "_TintColor".
    objects.append({"name": "Stage Tint Shader", "class": "Shader", "vexil": "Shaders/Stage/Stage-Tint.shader"})
    for name, colour in [("Sight", SIGHT_COLOUR), ("Global Sight", GLOBAL_SIGHT_COLOUR),
                         ("Weapon Reach", WEAPON_REACH_COLOUR)]:
        objects.append({"name": name + " Quad", "class": "Mesh", "mesh": {
            "vertices": [[-0.5, -0.5, 0], [0.5, -0.5, 0], [0.5, 0.5, 0], [-0.5, 0.5, 0]],
            "normals": [[0, 0, -1]] * 4, "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
            "colors": [colour] * 4, "triangles": [0, 2, 1, 0, 3, 2]}})
    objects.append({"name": "Sight Tint", "class": "Material",
                    "fields": {"m_Shader": "Stage Tint Shader",
                               "m_SavedProperties": {"m_Colors": [{"first": "_TintColor", "second": [1, 1, 1, 0.5]}]}}})
    # The tracking mark's sprite and its "warning" clip: a short pulse of
    # the mark's scale.
    objects.append({"name": "Warning Sprite", "class": "Sprite",
                    "sprite": {"texture": "Stage Atlas", "rect": [WARNING_CELL * CELL, 0, CELL, CELL], "pixelsToUnits": CELL}})
    objects.append({"name": "warning", "class": "AnimationClip",
                    "fields": {"m_AnimationType": 1, "m_WrapMode": 1, "m_SampleRate": 30,
                               "m_ScaleCurves": [{"path": "", "curve": {"m_Curve": [
                                   {"time": 0, "value": [1.3, 1.3, 1], "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]},
                                   {"time": 0.2, "value": [1, 1, 1], "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]}]}}]}})
    # Placeholder weather sounds: noise for rain, a low rumble for thunder.
    sound_parts = {
        "Rain": [{"kind": "noise", "amplitude": 0.15, "start": 0, "length": 1.0, "seed": 11}],
        "Heavy Rain": [{"kind": "noise", "amplitude": 0.3, "start": 0, "length": 1.0, "seed": 12}],
        "Thunder": [{"kind": "tone", "frequency": 55, "amplitude": 0.5, "start": 0, "length": 0.8},
                    {"kind": "noise", "amplitude": 0.3, "start": 0, "length": 0.4, "seed": 13}],
        # The end of a stage: a rising call for a win, a falling one for a
        # loss, a thud for a zombie's strike.
        "Win": [{"kind": "tone", "frequency": 660, "amplitude": 0.3, "start": 0, "length": 0.2},
                {"kind": "tone", "frequency": 880, "amplitude": 0.3, "start": 0.2, "length": 0.4}],
        "Perfect Win": [{"kind": "tone", "frequency": 660, "amplitude": 0.3, "start": 0, "length": 0.2},
                        {"kind": "tone", "frequency": 990, "amplitude": 0.3, "start": 0.2, "length": 0.5}],
        "Player Die": [{"kind": "tone", "frequency": 330, "amplitude": 0.3, "start": 0, "length": 0.3},
                       {"kind": "tone", "frequency": 220, "amplitude": 0.3, "start": 0.3, "length": 0.4}],
        "Zombie Attack": [{"kind": "noise", "amplitude": 0.4, "start": 0, "length": 0.2, "seed": 14}]}
    for sound, parts in sound_parts.items():
        file_name = "Stage" + sound.replace(" ", "")
        objects.append({"name": sound, "class": "AudioClip", "audio": "Audio/%s.wav" % file_name})
        with open(os.path.join(ROOT, "Content/Audio/%s.sound.json" % file_name), "w") as f:
            json.dump({"format": "wav", "rate": 22050, "channels": 1, "seconds": 1.0, "parts": parts}, f)
            f.write("\n")

    # The heartbeat by level, 0 (the tracking zombie far) to 3 (next to
    # the player): a looped lub-dub, faster and louder the nearer it is.
    for level, (period, amplitude) in enumerate([(1.0, 0.25), (0.8, 0.35), (0.6, 0.45), (0.45, 0.55)]):
        file_name = "HeartBeat%d" % level
        objects.append({"name": "Heart Beat %d" % level, "class": "AudioClip", "audio": "Audio/%s.wav" % file_name})
        with open(os.path.join(ROOT, "Content/Audio/%s.sound.json" % file_name), "w") as f:
            json.dump({"format": "wav", "rate": 22050, "channels": 1, "seconds": period,
                       "parts": [{"kind": "tone", "frequency": 60, "amplitude": amplitude, "start": 0, "length": 0.08},
                                 {"kind": "tone", "frequency": 50, "amplitude": amplitude * 0.8, "start": 0.16,
                                  "length": 0.08}]}, f)
            f.write("\n")

    # The player's sounds by index: step, zombie near, tracking ended,
    # detected, key, weapon, weapon hit, and two bumps (7 and 8) the stuck
    # hint picks from.
    player_sounds = [("Player Step", 440, 0.08), ("Player Near", 220, 0.3), ("Player Relief", 660, 0.3),
                     ("Player Detected", 880, 0.25), ("Player Key", 990, 0.15), ("Player Weapon", 550, 0.15),
                     ("Player Hit", 110, 0.2), ("Player Bump", 150, 0.1), ("Player Bump 2", 130, 0.1)]
    # The citizens' thanks on a rescue, by citizen and costume (four).
    citizen_sounds = [("Citizen Thanks %d" % k, 520 + 60 * k, 0.3) for k in range(1, 5)]
    for sound, frequency, seconds in player_sounds + citizen_sounds:
        file_name = sound.replace(" ", "")
        objects.append({"name": sound, "class": "AudioClip", "audio": "Audio/%s.wav" % file_name})
        with open(os.path.join(ROOT, "Content/Audio/%s.sound.json" % file_name), "w") as f:
            json.dump({"format": "wav", "rate": 22050, "channels": 1, "seconds": seconds,
                       "parts": [{"kind": "tone", "frequency": frequency, "amplitude": 0.3, "start": 0,
                                  "length": seconds}]}, f)
            f.write("\n")
    # The character's legacy clips, moving its art: a bob while walking, a
    # lunge to strike, a crouch on guard, a shake when hit and a jump of joy.
    def clip_keys(points):
        return [{"time": t, "value": list(v), "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]} for t, v in points]
    player_clips = {
        "Idle1": (2, [(0, (0, 0, 0)), (1, (0, 0, 0))]),
        "Move": (2, [(0, (0, 0, 0)), (0.125, (0, 0.1, 0)), (0.25, (0, 0, 0))]),
        "Attack": (1, [(0, (0, 0, 0)), (0.3, (-0.2, 0, 0)), (0.6, (0, 0, 0))]),
        "Idle_Guard": (1, [(0, (0, 0, 0)), (0.2, (0, -0.1, 0)), (2.2, (0, -0.1, 0))]),
        "Hit": (1, [(0, (0, 0, 0)), (0.1, (0.1, 0, 0)), (0.2, (-0.1, 0, 0)), (0.3, (0, 0, 0))]),
        "Hurray": (2, [(0, (0, 0, 0)), (0.25, (0, 0.3, 0)), (0.5, (0, 0, 0))]),
        # The deaths by a trap: a jolt, and a knock away from the arrow.
        "Hit_Elec": (1, [(0, (0, 0, 0)), (0.05, (0.05, 0, 0)), (0.1, (-0.05, 0, 0)), (0.15, (0, 0, 0))]),
        "Hit_Arrow_Front": (1, [(0, (0, 0, 0)), (0.1, (0, -0.1, 0)), (0.3, (0, 0, 0))]),
        "Hit_Arrow_Back": (1, [(0, (0, 0, 0)), (0.1, (0, 0.1, 0)), (0.3, (0, 0, 0))]),
    }
    for clip, (wrap, points) in player_clips.items():
        objects.append({"name": clip, "class": "AnimationClip",
                        "fields": {"m_AnimationType": 1, "m_WrapMode": wrap, "m_SampleRate": 60,
                                   "m_PositionCurves": [{"path": "Player Art", "curve": {"m_Curve": clip_keys(points)}}]}})
    # Plain sprites of the atlas, for the loading cover and the stuck hints.
    for sprite_name, cell in [("Loading Cover", "cover"), ("Loading Mark", "spinner"), ("Stuck Hint", "stuck"),
                              ("Goal Sprite", "goal"), ("Key Prompt Sprite", "key")]:
        objects.append({"name": sprite_name, "class": "Sprite",
                        "sprite": {"texture": "Stage Atlas", "rect": [sprite_id_of(names, cell) * CELL, 0, CELL, CELL],
                                   "pixelsToUnits": CELL}})

    # Script assets of the classes the scene and its prefabs carry.
    for cls, ns, asm in [("StageManager", "", "Game.dll"), ("SkAnimationManager", "", "Game.dll"),
                         ("OrderManager", "", "Game.dll"), ("PlayerManager", "", "Game.dll"),
                         ("KeyManager", "", "Game.dll"), ("TriggerManager", "", "Game.dll"),
                         ("ZombieManager", "", "Game.dll"), ("TrapManager", "", "Game.dll"),
                         ("DoorManager", "", "Game.dll"), ("SpecialManager", "", "Game.dll"),
                         ("ItemManager", "", "Game.dll"), ("KeyCheck", "", "Game.dll"),
                         ("BulletState", "", "Game.dll"), ("BushCheck", "", "Game.dll"),
                         ("CrowManager", "", "Game.dll"), ("CollectionManager", "", "Game.dll"),
                         ("CostumeManager", "", "Game.dll"),
                         ("CheckPointArea", "", "Game.dll"), ("TipInput", "", "Game.dll"),
                         ("EndPositionManager", "", "Game.dll"), ("ConflictManager", "", "Game.dll"),
                         ("SightManager", "", "Game.dll"), ("SightMgr", "", "Game.dll"), ("SightState", "", "Game.dll"),
                         ("GlobalSightManager", "", "Game.dll"), ("GlobalSight", "", "Game.dll"),
                         ("TrackingManager", "", "Game.dll"), ("TrackingSight", "", "Game.dll"),
                         ("WeaponSightState", "", "Game.dll"), ("UIDebug", "", "Game.dll"),
                         ("CheckPointManager", "", "Game.dll"), ("LoadingManager", "", "Game.dll"),
                         ("StuckManager", "", "Game.dll"), ("StuckCheck", "", "Game.dll"),
                         ("TimeScaleManager", "", "Game.dll"), ("TipManager", "", "Game.dll"),
                         ("SaveDiscInput", "", "Game.dll"), ("SoundManager", "", "Game.dll"),
                         ("BubbleManager", "", "Game.dll"), ("ClearModal", "", "Game.dll"),
                         ("PopupUI", "", "Game.dll"), ("MissionManager", "", "Game.dll"),
                         ("AchieveManager", "", "Game.dll"), ("TouchManager", "", "Game.dll"),
                         ("CameraManager", "", "Game.dll"), ("MovableManager", "", "Game.dll"),
                         ("sk2dSpriteCollectionData", "", "Sk2D.dll"), ("sk2dSpriteAnimation", "", "Sk2D.dll"),
                         ("sk2dSpriteAnimator", "", "Sk2D.dll"), ("sk2dSprite", "", "Sk2D.dll"),
                         ("PlayerCtrl", "", "Game.dll"), ("CameraMoveLimitManager", "", "Game.dll"),
                         ("CameraMoveLimitCheck", "", "Game.dll"), ("ZNVelmoAnalytics", "ZN", "Game.dll")] + \
            [(c, "", "Game.dll") for c in stage_presentation.SCRIPTS]:
        objects.append({"name": cls + " Script", "class": "ScriptAsset",
                        "fields": {"m_ClassName": cls, "m_Namespace": ns, "m_AssemblyName": asm}})

    # The sprite collection: a unit quad a cell of the atlas.
    definitions = []
    inset = 0.5 / SHEET_WIDTH
    for i, name in enumerate(names + episode_names):
        material = costume_materials.get(name, "Stage Sprites")
        if i >= len(names):
            material, i = "Stage Episode Sprites", i - len(names)
        u0 = i * CELL / SHEET_WIDTH + inset
        u1 = (i + 1) * CELL / SHEET_WIDTH - inset
        if material == "Player Costume":
            # The costume's own picture fills its texture.
            u0, u1 = 0.5 / CELL, 1 - 0.5 / CELL
        definitions.append({"name": name, "material": ref(material), "materialId": sprite_materials.index(material),
                            "positions": [[-0.5, -0.5, 0], [-0.5, 0.5, 0], [0.5, 0.5, 0], [0.5, -0.5, 0]],
                            "uvs": [[u0, 0.02], [u0, 0.98], [u1, 0.98], [u1, 0.02]],
                            "texelSize": [CELL, CELL], "size": [1, 1]})
    objects.append(go("Stage Sprite Collection", [
        transform(),
        script("Stage Sprite Collection", "sk2dSpriteCollectionData",
               {"spriteCollectionName": "stage", "spriteDefinitions": definitions,
                "materials": [ref(m) for m in sprite_materials]}, name="Stage Sprite Collection/Data")]))
    collection = ref("Stage Sprite Collection/Data")

    # Each episode's libraries: every clip an art row of the episode can
    # name, one frame of the row's sprite, with the clips the stage plays
    # by name whatever the episode (the black tile's "null", the marks and
    # the door fences). A record's library follows its art row's episode,
    # so a stage of any episode finds its own. Objects, backgrounds and
    # decorations of an episode share the clips.
    def episode_clips(episode):
        clips = {"null": "null", "ExclaMark": "mark", "CanAttack": "bat"}
        for row in art:
            sprite, state = row["art_sprite_id"], row["art_state"]
            if row["art_episode"] != episode or not sprite or sprite.isdigit() or not state:
                continue
            clips.setdefault(sprite + "_" + state, sprite)
            # A door its key opened shows its own "after" look.
            after = sprite + "_after" if stage_art.art(sprite + "_after") is not None else sprite
            for d in ["left", "right", "up", "down", "none"]:
                clips.setdefault("%s_%s_%s" % (sprite, state, d), sprite)
                clips.setdefault("%s_after_%s_%s" % (sprite, state, d), after)
                if row["art_data_type"] in ("item",):
                    for c in range(1, len(stage_art.COSTUME_BODIES)):
                        clips.setdefault("%s_%s_%s_0%d" % (sprite, state, d, c), sprite)
        # A collection piece's row names its sprite by number (its picture
        # in the collection screen); on the stage it shows the piece's star.
        for row in art:
            if row["art_episode"] == episode and row["art_data_type"] == "collection":
                clips.setdefault("%s_%s_%s" % (row["art_sprite_id"], row["art_state"], row["art_direction"]), "piece")
        # A door fence plays its cycle's clips by these names, whatever its
        # art: shut, about to open, open, about to shut.
        for moment, look in [("close", "gate"), ("to_open", "gate_to_open"), ("open", "gate_open"),
                             ("to_close", "gate_to_close")]:
            for edge in ["right", "up"]:
                clips.setdefault("door_fence_%s_%s" % (moment, edge), look)
        # A checkpoint the player has saved at.
        clips.setdefault("checkpoint_open_none", "flag_open")
        stage_presentation.launcher_clips(clips)
        return stage_presentation.animated([{"name": n, "fps": 10, "loopStart": 0, "wrapMode": 0,
                                             "frames": [{"spriteCollection": collection, "spriteId": sprite_id[s]}]}
                                            for n, s in sorted(clips.items())], sprite_id, collection)

    libraries = []
    for e in range(1, 5):
        clip_list = episode_clips("ep%d" % e)
        for part in ["object", "bg", "deco"]:
            lib = "animation_ep%d_%s" % (e, part)
            objects.append(go(lib, [transform(), script(lib, "sk2dSpriteAnimation", {"clips": clip_list},
                                                       name=lib + "/Library")]))
            libraries.append(ref(lib + "/Library"))
    default_library = ref("animation_ep1_object/Library")

    # Prefabs: a root with its actor's script and an "Art" child drawn by an
    # animator, with the colliders the stage registers.
    prefabs = {}

    def art_child(root, name, sprite, colliders=(), position=(0, 0, 0), tag=None, animated=True):
        comps = [transform(position, father=root + "/Transform")]
        comps.append(script(name, "sk2dSprite", {"collection": collection, "_spriteId": sprite_id[sprite],
                                                 "_color": [1, 1, 1, 1], "_scale": [1, 1, 1]}, name=name + "/Sprite"))
        if animated:
            comps.append(script(name, "sk2dSpriteAnimator", {"library": default_library, "defaultClipId": 0},
                                name=name + "/Animator"))
        for k, (offset, size) in enumerate(colliders):
            comps.append({"class": "BoxCollider2D", "name": "%s/Box%d" % (name, k),
                          "fields": {"m_IsTrigger": True, "m_Size": list(size), "m_Center": list(offset)}})
        return go(name, comps, tag=tag)

    def prefab(name, sprite, scripts=(), colliders=((0, 0), (0.9, 0.9)), children=None):
        kids = children if children is not None else [(name + " Art", sprite, [colliders] if colliders else [], (0, 0, 0), None)]
        objs = []
        child_names = []
        for kid in kids:
            kname, ksprite, kcolliders, kpos, ktag = kid
            objs.append(art_child(name, kname, ksprite, kcolliders, kpos, ktag))
            child_names.append(kname + "/Transform")
        root = go(name, [transform(children=child_names)] + [script(name, s, f) for s, f in scripts])
        objects.append(root)
        objects.extend(objs)
        prefabs[name] = ref(name)
        return ref(name)

    # Footprints w x h: the anchor tile is the root's place and the others
    # lie right of and above it. The colliders, one a cell, sit on a child
    # of their own at the anchor; the art is a child at the footprint's
    # centre with its sprite stretched over every cell, so mirroring the
    # art ("left") turns the picture in place and leaves the cells alone.
    footprints = ["1,1", "1,2", "1,3", "2,1", "2,2", "2,3", "3,1", "3,2", "3,3"]
    obstacles = []
    for fp in footprints:
        w, h = map(int, fp.split(","))
        cells = [((x, y), (0.9, 0.9)) for y in range(h) for x in range(w)]
        name = "Obstacle %dx%d" % (w, h)
        objects.append(go(name, [transform(children=[name + " Art/Transform", name + " Cells/Transform"])]))
        art = art_child(name, name + " Art", "rock", position=((w - 1) / 2, (h - 1) / 2, 0))
        next(c for c in art["components"] if c.get("name") == name + " Art/Sprite")["fields"]["_scale"] = [w, h, 1]
        objects.append(art)
        boxes = [transform(father=name + "/Transform")]
        for k, (offset, size) in enumerate(cells):
            boxes.append({"class": "BoxCollider2D", "name": "%s Cells/Box%d" % (name, k),
                          "fields": {"m_IsTrigger": True, "m_Size": list(size), "m_Center": list(offset)}})
        objects.append(go(name + " Cells", boxes, tag=20002))  # "Object": blocks the player's side areas
        obstacles.append(ref(name))
    edges = [["L"], ["R"], ["U"], ["D"], ["L", "R"], ["L", "U"], ["L", "D"], ["R", "U"], ["R", "D"], ["U", "D"],
             ["L", "R", "U"], ["L", "R", "D"], ["L", "U", "D"], ["R", "U", "D"], ["L", "R", "U", "D"]]
    edge_tag = {"L": 20003, "R": 20004, "U": 20005, "D": 20006}
    # A segment stands exactly on its tile edge, half a tile from the tile's
    # centre, where the zombies' front checks and the sight shadows look for
    # it; its art is a bar a tenth of a tile thick across the edge.
    edge_at = {"L": ((-0.5, 0, -0.1), (0.1, 1)), "R": ((0.5, 0, -0.1), (0.1, 1)),
               "U": ((0, 0.5, -0.1), (1, 0.1)), "D": ((0, -0.5, -0.1), (1, 0.1))}

    def edge_segment(segment, edge):
        # The bar's scale, and its collider on a child tagged "Fence"
        # (20011), the tag the player's side areas and arrows stop at; the
        # segment itself keeps its edge tag, which picks its clip.
        obj = root_of(segment)
        size = edge_at[edge][1]
        obj["components"][0]["fields"]["m_LocalScale"] = [size[0], size[1], 1]
        box = segment + " Box"
        obj["components"][0]["fields"]["m_Children"] = [box + "/Transform"]
        objects.append(go(box, [transform((0, 0, 0), father=segment + "/Transform"),
                                {"class": "BoxCollider2D", "name": box + "/Box",
                                 "fields": {"m_IsTrigger": True, "m_Size": [1, 1], "m_Center": [0, 0]}}],
                          tag=20011))

    def root_of(name):
        return next(o for o in objects if o.get("name") == name and o.get("class") == "GameObject")

    fences = []
    for es in edges:
        name = "Fence " + "".join(es)
        kids = [("%s %s" % (name, e), "wood", [], edge_at[e][0], edge_tag[e]) for e in es]
        fences.append(prefab(name, "wood", children=kids))
        for e in es:
            edge_segment("%s %s" % (name, e), e)
    def root_trigger(name, size=(0.9, 0.9)):
        # A trigger on the object that carries the script, so that the
        # script hears who enters it; the art child then keeps none.
        root = root_of(name)
        root["components"].append({"class": "BoxCollider2D", "name": name + "/Box",
                                   "fields": {"m_IsTrigger": True, "m_Size": list(size), "m_Center": [0, 0]}})
        art = next((o for o in objects if o.get("name") == name + " Art"), None)
        if art is not None:
            art["components"] = [c for c in art["components"] if c.get("class") != "BoxCollider2D"]

    # The arrow a launcher fires: a child with its sprite, a body without
    # gravity and a small trigger, pushed off by its BulletState.
    objects.append(go("Arrow", [transform((1000, 1000, 0), children=["Arrow Sprite/Transform"])]))
    objects.append(go("Arrow Sprite", [
        transform(father="Arrow/Transform"),
        script("Arrow Sprite", "sk2dSprite", {"collection": collection, "_spriteId": sprite_id["arrow"],
                                              "_color": [1, 1, 1, 1], "_scale": [1, 1, 1]}, name="Arrow Sprite/Sprite"),
        {"class": "Rigidbody2D", "fields": {"m_GravityScale": 0, "m_FixedAngle": True}},
        {"class": "BoxCollider2D", "fields": {"m_IsTrigger": True, "m_Size": [0.3, 0.3], "m_Center": [0, 0]}},
        script("Arrow Sprite", "BulletState")]))
    trap_sounds = {
        "Trap Elec Ready": [{"kind": "tone", "frequency": 880, "amplitude": 0.2, "start": 0, "length": 0.4}],
        "Trap Elec On": [{"kind": "noise", "amplitude": 0.3, "start": 0, "length": 0.5, "seed": 31}],
        "Range Ready": [{"kind": "tone", "frequency": 330, "amplitude": 0.3, "start": 0, "length": 0.2}],
        "Range Fire": [{"kind": "noise", "amplitude": 0.4, "start": 0, "length": 0.15, "seed": 32}],
        "Door Open": [{"kind": "tone", "frequency": 196, "amplitude": 0.3, "start": 0, "length": 0.3}],
        "Door Close": [{"kind": "tone", "frequency": 147, "amplitude": 0.3, "start": 0, "length": 0.3}]}
    for sound, parts in trap_sounds.items():
        file_name = sound.replace(" ", "")
        objects.append({"name": sound, "class": "AudioClip", "audio": "Audio/%s.wav" % file_name})
        with open(os.path.join(ROOT, "Content/Audio/%s.sound.json" % file_name), "w") as f:
            json.dump({"format": "wav", "rate": 22050, "channels": 1, "seconds": 0.5, "parts": parts}, f)
            f.write("\n")
    traps = []
    for kind, sprite in [("Trap", "spike"), ("Trap Button", "button"), ("Swamp", "swamp"), ("Range Trap", "arrow"),
                         ("Range Button", "arrow_button")]:
        fields = {}
        if kind == "Trap":
            fields = {"elecReadyClip": ref("Trap Elec Ready"), "elecOnClip": ref("Trap Elec On"),
                      "elecAudioSource": ref(kind + "/ElecSource")}
        elif kind == "Range Trap":
            fields = {"bullet": ref("Arrow"), "readySound": ref("Range Ready"), "fireSound": ref("Range Fire")}
        traps.append(prefab(kind, sprite, scripts=[("TrapManager", fields)]))
        root = root_of(kind)
        root["components"].append({"class": "AudioSource", "fields": {"m_PlayOnAwake": False}})
        if kind == "Trap":
            root["components"].append({"class": "AudioSource", "name": kind + "/ElecSource",
                                       "fields": {"m_PlayOnAwake": False, "Loop": True}})
        if kind in ("Trap Button", "Range Button"):
            root_trigger(kind)
    doors = []
    for kind, sprite, scripts in [("Door Fence Front", "gate", [("DoorManager", {})]),
                                  ("Door Key", "key", [("ItemManager", {})]),
                                  ("Door Spare", "gate", []),
                                  ("Door Fence Back", "gate", [("DoorManager", {})]),
                                  ("Door Fence Left", "gate", [("DoorManager", {})]),
                                  ("Door Fence Right", "gate", [("DoorManager", {})]),
                                  ("Lock 1", "lock", [("KeyCheck", {})]),
                                  ("Lock 2", "lock", [("KeyCheck", {})]),
                                  ("Lock 3", "lock", [("KeyCheck", {})])]:
        if kind.startswith("Door Fence"):
            # The gate shuts one edge of its tile, as a fence does.
            # The root stays on the tile (the opening door compares the
            # player's tile with it); the art and the collider stand on the
            # edge like a fence segment's.
            edge = {"Front": "D", "Back": "U", "Left": "L", "Right": "R"}[kind.split()[-1]]
            doors.append(prefab(kind, sprite, scripts=[("DoorManager", {"open": ref("Door Open"),
                                                                         "close": ref("Door Close")})],
                                children=[(kind + " Art", sprite, [], edge_at[edge][0], None)]))
            edge_segment(kind + " Art", edge)
            root_of(kind)["components"].append({"class": "AudioSource", "fields": {"m_PlayOnAwake": False}})
            continue
        doors.append(prefab(kind, sprite, scripts=scripts))
        if kind.startswith("Lock"):
            # The spot's trigger, untagged: a player with the key walks in.
            root_trigger(kind)
            root = root_of(kind)
            root["components"][-1]["name"] = kind + "/Box"
            for c in root["components"]:
                if c.get("class") == "ScriptBehaviour":
                    c["fields"]["box"] = ref(kind + "/Box")
                    c["fields"]["doorAnimator"] = ref(kind + " Art/Animator")
        if kind == "Door Key":
            root_trigger(kind)
            for c in root_of(kind)["components"]:
                if c.get("class") == "ScriptBehaviour":
                    c["fields"]["itemType"] = 1
    # A teleport's entrance marker: hidden until the player stands beside it.
    def teleport(name):
        marker = name + " Enter Mark"
        made = prefab(name, "hole", scripts=[("SpecialManager", {"enterMesh": ref(marker + "/MeshRenderer")})],
                      colliders=None)
        root = next(o for o in objects if o.get("name") == name)
        root["components"][0]["fields"]["m_Children"].append(marker + "/Transform")
        objects.append(go(marker, [transform((0, 0.5, -0.5), father=name + "/Transform", scale=(0.4, 0.4, 1)),
                                   {"class": "MeshFilter"},
                                   {"class": "MeshRenderer", "name": marker + "/MeshRenderer", "fields": {"m_Enabled": False}},
                                   script(marker, "sk2dSprite", {"collection": collection, "_spriteId": sprite_id["step"],
                                                                 "_color": [1, 1, 1, 1], "_scale": [1, 1, 1]},
                                          name=marker + "/Sprite")]))
        return made
    specials = [prefab("Bush", "bush", scripts=[("BushCheck", {})], colliders=((0, 0), (0.9, 0.9))),
                teleport("Teleport"), teleport("Teleport Exit")]
    root_trigger("Bush")
    root_trigger("Teleport")
    root_trigger("Teleport Exit")
    item_kinds = {"Weapon": 0, "Article": 3, "Citizen 1": 2, "Citizen 2": 2, "Citizen 3": 2}
    items = [prefab(n, s, scripts=[("ItemManager", {"itemType": item_kinds.get(n, 0)})], colliders=None) for n, s in
             [("Weapon", "bat"), ("Item Spare", "bag"), ("Article", "bag")]]
    # The collection piece: its own component hears the player beside it
    # (it flashes) and on it (it is taken).
    items.append(prefab("Collection Piece", "piece", scripts=[("CollectionManager", {})], colliders=None))
    items += [prefab(n, s, scripts=[("ItemManager", {"itemType": item_kinds.get(n, 0)})], colliders=None) for n, s in
              [("Citizen 1", "boy"), ("Citizen 2", "girl"), ("Citizen 3", "man")]]
    for n in list(item_kinds) + ["Collection Piece"]:
        root_trigger(n)
    checkpoint = prefab("Checkpoint", "flag", scripts=[("CheckPointArea", {
        "skAnimator": ref("Checkpoint Art/Animator"), "saveDiscInput": ref("Checkpoint Disc/SaveDiscInput")})],
        colliders=((0, 0), (0.9, 0.9)))
    # The marker's trigger on the object with its script, which hears the
    # player leave it and then shows the disc.
    root_trigger("Checkpoint")
    # The save disc over the marker: its tap area (layer 10) opens with the disc.
    disc = go("Checkpoint Disc", [transform((0.3, 0.6, -0.5), father="Checkpoint/Transform", scale=(0.5, 0.5, 1)),
                                  {"class": "BoxCollider2D", "name": "Checkpoint Disc/Box",
                                   "fields": {"m_IsTrigger": True, "m_Size": [0.9, 0.9], "m_Enabled": False}},
                                  script("Checkpoint Disc", "SaveDiscInput", {"box": ref("Checkpoint Disc/Box")})],
              layer=10)
    objects.append(disc)
    for o in objects:
        if o.get("name") == "Checkpoint":
            o["components"][0]["fields"]["m_Children"] = ["Checkpoint Art/Transform", "Checkpoint Disc/Transform"]
    # The board's tap area (layer 9, the layer its taps look at) is its own
    # trigger, which also tells it the player standing by.
    tip_board = prefab("Tip Board", "tipboard", scripts=[("TipInput", {}), ("TipManager", {})], colliders=None)
    root_trigger("Tip Board")
    root_of("Tip Board")["fields"]["m_Layer"] = 9
    # What a trigger releases where no obstacle stands: a broken object's
    # picture (its record's art, set as the trigger fires) on cells that
    # block nothing once it is there.
    broken_object = prefab("Broken Object", "null")
    hidden_trigger = prefab("Hidden Trigger", "trigger", scripts=[("TriggerManager", {"brokenObject": broken_object})],
                            colliders=None)
    root_trigger("Hidden Trigger")
    # The crow's wing beats and caw sound where the crow is: 3D clips on
    # sources that hold them at full level up to the stage camera's distance
    # from the stage (it frames the stage from z -350), so an on-screen crow
    # is heard whole, and fade them out linearly over the next ten units
    # (about 85 tiles to the side).
    crow_sounds = {
        "Crow Wing": [{"kind": "noise", "amplitude": 0.25, "start": 0.05 * k, "length": 0.025, "seed": 41 + k}
                      for k in range(6)],
        "Crow Caw": [{"kind": "tone", "frequency": 740, "amplitude": 0.3, "start": 0, "length": 0.25},
                     {"kind": "noise", "amplitude": 0.1, "start": 0, "length": 0.25, "seed": 47}]}
    for sound, parts in crow_sounds.items():
        file_name = sound.replace(" ", "")
        objects.append({"name": sound, "class": "AudioClip", "audio": "Audio/%s.wav" % file_name, "3d": True})
        with open(os.path.join(ROOT, "Content/Audio/%s.sound.json" % file_name), "w") as f:
            json.dump({"format": "wav", "rate": 22050, "channels": 1, "seconds": 0.3, "parts": parts}, f)
            f.write("\n")
    crow = prefab("Crow", "crow", scripts=[("CrowManager", {"skSprite": ref("Crow Art/Sprite"),
                                                            "skAnimator": ref("Crow Art/Animator"),
                                                            "sfxCrying": ref("Crow/Caw"),
                                                            "sfxWing": ref("Crow/Wing")})], colliders=None)
    root_trigger("Crow")
    for part, clip in [("Wing", "Crow Wing"), ("Caw", "Crow Caw")]:
        root_of("Crow")["components"].append(
            {"class": "AudioSource", "name": "Crow/" + part,
             "fields": {"m_audioClip": ref(clip), "m_PlayOnAwake": False, "rolloffMode": 1,
                        "MinDistance": 350, "MaxDistance": 360}})
    deco_tile = prefab("Deco Tile", "grass", colliders=None)
    # Zombies: the body plays the legacy clips named by view ("s_" side,
    # "b_" back, "f_" front) and action; the hits and dazed idles exist in
    # the side view only. The clips bob an empty "Pose" child, so that they
    # have a length and leave the body's own place and mirror alone.
    # The object is named for its owner; the clip carries the name the
    # scripts play it by.
    def bob(name, length, wrap, clip):
        return {"name": name, "class": "AnimationClip",
                "fields": {"m_Name": clip, "m_AnimationType": 1, "m_WrapMode": wrap, "m_SampleRate": 30,
                           "m_PositionCurves": [{"path": "Pose", "curve": {"m_Curve": [
                               {"time": 0, "value": [0, 0, 0], "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]},
                               {"time": length / 2, "value": [0, 0.05, 0], "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]},
                               {"time": length, "value": [0, 0, 0], "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]}]}}]}}
    zombie_clips = []
    for view in ["s_", "b_", "f_"]:
        for action, length, wrap in [("idle1", 1.0, 2), ("move", 0.5, 2), ("idle_groogy", 1.0, 2)]:
            zombie_clips.append(view + action)
            objects.append(bob("Zombie " + view + action, length, wrap, view + action))
    for action, length in [("attack", 0.5), ("hit", 0.4), ("hit_elec", 0.4), ("hit_arrow", 0.4), ("idle_elec", 1.0)]:
        zombie_clips.append("s_" + action)
        # Hits play once and then hold their last pose until the dazed
        # idle follows.
        objects.append(bob("Zombie s_" + action, length, 2 if action.startswith("idle") else 8, "s_" + action))
    objects.append(bob("Move Target warning", 0.6, 2, "warning"))
    # Zombie sounds: located, alarm, looking around, idle, hit by an arrow;
    # the bump of two zombies meeting.
    zombie_sounds = {
        "Zombie Locate": [{"kind": "tone", "frequency": 440, "amplitude": 0.4, "start": 0, "length": 0.3}],
        "Zombie Alarm": [{"kind": "tone", "frequency": 660, "amplitude": 0.4, "start": 0, "length": 0.5}],
        "Zombie Look Around": [{"kind": "tone", "frequency": 220, "amplitude": 0.3, "start": 0, "length": 0.4}],
        "Zombie Idle": [{"kind": "tone", "frequency": 110, "amplitude": 0.3, "start": 0, "length": 0.5}],
        "Zombie Arrow Hit": [{"kind": "noise", "amplitude": 0.4, "start": 0, "length": 0.2, "seed": 21}],
        "Zombie Bump": [{"kind": "noise", "amplitude": 0.3, "start": 0, "length": 0.15, "seed": 22}]}
    for sound, parts in zombie_sounds.items():
        file_name = sound.replace(" ", "")
        objects.append({"name": sound, "class": "AudioClip", "audio": "Audio/%s.wav" % file_name})
        with open(os.path.join(ROOT, "Content/Audio/%s.sound.json" % file_name), "w") as f:
            json.dump({"format": "wav", "rate": 22050, "channels": 1, "seconds": 0.5, "parts": parts}, f)
            f.write("\n")
    def sight_tile(name, position, father):
        return go(name, [transform(position, father=father),
                         {"class": "MeshFilter", "name": name + "/MeshFilter", "fields": {"m_Mesh": ref("Sight Quad")}},
                         {"class": "MeshRenderer", "name": name + "/MeshRenderer",
                          "fields": {"m_Materials": [ref("Sight Tint")]}},
                         {"class": "BoxCollider2D", "name": name + "/Box",
                          "fields": {"m_IsTrigger": True, "m_Size": [0.9, 0.9], "m_Center": [0, 0]}},
                         script(name, "SightManager", {"box": ref(name + "/Box"), "mesh": ref(name + "/MeshRenderer")},
                                name=name + "/SightManager"),
                         # The tile's own state: its shadow count and looks
                         # (the second is the tracking look).
                         script(name, "SightState", {"sightType": 1, "materials": [ref("Sight Tint"), ref("Sight Tint")]},
                                name=name + "/SightState")])

    zombies = []
    for kind, sprite in [("Guard", "guard"), ("Watcher", "watcher"), ("Runner", "runner"), ("Boss", "boss")]:
        name = "Zombie " + kind
        body, mark, ui = name + " Body", name + " Mark", name + " UI"
        attack, target, turner = name + " CanAttack", name + " Move Target", name + " Sight Turn"
        tiles = ["%s Sight %d" % (name, k) for k in range(len(SIGHT_SHAPES[kind]))]
        children = [body, ui, target, turner] + tiles
        objects.append(go(name, [transform(children=[c + "/Transform" for c in children]),
                                 {"class": "AudioSource", "name": name + "/AudioSource",
                                  "fields": {"m_PlayOnAwake": False}},
                                 script(name, "ZombieManager", {
                                     "zombieRoot": ref(body), "anim": ref(body + "/Animation"),
                                     "moveSpeed": 1.6, "zombieUI": ref(ui), "moveTargetObject": ref(target),
                                     "sightManager": ref(turner),
                                     "sightManagers": [ref(t + "/SightManager") for t in tiles],
                                     "audioSource": ref(name + "/AudioSource"),
                                     "locateSound": ref("Zombie Locate"), "SFXZombieAlarm2": ref("Zombie Alarm"),
                                     "lookAroundSound": ref("Zombie Look Around"), "SFXZombieIdle2": ref("Zombie Idle"),
                                     "SFXHitByArrow": ref("Zombie Arrow Hit")})]))
        # Tagged "Zombie" so that buttons and arrows know it; the root's
        # kinematic body lets its moves reach the still triggers.
        objects[-1]["components"].append({"class": "Rigidbody2D", "fields": {"m_IsKinematic": True}})
        art = art_child(name, body, sprite, [((0, 0), (0.9, 0.9))], position=(0, 0, -1), tag=20001)
        art["components"][0]["fields"]["m_Children"] = [body + " Pose/Transform"]
        art["components"].append({"class": "Animation", "name": body + "/Animation", "fields": {
            "m_Animation": ref("Zombie s_idle1"), "m_Animations": [ref("Zombie " + c) for c in zombie_clips],
            "m_WrapMode": 0, "m_PlayAutomatically": False}})
        objects.append(art)
        objects.append(go(body + " Pose", [transform(father=body + "/Transform")]))
        # The marks: the exclamation mark first, the can-attack mark second.
        objects.append(go(ui, [transform((0, 0.6, -0.2), father=name + "/Transform",
                                         children=[mark + "/Transform", attack + "/Transform"])]))
        for m, sp, pos in [(mark, "mark", (0, 0, 0)), (attack, "bat", (0.3, 0, 0))]:
            comps = [transform(pos, father=ui + "/Transform", scale=(0.4, 0.4, 1))]
            if m == attack:
                # Hidden until a zombie ends its turn beside the player.
                comps += [{"class": "MeshFilter"}, {"class": "MeshRenderer", "fields": {"m_Enabled": False}}]
            comps += [script(m, "sk2dSprite", {"collection": collection, "_spriteId": sprite_id[sp],
                                               "_color": [1, 1, 1, 1], "_scale": [1, 1, 1]}, name=m + "/Sprite"),
                      script(m, "sk2dSpriteAnimator", {"library": default_library, "defaultClipId": 0},
                             name=m + "/Animator")]
            objects.append(go(m, comps))
        # The boss's move-target marker blinks where it heads next.
        objects.append(go(target, [transform(father=name + "/Transform"),
                                   {"class": "SpriteRenderer", "name": target + "/SpriteRenderer",
                                    "fields": {"m_Enabled": False}},
                                   {"class": "Animation", "name": target + "/Animation", "fields": {
                                       "m_Animation": ref("Move Target warning"),
                                       "m_Animations": [ref("Move Target warning")], "m_PlayAutomatically": False}}]))
        objects.append(go(turner, [transform(father=name + "/Transform"), script(turner, "SightMgr")]))
        for tile, (x, y) in zip(tiles, SIGHT_SHAPES[kind]):
            objects.append(sight_tile(tile, (x, y, 2), name + "/Transform"))
        zombies.append(ref(name))

    # The loss's effects: placeholders copied where the player dies.
    # (Each a burst that plays as it is copied: blood red for an arrow, the
    # zombie kind's colour and red for a catch.)
    for fx, colour in [("Blood Arrow Front", "#e61e1e"), ("Blood Arrow Back", "#e61e1e"),
                       ("Die By Watcher Fx", "#9ccc46"), ("Die By Runner Fx", "#c8dc3c"),
                       ("Die By Tanker Fx", "#4a9a3c")]:
        objects.append(go(fx, [transform()] + burst(fx, colour, 50, 2.5, 0.8, 0.4, gravity=0.5, play=True)))
    # The catches by zombie kind: the zombie lunges onto the player's tile
    # and the player, squashed, sinks under it (the clip holds its last
    # keys while the loss screen comes up).
    for kind in DEATH_KINDS:
        figure, victim = "Die By %s Figure" % kind, "Die By %s Victim" % kind
        lunge = [(0, (-0.6, 0.15, 0)), (0.15, (0, 0, 0)), (0.3, (0.05, -0.05, 0)), (0.5, (0, 0, 0))]
        grow = [(0, (0.9, 0.9, 1)), (0.15, (1.25, 1.25, 1)), (0.5, (1.1, 1.1, 1))]
        sink = [(0, (0, 0, 0)), (0.15, (0, -0.1, 0)), (0.5, (0, -0.25, 0))]
        squash = [(0, (1, 1, 1)), (0.15, (1.2, 0.6, 1)), (0.5, (1.3, 0.3, 1))]
        curves = lambda path, points: [{"path": path, "curve": {"m_Curve": [
            {"time": t, "value": list(v), "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]} for t, v in points]}}]
        objects.append({"name": "Die By %s Die" % kind, "class": "AnimationClip", "fields": {
            "m_Name": "Die", "m_AnimationType": 1, "m_WrapMode": 8, "m_SampleRate": 30,
            "m_PositionCurves": curves(figure, lunge) + curves(victim, sink),
            "m_ScaleCurves": curves(figure, grow) + curves(victim, squash)}})

    kit = stage_presentation.Kit(go, transform, script, ref, objects, sprite_id, collection, default_library)
    stage_presentation.traps(kit)
    stage_presentation.teleports(kit)
    stage_presentation.items(kit)
    stage_presentation.key_spots(kit, "Key Prompt Sprite")
    stage_presentation.mist_assets(kit)
    stage_presentation.effect_render_texture(objects)
    objects.extend(stuck_hint_animation())
    objects.extend(goal_animation())
    # The shaders of the camera's vignette (tools/ScreensContent).
    sys.path.insert(0, os.path.join(ROOT, "tools", "ScreensContent"))
    from make_screens_content import stage_effect_shaders
    objects.extend(stage_effect_shaders())
    with open(os.path.join(ROOT, "Content/Data", ASSETS + ".json"), "w") as f:
        json.dump({"file": ASSETS, "objects": objects}, f, indent=1)
        f.write("\n")

    # The scene.
    scene = []
    def sgo(name, comps, active=True):
        scene.append(go(name, comps, active))
    # The camera carries four limit areas; each overlaps the move-limit
    # target of its side once the camera frames the stage's edge there.
    # (A tenth of a tile of overlap keeps the edge framing inside.)
    limit_areas = [("Left", 1, (-56.9, 0), (100, 200)), ("Right", 0, (56.9, 0), (100, 200)),
                   ("Up", 2, (0, 53.4), (200, 100)), ("Down", 3, (0, -54.4), (200, 100))]
    scene.append(go("Main Camera", [transform((7, 4.5, -400), children=["Camera Limit %s/Transform" % a for a, *_ in limit_areas]),
                                    {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.08, 0.08, 0.1, 1],
                                                                   "orthographic": True, "orthographic size": 5.8,
                                                                   "near clip plane": 0.3, "far clip plane": 1000}},
                                    {"class": "AudioListener"},
                                    {"class": "Rigidbody2D", "fields": {"m_IsKinematic": True}}], tag=5))
    for area, kind, offset, size in limit_areas:
        name = "Camera Limit " + area
        scene.append(go(name, [transform((0, 0, 0), father="Main Camera/Transform"),
                               {"class": "BoxCollider2D", "fields": {"m_IsTrigger": True, "m_Size": list(size),
                                                                     "m_Center": list(offset)}},
                               script(name, "CameraMoveLimitCheck",
                                      {"cameraMoveLimitManager": "CameraManager/CameraMoveLimitManager",
                                       "limitArea": kind})], layer=LIMIT_LAYER))
    sgo("SkAnimationManager", [transform(), script("SkAnimationManager", "SkAnimationManager",
                                                   {"skAnimations": libraries})])
    sgo("OrderManager", [transform(), script("OrderManager", "OrderManager")])
    sgo("KeyManager", [transform(), script("KeyManager", "KeyManager")])
    # Zombies meeting on a tile step back with a bump.
    sgo("ConflictManager", [transform(), {"class": "AudioSource", "fields": {"m_PlayOnAwake": False}},
                            script("ConflictManager", "ConflictManager", {"bumped": ref("Zombie Bump")})])
    sgo("Background", [transform((0, 0, 250)),
                       {"class": "MeshFilter", "fields": {"m_Mesh": ref("Background Quad")}},
                       {"class": "MeshRenderer", "fields": {"m_Materials": [ref("Background 1")]}}])
    limit_tag = {"Left": 20007, "Right": 20008, "Up": 20009, "Down": 20010}
    for g in ["Left", "Right", "Up", "Down"]:
        sgo("Gradation " + g, [transform((0, 0, -301))])
        scene.append(go("Move Limit " + g, [transform(), {"class": "BoxCollider2D", "fields": {"m_Size": [0.1, 0.1]}}],
                        tag=limit_tag[g], layer=LIMIT_LAYER))
    reach = [("Weapon Reach Left", (-1, 0)), ("Weapon Reach Right", (1, 0)), ("Weapon Reach Up", (0, 1)),
             ("Weapon Reach Down", (0, -1))]
    # The player: its art is the root the facing flips and the clips move;
    # four side areas tell it which steps are blocked; four markers show
    # the steps it may take.
    sides = [("LeftArea", 0, (-1, 0)), ("RightArea", 1, (1, 0)), ("UpArea", 2, (0, 1)), ("DownArea", 3, (0, -1))]
    markers = [("Marker Left", (-1, 0, -0.5)), ("Marker Right", (1, 0, -0.5)), ("Marker Up", (0, 1, -0.5)),
               ("Marker Down", (0, -1, -0.5))]
    player_fields = {
        "playerRoot": "Player Art", "anim": "Player/Animation", "stageManager": "StageManager",
        "cameraTr": "Main Camera/Transform", "moveSpeed": 4.0,
        "audioClips": [ref(n) for n, *_ in player_sounds], "getItemClip": ref("Player Key"),
        "citizenClips": [ref(n) for n, *_ in citizen_sounds],
        "MovableObject": "Move Markers",
        "movableManagers": ["%s/MovableManager" % n for n, _ in markers],
    }
    sgo("Player", [transform(children=["Player Art/Transform", "Move Markers/Transform"] +
                             ["%s/Transform" % n for n, *_ in sides] + [r + "/Transform" for r, _ in reach]),
                   script("Player", "PlayerManager", player_fields),
                   {"class": "AudioSource", "fields": {"m_PlayOnAwake": False}},
                   {"class": "Animation", "fields": {"m_Animation": ref("Idle1"),
                                                     "m_Animations": [ref(c) for c in player_clips],
                                                     "m_WrapMode": 0, "m_PlayAutomatically": True}},
                   {"class": "Rigidbody2D", "fields": {"m_IsKinematic": True}},
                   # The body: what traps, buttons, items, keys and arrows meet.
                   {"class": "BoxCollider2D", "fields": {"m_IsTrigger": True, "m_Size": [0.4, 0.4]}}])
    scene[-1]["fields"]["m_Tag"] = 6
    # Each area stands on the neighbouring tile and reaches back to the
    # shared edge, where fences stand, but not into the player's own tile,
    # whose items and bushes answer a side area: 0.8 long along its step,
    # its centre a tenth of a tile toward the player (Box2D's polygon skin
    # of 0.01 still leaves the own tile's 0.9 triggers 0.03 away).
    for name, direction, (dx, dy) in sides:
        size = [0.8, 0.5] if dx else [0.5, 0.8]
        scene.append(go(name, [transform((dx, dy, 0), father="Player/Transform"),
                               {"class": "BoxCollider2D", "fields": {"m_IsTrigger": True, "m_Size": size,
                                                                     "m_Center": [-0.1 * dx or 0, -0.1 * dy or 0]}},
                               script(name, "PlayerCtrl", {"direction": direction})], tag=20000))
    sgo("Move Markers", [transform((0, 0, 0), father="Player/Transform",
                                   children=["%s/Transform" % n for n, _ in markers])])
    for name, position in markers:
        mark = name + " Sprite"
        scene.append(go(name, [transform(position, father="Move Markers/Transform", children=[mark + "/Transform"]),
                               script(name, "MovableManager", {"markSprite": mark + "/Sprite"})]))
        scene.append(go(mark, [transform((0, 0, 0), father=name + "/Transform", scale=(0.5, 0.5, 1)),
                               script(mark, "sk2dSprite", {"collection": collection, "_spriteId": sprite_id["step"],
                                                           "_color": [1, 1, 1, 1], "_scale": [1, 1, 1]},
                                      name=mark + "/Sprite")]))
    # The weapon's reach: drawn only while a weapon can strike there.
    for r, (x, y) in reach:
        scene.append(go(r, [transform((x, y, 1), father="Player/Transform"),
                            {"class": "MeshFilter", "fields": {"m_Mesh": ref("Weapon Reach Quad")}},
                            {"class": "MeshRenderer", "fields": {"m_Enabled": False, "m_Materials": [ref("Sight Tint")]}},
                            {"class": "BoxCollider2D", "fields": {"m_Enabled": False, "m_IsTrigger": True,
                                                                 "m_Size": [0.9, 0.9], "m_Center": [0, 0]}},
                            script(r, "WeaponSightState", name=r + "/WeaponSightState")]))
    scene.append(go("Player Art", [transform((0, 0, 0), father="Player/Transform"),
                                   script("Player Art", "sk2dSprite", {"collection": collection, "_spriteId": sprite_id["player"],
                                                                       "_color": [1, 1, 1, 1], "_scale": [1, 1, 1]},
                                          name="Player Art/Sprite")]))
    # The goal marker: its sprite (over the stage while the opening shows
    # it, then on the stage's first level), a glow of particles on its tile
    # and a state machine whose goal state the win switches on.
    sgo("EndPosition", [transform(children=["EndPosition Glow/Transform", "EndPosition Burst/Transform"]),
                        {"class": "SpriteRenderer", "fields": {"m_Sprite": ref("Goal Sprite"),
                                                               "m_Materials": [{"file": "velmo default resources", "object": "Sprites-Default.mat"}],
                                                               "m_Color": [1, 1, 1, 1], "m_SortingLayerID": PARTICLE_LAYER}},
                        {"class": "Animator", "name": "EndPosition/Animator",
                         "fields": {"m_Controller": {"file": ASSETS, "object": "Goal Controller"}}},
                        script("EndPosition", "EndPositionManager", {"spriteRenderer": "EndPosition/SpriteRenderer"})])
    glow = [c for c in burst("EndPosition Glow", "#fadc3c", 12, 0.2, 1.2, 0.25, play=True, radius=0.35)]
    glow[0]["fields"].update({"looping": True, "EmissionModule": {"rate": {"scalar": 10}, "m_BurstCount": 0}})
    scene.append(go("EndPosition Glow", [transform((0, 0, 0.1), father="EndPosition/Transform")] + glow))
    # The rain falls from a band above the highest framing (the camera's
    # top edge reaches 13.3 on a 12-row stage) through the view, in front
    # of the camera (which stands at z -350); the box
    # emits along its +z, turned a quarter about x to point down the stage.
    rain = transform((7, 14, -340))
    rain["fields"]["m_LocalRotation"] = [0.70710678, 0, 0, 0.70710678]
    sgo("Rain", [rain,
                 {"class": "ParticleSystem",
                  "fields": {"lengthInSec": 5, "randomSeed": 7, "looping": True, "playOnAwake": False,
                             "InitialModule": {"startLifetime": {"scalar": 2}, "startSpeed": {"scalar": 8},
                                               "startSize": {"scalar": 0.1}, "maxNumParticles": 2000},
                             "ShapeModule": {"type": 5, "boxX": 22, "boxY": 0.5, "boxZ": 0},
                             "EmissionModule": {"rate": {"scalar": 0}}}},
                 particle_renderer("Rain")])
    sounds = []
    for n, clip in [("Rain Sound", "Rain"), ("Heavy Rain Sound", "Heavy Rain"), ("Thunder Sound 1", "Thunder"),
                    ("Thunder Sound 2", "Thunder")]:
        sgo(n, [transform(), {"class": "AudioSource", "fields": {"m_audioClip": ref(clip), "m_PlayOnAwake": False,
                                                                  "Loop": "Rain" in clip}}])
    # The debug panel: every switch on, as the panel starts.
    sgo("UIDebug", [transform(), script("UIDebug", "UIDebug", {"zombieEye": True, "zombieSight": True,
                                                              "zombieConflict": True, "trapReady": True})])
    # The global sight pool and the tracking marks; both wait off-stage.
    line_tiles, mark_count = sight_pool_sizes()
    global_tiles = ["Global Sight %d" % k for k in range(line_tiles)]
    sgo("GlobalSightManager", [transform(children=[t + "/Transform" for t in global_tiles]),
                               script("GlobalSightManager", "GlobalSightManager",
                                      {"playerTr": "Player/Transform",
                                       "globalSights": [t + "/GlobalSight" for t in global_tiles]},
                                      name="GlobalSightManager/GlobalSightManager")])
    for t in global_tiles:
        scene.append(go(t, [transform((0, -100, 0), father="GlobalSightManager/Transform"),
                            {"class": "MeshFilter", "fields": {"m_Mesh": ref("Global Sight Quad")}},
                            {"class": "MeshRenderer", "fields": {"m_Enabled": False, "m_Materials": [ref("Sight Tint")]}},
                            script(t, "GlobalSight", {"mesh": t + "/MeshRenderer"}, name=t + "/GlobalSight")]))
    marks = ["Tracking Mark %d" % k for k in range(mark_count)]
    sgo("TrackingManager", [transform((0, -100, 0), children=[m + "/Transform" for m in marks]),
                            script("TrackingManager", "TrackingManager",
                                   {"trackingSights": [m + "/TrackingSight" for m in marks]},
                                   name="TrackingManager/TrackingManager")])
    for m in marks:
        scene.append(go(m, [transform((0, 0, 0), father="TrackingManager/Transform"),
                            {"class": "SpriteRenderer",
                             "fields": {"m_Sprite": ref("Warning Sprite"),
                                        "m_Materials": [{"file": "velmo default resources", "object": "Sprites-Default.mat"}],
                                        "m_Color": [1, 1, 1, 1]}},
                            {"class": "Animation", "fields": {"m_Animation": ref("warning"), "m_Animations": [ref("warning")],
                                                             "m_PlayAutomatically": False}},
                            script(m, "TrackingSight", {"trackingAnim": m + "/Animation",
                                                        "spriteRenderer": m + "/SpriteRenderer",
                                                        "playerTr": "Player/Transform"},
                                   name=m + "/TrackingSight")]))
    # Touch input and the stage camera's framing and limits.
    sgo("TouchManager", [transform(), script("TouchManager", "TouchManager",
                                             {"playerTr": "Player/Transform",
                                              "limitManager": "CameraManager/CameraMoveLimitManager"})])
    sgo("CameraManager", [transform(), script("CameraManager", "CameraManager", {"playerTr": "Player/Transform"}),
                          script("CameraManager", "CameraMoveLimitManager")])
    # The services a step reports to: the missions' counters and the
    # citizens' thank-you bubbles.
    sgo("MissionManager", [transform(), script("MissionManager", "MissionManager")])
    stage_fields = {
        "skAnimationManager": "SkAnimationManager/SkAnimationManager",
        "orderManager": "OrderManager/OrderManager",
        "background": "Background", "exit": "EndPosition", "player": "Player",
        "tipBoard": tip_board, "hiddenTrigger": hidden_trigger, "crow": crow, "checkpoint": checkpoint,
        "tile": deco_tile, "tutorial": "Tutorial",
        "fxRain": "Rain/ParticleSystem",
        "SFXRain1": "Rain Sound/AudioSource", "SFXRain2": "Heavy Rain Sound/AudioSource",
        "SFXThunder1": "Thunder Sound 1/AudioSource", "SFXThunder2": "Thunder Sound 2/AudioSource",
        "gradations": ["Gradation Left", "Gradation Right", "Gradation Up", "Gradation Down"],
        "MoveLimitTargets": ["Move Limit Left", "Move Limit Right", "Move Limit Up", "Move Limit Down"],
        "bgMaterials": [ref("Background %d" % e) for e in range(1, 5)],
        "obstacles": obstacles, "fences": fences, "traps": traps, "doors": doors, "specials": specials,
        "items": items, "zombies": zombies,
    }
    # The stage's end, its checkpoints and its presentation services.
    for o in scene:
        if o["name"] == "Main Camera":
            o["fields"]["m_Tag"] = 5  # Camera.main: the loss's shake moves it
            o["components"][0]["fields"]["m_Children"] = ["Loading Black/Transform", "Loading Mark/Transform"]
    for name in ["CheckPointManager", "TimeScaleManager", "AchieveManager"]:
        sgo(name, [transform(), script(name, name)])
    # The pick-up sparkle items and the collection piece play where they are
    # taken comes with the stage objects' presentation (stage_presentation).
    # The heartbeat's own looping source and its four levels.
    sgo("SoundManager", [transform(), {"class": "AudioSource", "name": "SoundManager/AudioSource",
                                       "fields": {"m_PlayOnAwake": False, "Loop": True}},
                         script("SoundManager", "SoundManager",
                                {"heartBeats": [ref("Heart Beat %d" % k) for k in range(4)]})])
    for o in scene:
        if o["name"] == "EndPosition":
            # The goal's burst of gold as the player reaches it, beside the
            # glow (a system plays and stops with the systems below it).
            o["components"][-1]["fields"].update({
                "groundParticle": "EndPosition Glow/ParticleSystem",
                "itemGetParticle": "EndPosition Burst/ParticleSystem", "animator": "EndPosition/Animator"})
    scene.append(go("EndPosition Burst", [transform((0, 0, -0.1), father="EndPosition/Transform")] +
                    burst("EndPosition Burst", "#ffdc3c", 70, 2.5, 1.0, 0.4, radius=0.4)))
    # The loading cover, in front of the camera.
    sgo("LoadingManager", [transform(), script("LoadingManager", "LoadingManager", {
        "blackSprite": "Loading Black/SpriteRenderer", "loadingSprite": "Loading Mark/SpriteRenderer"})])
    for name, sprite, position, scale in [("Loading Black", "Loading Cover", (0, 0, 20), (40, 40, 1)),
                                          ("Loading Mark", "Loading Mark", (0, 0, 19), (2, 2, 1))]:
        scene.append(go(name, [transform(position, father="Main Camera/Transform", scale=scale),
                               {"class": "SpriteRenderer", "name": name + "/SpriteRenderer",
                                "fields": {"m_Sprite": ref(sprite), "m_Enabled": False, "m_Color": [1, 1, 1, 1],
                                           "m_Materials": [{"file": "velmo default resources",
                                                            "object": "Sprites-Default.mat"}]}}]))
    # The stuck hints: four, one for each side at most. Each plays its
    # animation while "IsShowStuck" is on; the animation's end calls
    # "ShowStuckEnd", which fades the hint out and frees its side.
    stuck_fields = {"playerTr": "Player/Transform", "stucks": []}
    for k in range(4):
        rest, hint = "Stuck Rest %d" % k, "Stuck Hint %d" % k
        scene.append(go(rest, [transform((-50, 0, -1), children=[hint + "/Transform"])]))
        scene.append(go(hint, [transform((0, 0, 0), father=rest + "/Transform"),
                               {"class": "SpriteRenderer", "name": hint + "/SpriteRenderer",
                                "fields": {"m_Sprite": ref("Stuck Hint"), "m_Color": [1, 1, 1, 0],
                                           "m_Materials": [{"file": "velmo default resources",
                                                            "object": "Sprites-Default.mat"}]}},
                               {"class": "Animator", "name": hint + "/Animator",
                                "fields": {"m_Controller": {"file": ASSETS, "object": "Stuck Controller"}}},
                               script(hint, "StuckCheck", {"sprite": hint + "/SpriteRenderer",
                                                           "animator": hint + "/Animator",
                                                           "parentTr": hint + "/Transform"})]))
        stuck_fields["stucks"].append(hint + "/StuckCheck")
    sgo("StuckManager", [transform(), script("StuckManager", "StuckManager", stuck_fields)])
    # The result screen, the pause button, the popups and the restart's fade.
    # (They and the tutorial, the bubbles and the mission panel are the
    # stage screens' objects, added below.)
    # The restart's fade to white: a full-screen image over everything.
    scene.append({"name": "Fade Canvas", "class": "GameObject", "fields": {"m_IsActive": True, "m_Layer": 5},
                  "components": [{"class": "RectTransform", "fields": {"m_Children": ["Fade/RectTransform"]}},
                                 {"class": "Canvas", "fields": {"m_RenderMode": 0}}]})
    scene.append({"name": "Fade", "class": "GameObject", "fields": {"m_IsActive": False, "m_Layer": 5},
                  "components": [{"class": "RectTransform",
                                  "fields": {"m_Father": "Fade Canvas/RectTransform", "m_AnchorMin": [0, 0],
                                             "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0], "m_Pivot": [0.5, 0.5]}},
                                 {"class": "CanvasRenderer"},
                                 {"class": "ScriptBehaviour", "name": "Fade/Image",
                                  "fields": {"m_Script": {"file": "mainData", "object": "Image Script"},
                                             "m_Sprite": {"file": "sharedassets3.assets", "object": "White"},
                                             "m_Color": [1, 1, 1, 0]}}]})
    # The deaths by zombie kind: animations moved onto the player.
    for kind, sprite in DEATH_KINDS.items():
        root, figure, victim = "Die By " + kind, "Die By %s Figure" % kind, "Die By %s Victim" % kind
        sgo(root, [transform((-50, 0, 0), children=[victim + "/Transform", figure + "/Transform"]),
                   {"class": "Animation", "name": root + "/Animation",
                    "fields": {"m_Animation": ref(root + " Die"), "m_Animations": [ref(root + " Die")],
                               "m_WrapMode": 8, "m_PlayAutomatically": False}}])
        for name, drawn, z in [(victim, "player", -0.9), (figure, sprite, -1)]:
            sgo(name, [transform((0, 0, z), father=root + "/Transform"),
                       script(name, "sk2dSprite", {"collection": collection, "_spriteId": sprite_id[drawn],
                                                   "_color": [1, 1, 1, 1], "_scale": [1, 1, 1]},
                              name=name + "/Sprite")])
    stage_fields.update({
        "fxBloodArrowFront": ref("Blood Arrow Front"), "fxBloodArrowBack": ref("Blood Arrow Back"),
        "dieByWatcher": "Die By Watcher/Animation", "dieByRunner": "Die By Runner/Animation",
        "dieByTanker": "Die By Tanker/Animation", "fxDieByWatcher": ref("Die By Watcher Fx"),
        "fxDieByRunner": ref("Die By Runner Fx"), "fxDieByTanker": ref("Die By Tanker Fx"),
        "WinMaleSound": ref("Win"), "WinMaleSound2": ref("Perfect Win"), "PlayerDieSound": ref("Player Die"),
        "zombieAttackSound": ref("Zombie Attack")})
    stage_fields.update({"fadeObject": "Fade", "fadeImage": "Fade/Image",
                         "clearModal": "ClearModal/ClearModal", "pauseButton": "PauseButton",
                         "tipPopup": "TipPopup/PopupUI", "saveDiscPopup": "SaveDiscPopup/PopupUI",
                         "loadingManager": "LoadingManager/LoadingManager"})
    # The arrows shown on a death by arrow.
    for side in ["Front", "Back"]:
        scene.append(go("Player Arrow " + side, [
            transform((0.2 if side == "Front" else -0.2, 0.2, -0.6), father="Player/Transform", scale=(0.4, 0.4, 1)),
            {"class": "SpriteRenderer", "name": "Player Arrow %s/SpriteRenderer" % side,
             "fields": {"m_Sprite": ref("Stuck Hint"), "m_Enabled": False, "m_Color": [1, 1, 1, 1],
                        "m_Materials": [{"file": "velmo default resources", "object": "Sprites-Default.mat"}]}}]))
    # The death effects on the player: electric sparks and blood.
    scene.append(go("Player Fx", [transform((0, 0, -0.5), father="Player/Transform")] +
                    burst("Player Fx", "#e61e1e", 60, 2.5, 0.8, 0.4, gravity=0.5)))
    scene.append(go("Player Elec Fx", [transform((0, 0, -0.5), father="Player/Transform")] +
                    burst("Player Elec Fx", "#fff050", 70, 3, 0.6, 0.35, radius=0.4)))
    for o in scene:
        if o["name"] == "Player":
            o["components"][0]["fields"]["m_Children"] += ["Player Fx/Transform", "Player Elec Fx/Transform",
                                                           "Player Arrow Front/Transform",
                                                           "Player Arrow Back/Transform"]
            player_script = next(c for c in o["components"] if c.get("class") == "ScriptBehaviour")
            player_script["fields"].update({"ArrowFront": "Player Arrow Front/SpriteRenderer",
                                            "ArrowBack": "Player Arrow Back/SpriteRenderer"})
            player_script["fields"].update({k: "Player Fx/ParticleSystem" for k in [
                "fxBloodZombie1", "fxBloodZombie2", "fxBloodZombie3"]})
            player_script["fields"]["fxElecDie"] = "Player Elec Fx/ParticleSystem"
            player_script["fields"]["loadingManager"] = "LoadingManager/LoadingManager"
    # The costume service: the player's material (its deaths play on the
    # same sprite, so the death materials are that material too), the
    # citizens' materials, and the weapon icon, which waits off the stage.
    costume_textures = [ref("Player Costume %d" % k) for k in range(len(stage_art.COSTUME_BODIES))]
    atlas_textures = [ref("Stage Atlas")] * len(stage_art.COSTUME_BODIES)
    costume_fields = {m: ref("Player Costume") for m in ["playerMaterial", "playerDieByWatcherMaterial",
                                                          "playerDieByRunnerMaterial", "playerDieByTankerMaterial"]}
    costume_fields["playerTexture"] = costume_textures
    for field, material in [("citizenDogMom", "Citizen Dog Mom"), ("citizenDog", "Citizen Dog"),
                            ("citizenFat", "Citizen Fat"), ("citizenKidMom", "Citizen Kid Mom"),
                            ("citizenKid", "Citizen Kid")]:
        costume_fields[field + "Material"] = ref(material)
        costume_fields[field + "Texture"] = atlas_textures
    costume_fields["weaponSprite"] = "Weapon Icon/Sprite"
    sgo("CostumeManager", [transform(), script("CostumeManager", "CostumeManager", costume_fields)])
    scene.append(go("Weapon Icon", [transform((-50, -2, 0), scale=(0.5, 0.5, 1)),
                                    script("Weapon Icon", "sk2dSprite",
                                           {"collection": collection, "_spriteId": sprite_id["ingame_common_weapon_knife"],
                                            "_color": [1, 1, 1, 1], "_scale": [1, 1, 1]}, name="Weapon Icon/Sprite")]))
    sgo("StageManager", [transform(), script("StageManager", "StageManager", stage_fields)])
    scene.extend(stage_presentation.scene_objects(ref, go, transform, script))
    sgo("ZNVelmoAnalytics", [transform(), script("ZNVelmoAnalytics", "ZNVelmoAnalytics")])
    # --- stage intro ---
    # The interface the stage's intro fades in (tools/ScreensContent).
    sys.path.insert(0, os.path.join(ROOT, "tools", "ScreensContent"))
    from make_screens_content import stage_intro_objects
    scene.extend(stage_intro_objects())
    # --- end stage intro ---
    # --- stage screens ---
    from make_screens_content import stage_screens_objects
    scene.extend(stage_screens_objects())
    for o in scene:
        if o["name"] == "StageManager":
            o["components"][-1]["fields"]["missionInGame"] = "HUD Missions/InGameMission"
    # --- end stage screens ---
    # The game's vignette on the stage camera (tools/ScreensContent).
    from make_screens_content import stage_camera_vignette
    for o in scene:
        if o["name"] == "Main Camera":
            o["components"].append(stage_camera_vignette())
    with open(os.path.join(ROOT, "Content/Data/level1.level.json"), "w") as f:
        json.dump({"file": "level1.level", "objects": scene}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
