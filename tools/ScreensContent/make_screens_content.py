#!/usr/bin/env python3
"""Writes the content sources of the game's screens before the stage:

  Content/Art/screens.sheet.json          placeholder art, one 32 x 32 cell a sprite
  Content/Data/sharedassets3.assets.json  the screens' assets: atlas, sprites, clips,
                                          the screens' script assets and the spot prefab
  Content/Data/level2.level.json          the scene "MainMenu"
  Content/Data/level3.level.json          the scene "StageSelect"

The logo scene is scene 0 and lives in mainData (Content/Data/mainData.json).
Run it again after changing it: python3 tools/ScreensContent/make_screens_content.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = "sharedassets3.assets"
FONT = {"file": "velmo default resources", "object": "Arial.ttf"}
MAIN = "mainData"

# Placeholder sprites: name -> shapes in a 32 x 32 cell.
SPRITES = [
    ("Logo", [{"shape": "disc", "centre": [16, 16], "radius": 15, "color": "#d23c3c"},
              {"shape": "star", "centre": [16, 17], "points": 5, "radius": 11, "inner": 5, "color": "#f0f0f0"}]),
    ("TitleLogo", [{"shape": "rect", "rect": [1, 8, 30, 16], "color": "#64b43c"},
                   {"shape": "rect", "rect": [4, 11, 24, 10], "color": "#1e3214"}]),
    ("TitleEffect", [{"shape": "ring", "centre": [16, 16], "radius": 15, "inner": 11, "color": "#b4dcff"}]),
    ("Zombie", [{"shape": "disc", "centre": [16, 16], "radius": 14, "color": "#6ebe5a"},
                {"shape": "rect", "rect": [8, 10, 6, 6], "color": "#1e281e"},
                {"shape": "rect", "rect": [18, 10, 6, 6], "color": "#1e281e"}]),
    ("Spot", [{"shape": "disc", "centre": [16, 16], "radius": 14, "color": "#8c8c8c"},
              {"shape": "disc", "centre": [16, 16], "radius": 10, "color": "#5a5a5a"}]),
    ("SpotClear", [{"shape": "disc", "centre": [16, 16], "radius": 14, "color": "#f0c832"},
                   {"shape": "disc", "centre": [16, 16], "radius": 10, "color": "#fae68c"}]),
    ("SpotStar", [{"shape": "star", "centre": [16, 17], "points": 5, "radius": 15, "inner": 7, "color": "#fad23c"}]),
    ("Marker", [{"shape": "disc", "centre": [16, 16], "radius": 15, "color": "#f0f0f0"},
                {"shape": "disc", "centre": [16, 16], "radius": 12, "color": "#3c78dc"},
                {"shape": "rect", "rect": [10, 11, 4, 4], "color": "#f0f0f0"},
                {"shape": "rect", "rect": [18, 11, 4, 4], "color": "#f0f0f0"}]),
    ("MapTile", [{"shape": "rect", "rect": [0, 0, 32, 32], "color": "#3c5a32"},
                 {"shape": "disc", "centre": [8, 8], "radius": 3, "color": "#466e3c"},
                 {"shape": "disc", "centre": [24, 22], "radius": 4, "color": "#466e3c"}]),
]
# The screens' script components (class, namespace).
SCRIPTS = [("PlayMovie", ""), ("MainMenu", ""), ("ZombieUIButtonSceneChange", ""), ("LoadCMS", ""),
           ("BGMManager", "")]


def sprite_ref(name):
    return {"file": ASSETS, "object": name}


def script(name):
    return {"file": ASSETS, "object": name + " Script"}


def ui_script(name):
    return {"file": MAIN, "object": name + " Script"}


class Scene:
    """Objects of one level file, with a canvas the UI objects hang under."""

    def __init__(self, file):
        self.file = file
        self.objects = []
        self.children = {}

    def add(self, obj):
        self.objects.append(obj)
        return obj

    def plain(self, name, components, active=True, position=(0, 0, 0)):
        return self.add({"name": name, "class": "GameObject", "fields": {"m_IsActive": active},
                         "components": [{"class": "Transform", "fields": {"m_LocalPosition": list(position)}}]
                         + components})

    def ui(self, name, parent, pos=(0, 0), size=(100, 100), components=(), active=True,
           anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
        rect = {"m_AnchorMin": list(anchor), "m_AnchorMax": list(anchor), "m_AnchoredPosition": list(pos),
                "m_SizeDelta": list(size), "m_Pivot": list(pivot)}
        if parent is not None:
            rect["m_Father"] = parent + "/RectTransform"
            self.children.setdefault(parent, []).append(name + "/RectTransform")
        obj = {"name": name, "class": "GameObject", "fields": {"m_IsActive": active, "m_Layer": 5},
               "components": [{"class": "RectTransform", "fields": rect}, {"class": "CanvasRenderer"}]
               + list(components)}
        return self.add(obj)

    def canvas(self, name="Canvas"):
        self.add({"name": name, "class": "GameObject", "fields": {"m_IsActive": True, "m_Layer": 5},
                  "components": [
                      {"class": "RectTransform", "fields": {}},
                      {"class": "Canvas", "fields": {"m_RenderMode": 0}},
                      {"class": "ScriptBehaviour", "name": name + "/CanvasScaler",
                       "fields": {"m_Script": ui_script("CanvasScaler"), "m_UiScaleMode": 1,
                                  "m_ReferenceResolution": [750, 1334], "m_ScreenMatchMode": 0,
                                  "m_MatchWidthOrHeight": 0}},
                      {"class": "ScriptBehaviour", "name": name + "/GraphicRaycaster",
                       "fields": {"m_Script": ui_script("GraphicRaycaster")}}]})

    def camera(self, color):
        self.plain("Main Camera", [
            {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": color, "orthographic": True,
                                           "orthographic size": 5, "near clip plane": 0.3,
                                           "far clip plane": 100}},
            {"class": "AudioListener"}], position=(0, 0, -10))
        self.plain("EventSystem", [
            {"class": "ScriptBehaviour", "name": "EventSystem/EventSystem",
             "fields": {"m_Script": ui_script("EventSystem")}},
            {"class": "ScriptBehaviour", "name": "EventSystem/TouchInputModule",
             "fields": {"m_Script": ui_script("TouchInputModule")}}])

    def write(self):
        for obj in self.objects:
            rect = obj["components"][0]
            if obj["name"] in self.children:
                rect["fields"]["m_Children"] = self.children[obj["name"]]
        path = os.path.join(ROOT, "Content", "Data", self.file + ".json")
        with open(path, "w") as out:
            json.dump({"file": self.file, "objects": self.objects}, out, indent=1)
            out.write("\n")


def image(name, sprite=None, color=(1, 1, 1, 1), raycast=True):
    fields = {"m_Script": ui_script("Image"), "m_Color": list(color)}
    if sprite is not None:
        fields["m_Sprite"] = sprite_ref(sprite)
    return {"class": "ScriptBehaviour", "name": name + "/Image", "fields": fields}


def text(name, value, size=40, color=(1, 1, 1, 1), alignment=4):
    return {"class": "ScriptBehaviour", "name": name + "/Text",
            "fields": {"m_Script": ui_script("Text"), "m_Color": list(color), "m_Text": value,
                       "m_FontData": {"m_Font": FONT, "m_FontSize": size, "m_Alignment": alignment}}}


def behaviour(owner, cls, fields):
    f = {"m_Script": script(cls)}
    f.update(fields)
    return {"class": "ScriptBehaviour", "name": owner + "/" + cls, "fields": f}


def button(name, target, method):
    return {"class": "ScriptBehaviour", "name": name + "/Button",
            "fields": {"m_Script": ui_script("Button"), "m_TargetGraphic": name + "/Image",
                       "m_OnClick": {"m_PersistentCalls": {"m_Calls": [
                           {"m_Target": target, "m_MethodName": method, "m_Mode": 1, "m_CallState": 2}]}}}}


def legacy_clip(name, curves, length):
    return {"name": name, "class": "AnimationClip",
            "fields": {"m_AnimationType": 1, "m_WrapMode": 0, "m_SampleRate": 60, "m_ScaleCurves": [
                {"path": "", "curve": {"m_Curve": [
                    {"time": t, "value": v, "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]} for t, v in curves]}}]}}


def animation(clip, play=False):
    return {"class": "Animation", "fields": {"m_Animation": sprite_ref(clip), "m_Animations": [sprite_ref(clip)],
                                             "m_WrapMode": 0, "m_PlayAutomatically": play}}


def write_assets():
    cells = []
    objects = [{"name": "Screens Atlas", "class": "Texture2D", "png": "Art/screens.png",
                "fields": {"m_TextureSettings": {"m_FilterMode": 0}}}]
    for i, (name, shapes) in enumerate(SPRITES):
        cells.append({"name": name, "rect": [i * 32, 0, 32, 32], "shapes": shapes})
        objects.append({"name": name, "class": "Sprite",
                        "sprite": {"texture": "Screens Atlas", "rect": [i * 32, 0, 32, 32], "pixelsToUnits": 32,
                                   "meshType": "fullRect"}})
    with open(os.path.join(ROOT, "Content", "Art", "screens.sheet.json"), "w") as out:
        json.dump({"size": [len(SPRITES) * 32, 32], "sprites": cells}, out, indent=1)
        out.write("\n")
    for cls, ns in SCRIPTS:
        objects.append({"name": cls + " Script", "class": "ScriptAsset",
                        "fields": {"m_ClassName": cls, "m_Namespace": ns, "m_AssemblyName": "Game.dll"}})
    objects.append(legacy_clip("ZombieStep", [(0, [1, 1, 1]), (0.4, [1.1, 0.9, 1]), (0.8, [1, 1, 1])], 0.8))
    objects.append(legacy_clip("TapPress", [(0, [1, 1, 1]), (0.15, [0.85, 0.85, 1]), (0.3, [1, 1, 1])], 0.3))
    objects.append(legacy_clip("ef_logo_shake", [(0, [1, 1, 1]), (0.1, [1.03, 1.03, 1]), (0.2, [1, 1, 1])], 0.2))
    with open(os.path.join(ROOT, "Content", "Data", ASSETS + ".json"), "w") as out:
        json.dump({"file": ASSETS, "objects": objects}, out, indent=1)
        out.write("\n")


def write_main_menu():
    s = Scene("level2.level")
    s.camera([0.08, 0.1, 0.12, 1])
    s.canvas()
    # The download: offline on the shipped data when no server is configured.
    s.plain("LoadCMS", [behaviour("LoadCMS", "LoadCMS", {})])
    s.ui("Logo", "Canvas", (0, 300), (560, 300), [image("Logo", "TitleLogo", (1, 1, 1, 0), False)])
    s.ui("Logo2", "Canvas", (0, 300), (600, 320), [image("Logo2", "TitleLogo", (1, 1, 1, 0), False)])
    s.ui("LogoOn", "Canvas", (0, 300), (560, 300), [image("LogoOn", "TitleLogo", (1, 1, 1, 0), False)])
    s.ui("Logo2On", "Canvas", (0, 300), (600, 320), [image("Logo2On", "TitleLogo", (1, 1, 1, 0), False)])
    effects = {}
    for name, pos, size in [("Effect1", (-200, 480), 120), ("Effect3", (220, 460), 90), ("Effect4", (0, 150), 160),
                            ("Effect2_1", (-200, 480), 130), ("Effect2_3", (220, 460), 100),
                            ("Effect2_4", (0, 150), 170)]:
        s.ui(name, "Canvas", pos, (size, size), [image(name, "TitleEffect", (1, 1, 1, 0), False)], active=False)
        effects[name] = name + "/Image"
    zombies = []
    for i in range(3):
        name = "Zombie%d" % (i + 1)
        s.ui(name, "Canvas", (0, -200), (160, 160),
             [image(name, "Zombie", (1, 1, 1, 1), False), animation("ZombieStep")], active=False)
        zombies.append(name + "/Animation")
    s.plain("Rain", [], active=False)
    s.ui("Copy", "Canvas", (0, -600), (700, 60), [text("Copy", "Velmo", 32, (1, 1, 1, 0))], active=False)
    s.ui("Tap", "Canvas", (0, -420), (700, 80), [text("Tap", "", 48, (1, 1, 1, 0))], active=False)
    s.ui("TapEffect", "Canvas", (0, -420), (200, 200),
         [image("TapEffect", "TitleEffect", (1, 1, 1, 0.6), False), animation("TapPress")])
    popups = {}
    for popup in ["NoNetwork", "UnstableNetwork", "NoResponseNetwork"]:
        s.ui("Popup" + popup, "Canvas", (0, 0), (600, 400), [image("Popup" + popup, None, (0.1, 0.1, 0.1, 0.9))],
             active=False)
        for part, y in [("title", 140), ("text", 0), ("system", -140)]:
            name = part + popup
            s.ui(name, "Popup" + popup, (0, y), (560, 100), [text(name, "", 36)])
            popups[name] = name + "/Text"
    s.ui("Fade", "Canvas", (0, 0), (750, 1334), [image("Fade", None, (1, 1, 1, 0), False)])
    s.ui("StartButton", "Canvas", (0, -420), (750, 500),
         [image("StartButton", None, (1, 1, 1, 0)), button("StartButton", "StartButton/ZombieUIButtonSceneChange",
                                                           "OnMouseDown"),
          behaviour("StartButton", "ZombieUIButtonSceneChange",
                    {"sceneName": "StageSelect", "fadeImage": "Fade/Image", "tap": "TapEffect/Animation",
                     "mainMenu": "Title/MainMenu"})], active=False)
    s.plain("ShakeCam", [animation("ef_logo_shake")])
    s.plain("ShakeCam2", [animation("ef_logo_shake")])
    fields = {"logo": "Logo/Image", "logo2": "Logo2/Image", "logo_on": "LogoOn/Image", "logo2_on": "Logo2On/Image",
              "effect1": effects["Effect1"], "effect3": effects["Effect3"], "effect4": effects["Effect4"],
              "effect2_1": effects["Effect2_1"], "effect2_3": effects["Effect2_3"],
              "effect2_4": effects["Effect2_4"], "tap": "Tap/Text", "copy": "Copy/Text",
              "loadCMS": "LoadCMS/LoadCMS", "stageselect": "StartButton", "shakeCam": "ShakeCam/Animation",
              "shakeCam2": "ShakeCam2/Animation", "zombie": zombies, "rainEffect": "Rain"}
    fields.update(popups)
    s.plain("Title", [behaviour("Title", "MainMenu", fields)])
    s.write()


if __name__ == "__main__":
    write_assets()
    write_main_menu()
