"""The screens' assets file: the atlas and its sprites, the clips, the
screens' script assets and the stage spot prefab."""

import json
import os

from .art import (BAR_SPRITES, BUBBLE_SPRITES, cell_frame, HUD_SPRITES, ICONS, LOCK_SPRITES, MAP_SPRITES, pack_cells,
    PLAIN_SPRITES, RESULT_SPRITES, _scaled, SHEET_FRAME, SHEET_WIDTH, SPRITES, TITLE_SPRITES)
from .scene import (ASSETS, button, clip, dress, image, legacy_clip, localize, POINTER_DOWN, POINTER_UP, ROOT, Scene,
    text, trigger)
from .stage_screens import stage_screen_assets
from .menu_screens import menu_screen_assets


# The screens' script components (class, namespace).
SCRIPTS = [("PlayMovie", ""), ("MainMenu", ""), ("ZombieUIButtonSceneChange", ""), ("LoadCMS", ""),
           ("BGMManager", ""), ("StageSelectManager", ""), ("StageSpotData", ""), ("Profile", ""),
           ("MapScroll", ""), ("ScrollBar", ""), ("EpisodeInfoUI", ""), ("Ready", ""), ("CutScene", ""),
           ("EpisodeRockUI", ""), ("StageUI", ""), ("StageSelector", ""),
           # --- stage screens ---
           ("InStageMission", ""), ("InGameMission", ""), ("ClearModal", ""), ("PauseModal", ""),
           ("ZombieUIButtonPause", ""), ("TutorialButtonUI", ""), ("PopupUI", ""), ("BubbleManager", ""),
           ("IsBubbleInSwitch", ""), ("InGameKey", ""), ("MissionClearAnimation", ""), ("ButtonPoint", ""),
           ("FontSelecter", ""),
           # --- end stage screens ---
           # --- collection, costume, options and credits ---
           ("CollectionUIManager", ""), ("ContentScroll", ""), ("CollectionGroup", ""),
           ("CollectionPopupButton", ""), ("CollectionGetPopup", ""), ("CostumeUIManager", ""),
           ("CostumeSwipeUI", ""), ("Costume", ""), ("Credit", ""), ("RecodeUI", ""), ("ReviewUI", ""),
           ("OptionUI", ""), ("StageSelectButtonUI", ""), ("TextPressed", ""), ("UISetAlpha", ""),
           ("ZombieUIButtonStageSelect", ""), ("ZombieUIButtonStartGame", ""), ("UITextMesh", ""),
           ("LocalTextRow", ""), ("CSVParser", ""), ("ZNTwitter", "ZN"), ("ZNVignetting", ""),
           # --- end collection, costume, options and credits ---
           ]


def spot_prefab():
    """The stage spot: its picture and button, the clear picture, the label,
    four star pictures of one, two, one (unused) and three stars, and the
    spot's animation. A hidden
    stage's spot shows the padlock while locked and the star once playable."""
    p = Scene(ASSETS)
    # A spot starts locked: its button takes no click until the map makes
    # the spot playable. A press still reaches the spot, which plays the
    # lock sound while it is locked, and the press and release shrink and
    # restore it.
    locked = button("Stage Spot", "Stage Spot/StageSpotData", "OnReady")
    locked["fields"]["m_Interactable"] = False
    # The locked look is the spot's own picture, untinted: the button's
    # other colours as every button has them.
    locked["fields"]["m_Colors"] = {
        "m_NormalColor": [1, 1, 1, 1], "m_HighlightedColor": [245 / 255, 245 / 255, 245 / 255, 1],
        "m_PressedColor": [200 / 255, 200 / 255, 200 / 255, 1], "m_DisabledColor": [1, 1, 1, 1],
        "m_ColorMultiplier": 1, "m_FadeDuration": 0.1}
    p.ui("Stage Spot", None, (0, 0), (96, 96),
         [image("Stage Spot", "Spot"), locked,
          {"class": "Animation", "name": "Stage Spot/Animation",
           "fields": {"m_Animation": "StageSpot",
                      "m_Animations": ["StageSpot", "ClickMe", "ButtonPointDown", "ButtonPointUp"],
                      "m_WrapMode": 0, "m_PlayAutomatically": False}},
          {"class": "ScriptBehaviour", "name": "Stage Spot/StageSpotData",
           "fields": {"m_Script": "StageSpotData Script", "normalImage": "Stage Spot/Image",
                      "clearImage": "Spot Clear/Image", "textStageID": "Spot Label/Text",
                      "button": "Stage Spot/Button", "ani": "Stage Spot/Animation",
                      "pointNormalAni": "Stage Spot/Animation", "pointClearAni": "Stage Spot/Animation",
                      "starsImage": ["Spot Star 1", "Spot Star 2", "Spot Star 3", "Spot Star 4"],
                      "hiddenImage": ["Lock", "SpotStar"]}},
          trigger("Stage Spot", [(POINTER_DOWN, "Stage Spot/StageSpotData", "OnPointDownAni"),
                                 (POINTER_UP, "Stage Spot/StageSpotData", "OnPointUpAni")])])
    p.ui("Spot Clear", "Stage Spot", (0, 0), (96, 96), [image("Spot Clear", "SpotClear")], active=False)
    p.ui("Spot Label", "Stage Spot", (0, 0), (96, 60), [text("Spot Label", "", 40, (1, 1, 1, 1))])
    # Each star picture shows its count of stars: entry 0 one, entry 1 two,
    # entry 3 three (entry 2, unused, one).
    for i, count in enumerate((1, 2, 1, 3)):
        holder = "Spot Star %d" % (i + 1)
        p.ui(holder, "Stage Spot", (0, -58), (96, 28), [], active=False)
        for k in range(count):
            star = "%s %s" % (holder, "abc"[k])
            p.ui(star, holder, (30 * k - 15 * (count - 1), 0), (28, 28), [image(star, "SpotStar")])
    # Inside the assets file the scripts and sprites are local.
    return localize(dress(p.linked()))


def write_assets():
    cells = []
    # Nothing reads the atlases' pixels: they keep no memory copy after upload.
    objects = [{"name": "Screens Atlas", "class": "Texture2D", "png": "Art/screens.png",
                "fields": {"m_TextureSettings": {"m_FilterMode": 0}, "m_IsReadable": False}}]
    # The cells: the 64-pixel icons and the stage's frame; the shapes
    # drawn in a 32-pixel design raised to 128 pixels (the cut-scene
    # pictures and the flash's ring to 256), so that no sprite is shown
    # much larger than it was drawn; the map's land, the title and the
    # result's titles as they are.
    larger = {n for n, _ in TITLE_SPRITES + MAP_SPRITES}
    small = [(n, sh) for n, sh in SPRITES + PLAIN_SPRITES if n not in larger]
    # The cut scenes fill half the screen, the flash's ring spans the result's title.
    shown_large = {"Cut%d_%d" % (e, k) for e in range(5) for k in range(2)} | {"TitleEffect", "Logo"}
    cut_scenes = [(n, _scaled(sh, 8)) for n, sh in small if n in shown_large]
    small = [(n, _scaled(sh, 4)) for n, sh in small if n not in shown_large]
    # The later stories' pictures have an atlas of their own (below), which
    # only the map's scene shows.
    stories = [(n, sh) for n, sh in cut_scenes if n.startswith("Cut") and not n.startswith("Cut0_")]
    cut_scenes = [(n, sh) for n, sh in cut_scenes if (n, sh) not in stories]
    placed = []
    # (cell width and height, sprites, their pixels a unit)
    for (w, h), entries, units in (((128, 128), small, 128), ((64, 64), ICONS + HUD_SPRITES, 64),
                                   # The map's land repeats every 256 canvas units.
                                   ((128, 128), MAP_SPRITES, 50), ((256, 256), TITLE_SPRITES + cut_scenes, 256),
                                   ((512, 128), RESULT_SPRITES[:2], 128), ((512, 40), RESULT_SPRITES[2:], 40),
                                   ((256, 128), LOCK_SPRITES, 64), ((256, 84), BUBBLE_SPRITES, 64),
                                   ((32, 256), BAR_SPRITES, 64)):
        for name, shapes in entries:
            placed.append((name, shapes, w, h, units))
    frame = SHEET_FRAME
    places, height = pack_cells([(w + 2 * frame, h + 2 * frame) for _, _, w, h, _ in placed])
    edges = []
    for (name, shapes, w, h, units), (x, y) in zip(placed, places):
        x, y = x + frame, y + frame
        cells.append({"name": name, "rect": [x, y, w, h], "shapes": shapes})
        edges.extend(cell_frame(name, x, y, w, h, shapes))
        # The sheet counts from its top, a sprite's rect from the texture's
        # bottom.
        objects.append({"name": name, "class": "Sprite",
                        "sprite": {"texture": "Screens Atlas", "rect": [x, height - y - h, w, h],
                                   "pixelsToUnits": units, "meshType": "fullRect"}})
    with open(os.path.join(ROOT, "Content", "Art", "screens.sheet.json"), "w") as out:
        json.dump({"size": [SHEET_WIDTH, height], "sprites": cells + edges}, out, indent=1)
        out.write("\n")
    for cls, ns in SCRIPTS:
        objects.append({"name": cls + " Script", "class": "ScriptAsset",
                        "fields": {"m_ClassName": cls, "m_Namespace": ns, "m_AssemblyName": "Game.dll"}})
    objects.append({"name": "RawImage Script", "class": "ScriptAsset",
                    "fields": {"m_ClassName": "RawImage", "m_Namespace": "VelmoEngine.UI",
                               "m_AssemblyName": "VelmoEngine.UI.dll"}})
    objects.append({"name": "EventTrigger Script", "class": "ScriptAsset",
                    "fields": {"m_ClassName": "EventTrigger", "m_Namespace": "VelmoEngine.EventSystems",
                               "m_AssemblyName": "VelmoEngine.UI.dll"}})
    objects.append(legacy_clip("ZombieStep", [(0, [1, 1, 1]), (0.4, [1.1, 0.9, 1]), (0.8, [1, 1, 1])], 0.8))
    objects.append(legacy_clip("TapPress", [(0, [1, 1, 1]), (0.15, [0.85, 0.85, 1]), (0.3, [1, 1, 1])], 0.3))
    # The title's tap: the press, and the ring fading out through its events.
    objects.append(clip("TitleTap", 0.3, scale=[(0, [1, 1, 1]), (0.15, [0.85, 0.85, 1]), (0.3, [1, 1, 1])],
                        events=[(0.1, "SetAlpha", 0.4), (0.2, "SetAlpha", 0.2), (0.28, "SetAlpha", 0.0)]))
    objects.append(legacy_clip("StageSpot", [(0, [1, 1, 1]), (0.25, [1.3, 1.3, 1]), (0.5, [1, 1, 1])], 0.5))
    objects.append(legacy_clip("ClickMe", [(0, [1, 1, 1]), (0.2, [1.15, 1.15, 1]), (0.4, [1, 1, 1])], 0.4))
    objects.extend(spot_prefab())
    objects.append(legacy_clip("ef_logo_shake", [(0, [1, 1, 1]), (0.1, [1.03, 1.03, 1]), (0.2, [1, 1, 1])], 0.2))
    objects.extend(stage_screen_assets())  # stage screens
    objects.extend(menu_screen_assets())  # collection, costume, options and credits
    objects.extend(write_stories_atlas(stories))
    with open(os.path.join(ROOT, "Content", "Data", ASSETS + ".json"), "w") as out:
        json.dump({"file": ASSETS, "objects": objects}, out, indent=1)
        out.write("\n")


def write_stories_atlas(stories):
    """The later stories' pictures (256-pixel cells side by side) in
    Content/Art/stories.sheet.json; returns its texture and sprites."""
    size = 256
    cells = [{"name": n, "rect": [i * size, 0, size, size], "shapes": sh} for i, (n, sh) in enumerate(stories)]
    with open(os.path.join(ROOT, "Content", "Art", "stories.sheet.json"), "w") as out:
        json.dump({"size": [len(cells) * size, size], "sprites": cells}, out, indent=1)
        out.write("\n")
    objects = [{"name": "Stories Atlas", "class": "Texture2D", "png": "Art/stories.png",
                "fields": {"m_TextureSettings": {"m_FilterMode": 0}, "m_IsReadable": False}}]
    for c in cells:
        objects.append({"name": c["name"], "class": "Sprite",
                        "sprite": {"texture": "Stories Atlas", "rect": c["rect"], "pixelsToUnits": size,
                                   "meshType": "fullRect"}})
    return objects
