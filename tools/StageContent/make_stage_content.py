#!/usr/bin/env python3
"""Writes the stage scene's content sources from the shipped art table:

  Content/Art/stage.sheet.json           placeholder art, one 32 x 32 cell a sprite
  Content/Data/sharedassets2.assets.json the stage's assets: atlas, materials, the
                                         sprite collection, the episode's animation
                                         libraries, sounds and every builder's prefab
  Content/Data/level1.level.json         the scene "Stage"

Run it again after the art table gains rows: python3 tools/StageContent/make_stage_content.py
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CELL = 32
SHEET_WIDTH = 2048
ASSETS = "sharedassets2.assets"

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


def main():
    art = read_art()
    # Sprites: one cell per sprite of the art table, then the scene's own.
    sprite_kind = {}
    for row in art:
        sprite = row["art_sprite_id"]
        if sprite and not sprite.isdigit() and sprite not in sprite_kind:
            sprite_kind[sprite] = row["art_data_type"]
    extra = {"player": ("disc", "#3c78dc"), "goal": ("star", "#fadc3c"), "tipboard": ("rect", "#c8a064"), "crow": ("disc", "#282832"),
             "mark": ("ring", "#e63232"), "null": ("rect", "#00000000"), "button": ("rect", "#c83c3c")}
    names = list(sprite_kind) + [n for n in extra if n not in sprite_kind]
    sheet = {"size": [SHEET_WIDTH, CELL], "sprites": []}
    for i, name in enumerate(names):
        look = extra.get(name) or SPRITE_LOOK.get(name) or KIND_LOOK.get(sprite_kind.get(name, ""), KIND_LOOK[""])
        sheet["sprites"].append({"name": name, "rect": [i * CELL, 0, CELL, CELL], "shapes": shapes(look)})
    assert len(names) * CELL <= SHEET_WIDTH
    with open(os.path.join(ROOT, "Content/Art/stage.sheet.json"), "w") as f:
        json.dump(sheet, f, indent=1)
        f.write("\n")
    sprite_id = {n: i for i, n in enumerate(names)}

    objects = []
    objects.append({"name": "Stage Atlas", "class": "Texture2D", "png": "Art/stage.png",
                    "fields": {"m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 1}}})
    objects.append({"name": "Stage Sprites Shader", "class": "Shader", "vexil": "Shaders/sk2d-BlendVertexColor.shader"})
    objects.append({"name": "Stage Sprites", "class": "Material",
                    "fields": {"m_Shader": "Stage Sprites Shader",
                               "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": "Stage Atlas", "m_Scale": [1, 1]}}]}}})
    # The ground of each episode, its texture repeated once per tile.
    ground = ["#5a6e46", "#6e5a46", "#46506e", "#3c3c46"]
    for e in range(1, 5):
        objects.append({"name": "Ground %d" % e, "class": "Texture2D", "png": "Art/stage_ground%d.png" % e,
                        "fields": {"m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 0}}})
        # The sprite shader honours the texture's scale, so the ground
        # repeats once a tile.
        objects.append({"name": "Background %d" % e, "class": "Material",
                        "fields": {"m_Shader": {"file": "velmo default resources", "object": "Sprites-Default.shader"},
                                   "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": "Ground %d" % e, "m_Scale": [1, 1]}}]}}})
        with open(os.path.join(ROOT, "Content/Art/stage_ground%d.sheet.json" % e), "w") as f:
            json.dump({"size": [32, 32], "sprites": [{"name": "ground", "rect": [0, 0, 32, 32], "shapes": [
                {"shape": "rect", "rect": [0, 0, 32, 32], "color": ground[e - 1]},
                {"shape": "line", "from": [0, 0], "to": [31, 0], "width": 1, "color": "#28281e"},
                {"shape": "line", "from": [0, 0], "to": [0, 31], "width": 1, "color": "#28281e"}]}]}, f, indent=1)
            f.write("\n")
    # A quad with white vertex colours for the background.
    objects.append({"name": "Background Quad", "class": "Mesh", "mesh": {
        "vertices": [[-0.5, -0.5, 0], [0.5, -0.5, 0], [0.5, 0.5, 0], [-0.5, 0.5, 0]],
        "normals": [[0, 0, -1]] * 4, "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
        "colors": [[1, 1, 1, 1]] * 4, "triangles": [0, 2, 1, 0, 3, 2]}})
    # Placeholder weather sounds: noise for rain, a low rumble for thunder.
    sound_parts = {
        "Rain": [{"kind": "noise", "amplitude": 0.15, "start": 0, "length": 1.0, "seed": 11}],
        "Heavy Rain": [{"kind": "noise", "amplitude": 0.3, "start": 0, "length": 1.0, "seed": 12}],
        "Thunder": [{"kind": "tone", "frequency": 55, "amplitude": 0.5, "start": 0, "length": 0.8},
                    {"kind": "noise", "amplitude": 0.3, "start": 0, "length": 0.4, "seed": 13}]}
    for sound, parts in sound_parts.items():
        file_name = "Stage" + sound.replace(" ", "")
        objects.append({"name": sound, "class": "AudioClip", "audio": "Audio/%s.wav" % file_name})
        with open(os.path.join(ROOT, "Content/Audio/%s.sound.json" % file_name), "w") as f:
            json.dump({"format": "wav", "rate": 22050, "channels": 1, "seconds": 1.0, "parts": parts}, f)
            f.write("\n")

    # Script assets of the classes the scene and its prefabs carry.
    for cls, ns, asm in [("StageManager", "", "Game.dll"), ("SkAnimationManager", "", "Game.dll"),
                         ("OrderManager", "", "Game.dll"), ("PlayerManager", "", "Game.dll"),
                         ("KeyManager", "", "Game.dll"), ("TriggerManager", "", "Game.dll"),
                         ("ZombieManager", "", "Game.dll"), ("TrapManager", "", "Game.dll"),
                         ("DoorManager", "", "Game.dll"), ("SpecialManager", "", "Game.dll"),
                         ("ItemManager", "", "Game.dll"), ("KeyCheck", "", "Game.dll"),
                         ("CheckPointArea", "", "Game.dll"), ("TipInput", "", "Game.dll"),
                         ("EndPositionManager", "", "Game.dll"),
                         ("sk2dSpriteCollectionData", "", "Sk2D.dll"), ("sk2dSpriteAnimation", "", "Sk2D.dll"),
                         ("sk2dSpriteAnimator", "", "Sk2D.dll"), ("sk2dSprite", "", "Sk2D.dll")]:
        objects.append({"name": cls + " Script", "class": "ScriptAsset",
                        "fields": {"m_ClassName": cls, "m_Namespace": ns, "m_AssemblyName": asm}})

    # The sprite collection: a unit quad a cell of the atlas.
    definitions = []
    inset = 0.5 / SHEET_WIDTH
    for i, name in enumerate(names):
        u0 = i * CELL / SHEET_WIDTH + inset
        u1 = (i + 1) * CELL / SHEET_WIDTH - inset
        definitions.append({"name": name, "material": ref("Stage Sprites"), "materialId": 0,
                            "positions": [[-0.5, -0.5, 0], [-0.5, 0.5, 0], [0.5, 0.5, 0], [0.5, -0.5, 0]],
                            "uvs": [[u0, 0.02], [u0, 0.98], [u1, 0.98], [u1, 0.02]],
                            "texelSize": [CELL, CELL], "size": [1, 1]})
    objects.append(go("Stage Sprite Collection", [
        transform(),
        script("Stage Sprite Collection", "sk2dSpriteCollectionData",
               {"spriteCollectionName": "stage", "spriteDefinitions": definitions,
                "materials": [ref("Stage Sprites")]}, name="Stage Sprite Collection/Data")]))
    collection = ref("Stage Sprite Collection/Data")

    # The episode's libraries: every clip an art row can name, one frame of
    # the row's sprite. Objects, backgrounds and decorations share the clips.
    clips = {"null": "null"}
    for row in art:
        sprite, state = row["art_sprite_id"], row["art_state"]
        if not sprite or sprite.isdigit() or not state:
            continue
        clips.setdefault(sprite + "_" + state, sprite)
        for d in ["left", "right", "up", "down", "none"]:
            clips.setdefault("%s_%s_%s" % (sprite, state, d), sprite)
            clips.setdefault("%s_after_%s_%s" % (sprite, state, d), sprite)
            if row["art_data_type"] in ("item",):
                for c in range(1, 4):
                    clips.setdefault("%s_%s_%s_0%d" % (sprite, state, d, c), sprite)
    clip_list = [{"name": n, "fps": 10, "loopStart": 0, "wrapMode": 0,
                  "frames": [{"spriteCollection": collection, "spriteId": sprite_id[s]}]}
                 for n, s in sorted(clips.items())]
    libraries = []
    for e in [1]:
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

    # Footprints w x h: one collider per cell, the art stretched over them.
    footprints = ["1,1", "1,2", "1,3", "2,1", "2,2", "2,3", "3,1", "3,2", "3,3"]
    obstacles = []
    for fp in footprints:
        w, h = map(int, fp.split(","))
        cells = [((x, y), (0.9, 0.9)) for y in range(h) for x in range(w)]
        name = "Obstacle %dx%d" % (w, h)
        objects.append(go(name, [transform(children=[name + " Art/Transform"])]))
        art = art_child(name, name + " Art", "rock", cells)
        art["components"][0]["fields"]["m_LocalScale"] = [1, 1, 1]
        objects.append(art)
        obstacles.append(ref(name))
    edges = [["L"], ["R"], ["U"], ["D"], ["L", "R"], ["L", "U"], ["L", "D"], ["R", "U"], ["R", "D"], ["U", "D"],
             ["L", "R", "U"], ["L", "R", "D"], ["L", "U", "D"], ["R", "U", "D"], ["L", "R", "U", "D"]]
    edge_tag = {"L": 20003, "R": 20004, "U": 20005, "D": 20006}
    edge_at = {"L": ((-0.45, 0, -0.1), (0.1, 1)), "R": ((0.45, 0, -0.1), (0.1, 1)),
               "U": ((0, 0.45, -0.1), (1, 0.1)), "D": ((0, -0.45, -0.1), (1, 0.1))}
    fences = []
    for es in edges:
        name = "Fence " + "".join(es)
        kids = [("%s %s" % (name, e), "wood", [((0, 0), edge_at[e][1])], edge_at[e][0], edge_tag[e]) for e in es]
        fences.append(prefab(name, "wood", children=kids))
        for e, obj in zip(es, objects[-len(es):]):
            obj["components"][0]["fields"]["m_LocalScale"] = [edge_at[e][1][0], edge_at[e][1][1], 1]
    traps = []
    for kind, sprite in [("Trap", "spike"), ("Trap Button", "button"), ("Swamp", "swamp"), ("Range Trap", "arrow"),
                         ("Range Button", "arrow_button")]:
        traps.append(prefab(kind, sprite, scripts=[("TrapManager", {})]))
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
        doors.append(prefab(kind, sprite, scripts=scripts))
    specials = [prefab("Bush", "bush", colliders=((0, 0), (0.9, 0.9))),
                prefab("Teleport", "hole", scripts=[("SpecialManager", {})], colliders=None),
                prefab("Teleport Exit", "hole", scripts=[("SpecialManager", {})], colliders=None)]
    items = [prefab(n, s, scripts=[("ItemManager", {})], colliders=None) for n, s in
             [("Weapon", "bat"), ("Item Spare", "bag"), ("Article", "bag"), ("Collection Piece", "key"),
              ("Citizen 1", "boy"), ("Citizen 2", "girl"), ("Citizen 3", "man")]]
    checkpoint = prefab("Checkpoint", "flag", scripts=[("CheckPointArea", {})], colliders=None)
    tip_board = prefab("Tip Board", "tipboard", scripts=[("TipInput", {})], colliders=None)
    hidden_trigger = prefab("Hidden Trigger", "trigger", scripts=[("TriggerManager", {})], colliders=None)
    crow = prefab("Crow", "crow", colliders=None)
    deco_tile = prefab("Deco Tile", "grass", colliders=None)
    zombies = []
    for kind, sprite in [("Guard", "guard"), ("Watcher", "watcher"), ("Runner", "runner"), ("Boss", "boss")]:
        name = "Zombie " + kind
        body, mark = name + " Body", name + " Mark"
        objects.append(go(name, [transform(children=[body + "/Transform", mark + "/Transform"]),
                                 script(name, "ZombieManager", {"zombieRoot": ref(name)})]))
        objects.append(art_child(name, body, sprite, [((0, 0), (0.9, 0.9))]))
        # The mark over its head shows when it sees the player.
        objects.append(go(mark, [transform((0, 0.6, -0.2), father=name + "/Transform", scale=(0.4, 0.4, 1)),
                                 script(mark, "sk2dSprite", {"collection": collection, "_spriteId": sprite_id["mark"],
                                                             "_color": [1, 1, 1, 1], "_scale": [1, 1, 1]},
                                        name=mark + "/Sprite")], active=False))
        zombies.append(ref(name))

    with open(os.path.join(ROOT, "Content/Data", ASSETS + ".json"), "w") as f:
        json.dump({"file": ASSETS, "objects": objects}, f, indent=1)
        f.write("\n")

    # The scene.
    scene = []
    def sgo(name, comps, active=True):
        scene.append(go(name, comps, active))
    sgo("Main Camera", [transform((3, 5.5, -400)),
                        {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.08, 0.08, 0.1, 1],
                                                       "orthographic": True, "orthographic size": 7.5,
                                                       "near clip plane": 0.3, "far clip plane": 1000}},
                        {"class": "AudioListener"}])
    sgo("SkAnimationManager", [transform(), script("SkAnimationManager", "SkAnimationManager",
                                                   {"skAnimations": libraries})])
    sgo("OrderManager", [transform(), script("OrderManager", "OrderManager")])
    sgo("KeyManager", [transform(), script("KeyManager", "KeyManager")])
    sgo("Background", [transform((0, 0, 250)),
                       {"class": "MeshFilter", "fields": {"m_Mesh": ref("Background Quad")}},
                       {"class": "MeshRenderer", "fields": {"m_Materials": [ref("Background 1")]}}])
    for g in ["Left", "Right", "Up", "Down"]:
        sgo("Gradation " + g, [transform((0, 0, -301))])
        sgo("Move Limit " + g, [transform()])
    sgo("Player", [transform(children=["Player Art/Transform"]), script("Player", "PlayerManager")])
    scene.append(go("Player Art", [transform((0, 0, 0), father="Player/Transform"),
                                   script("Player Art", "sk2dSprite", {"collection": collection, "_spriteId": sprite_id["player"],
                                                                       "_color": [1, 1, 1, 1], "_scale": [1, 1, 1]},
                                          name="Player Art/Sprite")]))
    sgo("EndPosition", [transform(children=["EndPosition Art/Transform"])])
    scene.append(go("EndPosition Art", [transform((0, 0, 0), father="EndPosition/Transform"),
                                        script("EndPosition Art", "sk2dSprite", {"collection": collection, "_spriteId": sprite_id["goal"],
                                                                                 "_color": [1, 1, 1, 1], "_scale": [1, 1, 1]},
                                               name="EndPosition Art/Sprite")]))
    sgo("Rain", [transform((3, 14, -350)),
                 {"class": "ParticleSystem",
                  "fields": {"lengthInSec": 5, "randomSeed": 7, "looping": True, "playOnAwake": False,
                             "InitialModule": {"startLifetime": {"scalar": 2}, "startSpeed": {"scalar": 8},
                                               "startSize": {"scalar": 0.08}, "maxNumParticles": 2000},
                             "ShapeModule": {"type": 5, "boxX": 16, "boxY": 0.5, "boxZ": 0},
                             "EmissionModule": {"rate": {"scalar": 0}}}},
                 {"class": "ParticleSystemRenderer",
                  "fields": {"m_Materials": [{"file": "velmo default resources", "object": "Default-Particle.mat"}]}}])
    sounds = []
    for n, clip in [("Rain Sound", "Rain"), ("Heavy Rain Sound", "Heavy Rain"), ("Thunder Sound 1", "Thunder"),
                    ("Thunder Sound 2", "Thunder")]:
        sgo(n, [transform(), {"class": "AudioSource", "fields": {"m_audioClip": ref(clip), "m_PlayOnAwake": False,
                                                                  "Loop": "Rain" in clip}}])
    sgo("Tutorial", [transform()], active=False)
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
    sgo("StageManager", [transform(), script("StageManager", "StageManager", stage_fields)])
    # --- stage intro ---
    # The interface the stage's intro fades in (tools/ScreensContent).
    sys.path.insert(0, os.path.join(ROOT, "tools", "ScreensContent"))
    from make_screens_content import stage_intro_objects
    scene.extend(stage_intro_objects())
    # --- end stage intro ---
    with open(os.path.join(ROOT, "Content/Data/level1.level.json"), "w") as f:
        json.dump({"file": "level1.level", "objects": scene}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
