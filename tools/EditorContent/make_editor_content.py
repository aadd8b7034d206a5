#!/usr/bin/env python3
"""Writes the content sources of the level editor:

  Content/Art/editor.sheet.json           placeholder art, one 32 x 32 cell a sprite
  Content/Data/sharedassets8.assets.json  the entry screen's script asset
  Content/Data/sharedassets9.assets.json  the editor's assets: atlas, sprite collections of
                                          episodes 1 to 4 (object, bg, deco), the tile prefab,
                                          the map-object template, the hidden-zombie and
                                          trigger prefabs
  Content/Data/level7.level.json          the scene "LevelAndScaleMaker" (build index 8)
  Content/Data/level8.level.json          the scene "MapEditor" (build index 9)

The sprites are the art table's file names (Content/DataStorage/ArtData.txt) and the
names the editor builds itself (door, fence, key and trap sprites, its markers).
Run it again after changing it: python3 tools/EditorContent/make_editor_content.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = "sharedassets9.assets"
ENTRY_ASSETS = "sharedassets8.assets"
FONT = {"file": "velmo default resources", "object": "Arial.ttf"}
CELL = 32
PITCH = 0.32  # a tile, in world units
EPISODES = [1, 2, 3, 4]
FLOOR = ["#5a6e46", "#6e5a46", "#46506e", "#3c3c46"]

# Sprites the editor names itself, besides the art table's file names.
OBJECT_EXTRA = ["player_jack_attack", "checkpoint_open", "hidden_zombie", "hidden_trigger",
                "trap_idle", "trap_idle_attack_right", "trap_idle_attack_up", "trap_idle_attack_down",
                "trap_button_idle", "swamp", "range", "range_attack_right", "range_attack_up",
                "range_attack_down", "oneway_enter", "oneway_exit", "twoway_enter", "twoway_exit", "bush"]
# The start and end objects and the zombies come from collections of their own.
PEOPLE = ["player_jack", "player_jack_attack"]
ZOMBIES = ["%s_idle_%s" % (z, d) for z in ("guard", "watcher", "runner", "boss") for d in ("right", "up", "down")]
BG_EXTRA = ["fence_close_right", "fence_close_up"] + \
    ["bg_door%d_none_%s" % (n, e) for n in range(1, 5) for e in ("right", "up")] + \
    ["key%d" % n for n in range(1, 5)]
TRAP_SUFFIXES = ["_idle_right", "_idle_up", "_idle_down", "_idle"]

KIND_LOOK = {
    "player": ("disc", "#3c78dc"), "zombie": ("disc", "#6ebe5a"), "target": ("goal", "#fadc3c"),
    "obstacle": ("rect", "#8c6e50"), "trap": ("star", "#c83c3c"), "door": ("rect", "#b48c3c"),
    "key": ("key", "#f0c832"), "special": ("ring", "#3cb4b4"), "item": ("ring", "#dc8c28"),
    "citizen": ("disc", "#e6aadc"), "checkpoint": ("ring", "#f0f0f0"), "collection": ("star", "#f07828"),
    "fence": ("rect", "#a07846"), "tile": ("rect", "#505050"),
}


def read_art():
    rows = []
    with open(os.path.join(ROOT, "Content/DataStorage/ArtData.txt"), encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        for line in f:
            cells = line.rstrip("\n").split("\t")
            if len(cells) >= len(header):
                rows.append(dict(zip(header, cells)))
    return rows


# Where a zombie looks, from the end of its sprite name (a left one is the
# right one mirrored): a dark nose on that side of its disc, rows from the top.
FACING_NOSE = {"right": [25, 13, 6, 6], "up": [13, 1, 6, 6], "down": [13, 25, 6, 6]}


def shapes(look, edge=False, name=""):
    shape, color = look
    if shape == "disc":
        out = [{"shape": "disc", "centre": [16, 16], "radius": 13, "color": color},
               {"shape": "rect", "rect": [10, 10, 4, 4], "color": "#141414"},
               {"shape": "rect", "rect": [18, 10, 4, 4], "color": "#141414"}]
        facing = name.rsplit("_", 1)[-1] if look == KIND_LOOK["zombie"] else ""
        if facing in FACING_NOSE:
            out.append({"shape": "rect", "rect": FACING_NOSE[facing], "color": "#141414"})
    elif shape == "key":
        # A bow and a bit: nothing like the goal's star.
        out = [{"shape": "ring", "centre": [9, 16], "radius": 7, "inner": 3, "color": color},
               {"shape": "rect", "rect": [15, 14, 15, 4], "color": color},
               {"shape": "rect", "rect": [24, 18, 3, 6], "color": color},
               {"shape": "rect", "rect": [28, 18, 2, 4], "color": color}]
    elif shape == "goal":
        # An open exit: a frame with a bright doorway.
        out = [{"shape": "rect", "rect": [4, 1, 24, 30], "color": "#3c8c46"},
               {"shape": "rect", "rect": [8, 5, 16, 26], "color": color}]
    elif shape == "star":
        out = [{"shape": "star", "centre": [16, 16], "points": 5, "radius": 14, "inner": 6, "color": color}]
    elif shape == "ring":
        out = [{"shape": "ring", "centre": [16, 16], "radius": 14, "inner": 8, "color": color}]
    elif shape == "bar_side":
        out = [{"shape": "rect", "rect": [13, 0, 6, 32], "color": color}]
    elif shape == "bar_up":
        out = [{"shape": "rect", "rect": [0, 13, 32, 6], "color": color}]
    else:
        out = [{"shape": "rect", "rect": [1, 1, 30, 30], "color": color}]
    return out


def ref(name, file=ASSETS):
    return {"file": file, "object": name}


def go(name, components, active=True, layer=None):
    fields = {"m_IsActive": active}
    if layer is not None:
        fields["m_Layer"] = layer
    return {"name": name, "class": "GameObject", "fields": fields, "components": components}


def transform(position=(0, 0, 0), father=None, children=None):
    fields = {"m_LocalPosition": list(position)}
    if father:
        fields["m_Father"] = father
    if children:
        fields["m_Children"] = children
    return {"class": "Transform", "fields": fields}


def script(owner, script_name, fields=None, name=None, file=ASSETS):
    f = {"m_Script": ref(script_name + " Script", file)}
    f.update(fields or {})
    return {"class": "ScriptBehaviour", "name": name or owner + "/" + script_name, "fields": f}


def main():
    art = read_art()
    kinds = {}
    object_names, bg_names, deco_names = [], [], []

    def add(names, name, kind):
        if name and name not in names:
            names.append(name)
            kinds.setdefault(name, kind)

    # The floor first: a base tile with no art row of its own shows the
    # collection's first sprite.
    add(bg_names, "bg_base", "floor")
    for row in art:
        kind, file, collection = row["art_data_type"], row["art_filename"], row["art_collection"]
        if row["art_episode"] != "ep1" or not file:
            continue
        if collection == "bg" or kind in ("tile", "fence", "door"):
            add(bg_names, file, kind)
            if kind == "fence":
                add(bg_names, file + "_right", "fence_side")
                add(bg_names, file + "_up", "fence_up")
        elif collection == "deco":
            add(deco_names, file, kind)
        elif collection in ("object", "town_photo") or kind in KIND_LOOK:
            add(object_names, file, kind)
            if kind == "trap":
                stem = file.split("_button")[0] if "_button" in file else file
                for suffix in TRAP_SUFFIXES:
                    add(object_names, stem.split("_idle_")[0] + suffix, kind)
    for name in OBJECT_EXTRA:
        add(object_names, name, "zombie" if "hidden" in name else "target" if "player" in name else
            "checkpoint" if "checkpoint" in name else "special" if name.endswith(("_enter", "_exit", "bush")) else
            "trap")
    people_names, zombie_names = [], []
    for name in PEOPLE:
        add(people_names, name, "player" if name == "player_jack" else "target")
    for name in ZOMBIES:
        add(zombie_names, name, "zombie")
    for name in BG_EXTRA:
        add(bg_names, name, "key" if name.startswith("key") else
            "fence_side" if name.endswith("right") else "fence_up")
    add(deco_names, "deco_flower", "deco")

    looks = {"floor": None, "fence_side": ("bar_side", "#a07846"), "fence_up": ("bar_up", "#a07846"),
             "deco": ("ring", "#c8dc64")}
    cells = []  # (sheet cell name, look)
    for e in EPISODES:
        cells.append(("ep%d_bg_base" % e, ("rect", FLOOR[e - 1])))
    for name in object_names + bg_names + deco_names + [n for n in people_names + zombie_names
                                                        if n not in object_names]:
        if name == "bg_base":
            continue
        look = looks.get(kinds[name]) or KIND_LOOK.get(kinds[name], ("ring", "#b4b4b4"))
        cells.append((name, look))
    cells.append(("border", ("frame", "#28281e")))
    cells.append(("white", ("rect", "#ffffff")))
    width = 1
    while width < len(cells) * CELL:
        width *= 2
    sheet = {"size": [width, CELL], "sprites": []}
    for i, (name, look) in enumerate(cells):
        if look[0] == "frame":
            s = [{"shape": "line", "from": [0, 0], "to": [31, 0], "width": 1, "color": look[1]},
                 {"shape": "line", "from": [0, 0], "to": [0, 31], "width": 1, "color": look[1]},
                 {"shape": "line", "from": [31, 0], "to": [31, 31], "width": 1, "color": look[1]},
                 {"shape": "line", "from": [0, 31], "to": [31, 31], "width": 1, "color": look[1]}]
        elif name.endswith("_bg_base"):
            s = [{"shape": "rect", "rect": [0, 0, 32, 32], "color": look[1]}]
        else:
            s = shapes(look, name=name)
        sheet["sprites"].append({"name": name, "rect": [i * CELL, 0, CELL, CELL], "shapes": s})
    with open(os.path.join(ROOT, "Content/Art/editor.sheet.json"), "w") as f:
        json.dump(sheet, f, indent=1)
        f.write("\n")
    cell_of = {name: i for i, (name, _) in enumerate(cells)}

    objects = []
    objects.append({"name": "Editor Atlas", "class": "Texture2D", "png": "Art/editor.png",
                    "fields": {"m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 1}}})
    objects.append({"name": "Editor Sprites Shader", "class": "Shader",
                    "vexil": "Shaders/sk2d-BlendVertexColor.shader"})
    objects.append({"name": "Editor Sprites", "class": "Material",
                    "fields": {"m_Shader": "Editor Sprites Shader",
                               "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {
                                   "m_Texture": "Editor Atlas", "m_Scale": [1, 1]}}]}}})
    for cls, ns, asm in [("MapEditorManager", "", "Game.dll"), ("TileFactory", "", "Game.dll"),
                         ("MapObjectContainer", "", "Game.dll"), ("Tile", "", "Game.dll"),
                         ("Zombie", "", "Game.dll"),
                         ("sk2dSpriteCollectionData", "", "Sk2D.dll"), ("sk2dSprite", "", "Sk2D.dll"),
                         ("sk2dCamera", "", "Sk2D.dll"), ("sk2dTextMesh", "", "Sk2D.dll")]:
        objects.append({"name": cls + " Script", "class": "ScriptAsset",
                        "fields": {"m_ClassName": cls, "m_Namespace": ns, "m_AssemblyName": asm}})

    inset = 0.5 / width
    half = PITCH / 2

    def definition(name, cell_name):
        i = cell_of[cell_name]
        u0 = i * CELL / width + inset
        u1 = (i + 1) * CELL / width - inset
        return {"name": name, "material": ref("Editor Sprites"), "materialId": 0,
                "positions": [[-half, -half, 0], [-half, half, 0], [half, half, 0], [half, -half, 0]],
                "uvs": [[u0, 0.02], [u0, 0.98], [u1, 0.98], [u1, 0.02]],
                "texelSize": [CELL, CELL], "size": [PITCH, PITCH]}

    collections = {}
    for e in EPISODES:
        for part, names in (("object", object_names), ("bg", bg_names), ("deco", deco_names),
                            ("people", people_names), ("zombie", zombie_names)):
            cname = "ep%d_%s" % (e, part)
            defs = [definition(n, "ep%d_bg_base" % e if n == "bg_base" else n) for n in names]
            objects.append(go(cname, [transform(), script(cname, "sk2dSpriteCollectionData", {
                "spriteCollectionName": cname, "spriteDefinitions": defs,
                "materials": [ref("Editor Sprites")]}, name=cname + "/Data")]))
            collections[cname] = ref(cname + "/Data")
    marks = "Editor Marks"
    objects.append(go(marks, [transform(), script(marks, "sk2dSpriteCollectionData", {
        "spriteCollectionName": "marks", "spriteDefinitions": [definition("border", "border"),
                                                              definition("white", "white")],
        "materials": [ref("Editor Sprites")]}, name=marks + "/Data")]))

    def sprite(owner, collection, sprite_id):
        return script(owner, "sk2dSprite", {"collection": collection, "_spriteId": sprite_id,
                                            "_color": [1, 1, 1, 1], "_scale": [1, 1, 1]}, name=owner + "/Sprite")

    # One tile: its floor sprite, a collider for the mouse, its border.
    objects.append(go("Tile Prefab", [
        transform(children=["Tile Border/Transform"]),
        sprite("Tile Prefab", collections["ep1_bg"], 0),
        {"class": "BoxCollider2D", "name": "Tile Prefab/Box",
         "fields": {"m_IsTrigger": True, "m_Size": [PITCH, PITCH], "m_Center": [0, 0]}},
        script("Tile Prefab", "Tile", {"border": ref("Tile Border")}, name="Tile Prefab/Tile")]))
    objects.append(go("Tile Border", [transform((0, 0, -0.1), father="Tile Prefab/Transform"),
                                      sprite("Tile Border", ref(marks + "/Data"), 0)]))

    # What every map object is made from: a sprite over a collider the mouse
    # hits; the kinematic body keeps two colliders that never meet a body.
    template = [transform(), sprite("Map Object Template", collections["ep1_object"], 0),
                {"class": "BoxCollider2D", "name": "Map Object Template/Box",
                 "fields": {"m_IsTrigger": True, "m_Size": [0.3, 0.3], "m_Center": [0, 0]}},
                {"class": "Rigidbody2D", "name": "Map Object Template/Body",
                 "fields": {"m_IsKinematic": True, "m_GravityScale": 0}}]
    objects.append(go("Map Object Template", template))

    # Hidden zombies and triggers carry their label.
    for name, cell, label, kind in (("Hidden Zombie", "hidden_zombie", "Z", "hidden"),
                                    ("Hidden Zombie Trigger", "hidden_trigger", "T", "trigger")):
        comps = [transform(children=[name + " Label/Transform"]),
                 sprite(name, collections["ep1_object"], object_names.index(cell)),
                 {"class": "BoxCollider2D", "name": name + "/Box",
                  "fields": {"m_IsTrigger": True, "m_Size": [0.3, 0.3], "m_Center": [0, 0]}},
                 {"class": "Rigidbody2D", "name": name + "/Body",
                  "fields": {"m_IsKinematic": True, "m_GravityScale": 0}},
                 script(name, "Zombie", {"type": kind, "direction": "down", "setCount": -1,
                                         "isHiddenObject": True, "filename": cell}, name=name + "/Zombie")]
        objects.append(go(name, comps))
        objects.append(go(name + " Label", [transform((0, 0, -0.5), father=name + "/Transform"),
                                            script(name + " Label", "sk2dTextMesh", {
                                                "_text": label, "font": FONT, "_color": [1, 1, 1, 1],
                                                "fontSize": 16, "pixelsPerMeter": 100, "anchor": 4},
                                                name=name + " Label/Text")]))
    # The label each new stage spot shows its identifier with.
    objects.append(go("Spot Label", [transform(), script("Spot Label", "sk2dTextMesh", {
        "_text": "0", "font": FONT, "_color": [1, 1, 1, 1], "fontSize": 16, "pixelsPerMeter": 100,
        "anchor": 4}, name="Spot Label/Text")]))
    with open(os.path.join(ROOT, "Content/Data", ASSETS + ".json"), "w") as f:
        json.dump({"file": ASSETS, "objects": objects}, f, indent=1)
        f.write("\n")

    with open(os.path.join(ROOT, "Content/Data", ENTRY_ASSETS + ".json"), "w") as f:
        json.dump({"file": ENTRY_ASSETS, "objects": [
            {"name": "LevelAndScaleMaker Script", "class": "ScriptAsset",
             "fields": {"m_ClassName": "LevelAndScaleMaker", "m_Namespace": "", "m_AssemblyName": "Game.dll"}}]},
            f, indent=1)
        f.write("\n")

    def camera(color):
        return go("Main Camera", [
            transform((0, 0, -10)),
            {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": color, "orthographic": True,
                                           "orthographic size": 5, "near clip plane": 0.3,
                                           "far clip plane": 100}},
            script("Main Camera", "sk2dCamera", {}, name="Main Camera/sk2dCamera")])

    # The entry screen: the immediate-mode GUI of its one component.
    entry = [go("Main Camera", [transform((0, 0, -10)), {"class": "Camera", "fields": {
        "m_ClearFlags": 2, "m_BackGroundColor": [0.16, 0.18, 0.22, 1], "orthographic": True,
        "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}}]),
        go("Level And Scale Maker", [transform(), script("Level And Scale Maker", "LevelAndScaleMaker", {},
                                                         name="Level And Scale Maker/LevelAndScaleMaker",
                                                         file=ENTRY_ASSETS)])]
    with open(os.path.join(ROOT, "Content/Data/level7.level.json"), "w") as f:
        json.dump({"file": "level7.level", "objects": entry}, f, indent=1)
        f.write("\n")

    def episode_list(e):
        return [collections["ep%d_%s" % (e, part)] for part in ("object", "bg", "deco", "people", "zombie")]

    tile_collections = [collections["ep%d_%s" % (e, part)] for e in EPISODES for part in ("bg", "deco")]
    editor = [camera([0.1, 0.1, 0.12, 1]),
              go("Map Editor", [
                  transform(),
                  script("Map Editor", "TileFactory", {"tilePrefab": ref("Tile Prefab/Tile"),
                                                       "tileCollectionList": tile_collections},
                         name="Map Editor/TileFactory"),
                  script("Map Editor", "MapObjectContainer", {
                      "sprite": ref("Map Object Template"),
                      "spriteCollections_ep1": episode_list(1), "spriteCollections_ep2": episode_list(2),
                      "spriteCollections_ep3": episode_list(3), "spriteCollections_ep4": episode_list(4),
                      "hiddenZombie": ref("Hidden Zombie/Zombie"),
                      "hiddenZombieTrigger": ref("Hidden Zombie Trigger/Zombie"),
                      "sk2dCam": "Main Camera"},
                      name="Map Editor/MapObjectContainer"),
                  script("Map Editor", "MapEditorManager", {"textMesh": ref("Spot Label/Text")},
                         name="Map Editor/MapEditorManager")])]
    with open(os.path.join(ROOT, "Content/Data/level8.level.json"), "w") as f:
        json.dump({"file": "level8.level", "objects": editor}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
