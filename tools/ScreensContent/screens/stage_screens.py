"""The stage's interface: the intro's canvas, the heads-up display, the
pause and result screens, the popups and the tutorial, their clips and
controllers, and the camera's effects (tools/StageContent adds them to the
"Stage" scene)."""

import json

from .scene import (animation, behaviour, bool_controller, broken_text, button, call, calls_button, clip,
    clip_animation, close_button, dress, fill_screen, image, language_fonts, pressed_look, Scene, script, sprite_ref,
    STAGE_FIGURE_TEXTS, text, ui_script)


def stage_intro_objects():
    """The "Stage" scene's interface as its intro fades it in: an overlay
    canvas with the white cover and the in-stage pictures and texts (hidden
    until the cover has gone). tools/StageContent adds these to the scene."""
    s = Scene("level1.level")
    s.canvas("Stage Canvas")
    pictures, texts = [], []
    # The frame's corners and, beside the top left one, the three stars to
    # earn on their band: kept to the screen's edges, clear of the field's
    # middle and of the titles the pause and result screens show at the top.
    # Each hangs from its corner of the canvas: the canvas holds the whole
    # 1334 x 750 layout, so a 4:3 screen makes it taller than 750 and a
    # wider one wider than 1334, and a place from the middle would leave the
    # frame inside the screen.
    top_left, top, top_right, bottom_right = (0, 1), (0.5, 1), (1, 1), (1, 0)
    for i, (anchor, pos, size, sprite) in enumerate([(top_left, (55, -55), (110, 110), "HudCornerTL"),
                                                     (top_right, (-55, -55), (110, 110), "HudCornerTR"),
                                                     (top_left, (227, -53), (196, 64), "HudStarBand"),
                                                     (top_left, (167, -53), (52, 52), "HudStarSlot"),
                                                     (top_left, (227, -53), (52, 52), "HudStarSlot"),
                                                     (top_left, (287, -53), (52, 52), "HudStarSlot"),
                                                     (bottom_right, (-55, 55), (110, 110), "HudCornerBR")]):
        name = "Stage UI Picture %d" % (i + 1)
        s.ui(name, "Stage Canvas", pos, size, [image(name, sprite)], active=False, anchor=anchor)
        pictures.append(name + "/Image")
    for i, (anchor, pos) in enumerate([(top, (0, -55)), (top_left, (107, -155)), (top_right, (-107, -155))]):
        name = "Stage UI Text %d" % (i + 1)
        s.ui(name, "Stage Canvas", pos, (280, 60), [text(name, "", 36)], active=False, anchor=anchor)
        texts.append(name + "/Text")
    s.ui("Stage Cover", "Stage Canvas", (0, 0), (1334, 750), [image("Stage Cover", None, (1, 1, 1, 1))])
    fill_screen(s.objects, "Stage Canvas", (1334, 750))
    s.plain("Stage UI", [behaviour("Stage UI", "StageUI", {"fadeBG": "Stage Cover/Image", "ingameImage": pictures,
                                                           "ingameText": texts})])
    stage_recording_indicator(s)
    s.linked()
    return language_fonts(dress(s.objects), STAGE_FIGURE_TEXTS)


def burst_clip(name, burst):
    """The mission-clear burst of one star: the light and the circle of the
    burst grow, their z scale carrying their transparency (MissionClearAnimation
    turns it into their alpha)."""
    def curve(path, keys):
        return {"path": path, "curve": {"m_Curve": [
            {"time": t, "value": v, "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]} for t, v in keys]}}
    fields = {"m_AnimationType": 1, "m_WrapMode": 0, "m_SampleRate": 60, "m_Name": "MissionClear",
              "m_ScaleCurves": [
                  curve(burst + " Light", [(0, [0.6, 0.6, 0]), (0.1, [1, 1, 1]), (0.5, [1.6, 1.6, 0])]),
                  curve(burst + " Circle", [(0, [0.5, 0.5, 0]), (0.05, [0.8, 0.8, 1]), (0.45, [2, 2, 0]),
                                            (0.5, [2, 2, 0])])]}
    return {"name": name, "class": "AnimationClip", "fields": fields}


def bubble_clip(name, frames, events=()):
    """A generic clip of the bubble's own scale, five samples a second."""
    samples = [v for f in frames for v in (f, f, 1)]
    fields = {"m_AnimationType": 2, "m_SampleRate": 5, "m_MuscleClipSize": 2048,
              "m_MuscleClip": {"m_Clip": {"data": {"m_DenseClip": {
                  "m_FrameCount": len(frames), "m_CurveCount": 3, "m_SampleRate": 5, "m_SampleArray": samples}}},
                  "m_StopTime": (len(frames) - 1) / 5.0, "m_LoopTime": False},
              "m_ClipBindingConstant": {"genericBindings": [{"path": 0, "attribute": 3, "classID": 4}]}}
    if events:
        fields["m_Events"] = [{"time": t, "functionName": f} for t, f in events]
    return {"name": name, "class": "AnimationClip", "fields": fields}


def bubble_controller(slot):
    """Hidden until "IsBubbleIn"; then the bubble grows, holds, shrinks and
    its last frame's event frees the slot, which turns the bool off."""
    return bool_controller("Bubble %d Controller" % slot, "IsBubbleIn", ("Hidden", "Shown"),
                           [sprite_ref("Bubble Hidden"), sprite_ref("Bubble %d Shown" % slot)])


def stage_screen_assets():
    """The clips and controllers of the stage's screens."""
    objects = [
        clip("GetStar", 0.4, scale=[(0, [2.2, 2.2, 1]), (0.3, [1, 1, 1]), (0.4, [1, 1, 1])],
             active=[("Result Star %s", 0.05), ("Star Effect %s", 0.3)], events=[(0.3, "Play")]),
        # The flash's ring and the title's: each bursts out once as it is
        # shown and is gone at its end (held there), so no ring stays
        # round the title.
        clip("ClearFlashRing", 0.6, scale=[(0, [0.4, 0.4, 1]), (0.45, [1.5, 1.5, 1]), (0.6, [0, 0, 1])], wrap=8),
        clip("ClearTitleRing", 0.5, scale=[(0, [0.8, 0.8, 1]), (0.35, [1.4, 1.4, 1]), (0.5, [0, 0, 1])], wrap=8),
        clip("StarRing", 0.45, scale=[(0, [0.6, 0.6, 1]), (0.3, [1.4, 1.4, 1]), (0.45, [0, 0, 1])], wrap=8),
        clip("ShakeClear", 0.2, scale=[(0, [1, 1, 1]), (0.1, [1.04, 1.04, 1]), (0.2, [1, 1, 1])]),
        clip("ShakeClear2", 0.5, scale=[(0, [1, 1, 1]), (0.15, [1.08, 1.08, 1]), (0.3, [0.97, 0.97, 1]),
                                        (0.5, [1, 1, 1])], active=[("Perfect Star", 0.3)]),
        clip("ButtonScaleUpSlow", 0.5, scale=[(0, [0, 0, 1]), (0.4, [1.1, 1.1, 1]), (0.5, [1, 1, 1])]),
        clip("ButtonScaleUp", 0.3, scale=[(0, [0, 0, 1]), (0.25, [1.1, 1.1, 1]), (0.3, [1, 1, 1])]),
        clip("PopupOpen", 0.2, scale=[(0, [0.8, 0.8, 1]), (0.2, [1, 1, 1])]),
        clip("ButtonPointDown", 0.1, scale=[(0, [1, 1, 1]), (0.1, [0.9, 0.9, 1])]),
        clip("ButtonPointUp", 0.1, scale=[(0, [0.9, 0.9, 1]), (0.1, [1, 1, 1])]),
        clip("MissionClear", 0.5, scale=[(0, [1, 1, 0]), (0.25, [1.3, 1.3, 1]), (0.5, [1.6, 1.6, 0])]),
        bubble_clip("Bubble Hidden", [0, 0]),
    ]
    # The star clip is one per star: its paths name the star's own parts.
    get_star = objects.pop(0)
    for i in range(3):
        c = json.loads(json.dumps(get_star).replace("%s", str(i + 1)))
        c["name"] = "GetStar %d" % (i + 1)
        c["fields"]["m_Name"] = "GetStar"  # the name the result screen plays
        objects.append(c)
        objects.append(burst_clip("MissionClear %d" % (i + 1), "Mission Burst %d" % (i + 1)))
    shown = [0.2, 0.6, 1, 1, 1, 1, 1, 1, 1, 1, 0.6, 0.2, 0]  # in, a two-second stay, out
    for slot in (1, 2, 3):
        objects.append(bubble_clip("Bubble %d Shown" % slot, shown, events=[(2.4, "IsBubbleIn%dFalse" % slot)]))
        objects.append(bubble_controller(slot))
    return objects


def stage_screens_objects():
    """The stage's heads-up display (missions, keys, pause button, speech
    bubbles), its pause and result screens, its popups and the tutorial, on
    a canvas of their own. Object names the stage's runtime reaches:
    "ClearModal", "PauseButton", "TipPopup", "SaveDiscPopup", "Tutorial",
    "BubbleManager"; "HUD Missions" is the stage's mission panel."""
    s = Scene("level1.level")
    s.canvas("Stage Screens Canvas")
    # Taps reach the stage's buttons through the scene's own event system.
    s.plain("Stage EventSystem", [
        {"class": "ScriptBehaviour", "name": "Stage EventSystem/EventSystem",
         "fields": {"m_Script": ui_script("EventSystem")}},
        {"class": "ScriptBehaviour", "name": "Stage EventSystem/TouchInputModule",
         "fields": {"m_Script": ui_script("TouchInputModule")}}])
    icons = [sprite_ref(n) for n in ["MissionGoal", "MissionTurn", "MissionTime", "MissionCitizen", "MissionItem",
                                     "MissionAttack"]]

    # A mission's line runs from beside its icon to well short of its value
    # (centred at 200, "10 / 10" at its widest): the longest French and
    # German lines break there, and no line reaches its value.
    # A panel of three missions (its rows by mission_rows below), each an
    # icon, a value, a star and, with texts, a line; a star may hang from a
    # holder of its own instead of the panel (the result's, which its clip
    # switches on).
    def mission_parts(prefix, with_texts, star_name=None):
        star_name = star_name or (lambda i: "%s Star %d" % (prefix, i + 1))
        return {"stars": [star_name(i) + "/Image" for i in range(3)],
                "icons": ["%s Icon %d/Image" % (prefix, i + 1) for i in range(3)],
                "values": ["%s Value %d/Text" % (prefix, i + 1) for i in range(3)],
                "texts": ["%s Text %d/Text" % (prefix, i + 1) for i in range(3)] if with_texts else []}

    def mission_panel(panel, parts, **fields):
        return behaviour(panel, "InGameMission", dict({
            "missionImageList": icons, "missionStar": parts["stars"], "missionImage": parts["icons"],
            "missionValue": parts["values"], "missionText": parts["texts"], "stringColor": "FF5A5A",
            "fColor": 0.4}, **fields))

    def mission_rows(panel, parts, y0, step, icon=(-350, (70, 70)), value=(200, (160, 60)), star_x=300,
                     star_holder=None):
        for i in range(3):
            y = y0 - i * step
            n = parts["icons"][i].split("/")[0]
            s.ui(n, panel, (icon[0], y), icon[1], [image(n, "MissionGoal")])
            n = parts["values"][i].split("/")[0]
            s.ui(n, panel, (value[0], y), value[1], [text(n, "", 36)])
            n = parts["stars"][i].split("/")[0]
            if star_holder is None:
                s.ui(n, panel, (star_x, y), (60, 60), [image(n, "Star")], active=False)
            else:
                s.ui(n, star_holder(i), (0, 0), (60, 60), [image(n, "Star")], active=False)
            if parts["texts"]:
                n = parts["texts"][i].split("/")[0]
                s.ui(n, panel, (-95, y), (430, 70), broken_text(n, "", 28, alignment=3))

    # The heads-up mission panel and keys.
    hud = mission_parts("HUD Mission", False)
    s.ui("HUD Missions", "Stage Screens Canvas", (-480, 120), (360, 200),
         [image("HUD Missions", None, (0, 0, 0, 0.35)), mission_panel("HUD Missions", hud, bMissionEffect=True)])
    mission_rows("HUD Missions", hud, 60, 60, icon=(-130, (50, 50)), value=(40, (200, 50)), star_x=150)
    keys = {"keyObject": ["HUD Key %d" % (i + 1) for i in range(3)],
            "keyIconObject": ["HUD Key Held %d" % (i + 1) for i in range(3)]}
    s.ui("HUD Keys", "Stage Screens Canvas", (250, 300), (200, 60), [behaviour("HUD Keys", "InGameKey", keys)])
    for i, (slot, icon) in enumerate(zip(keys["keyObject"], keys["keyIconObject"])):
        s.ui(slot, "HUD Keys", (-60 + 60 * i, 0), (50, 50), [image(slot, "Key", (0.3, 0.3, 0.3, 1))], active=False)
        s.ui(icon, slot, (0, 0), (50, 50), [image(icon, "Key")], active=False)

    # The speech bubbles: three slots down the left edge.
    bubble_fields = {"profileSprites": [sprite_ref("Speaker")] * 64}
    for slot in (1, 2, 3):
        root = "Bubble %d" % slot
        s.ui(root, "Stage Screens Canvas", (430, 290 - 140 * slot), (420, 120),
             [{"class": "Animator", "fields": {"m_Controller": sprite_ref("Bubble %d Controller" % slot)}},
              behaviour(root, "IsBubbleInSwitch", {})], scale=(0, 0, 1))
        # A bubble shows its art tinted white: the dark background carries the
        # white line.
        s.ui(root + " Background", root, (40, 0), (340, 110),
             [image(root + " Background", "SpeechBubble", (1, 1, 1, 1))])
        s.ui(root + " Profile", root, (-160, 0), (100, 100), [image(root + " Profile", "Speaker")])
        s.ui(root + " Line", root, (40, 0), (320, 100), [text(root + " Line", "", 28, (0.1, 0.1, 0.1, 1))])
        bubble_fields.update({"profileImage%d" % slot: root + " Profile/Image",
                              "backgroundImage%d" % slot: root + " Background/Image",
                              "bubbleText%d" % slot: root + " Line/Text", "animator%d" % slot: root + "/Animator"})
    s.plain("BubbleManager", [behaviour("BubbleManager", "BubbleManager", bubble_fields)])

    # The pause button and the pause screen.
    s.ui("PauseButton", "Stage Screens Canvas", (420, 300), (100, 100),
         [image("PauseButton", None, (0.9, 0.9, 0.9, 1)), button("PauseButton", "PauseButton/ZombieUIButtonPause", "Pause"),
          behaviour("PauseButton", "ZombieUIButtonPause", {"modalPrefab": "PauseModal/PauseModal"})])
    pause = mission_parts("Pause Mission", True)
    pause_buttons = ["Pause %s/Animation" % name for name in ("Retry", "Menu", "CheckPoint")]
    s.ui("PauseModal", "Stage Screens Canvas", (0, 0), (1334, 750), [
        mission_panel("PauseModal", pause),
        behaviour("PauseModal", "PauseModal", {
            "pauseMission": "PauseModal/InGameMission", "bg": "Pause Dim/Image", "fadeImage": "Pause Cover/Image",
            "missionImage": pause["icons"], "missionText": pause["texts"] + pause["values"],
            "missionStarImage": pause["stars"], "buttons": pause_buttons, "resumeButton": "Pause Resume",
            "rawImage": "Pause Raw/RawImage", "title": "Pause Title/Text", "tutorial": "Tutorial",
            "effectCameraRender": "Effect Camera/EffectCameraRenderManager"})], active=False)
    s.ui("Pause Dim", "PauseModal", (0, 0), (1334, 750), [image("Pause Dim", "Black", (1, 1, 1, 0))])
    s.ui("Pause Title", "PauseModal", (0, 290), (700, 80), [text("Pause Title", "", 52)])
    mission_rows("PauseModal", pause, 170, 100)
    s.ui("Pause Resume", "PauseModal", (0, -140), (300, 90),
         [image("Pause Resume", None, (0.35, 0.65, 0.3, 1)), button("Pause Resume", "PauseModal/PauseModal", "Resume")])
    for i, (name, method, colour) in enumerate([("Retry", "Retry", (0.8, 0.55, 0.2, 1)),
                                                ("Menu", "MainMenu", (0.5, 0.5, 0.6, 1)),
                                                ("CheckPoint", "CheckPoint", (0.3, 0.5, 0.8, 1))]):
        n = "Pause " + name
        s.ui(n, "PauseModal", (-200 + 200 * i, -275), (170, 90),
             [image(n, None, colour), button(n, "PauseModal/PauseModal", method),
              {"class": "Animation", "name": n + "/Animation",
               "fields": {"m_Animation": sprite_ref("ButtonScaleUp"),
                          "m_Animations": [sprite_ref("ButtonScaleUp"), sprite_ref("ButtonPointDown"),
                                           sprite_ref("ButtonPointUp")],
                          "m_WrapMode": 0, "m_PlayAutomatically": False}}] + pressed_look(n, n + "/Animation"),
             active=False)
    s.ui("Pause Raw", "PauseModal", (0, 0), (10, 10), [{"class": "ScriptBehaviour", "name": "Pause Raw/RawImage",
                                                        "fields": {"m_Script": script("RawImage"),
                                                                   "m_Color": [1, 1, 1, 0]}}])
    s.ui("Pause Cover", "Stage Screens Canvas", (0, 0), (1334, 750), [image("Pause Cover", "Black", (1, 1, 1, 0))],
         active=False)

    # The result screen.
    star_slots = ["Result Star Slot %d" % (i + 1) for i in range(3)]
    result_buttons = ["Result %s/Animation" % name for name in ("Retry", "Menu", "Next", "CheckPoint")]
    s.ui("ClearModal", "Stage Screens Canvas", (0, 0), (1334, 750), [behaviour("ClearModal", "ClearModal", {
        "clearImage": "Result Clear", "clearAni": "Result Clear Ani", "failImage": "Result Fail",
        "failTextImage": "Result Fail Caption/Image", "missionInClear": "Result Mission/InGameMission",
        "inGameMissionUI": "HUD Missions", "pauseButton": "PauseButton", "effectCameraRender": "Effect Camera/EffectCameraRenderManager",
        "rawImage": "Result Raw/RawImage", "mission": "Result Mission", "blackFront": "Result Black/Image",
        "whiteFront": "Result White/Image", "starAnimation": [slot + "/Animation" for slot in star_slots],
        "buttonAnimation": result_buttons, "effectStar": ["Star Effect %d/RectTransform" % (i + 1) for i in range(3)],
        "shakeClear": "Result Shake/Animation", "hiddenStagePopup": "Hidden Stage Popup",
        "collectionPopup": "Collection Popup", "clearEffect": "Clear Effect", "perfectEffect": [],
        "clipcast": "Result Clipcast", "gradationUp": "Result Gradation", "perfectStar": "Perfect Star",
        "fStarAlpha": [0, 0, 0], "tip": "Result Tip/Text"})], active=False)
    # The flash's effect bursts behind the result's title, clear of the
    # missions' panel, which would show it through.
    s.ui("Clear Effect", "ClearModal", (0, 275), (640, 250),
         [image("Clear Effect", "TitleEffect"), animation("ClearFlashRing", play=True)], active=False)
    s.ui("Result Shake", "ClearModal", (0, 0), (1334, 750),
         [{"class": "Animation", "name": "Result Shake/Animation",
           "fields": {"m_Animation": sprite_ref("ShakeClear"),
                      "m_Animations": [sprite_ref("ShakeClear"), sprite_ref("ShakeClear2")],
                      "m_WrapMode": 0, "m_PlayAutomatically": False}}])
    s.ui("Result Gradation", "ClearModal", (0, 300), (1334, 150), [image("Result Gradation", None, (1, 1, 1, 0.2))])
    s.ui("Result Clear", "Result Shake", (0, 275), (500, 130), [image("Result Clear", "ResultClear")],
         active=False)
    s.ui("Result Clear Ani", "Result Shake", (0, 275), (540, 170),
         [image("Result Clear Ani", "TitleEffect"), animation("ClearTitleRing", play=True)], active=False)
    s.ui("Result Fail", "Result Shake", (0, 275), (500, 130), [image("Result Fail", "ResultFail")],
         active=False)
    # The caption hangs under the failure's title, so a clear never shows it.
    s.ui("Result Fail Caption", "Result Fail", (0, -95), (500, 40),
         [image("Result Fail Caption", "ResultFailCaption", (1, 1, 1, 0))])
    # The fail screen's tip stands on one line between the caption and the
    # missions: a line longer than the screen leaves it takes a smaller size.
    tip = text("Result Tip", "", 30)
    tip["fields"]["m_FontData"].update({"m_BestFit": True, "m_MinSize": 18, "m_MaxSize": 30})
    s.ui("Result Tip", "Result Shake", (0, 135), (600, 50), [tip])
    # The GetStar clips switch on the slot's children: the panel's star
    # (under its slot) and the effect.
    result = mission_parts("Result Mission", True, star_name=lambda i: "Result Star %d" % (i + 1))
    s.ui("Result Mission", "Result Shake", (0, -30), (820, 300),
         [image("Result Mission", None, (0, 0, 0, 0.5)), mission_panel("Result Mission", result)], active=False)
    mission_rows("Result Mission", result, 95, 95, star_holder=lambda i: star_slots[i])
    for i, slot in enumerate(star_slots):
        # The burst as the star lands (its clip's event): a light and a
        # circle, clear until the burst's clip gives them their z scale.
        burst = "Mission Burst %d" % (i + 1)
        s.ui(slot, "Result Mission", (300, 95 - 95 * i), (60, 60),
             [{"class": "Animation", "name": slot + "/Animation",
               "fields": {"m_Animation": sprite_ref("GetStar %d" % (i + 1)),
                          "m_Animations": [sprite_ref("GetStar %d" % (i + 1))], "m_WrapMode": 0,
                          "m_PlayAutomatically": False}},
              behaviour(slot, "MissionClearAnimation", {
                  "light": burst + " Light/Image", "circle": burst + " Circle/Image", "ani": burst + "/Animation"})])
        fx = "Star Effect %d" % (i + 1)
        s.ui(fx, slot, (0, 0), (120, 120),
             [image(fx, "TitleEffect", (1, 1, 0.6, 0.7)), animation("StarRing", play=True)], active=False)
        s.ui(burst, slot, (0, 0), (10, 10), [clip_animation(burst, ["MissionClear %d" % (i + 1)])])
        for part, sprite, size in (("Light", "Star", 90), ("Circle", "TitleEffect", 80)):
            n = "%s %s" % (burst, part)
            s.ui(n, burst, (0, 0), (size, size), [image(n, sprite, (1, 1, 1, 0), False)], scale=(1, 1, 0))
    s.ui("Perfect Star", "Result Shake", (470, 250), (160, 160), [image("Perfect Star", "Star")], active=False)
    for i, (name, method, colour) in enumerate([("Retry", "Retry", (0.8, 0.55, 0.2, 1)),
                                                ("Menu", "Menu", (0.5, 0.5, 0.6, 1)),
                                                ("Next", "NextStage", (0.35, 0.65, 0.3, 1)),
                                                ("CheckPoint", "CheckPoint", (0.3, 0.5, 0.8, 1))]):
        n = "Result " + name
        x = [-200, 0, 200, 200][i]
        s.ui(n, "ClearModal", (x, -280), (170, 90),
             [image(n, None, colour), button(n, "ClearModal/ClearModal", method),
              {"class": "Animation", "name": n + "/Animation",
               "fields": {"m_Animation": sprite_ref("ButtonScaleUpSlow"),
                          "m_Animations": [sprite_ref("ButtonScaleUpSlow"), sprite_ref("ButtonPointDown"),
                                           sprite_ref("ButtonPointUp")], "m_WrapMode": 0,
                          "m_PlayAutomatically": False}}] + pressed_look(n, n + "/Animation"), active=False)
    s.ui("Result Clipcast", "ClearModal", (490, -280), (200, 90),
         [image("Result Clipcast", None, (0.8, 0.3, 0.3, 1)), button("Result Clipcast", "ClearModal/ClearModal",
                                                                      "OnClipcast")], active=False)
    # The notice of the hidden stage, after stage 10: its title, its text and
    # its OK button from the language table (type 5), the button closing it.
    # The popup fades its panel and texts in to white: the panel's dark art
    # carries the white texts.
    # The OK caption stands until the popup fills it in the player's language.
    hidden_texts = [("Hidden Stage Popup Title", "Hidden Stage Popup", (0, 100), (560, 60), 36, ""),
                    ("Hidden Stage Popup Text", "Hidden Stage Popup", (0, 10), (540, 110), 26, ""),
                    ("Hidden Stage Popup Unused", "Hidden Stage Popup", (0, 0), (10, 10), 10, ""),
                    ("Hidden Stage Popup OK Label", "Hidden Stage Popup OK", (0, 0), (220, 70), 30, "OK")]
    s.ui("Hidden Stage Popup", "ClearModal", (0, 0), (600, 300),
         [{"class": "Animation", "name": "Hidden Stage Popup/Animation",
           "fields": {"m_Animation": sprite_ref("PopupOpen"), "m_Animations": [sprite_ref("PopupOpen")],
                      "m_WrapMode": 0, "m_PlayAutomatically": False}},
          behaviour("Hidden Stage Popup", "PopupUI", {
              "type": 5, "image": ["Hidden Stage Popup Panel/Image"] * 2,
              "text": [t[0] + "/Text" for t in hidden_texts], "ani": "Hidden Stage Popup/Animation"})],
         active=False)
    # A clear blocker over the whole screen under the panel holds the
    # result's buttons until the notice is closed by its OK.
    s.ui("Hidden Stage Popup Blocker", "Hidden Stage Popup", (0, 0), (4000, 4000),
         [image("Hidden Stage Popup Blocker", None, (0, 0, 0, 0))])
    s.ui("Hidden Stage Popup Panel", "Hidden Stage Popup", (0, 0), (600, 300),
         [image("Hidden Stage Popup Panel", "Black", (1, 1, 1, 1))])
    s.ui("Hidden Stage Popup OK", "Hidden Stage Popup", (0, -100), (220, 70),
         [image("Hidden Stage Popup OK", None, (0.35, 0.5, 0.35, 1)),
          calls_button("Hidden Stage Popup OK", [call("Hidden Stage Popup", "SetActive", 6, False)])])
    for n, parent, pos, size, font, value in hidden_texts:
        s.ui(n, parent, pos, size, [text(n, value, font)])
    # The panel of the hidden stage's piece just collected: its texts, the
    # piece's picture, a button that shows the piece's story and a close.
    get_texts = [("Collection Popup Title", (0, 110), (560, 60), 36), ("Collection Popup Text", (70, 10), (420, 110), 26)]
    s.ui("Collection Popup", "ClearModal", (0, 0), (600, 300),
         [image("Collection Popup", None, (0.3, 0.2, 0.2, 1)),
          behaviour("Collection Popup", "CollectionGetPopup", {
              "text": [t[0] + "/Text" for t in get_texts] + ["Collection Popup Open Label/Text"],
              "collection": "Collection Popup Piece/Image", "popup": "Stage Piece Popup/PopupUI"})], active=False)
    for n, pos, size, font in get_texts:
        s.ui(n, "Collection Popup", pos, size, [text(n, "", font)])
    s.ui("Collection Popup Piece", "Collection Popup", (-200, 10), (110, 110),
         [image("Collection Popup Piece", None, (1, 1, 1, 1), False)])
    # Its button carries the OK caption, which stands until the panel fills
    # it in the player's language, drawn as the hidden-stage popup's OK
    # button beside it is.
    s.ui("Collection Popup Open", "Collection Popup", (0, -100), (220, 70),
         [image("Collection Popup Open", None, (0.35, 0.5, 0.35, 1)),
          calls_button("Collection Popup Open", [call("Collection Popup/CollectionGetPopup", "OnClickCollection")])])
    s.ui("Collection Popup Open Label", "Collection Popup Open", (0, 0), (220, 70),
         [text("Collection Popup Open Label", "OK", 30)])
    s.ui("Collection Popup Close", "Collection Popup", (270, 120), (70, 70),
         [image("Collection Popup Close", None, (0.7, 0.25, 0.2, 1)),
          calls_button("Collection Popup Close", [call("Collection Popup", "SetActive", 6, False)])])
    s.ui("Collection Popup Close Mark", "Collection Popup Close", (0, 0), (70, 70),
         [text("Collection Popup Close Mark", "X", 40)])
    # The piece's popup over the result: its title and story.
    s.ui("Stage Piece Popup", "ClearModal", (0, 0), (900, 560),
         [image("Stage Piece Popup", "Black", (1, 1, 1, 1)),
          {"class": "Animation", "name": "Stage Piece Popup/Animation",
           "fields": {"m_Animation": sprite_ref("PopupOpen"), "m_Animations": [sprite_ref("PopupOpen")],
                      "m_WrapMode": 0, "m_PlayAutomatically": False}},
          behaviour("Stage Piece Popup", "PopupUI", {
              "type": 4, "image": ["Stage Piece Popup/Image"],
              "text": ["Stage Piece Popup Title/Text", "Stage Piece Popup Story/Text"],
              "ani": "Stage Piece Popup/Animation"})], active=False)
    s.ui("Stage Piece Popup Title", "Stage Piece Popup", (0, 200), (820, 80), [text("Stage Piece Popup Title", "", 44)])
    s.ui("Stage Piece Popup Story", "Stage Piece Popup", (0, -20), (820, 320), [text("Stage Piece Popup Story", "", 32)])
    s.ui("Stage Piece Popup Close", "Stage Piece Popup", (390, 220), (90, 90),
         [image("Stage Piece Popup Close", None, (0.7, 0.25, 0.2, 1)),
          calls_button("Stage Piece Popup Close", [call("Stage Piece Popup", "SetActive", 6, False)])])
    s.ui("Stage Piece Popup Close Mark", "Stage Piece Popup Close", (0, 0), (90, 90),
         [text("Stage Piece Popup Close Mark", "X", 48)])
    # The effect camera draws into a texture of its own, which a capture
    # reads (its manager and the texture live with the stage's assets).
    stage_assets = "sharedassets2.assets"
    s.ui("Effect Camera", "ClearModal", (0, 0), (10, 10), [
        {"class": "Camera", "name": "Effect Camera/Camera", "fields": {
            "m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1], "orthographic": True,
            "orthographic size": 5, "m_CullingMask": {"m_Bits": 0}, "m_Depth": -10,
            "m_TargetTexture": {"file": stage_assets, "object": "Effect Render Texture"}}},
        {"class": "ScriptBehaviour", "name": "Effect Camera/EffectCameraRenderManager",
         "fields": {"m_Script": {"file": stage_assets, "object": "EffectCameraRenderManager Script"},
                    "effectCamera": "Effect Camera/Camera"}}], active=False)
    s.ui("Result Raw", "ClearModal", (0, 0), (10, 10), [{"class": "ScriptBehaviour", "name": "Result Raw/RawImage",
                                                         "fields": {"m_Script": script("RawImage"),
                                                                    "m_Color": [1, 1, 1, 0]}}])
    s.ui("Result White", "ClearModal", (0, 0), (40, 40), [image("Result White", None, (1, 1, 1, 1))], active=False)
    s.ui("Result Black", "ClearModal", (0, 0), (1334, 750), [image("Result Black", "Black", (1, 1, 1, 0))],
         active=False)

    # The tip and save-disc popups: the tip's type -1 keeps the texts its
    # board sets; the save disc's type 0 fills its title, its text and its
    # button's caption from the language table. Each closes by its own
    # button, which also gives the player's swipes back to the stage.
    for name, kind in (("TipPopup", -1), ("SaveDiscPopup", 0)):
        parts = [name + " " + p for p in ("Shade", "Panel", "Top", "Bottom", "Marker")]
        texts = ["%s Text %d/Text" % (name, i + 1) for i in range(4)]
        # The popup fades its images and texts in to opaque white, so the
        # shade stays out of them, and the panel's dark art carries the
        # white texts. Element 1 is the panel, element 4 the marker.
        images = [parts[2], parts[1], parts[3], parts[2], parts[4] if kind == -1 else parts[2]]
        s.ui(name, "Stage Screens Canvas", (0, 0), (640, 420),
             [{"class": "Animation", "name": name + "/Animation",
               "fields": {"m_Animation": sprite_ref("PopupOpen"), "m_Animations": [sprite_ref("PopupOpen")],
                          "m_WrapMode": 0, "m_PlayAutomatically": False}},
              behaviour(name, "PopupUI", {"type": kind, "image": [p + "/Image" for p in images], "text": texts,
                                          "ani": name + "/Animation"})], active=False)
        # The shade hangs from the popup, not from the canvas: twice the
        # layout's size, it reaches the edges of any landscape screen's
        # canvas (taller at 4:3, wider at 19.5:9), also while the popup
        # opens from four fifths of its size.
        s.ui(parts[0], name, (0, 0), (2668, 1500), [image(parts[0], "Black", (1, 1, 1, 0.5))])
        s.ui(parts[1], name, (0, 0), (600, 300), [image(parts[1], "Black", (1, 1, 1, 1))])
        s.ui(parts[2], name, (0, 120), (600, 10), [image(parts[2], "TipBar")])
        s.ui(parts[3], name, (0, -120), (600, 10), [image(parts[3], "TipBar")])
        closing = [call(name, "SetActive", 6, False), call("StageManager/StageManager", "SetShowPopupFalse")]
        if kind == -1:
            close_button(s, name + " Close", name, (300, 100), closing, size=80)
        else:
            s.ui(name + " OK", name, (0, -150), (220, 70),
                 [image(name + " OK", None, (0.35, 0.5, 0.35, 1)), calls_button(name + " OK", closing)])
        # Each title stands clear above its text: the notice's above up to
        # three lines; the tip's, with its star, above up to four, which
        # stand low between the bars, while a tip of one line keeps its
        # title on the panel the popup shortens to it.
        tip = kind == -1
        for i, (y, size) in enumerate([(55 if tip else 88, 32), (-36 if tip else -15, 32), (-150, 30), (-150, 30)]):
            n = "%s Text %d" % (name, i + 1)
            if i == 3 and kind != -1:
                # The caption until the popup fills it in the player's language.
                s.ui(n, name + " OK", (0, 0), (220, 70), [text(n, "OK", size, (0.15, 0.12, 0.1, 1))])
            elif i == 2 and kind != -1:
                # Unused by the notice: kept small, off its button.
                s.ui(n, name, (0, 0), (10, 10), [text(n, "", size, (0.15, 0.12, 0.1, 1))])
            else:
                s.ui(n, name, (0, y), (560, 60 if i != 1 else 150), [text(n, "", size, (0.15, 0.12, 0.1, 1))])
        # The marker hangs from the centred title, which places it by the
        # title's length at its left end, 15 below its middle: its pivot at
        # its foot, a star and more beyond its right edge, keeps it level
        # with the title and clear of the first letter, also where the
        # letters are wider than the length allows for (a wide Latin word, a
        # title of a few broad Korean, Japanese or Chinese signs).
        # Only a tip places the marker: the notice has none.
        if kind == -1:
            s.ui(parts[4], name + " Text 1", (0, -15), (30, 30), [image(parts[4], "Star")], pivot=(2.1, 0))

    # The tutorial of stages 1 and 101.
    s.ui("Tutorial", "Stage Screens Canvas", (0, 0), (1334, 750),
         [image("Tutorial", "Black", (1, 1, 1, 0.7)),
          behaviour("Tutorial", "TutorialButtonUI", {
              "tutorial": "Tutorial", "tutorial1": "Tutorial Page 1", "tutorial2": "Tutorial Page 2",
              "button2": "Tutorial Next/Image", "color": "Tutorial Next/RectTransform",
              "title1": "Tutorial Page 1 Text 1/Text", "text1": "Tutorial Page 1 Text 2/Text",
              "title2": "Tutorial Page 2 Text 1/Text", "text2_1": "Tutorial Page 2 Text 2/Text",
              "text2_2": "Tutorial Page 2 Text 3/Text"})], active=False)
    for page, lines in (("Tutorial Page 1", 2), ("Tutorial Page 2", 3)):
        s.ui(page, "Tutorial", (0, 40), (680, 420), [image(page, None, (0.95, 0.92, 0.84, 1))], active=False)
        for i in range(lines):
            n = "%s Text %d" % (page, i + 1)
            s.ui(n, page, (0, 150 - 130 * i), (640, 120 if i else 80),
                 [text(n, "", 44 if i == 0 else 30, (0.15, 0.12, 0.1, 1))])
    s.ui("Tutorial Next", "Tutorial", (0, -270), (300, 90),
         [image("Tutorial Next", None, (0.35, 0.65, 0.3, 1)), button("Tutorial Next", "Tutorial/TutorialButtonUI",
                                                                      "OnNextPage")])

    s.linked()
    # The pause and result screens, their dims and covers and the
    # tutorial's shade cover the whole screen, a 4:3 one too.
    fill_screen(s.objects, "Stage Screens Canvas", (1334, 750))
    return language_fonts(dress(s.objects), STAGE_FIGURE_TEXTS)


STAGE_ASSETS = "sharedassets2.assets"


STAGE_EFFECT_SHADERS = (("ZN Vignetting Shader", "Vignetting"), ("ZN Separable Blur Shader", "SeparableBlur"),
                        ("ZN Chromatic Aberration Shader", "ChromaticAberration"))


def stage_effect_shaders():
    """The vignette's shaders, for the stage's own shared file
    (tools/StageContent adds them there): a scene's shared file is read
    whole as the scene loads, and a shader links every program it has as it
    loads, so in the screens' file the title and the map would make them on
    every visit without drawing with them."""
    return [{"name": name, "class": "Shader", "vexil": "Shaders/Effects/%s.shader" % source}
            for name, source in STAGE_EFFECT_SHADERS]


def stage_camera_vignette():
    """The game's vignette on the stage camera (tools/StageContent adds it)
    at the component's defaults: darkened corners and the colour fringe,
    and no edge blur (blur 0), which would cost five more full-screen passes
    a frame."""
    return {"class": "ScriptBehaviour", "name": "Main Camera/ZNVignetting",
            "fields": {"m_Script": script("ZNVignetting"), "intensity": 0.375, "blur": 0,
                       "chromaticAberration": 0.2, "axialAberration": 0.5, "blurSpread": 0.75,
                       "luminanceDependency": 0.25, "blurDistance": 2.5,
                       "vignetteShader": {"file": STAGE_ASSETS, "object": "ZN Vignetting Shader"},
                       "separableBlurShader": {"file": STAGE_ASSETS, "object": "ZN Separable Blur Shader"},
                       "chromAberrationShader": {"file": STAGE_ASSETS, "object": "ZN Chromatic Aberration Shader"}}}


def stage_recording_indicator(s):
    """The stage's recording indicator, top right."""
    s.ui("Recording Indicator", "Stage Canvas", (-67, -45), (40, 40),
         [image("Recording Indicator", "HudRecording", (1, 1, 1, 0), False),
          behaviour("Recording Indicator", "RecodeUI", {"rec": "Recording Indicator/Image"})], anchor=(1, 1))
