"""What every screen is built of: a level file's objects (Scene), the UI
components (images, texts, buttons, event triggers, calls), the clips, and
the passes a finished screen goes through (its sprites and icons, its
screen-sized panels stretched, its language fonts)."""

import json
import os
import zlib



ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))


ASSETS = "sharedassets3.assets"


FONT = {"file": "velmo default resources", "object": "Arial.ttf"}


MAIN = "mainData"


# Each button's icon; its image is tinted white (keeping its alpha), as the
# colour is in the icon.
BUTTON_ICONS = {
    "PauseButton": "IconPause", "Pause Resume": "IconPlay", "Pause Retry": "IconRestart", "Pause Menu": "IconMap",
    "Pause CheckPoint": "IconFlag", "Result Retry": "IconRestart", "Result Menu": "IconMap",
    "Result Next": "IconNext", "Result CheckPoint": "IconFlag", "Result Clipcast": "IconShare",
    "Tutorial Next": "IconNext", "Lock 1 Open": "IconUnlock", "Lock 2 Open": "IconUnlock",
    "Lock 3 Open": "IconUnlock", "Lock 4 Open": "IconUnlock", "Option BGM": "IconMusic", "Option SFX": "IconSound",
    "Option Recode": "IconRecord", "Option Speed Left": "IconLeft", "Option Speed Right": "IconRight",
    "Option Facebook": "IconFacebook", "Option Twitter": "IconTwitter", "Option More Games": "IconGames",
    "Option Contact": "IconMail", "Option Credit": "IconCredit", "Review Yes": "IconYes",
    "Review Remind": "IconLater", "Review No": "IconClose", "Ready Start": "IconPlay", "Ready Cancel": "IconClose",
    "Cut Next": "IconNext", "Cut Exit": "IconClose", "Costume Slot Select Button": "IconYes",
    "Collection Lock Close": "IconClose", "Piece Popup Close": "IconClose", "Costume Lock Close": "IconClose",
    "Costume Close": "IconClose", "Credit Close": "IconClose", "Login Popup Close": "IconClose",
    "Unrockpopup Close": "IconClose", "Collection Lock Story": "IconStory", "Collection Lock Hidden": "IconHidden",
    "Unrockpopup Replay": "IconStory", "Tab Map": "IconMap", "Tab Collection": "IconCollection",
    "Tab Third": "IconCostume", "Tab Option": "IconOption", "Menu Video": "IconVideo",
    "Menu Achievements": "IconTrophy", "Launch Selected": "IconPlay", "Costume Slot Lock Button": "IconLock",
}


# Buttons that open no screen of their own, drawn dimmed (the menu bar's
# third tab moves its highlight and fades its cover, and switches nothing).
DIMMED_BUTTONS = {"Tab Third": 0.45}


# Labels the icons replace.
ICON_LABELS = ["Tab Map Label", "Tab Collection Label", "Tab Third Label", "Tab Option Label", "Menu Video Label",
               "Menu Achievements Label", "Collection Lock Close Mark", "Piece Popup Close Mark",
               "Costume Lock Close Mark", "Costume Close Mark", "Credit Close Mark", "Login Popup Close Mark",
               "Unrockpopup Close Mark", "Collection Lock Story Label", "Collection Lock Hidden Label",
               "Unrockpopup Replay Label"]


def _icon_of(obj):
    """A button's icon: its own in BUTTON_ICONS, the close icon for every
    other close button."""
    icon = BUTTON_ICONS.get(obj["name"])
    if icon is None and obj["name"].endswith(" Close") and any(
            c.get("name", "").endswith("/Button") for c in obj["components"]):
        icon = "IconClose"
    return icon


def dress(objects):
    """Gives every image a sprite (a plain fill where it is a panel, a cover
    or a shade) and every button of BUTTON_ICONS its icon (every close
    button the close icon), in a square that keeps the button's centre; the
    labels and marks the icons replace go."""
    gone = set(ICON_LABELS) | {o["name"] for o in objects if o["name"].endswith(" Close Mark")}
    kept = [o for o in objects if o["name"] not in gone]
    for o in kept:
        rect = o["components"][0].get("fields", {})
        if "m_Children" in rect:
            rect["m_Children"] = [c for c in rect["m_Children"] if c.split("/")[0] not in gone]
        for c in o["components"]:
            f = c.get("fields", {})
            script_ref = f.get("m_Script")
            if not (isinstance(script_ref, dict) and script_ref.get("object") == "Image Script"):
                continue
            icon = _icon_of(o)
            if icon is not None:
                f["m_Sprite"] = sprite_ref(icon)
                grey = DIMMED_BUTTONS.get(o["name"], 1)
                f["m_Color"] = [grey, grey, grey, f.get("m_Color", [1, 1, 1, 1])[3]]
                size = rect.get("m_SizeDelta")
                if size is not None:
                    side = min(size[0], size[1], 120)
                    rect["m_SizeDelta"] = [side, side]
            elif "m_Sprite" not in f:
                f["m_Sprite"] = sprite_ref("White")
    return kept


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
           anchor=(0.5, 0.5), pivot=(0.5, 0.5), scale=None):
        rect = {"m_AnchorMin": list(anchor), "m_AnchorMax": list(anchor), "m_AnchoredPosition": list(pos),
                "m_SizeDelta": list(size), "m_Pivot": list(pivot)}
        if parent is not None:
            rect["m_Father"] = parent + "/RectTransform"
            self.children.setdefault(parent, []).append(name + "/RectTransform")
        if scale is not None:
            rect["m_LocalScale"] = list(scale)
        obj = {"name": name, "class": "GameObject", "fields": {"m_IsActive": active, "m_Layer": 5},
               "components": [{"class": "RectTransform", "fields": rect}, {"class": "CanvasRenderer"}]
               + list(components)}
        return self.add(obj)

    def canvas(self, name="Canvas", reference=(1334, 750)):
        self.add({"name": name, "class": "GameObject", "fields": {"m_IsActive": True, "m_Layer": 5},
                  "components": [
                      {"class": "RectTransform", "fields": {}},
                      {"class": "Canvas", "fields": {"m_RenderMode": 0}},
                      {"class": "ScriptBehaviour", "name": name + "/CanvasScaler",
                       "fields": {"m_Script": ui_script("CanvasScaler"), "m_UiScaleMode": 1,
                                  # Expand: the whole reference layout stays on the screen,
                                  # the canvas growing taller on a narrower screen and wider
                                  # on a wider one.
                                  "m_ReferenceResolution": list(reference), "m_ScreenMatchMode": 1,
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

    def linked(self):
        """The objects, each transform listing its children."""
        for obj in self.objects:
            if obj["name"] in self.children:
                obj["components"][0]["fields"]["m_Children"] = self.children[obj["name"]]
        return self.objects

    def write(self):
        self.objects = dress(self.linked())
        path = os.path.join(ROOT, "Content", "Data", self.file + ".json")
        with open(path, "w") as out:
            json.dump({"file": self.file, "objects": self.objects}, out, indent=1)
            out.write("\n")


def image(name, sprite=None, color=(1, 1, 1, 1), raycast=True):
    fields = {"m_Script": ui_script("Image"), "m_Color": list(color)}
    if sprite is not None:
        fields["m_Sprite"] = sprite_ref(sprite)
    return {"class": "ScriptBehaviour", "name": name + "/Image", "fields": fields}


def tiled(img):
    """The image's sprite repeated over its rect (the map's land)."""
    img["fields"]["m_Type"] = 2
    return img


def text(name, value, size=40, color=(1, 1, 1, 1), alignment=4):
    return {"class": "ScriptBehaviour", "name": name + "/Text",
            "fields": {"m_Script": ui_script("Text"), "m_Color": list(color), "m_Text": value,
                       "m_FontData": {"m_Font": FONT, "m_FontSize": size, "m_Alignment": alignment}}}


def broken_text(name, value, size=40, color=(1, 1, 1, 1), alignment=4):
    """A text whose "\\n" become line breaks (FontSelecter), free to run
    past its rect's height."""
    t = text(name, value, size, color, alignment)
    t["fields"]["m_FontData"]["m_VerticalOverflow"] = 1
    return [t, behaviour(name, "FontSelecter", {"myText": name + "/Text"})]


def behaviour(owner, cls, fields):
    f = {"m_Script": script(cls)}
    f.update(fields)
    return {"class": "ScriptBehaviour", "name": owner + "/" + cls, "fields": f}


def button(name, target, method):
    return {"class": "ScriptBehaviour", "name": name + "/Button",
            "fields": {"m_Script": ui_script("Button"), "m_TargetGraphic": name + "/Image",
                       "m_OnClick": {"m_PersistentCalls": {"m_Calls": [
                           {"m_Target": target, "m_MethodName": method, "m_Mode": 1, "m_CallState": 2}]}}}}


def pressed_look(name, animation):
    """The press feedback of a button: its animation also holds the press
    and release clips, which a pointer going down and up on it play on the
    real-time clock (so they also run while the game is paused)."""
    def entry(event, method):
        return {"eventID": event, "callback": {"m_PersistentCalls": {"m_Calls": [
            {"m_Target": name + "/ButtonPoint", "m_MethodName": method, "m_Mode": 1, "m_CallState": 2}]}}}
    return [behaviour(name, "ButtonPoint", {"nMode": 0, "aniPoint": animation}),
            {"class": "ScriptBehaviour", "name": name + "/EventTrigger",
             "fields": {"m_Script": ui_script_asset("EventTrigger"),
                        "delegates": [entry(2, "OnPointDownAni"), entry(3, "OnPointUpAni")]}}]


def ui_script_asset(name):
    return {"file": ASSETS, "object": name + " Script"}


def legacy_clip(name, curves, length):
    return {"name": name, "class": "AnimationClip",
            "fields": {"m_AnimationType": 1, "m_WrapMode": 0, "m_SampleRate": 60, "m_ScaleCurves": [
                {"path": "", "curve": {"m_Curve": [
                    {"time": t, "value": v, "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]} for t, v in curves]}}]}}


def animation(clip, play=False):
    return {"class": "Animation", "fields": {"m_Animation": sprite_ref(clip), "m_Animations": [sprite_ref(clip)],
                                             "m_WrapMode": 0, "m_PlayAutomatically": play}}


def table_text(name, row, column, size=40, color=(1, 1, 1, 1)):
    """A label showing that row's words of the player's language each time
    it is shown, and nothing before."""
    return [text(name, "", size, color),
            behaviour(name, "LocalTextRow", {"text": name + "/Text", "row": row, "column": column})]


def simple_popup(s, name, parent="Canvas", label="", row=None, box=((0, 0), (760, 120)), size=44, components=()):
    """A panel (with the components given) with one text: the label, or,
    given a row, that row's "popup" text of the player's language each time
    it is shown, wrapped in the box (centre, size) at that font size."""
    s.ui(name, parent, (0, 0), (800, 500), [image(name, None, (0.12, 0.12, 0.16, 0.95))] + list(components),
         active=False)
    parts = [text(name + " Text", label, size)] if row is None else table_text(name + " Text", row, "popup", size)
    s.ui(name + " Text", name, box[0], box[1], parts)


def clip(name, length, scale=None, active=(), events=(), wrap=0, position=None):
    """A legacy clip: a scale curve on its own object (time, [x, y, z]),
    children switched on at a time (path, time), events (time, method)
    or (time, method, float argument) and a position curve on its own
    object (time, [x, y, z])."""
    fields = {"m_AnimationType": 1, "m_WrapMode": wrap, "m_SampleRate": 60}
    keys = scale or [(0, [1, 1, 1]), (length, [1, 1, 1])]
    fields["m_ScaleCurves"] = [{"path": "", "curve": {"m_Curve": [
        {"time": t, "value": v, "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]} for t, v in keys]}}]
    if active:
        fields["m_FloatCurves"] = [{"path": path, "attribute": "m_IsActive", "classID": 1, "curve": {"m_Curve": [
            {"time": 0, "value": 0, "inSlope": 0, "outSlope": 0},
            {"time": t, "value": 1, "inSlope": 0, "outSlope": 0},
            {"time": length, "value": 1, "inSlope": 0, "outSlope": 0}]}} for path, t in active]
    if events:
        fields["m_Events"] = [dict({"time": e[0], "functionName": e[1]},
                                   **({"floatParameter": e[2]} if len(e) > 2 else {})) for e in events]
    if position:
        fields["m_PositionCurves"] = [{"path": "", "curve": {"m_Curve": [
            {"time": t, "value": v, "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]} for t, v in position]}}]
    return {"name": name, "class": "AnimationClip", "fields": fields}


def bool_controller(name, parameter, states, clips):
    """An Animator controller of two states on the bool `parameter`:
    states[0], playing clips[0] (a loop), while it is off and states[1],
    playing clips[1], while it is on. clips are the two clips' references."""
    def crc(text):
        return zlib.crc32(text.encode()) & 0xffffffff

    def state(state_name, clip_index, destination, mode):
        return {"data": {
            "m_TransitionConstantArray": [{"data": {
                "m_ConditionConstantArray": [{"data": {"m_ConditionMode": mode, "m_EventID": crc(parameter),
                                                       "m_EventThreshold": 0, "m_ExitTime": 0}}],
                "m_DestinationState": destination, "m_ID": 0, "m_UserID": 0, "m_TransitionDuration": 0,
                "m_TransitionOffset": 0, "m_Atomic": True, "m_CanTransitionToSelf": False}}],
            "m_BlendTreeConstantIndexArray": [0],
            "m_LeafInfoArray": [{"m_IDArray": [clip_index], "m_IndexOffset": clip_index}],
            "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {
                "m_BlendType": 0, "m_BlendEventID": 4294967295, "m_BlendEventYID": 4294967295,
                "m_ClipID": clip_index, "m_ClipIndex": clip_index, "m_Duration": 1}}]}}],
            "m_NameID": crc(state_name), "m_PathID": crc("Base Layer." + state_name), "m_TagID": 0,
            "m_Speed": 1, "m_CycleOffset": 0, "m_IKOnFeet": False, "m_Loop": clip_index == 0, "m_Mirror": False}}

    return {"name": name, "class": "AnimatorController", "fields": {
        "m_ControllerSize": 4096, "m_Controller": {
            "m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                                       "m_BodyMask": {"word0": 0, "word1": 0}, "m_Binding": 0, "m_DefaultWeight": 1,
                                       "m_IKPass": False, "m_SyncedLayerAffectsTiming": False}}],
            # Condition mode 1: the bool is on; 2: it is off.
            "m_StateMachineArray": [{"data": {
                "m_StateConstantArray": [state(states[0], 0, 1, 1), state(states[1], 1, 0, 2)],
                "m_AnyStateTransitionConstantArray": [], "m_DefaultState": 0, "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": crc(parameter), "m_TypeID": 0, "m_Type": 4,
                                                    "m_Index": 0}]}},
            "m_DefaultValues": {"data": {"m_BoolValues": [False]}}},
        "m_AnimationClips": list(clips)}}


# The texts that show only figures (and the game's name, as written) keep
# the scene's font in every language, so counts and numbers look the same
# on every screen (the language font lends its Latin letters and digits
# from the scene's font only through a fallback).
FIGURE_TEXTS = ({"Lock %d %s" % (n, kind) for n in range(1, 5) for kind in ("Needed", "Earned")} |
                {"Stars Earned", "Stars Needed", "Banner Slash", "Option Speed", "Option Version",
                 "Ready Text 3", "Ready Text 5", "Ready Text 7", "Credit Line 1"})


def fill_screen(objects, canvas="Canvas", size=(1920, 1080)):
    """Stretches every screen-sized panel (the canvas's size at its middle,
    on the canvas or on such a panel) to its parent's edges: the canvas
    keeps the whole reference layout, so a taller screen (4:3) grows it
    taller and a wider one (19.5:9) wider, and a fixed panel would leave the
    screen behind it showing above and below or at the sides."""
    filled = {canvas}
    for obj in objects:
        rect = obj["components"][0].get("fields", {})
        father = rect.get("m_Father", "").split("/")[0]
        if (father in filled and rect.get("m_SizeDelta") == list(size) and
                rect.get("m_AnchoredPosition") == [0, 0] and rect.get("m_AnchorMin") == [0.5, 0.5]):
            rect.update({"m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]})
            filled.add(obj["name"])
    return objects


# The stage's texts of figures alone: the missions' counts and times.
STAGE_FIGURE_TEXTS = {"%s Mission Value %d" % (panel, n) for panel in ("HUD", "Pause", "Result") for n in (1, 2, 3)}


def language_fonts(objects, figures=FIGURE_TEXTS):
    """Gives every text of words that has none a FontSelecter, so it draws
    in the font of the player's language: the scene's own font has no
    Korean, Japanese or Chinese glyphs."""
    for obj in objects:
        names = [c.get("name", "") for c in obj["components"]]
        if obj["name"] in figures:
            continue
        if obj["name"] + "/Text" in names and obj["name"] + "/FontSelecter" not in names:
            obj["components"].append(behaviour(obj["name"], "FontSelecter", {"myText": obj["name"] + "/Text"}))
    return objects


def localize(objects):
    """Inside the assets file the scripts, sprites and clips are local."""
    def local(value):
        if isinstance(value, dict) and value.get("file") == ASSETS:
            return value["object"]
        if isinstance(value, list):
            return [local(v) for v in value]
        return value
    for obj in objects:
        for c in obj["components"]:
            f = c.get("fields", {})
            for key, value in list(f.items()):
                f[key] = local(value)
    return objects


def clip_animation(owner, clips, suffix="Animation"):
    return {"class": "Animation", "name": owner + "/" + suffix,
            "fields": {"m_Animation": sprite_ref(clips[0]), "m_Animations": [sprite_ref(c) for c in clips],
                       "m_WrapMode": 0, "m_PlayAutomatically": False}}


def call(target, method, mode=1, argument=None):
    c = {"m_Target": target, "m_MethodName": method, "m_Mode": mode, "m_CallState": 2}
    if mode == 3:
        c["m_Arguments"] = {"m_IntArgument": argument}
    elif mode == 5:
        c["m_Arguments"] = {"m_StringArgument": argument}
    elif mode == 6:
        c["m_Arguments"] = {"m_BoolArgument": argument}
    return c


def calls_button(name, calls):
    return {"class": "ScriptBehaviour", "name": name + "/Button",
            "fields": {"m_Script": ui_script("Button"), "m_TargetGraphic": name + "/Image",
                       "m_OnClick": {"m_PersistentCalls": {"m_Calls": calls}}}}


def trigger(name, entries):
    """Pointer events of a panel to script methods: (event id, target, method)."""
    return {"class": "ScriptBehaviour", "name": name + "/EventTrigger",
            "fields": {"m_Script": ui_script_asset("EventTrigger"), "delegates": [
                {"eventID": event, "callback": {"m_PersistentCalls": {"m_Calls": [call(target, method)]}}}
                for event, target, method in entries]}}


POINTER_ENTER, POINTER_EXIT, POINTER_DOWN, POINTER_UP, DRAG = 0, 1, 2, 3, 5


def close_button(s, name, parent, pos, calls, size=120):
    s.ui(name, parent, pos, (size, size), [image(name, None, (0.7, 0.25, 0.2, 1)), calls_button(name, calls)])
    s.ui(name + " Mark", name, (0, 0), (size, size), [text(name + " Mark", "X", size * 8 // 15)])
