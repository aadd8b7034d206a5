#!/usr/bin/env python3
"""Writes the content sources of the prototype stages:

  Content/Art/prototype.sheet.json         placeholder art, one 32 x 32 cell a sprite
  Content/Data/STAGE_DATA.txt              the stage table ("Data/STAGE_DATA")
  Content/Data/STAGE_DESIGN_DATA.txt       the design table ("Data/STAGE_DESIGN_DATA")
  Content/Data/sharedassetsN.assets.json   the prototype's assets: scripts, atlas, sprites, sounds
                                           (N the build index of "PrototypeStart"; the
                                           stages' own shared assets files are empty)
  Content/Data/levelN-1.level.json         the start scene "PrototypeStart" with the music object,
                                           and the scenes "Stage7", "Stage8", "Stage9" after it

It first adds, once, the four scenes to the end of the build settings and the
two tables to the resources (Content/Data/mainData.json,
Content/Data/resources.assets.json); the files follow the scenes' places there.
Run it again after changing it: python3 tools/EditorContent/make_prototype_content.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA = os.path.join(ROOT, "Content", "Data")
MAIN = "mainData"
SCENE_NAMES = ["PrototypeStart", "Stage7", "Stage8", "Stage9"]
# (name, level file, shared assets file) by the scenes' places in the build
# settings (build index N: levelN-1, sharedassetsN), found after register().
SCENES = []
ASSETS = None
ZOMBIE_TAG = 20001  # "Zombie", the second tag of the tag manager

# The tables: a stage line is number;name;design, a design line the
# positions of player, companion, citizens (not applied) and three zombies
# ("-1" for a zombie the stage leaves out).
STAGES = [(7, "by the gate", "D7"), (8, "the long row", "D8"), (9, "three of them", "D9"),
          (100, "after a start", "D100"), (10, "not a prototype stage", "D10")]
DESIGNS = {
    "D7": [(0, 0), (3, 0), ("1", 5, 3), ("1", 6, 3), ("1", 6, 2), ("-1", 0, 0), ("-1", 0, 0)],
    "D8": [(0, 1), (4, 1), ("1", 0, 3), ("1", 6, 3), ("1", 2, 3), ("1", 5, 3), ("-1", 0, 0)],
    "D9": [(0, 2), (5, 2), ("1", 0, 4), ("1", 6, 4), ("1", 2, 0), ("1", 4, 0), ("1", 3, 4)],
    "D100": [(0, 0), (3, 0), ("1", 5, 3), ("1", 6, 3), ("1", 6, 2), ("-1", 0, 0), ("-1", 0, 0)],
    "D10": [(1, 1), (2, 1), ("1", 5, 3), ("1", 6, 3), ("1", 6, 2), ("-1", 0, 0), ("-1", 0, 0)],
}

SPRITES = [
    ("floor", [{"shape": "rect", "rect": [0, 0, 32, 32], "color": "#4b5a3c"},
               {"shape": "rect", "rect": [1, 1, 30, 30], "color": "#566846"}]),
    ("player", [{"shape": "disc", "centre": [16, 16], "radius": 13, "color": "#3c78dc"},
                {"shape": "rect", "rect": [10, 10, 4, 4], "color": "#f0f0f0"},
                {"shape": "rect", "rect": [18, 10, 4, 4], "color": "#f0f0f0"}]),
    ("girlfriend", [{"shape": "disc", "centre": [16, 16], "radius": 13, "color": "#e66eaa"},
                    {"shape": "rect", "rect": [10, 10, 4, 4], "color": "#f0f0f0"},
                    {"shape": "rect", "rect": [18, 10, 4, 4], "color": "#f0f0f0"}]),
    ("citizen", [{"shape": "disc", "centre": [16, 16], "radius": 10, "color": "#e6d2aa"}]),
    ("zombie", [{"shape": "disc", "centre": [16, 16], "radius": 13, "color": "#6ebe5a"},
                {"shape": "rect", "rect": [9, 10, 5, 5], "color": "#1e281e"},
                {"shape": "rect", "rect": [18, 10, 5, 5], "color": "#1e281e"}]),
    ("trap", [{"shape": "star", "centre": [16, 16], "points": 6, "radius": 13, "inner": 6, "color": "#c83c3c"}]),
    ("box", [{"shape": "rect", "rect": [3, 3, 26, 26], "color": "#8c6e50"}]),
    ("arrow_left", [{"shape": "rect", "rect": [0, 0, 32, 32], "color": "#323c50"},
                    {"shape": "rect", "rect": [8, 13, 18, 6], "color": "#f0f0f0"},
                    {"shape": "rect", "rect": [6, 10, 4, 12], "color": "#f0f0f0"}]),
    ("arrow_right", [{"shape": "rect", "rect": [0, 0, 32, 32], "color": "#323c50"},
                     {"shape": "rect", "rect": [6, 13, 18, 6], "color": "#f0f0f0"},
                     {"shape": "rect", "rect": [22, 10, 4, 12], "color": "#f0f0f0"}]),
    ("arrow_up", [{"shape": "rect", "rect": [0, 0, 32, 32], "color": "#323c50"},
                  {"shape": "rect", "rect": [13, 6, 6, 18], "color": "#f0f0f0"},
                  {"shape": "rect", "rect": [10, 6, 12, 4], "color": "#f0f0f0"}]),
    ("arrow_down", [{"shape": "rect", "rect": [0, 0, 32, 32], "color": "#323c50"},
                    {"shape": "rect", "rect": [13, 8, 6, 18], "color": "#f0f0f0"},
                    {"shape": "rect", "rect": [10, 22, 12, 4], "color": "#f0f0f0"}]),
    ("attack", [{"shape": "rect", "rect": [0, 0, 32, 32], "color": "#503232"},
                {"shape": "star", "centre": [16, 16], "points": 4, "radius": 12, "inner": 4, "color": "#f0c832"}]),
]
# The prototype's zombies stand their posts facing down (watchers without
# a turn: their state is scene data, as no stage file sets them up) and
# report the end of each turn to the player.
ZOMBIE = {"zombieState": {"_type": 1, "_lookDir": 3, "_rotDir": 0, "moveDistance": 1.0,
                          "returnX": -5.0, "returnY": -5.0},
          "playerTr": "Player/Transform"}
SCRIPTS = ["SoundMgr", "StageMgr", "PlayerMgr", "ConflictMgr", "ObjectType", "ZombieManager"]
SOUNDS = ["Music", "ZombieAlarm", "StageWin", "StagePerfectWin", "StagePlayerDie", "StageZombieAttack",
          "PlayerStep"]
CELL = 32


def ref(name):
    return {"file": ASSETS, "object": name}


def ui_script(name):
    return {"file": MAIN, "object": name + " Script"}


def script(owner, cls, fields=None):
    f = {"m_Script": ref(cls + " Script")}
    f.update(fields or {})
    return {"class": "ScriptBehaviour", "name": owner + "/" + cls, "fields": f}


def go(name, components, position=(0, 0, 0), tag=None, active=True):
    fields = {"m_IsActive": active}
    if tag is not None:
        fields["m_Tag"] = tag
    return {"name": name, "class": "GameObject", "fields": fields,
            "components": [{"class": "Transform", "fields": {"m_LocalPosition": list(position)}}] + components}


def renderer(sprite, layer=None, order=0):
    fields = {"m_Sprite": ref(sprite), "m_Materials": [{"file": "velmo default resources",
                                                        "object": "Sprites-Default.mat"}],
              "m_Color": [1, 1, 1, 1], "m_SortingOrder": order}
    if layer is not None:
        fields["m_SortingLayerID"] = layer
    return {"class": "SpriteRenderer", "fields": fields}


PARAMETERS = ["IsMove", "IsHit", "IsWin", "IsAttack"]


def animation_assets():
    """The animator controller of the player, the companion and the zombies:
    the four bool parameters the prototype sets, one idle state whose clip
    holds the object's own scale at 1."""
    import zlib
    crc = lambda text: zlib.crc32(text.encode()) & 0xffffffff
    clip = {"name": "Prototype Idle", "class": "AnimationClip", "fields": {
        "m_AnimationType": 2, "m_SampleRate": 5, "m_MuscleClipSize": 2048,
        "m_MuscleClip": {"m_Clip": {"data": {"m_DenseClip": {
            "m_FrameCount": 2, "m_CurveCount": 3, "m_SampleRate": 5, "m_SampleArray": [1, 1, 1, 1, 1, 1]}}},
            "m_StopTime": 0.2, "m_LoopTime": True},
        "m_ClipBindingConstant": {"genericBindings": [{"path": 0, "attribute": 3, "classID": 4}]}}}
    state = {"data": {
        "m_TransitionConstantArray": [],
        "m_BlendTreeConstantIndexArray": [0],
        "m_LeafInfoArray": [{"m_IDArray": [0], "m_IndexOffset": 0}],
        "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {
            "m_BlendType": 0, "m_BlendEventID": 4294967295, "m_BlendEventYID": 4294967295,
            "m_ClipID": 0, "m_ClipIndex": 0, "m_Duration": 1}}]}}],
        "m_NameID": crc("Idle"), "m_PathID": crc("Base Layer.Idle"), "m_TagID": 0, "m_Speed": 1,
        "m_CycleOffset": 0, "m_IKOnFeet": False, "m_Loop": True, "m_Mirror": False}}
    controller = {"name": "Prototype Controller", "class": "AnimatorController", "fields": {
        "m_ControllerSize": 4096, "m_Controller": {
            "m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                                       "m_BodyMask": {"word0": 0, "word1": 0}, "m_Binding": 0, "m_DefaultWeight": 1,
                                       "m_IKPass": False, "m_SyncedLayerAffectsTiming": False}}],
            "m_StateMachineArray": [{"data": {
                "m_StateConstantArray": [state],
                "m_AnyStateTransitionConstantArray": [], "m_DefaultState": 0, "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": crc(n), "m_TypeID": 0, "m_Type": 4, "m_Index": i}
                                                   for i, n in enumerate(PARAMETERS)]}},
            "m_DefaultValues": {"data": {"m_BoolValues": [False] * len(PARAMETERS)}}},
        "m_AnimationClips": [ref("Prototype Idle")]}}
    return [clip, controller]


def animator():
    return {"class": "Animator", "fields": {"m_Controller": ref("Prototype Controller")}}


def write(name, objects):
    with open(os.path.join(DATA, name + ".json"), "w") as f:
        json.dump({"file": name, "objects": objects}, f, indent=1)
        f.write("\n")


def tables():
    with open(os.path.join(DATA, "STAGE_DATA.txt"), "w") as f:
        f.write("".join("%d;%s;%s\n" % s for s in STAGES))
    with open(os.path.join(DATA, "STAGE_DESIGN_DATA.txt"), "w") as f:
        for key, d in DESIGNS.items():
            fields = [key, d[0][0], d[0][1], d[1][0], d[1][1]]
            for marker, x, y in d[2:]:
                fields += [marker, x, y]
            f.write(";".join(str(v) for v in fields) + "\n")


def assets():
    sheet = {"size": [CELL * 16, CELL], "sprites": [
        {"name": n, "rect": [i * CELL, 0, CELL, CELL], "shapes": s} for i, (n, s) in enumerate(SPRITES)]}
    with open(os.path.join(ROOT, "Content", "Art", "prototype.sheet.json"), "w") as f:
        json.dump(sheet, f, indent=1)
        f.write("\n")
    objects = [{"name": c + " Script", "class": "ScriptAsset",
                "fields": {"m_ClassName": c, "m_Namespace": "", "m_AssemblyName": "Game.dll"}} for c in SCRIPTS]
    objects.append({"name": "Prototype Atlas", "class": "Texture2D", "png": "Art/prototype.png",
                    "fields": {"m_TextureSettings": {"m_FilterMode": 0, "m_WrapMode": 1}}})
    for i, (n, _) in enumerate(SPRITES):
        # One tile a world unit: 32 pixels to the unit.
        objects.append({"name": n, "class": "Sprite", "sprite": {
            "texture": "Prototype Atlas", "rect": [i * CELL, 0, CELL, CELL], "pixelsToUnits": CELL,
            "meshType": "fullRect"}})
    for s in SOUNDS:
        extension = "ogg" if s == "Music" else "wav"
        clip = {"name": s, "class": "AudioClip", "audio": "Audio/%s.%s" % (s, extension)}
        if s == "Music":
            clip["fields"] = {"m_Stream": 2}
        objects.append(clip)
    objects += animation_assets()
    write(ASSETS, objects)
    for _, _, shared in SCENES[1:]:
        write(shared + ".assets", [])


def start_scene():
    camera = go("Main Camera", [
        {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0, 1], "orthographic": True,
                                       "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}},
        {"class": "AudioListener"}], position=(0, 0, -10))
    music = go("SoundMgr", [
        {"class": "AudioSource", "fields": {"m_PlayOnAwake": False}},
        script("SoundMgr", "SoundMgr", {"BGM_dark": ref("Music"), "BGM_Track": ref("ZombieAlarm"),
                                        "audioSource": "SoundMgr/AudioSource"})])
    write(SCENES[0][1] + ".level", [camera, music])


def stage_scene(name, level):
    objects = []
    children = {}

    def ui(n, parent, pos, size, components):
        children.setdefault(parent, []).append(n + "/RectTransform")
        objects.append({"name": n, "class": "GameObject", "fields": {"m_IsActive": True, "m_Layer": 5},
                        "components": [{"class": "RectTransform", "fields": {
                            "m_AnchorMin": [0, 0], "m_AnchorMax": [0, 0], "m_AnchoredPosition": list(pos),
                            "m_SizeDelta": list(size), "m_Pivot": [0.5, 0.5],
                            "m_Father": parent + "/RectTransform"}}, {"class": "CanvasRenderer"}] + components})

    objects.append(go("Main Camera", [
        {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.08, 0.1, 0.08, 1],
                                       "orthographic": True, "orthographic size": 3.5, "near clip plane": 0.3,
                                       "far clip plane": 100}},
        {"class": "AudioListener"}], position=(3, 1.5, -10)))
    for x in range(7):
        for y in range(-1, 5):
            objects.append(go("Floor %d %d" % (x, y), [renderer("floor", order=-10)], position=(x, y, 1)))
    # The scene's own spots; the stage controller moves the player, the
    # companion and the zombies onto its design.
    objects.append(go("Player", [renderer("player", order=2), animator(),
                                 {"class": "AudioSource", "fields": {"m_PlayOnAwake": False}},
                                 script("Player", "PlayerMgr", {"conflictMgr": "ConflictMgr",
                                                                "playerWalk": ref("PlayerStep")})],
                      position=(0, 0, 0)))
    objects.append(go("GirlFriend", [renderer("girlfriend", order=1), animator()],
                      position=(6, 4, 0)))
    for i, at in enumerate([(0, 4), (6, 4)]):
        objects.append(go("Citizen%d" % (i + 1), [renderer("citizen")], position=(at[0], at[1], 0)))
    for i in range(3):
        objects.append(go("Zombie%d" % (i + 1), [renderer("zombie", order=1), animator(),
                                                  script("Zombie%d" % (i + 1), "ZombieManager", ZOMBIE)],
                          position=(6, -1, 0), tag=ZOMBIE_TAG))
    for i, at in enumerate([(1, 4), (3, -1), (5, -1)]):
        objects.append(go("Trap%d" % (i + 1), [renderer("trap")], position=(at[0], at[1], 0.5)))
    objects.append(go("Box", [renderer("box"), script("Box", "ObjectType", {"type": 4})], position=(1, 3, 0)))
    objects.append(go("ConflictMgr", [script("ConflictMgr", "ConflictMgr")]))
    objects.append(go("StageMgr", [
        {"class": "AudioSource", "fields": {"m_PlayOnAwake": False}},
        script("StageMgr", "StageMgr", {
            "player": "Player", "girlFriend": "GirlFriend", "citizen1": "Citizen1", "citizen2": "Citizen2",
            "zombie1": "Zombie1", "zombie2": "Zombie2", "zombie3": "Zombie3",
            "trap1": "Trap1", "trap2": "Trap2", "trap3": "Trap3",
            "WinMaleSound": ref("StageWin"), "WinFemaleSound": ref("StagePerfectWin"),
            "PlayerDieSound": ref("StagePlayerDie"), "zombieAttackSound": ref("StageZombieAttack"),
            "audioSource": "StageMgr/AudioSource"})]))

    # The controls: four arrows and the attack, on a canvas of one point a pixel.
    objects.append(go("EventSystem", [
        {"class": "ScriptBehaviour", "name": "EventSystem/EventSystem", "fields": {"m_Script": ui_script("EventSystem")}},
        {"class": "ScriptBehaviour", "name": "EventSystem/TouchInputModule",
         "fields": {"m_Script": ui_script("TouchInputModule")}}]))
    objects.append({"name": "Canvas", "class": "GameObject", "fields": {"m_IsActive": True, "m_Layer": 5},
                    "components": [
                        {"class": "RectTransform", "fields": {}},
                        {"class": "Canvas", "fields": {"m_RenderMode": 0}},
                        {"class": "ScriptBehaviour", "name": "Canvas/CanvasScaler",
                         "fields": {"m_Script": ui_script("CanvasScaler"), "m_UiScaleMode": 1,
                                    "m_ReferenceResolution": [1024, 768], "m_ScreenMatchMode": 0,
                                    "m_MatchWidthOrHeight": 0}},
                        {"class": "ScriptBehaviour", "name": "Canvas/GraphicRaycaster",
                         "fields": {"m_Script": ui_script("GraphicRaycaster")}}]})
    controls = [("Left", "arrow_left", (800, 110), "PlayerMove", 0),
                ("Right", "arrow_right", (960, 110), "PlayerMove", 1),
                ("Up", "arrow_up", (880, 190), "PlayerMove", 2),
                ("Down", "arrow_down", (880, 50), "PlayerMove", 3),
                ("Attack", "attack", (90, 90), "PlayerAttack", None)]
    for n, sprite, pos, method, argument in controls:
        call = {"m_Target": "Player/PlayerMgr", "m_MethodName": method, "m_Mode": 1, "m_CallState": 2}
        if argument is not None:
            call["m_Mode"] = 3
            call["m_Arguments"] = {"m_IntArgument": argument}
        ui(n + " Button", "Canvas", pos, (72, 72), [
            {"class": "ScriptBehaviour", "name": n + " Button/Image",
             "fields": {"m_Script": ui_script("Image"), "m_Color": [1, 1, 1, 1], "m_Sprite": ref(sprite)}},
            {"class": "ScriptBehaviour", "name": n + " Button/Button",
             "fields": {"m_Script": ui_script("Button"), "m_TargetGraphic": n + " Button/Image",
                        "m_OnClick": {"m_PersistentCalls": {"m_Calls": [call]}}}}])
    for obj in objects:
        if obj["name"] in children:
            obj["components"][0]["fields"]["m_Children"] = children[obj["name"]]
    write(level + ".level", objects)


def register():
    """The scenes in the build settings and the tables among the resources,
    each added once after what is there."""
    path = os.path.join(DATA, "mainData.json")
    with open(path) as f:
        text = f.read()
    start = text.index('"levels": [')
    end = text.index("]", start)
    for name in SCENE_NAMES:
        entry = '"Assets/%s.level"' % name
        if entry not in text[start:end]:
            text = text[:end] + ",\n                           " + entry + text[end:]
            end = text.index("]", start)
    start = text.index('"m_Container": [') + len('"m_Container": [')
    for key, obj in reversed([("data/stage_data", "STAGE_DATA"), ("data/stage_design_data", "STAGE_DESIGN_DATA")]):
        entry = '{"first": "%s", "second": {"file": "resources.assets", "object": "%s"}}' % (key, obj)
        if entry not in text:
            text = text[:start] + "\n       " + entry + "," + text[start:]
    with open(path, "w") as f:
        f.write(text)

    # Before the pictures, which their own generator rewrites from "UI Atlas" on.
    path = os.path.join(DATA, "resources.assets.json")
    with open(path) as f:
        text = f.read()
    cut = text.index('\n    {"name": "UI Atlas"')
    for obj in ["STAGE_DATA", "STAGE_DESIGN_DATA"]:
        entry = '{"name": "%s", "class": "TextAsset", "text": "Data/%s.txt"},' % (obj, obj)
        if entry not in text:
            text = text[:cut] + "\n    " + entry + text[cut:]
            cut = text.index('\n    {"name": "UI Atlas"')
    with open(path, "w") as f:
        f.write(text)


def find_scenes():
    global ASSETS
    with open(os.path.join(DATA, "mainData.json")) as f:
        levels = next(o for o in json.load(f)["objects"] if o["class"] == "BuildSettings")["fields"]["levels"]
    for name in SCENE_NAMES:
        index = levels.index("Assets/%s.level" % name)
        SCENES.append((name, "level%d" % (index - 1), "sharedassets%d" % index))
    ASSETS = SCENES[0][2] + ".assets"


def main():
    register()
    find_scenes()
    tables()
    assets()
    start_scene()
    for name, level, _ in SCENES[1:]:
        stage_scene(name, level)


if __name__ == "__main__":
    main()
