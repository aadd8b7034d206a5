"""The stage-select map, "StageSelect"."""

from .scene import (animation, behaviour, broken_text, button, call, calls_button, close_button, DRAG, fill_screen,
    image, language_fonts, POINTER_DOWN, POINTER_UP, Scene, script, simple_popup, sprite_ref, text, tiled,
    trigger)
from .menu_screens import MENU_SCREENS, menu_screens, review_ui


# The map's notices: the row of the language table (counted from 0, its
# "popup" column) that tells the player what each is for.
MAP_POPUP_ROWS = {
    "episodeRockPopup": 86,
    "rockPopup": 87,
    "hiddenRockPopup": 88,
    "collectionPopup": 89,
    "hiddenNonClearPopup": 90,
    "thanksPopup": 91,
    "popup": 92,
}


def write_stage_select():
    s = Scene("level3.level")
    s.camera([0.05, 0.08, 0.06, 1])
    # The map is laid out in 17 cells of 64 units, for a screen 1080 high.
    s.canvas(reference=(1920, 1080))
    # The map: centred across the screen, episode 1 in view at y -360.
    # The map and the bar's handle take the pointer through their triggers:
    # a press anywhere on the map (its spots' buttons take their own taps)
    # drags and flings it, a press on the handle drags the bar.
    s.ui("Map", "Canvas", (-544, -360), (1088, 16897),
         [image("Map", None, (0.16, 0.3, 0.14, 1)),
          behaviour("Map", "MapScroll", {"scroll": "Scroll Handle", "episodeInfoUI": "Stage Select/EpisodeInfoUI"}),
          trigger("Map", [(POINTER_DOWN, "Map/MapScroll", "OnMouseDown"), (DRAG, "Map/MapScroll", "OnMouseDrag"),
                          (POINTER_UP, "Map/MapScroll", "OnMouseUp")])], pivot=(0, 0))
    colours = [(0.8, 0.95, 0.75, 1), (0.75, 0.88, 0.98, 1), (0.98, 0.88, 0.72, 1), (0.88, 0.8, 0.98, 1)]
    for e in range(4):
        s.ui("Episode %d" % (e + 1), "Map", (0, e * 4224 - (800 if e == 0 else 0)), (1088, 4224 + (800 if e == 0 else 0)),
             [tiled(image("Episode %d" % (e + 1), "MapLand", colours[e]))], anchor=(0, 0), pivot=(0, 0))
    # The reached area and the line kept under it.
    s.ui("Mask", "Map", (0, 0), (1088, 0), [image("Mask", None, (1, 1, 1, 0.08))], anchor=(0, 0), pivot=(0, 0))
    s.ui("Line", "Map", (0, 0), (8, 8), [image("Line", None, (1, 1, 1, 0.3))], anchor=(0, 0), pivot=(0, 0))
    # Where a new player's marker starts.
    s.ui("episodeRock0", "Map", (300, -40), (10, 10), [], anchor=(0, 0))
    locks = {"episodeRock": [], "episodeUnRock": [], "episodeUnRockAni": [], "episodeCutSceneAni": [],
             "rockImage": [], "episodeMax": [], "episodeValue": []}
    for j in range(4):
        lock = "Lock %d" % (j + 1)
        s.ui(lock, "Map", (544, (j + 1) * 4224 - 160), (400, 200),
             [animation("TapPress"), {"class": "Animation", "name": lock + "/AfterAnimation",
                                      "fields": {"m_Animation": sprite_ref("TapPress"),
                                                 "m_Animations": [sprite_ref("TapPress")], "m_WrapMode": 0,
                                                 "m_PlayAutomatically": False}}], anchor=(0, 0))
        s.ui(lock + " Closed", lock, (0, 0), (400, 200), [image(lock + " Closed", "MapLockClosed")])
        s.ui(lock + " Open", lock, (0, 0), (400, 200),
             [image(lock + " Open", "MapLockOpen"), calls_button(lock + " Open", [
                 call("Stage Select/EpisodeRockUI", "OnClickCutScene", 5, str(j + 1)),
                 call("Stage Select/EpisodeRockUI", "PopupClick"), call("Unrockpopup", "SetActive", 6, True)])],
             active=False)
        s.ui(lock + " Needed", lock, (90, 0), (160, 80), [text(lock + " Needed", "0", 56)])
        s.ui(lock + " Earned", lock, (-90, 0), (160, 80), [text(lock + " Earned", "0", 56)])
        locks["episodeRock"].append(lock + " Closed")
        locks["episodeUnRock"].append(lock + " Open")
        locks["episodeUnRockAni"].append(lock + "/Animation")
        locks["episodeCutSceneAni"].append(lock + "/AfterAnimation")
        locks["rockImage"].append(lock + " Closed/Image")
        locks["episodeMax"].append(lock + " Needed/Text")
        locks["episodeValue"].append(lock + " Earned/Text")
    s.ui("Marker", "Map", (0, 0), (110, 110),
         [image("Marker", "Marker"), behaviour("Marker", "Profile", {
             "mapScroll": "Map/MapScroll", "clickBlocker": "Click Blocker", "reviewPopup": "Reviewpopup",
             "collectionPopup": "Collectionpopup", "cutScene": "Cut Scene", "profile": "Marker/Image",
             "profileImage": [sprite_ref(n) for n in ("Marker", "Marker1", "Marker2", "Marker3")]})],
         anchor=(0, 0))
    # The episode banner and the scroll bar. The banner hangs from the
    # screen's top: a 4:3 screen's canvas is taller than 1080, and a banner
    # placed from the middle would float over the map there. Its band is
    # opaque: the map's spots pass under it as the map scrolls, and one
    # showing through would stand among the episode's name and star count
    # (and could not be tapped there, as the band takes the taps).
    s.ui("Banner", "Canvas", (0, -100), (1920, 200), [image("Banner", None, (0.1, 0.1, 0.12, 1))],
         anchor=(0.5, 1))
    banner = {}
    for name, pos, size in [("Episode Number", (-330, 30), 48), ("Episode Name", (-330, -40), 40),
                            ("Stars Earned", (300, 0), 56), ("Stars Needed", (420, 0), 56)]:
        s.ui(name, "Banner", pos, (360, 70), [text(name, "", size)])
        banner[name] = name + "/Text"
    # The stars earned of the stars the episode has.
    s.ui("Banner Star", "Banner", (220, 0), (64, 64), [image("Banner Star", "Star", raycast=False)])
    s.ui("Banner Slash", "Banner", (360, 0), (60, 70), [text("Banner Slash", "/", 56)])
    s.ui("Scroll Bar", "Canvas", (620, -300), (24, 400),
         [image("Scroll Bar", None, (0, 0, 0, 0.4)),
          behaviour("Scroll Bar", "ScrollBar", {"scroll": "Scroll Handle", "target": "Map"})], pivot=(0.5, 0))
    s.ui("Scroll Handle", "Scroll Bar", (0, 0), (36, 60),
         [image("Scroll Handle", None, (0.9, 0.9, 0.9, 1)),
          trigger("Scroll Handle", [(POINTER_DOWN, "Scroll Bar/ScrollBar", "OnMouseDown"),
                                    (DRAG, "Scroll Bar/ScrollBar", "OnMouseDrag")])], anchor=(0.5, 0), pivot=(0.5, 0))
    s.ui("Click Blocker", "Canvas", (0, 0), (1920, 1080), [image("Click Blocker", None, (0, 0, 0, 0))],
         active=False)
    names = ["reviewPopup", "episodeRockPopup", "rockPopup", "hiddenRockPopup", "unRockPopup", "collectionPopup",
             "hiddenNonClearPopup", "thanksPopup", "credit", "costume", "popup", "collection", "option"]
    for name in names:
        if name not in MENU_SCREENS:
            # The review request's texts come from the local texts.
            simple_popup(s, name.capitalize(), row=MAP_POPUP_ROWS.get(name),
                         components=[review_ui()] if name == "reviewPopup" else [])
        if name in MAP_POPUP_ROWS:
            # Each notice closes by its own button, as the back key closes it.
            popup = name.capitalize()
            close_button(s, popup + " Close", popup, (340, 190), [call(popup, "SetActive", 6, False)])
    menu_screens(s)
    # The opened lock's popup: its replay button gets the story from the
    # locks' controller; both buttons close it.
    s.ui("Unrockpopup Replay", "Unrockpopup", (-180, -150), (300, 110),
         [image("Unrockpopup Replay", None, (0.35, 0.5, 0.35, 1)),
          calls_button("Unrockpopup Replay", [call("Unrockpopup", "SetActive", 6, False)])])
    s.ui("Unrockpopup Replay Label", "Unrockpopup Replay", (0, 0), (300, 110),
         [text("Unrockpopup Replay Label", "STORY", 40)])
    close_button(s, "Unrockpopup Close", "Unrockpopup", (340, 190),
                 [call("Stage Select/EpisodeRockUI", "PopupClose"), call("Unrockpopup", "SetActive", 6, False)])
    # The new-piece badge on the menu bar's collection tab.
    s.ui("New Collection", "Canvas", (-832, 140), (44, 44), [image("New Collection", "NewBadge", raycast=False)],
         active=False)
    # The ready popup: a dimming background, its panel and texts, the start
    # and cancel buttons, and the white cover of the start.
    ready_texts = ["Ready Text %d/Text" % (i + 1) for i in range(8)]
    # The stage's missions: an icon, the description and the target a row;
    # the mission icons are pictures of the popup: they fade in with it.
    icons = ["Ready Mission Icon %d/Image" % (i + 1) for i in range(3)]
    s.ui("Ready", "Canvas", (0, 0), (1920, 1080), [behaviour("Ready", "Ready", {
        "frontBG": "Ready Cover/Image", "bg": "Ready Dim/Image",
        "ImageObjects": ["Ready Panel/Image", "Ready Start/Image", "Ready Cancel/Image"] + icons,
        "TextObjects": ready_texts[:7] + ["Ready Start Label/Text"], "rawImage": "Ready Raw/RawImage",
        "startText": "Ready Start Label/Text", "title": ready_texts[0],
        "missionInReady": "Ready Missions/InStageMission"})], active=False)
    s.ui("Ready Dim", "Ready", (0, 0), (1920, 1080), [image("Ready Dim", None, (0, 0, 0, 0))])
    s.ui("Ready Panel", "Ready", (0, 0), (860, 900), [image("Ready Panel", None, (0.95, 0.92, 0.84, 0))])
    for i, text_name in enumerate(ready_texts):
        name = text_name.split("/")[0]
        size, colour = 52 if i == 0 else 36, (0.15, 0.12, 0.1, 0)
        # The descriptions break their lines at "\n".
        parts = broken_text(name, "", size, colour) if i in (1, 3, 5) else [text(name, "", size, colour)]
        # A mission's description stands beside its icon (at -360): it
        # wraps before it reaches the icon, its lines kept centred.
        s.ui(name, "Ready Panel", (0, 330 - i * 80), (620 if i in (1, 3, 5) else 800, 70), parts)
    s.ui("Ready Start", "Ready Panel", (170, -340), (300, 120),
         [image("Ready Start", None, (0.35, 0.65, 0.3, 0)), button("Ready Start", "Ready/Ready", "StartGame")])
    s.ui("Ready Start Label", "Ready Start", (0, 0), (300, 120), [text("Ready Start Label", "", 48, (1, 1, 1, 0))])
    s.ui("Ready Cancel", "Ready Panel", (-170, -340), (300, 120),
         [image("Ready Cancel", None, (0.6, 0.3, 0.25, 0)), button("Ready Cancel", "Ready/Ready", "OnClickCancle")])
    s.ui("Ready Raw", "Ready", (0, 0), (10, 10), [{"class": "ScriptBehaviour", "name": "Ready Raw/RawImage",
                                                  "fields": {"m_Script": script("RawImage"),
                                                             "m_Color": [1, 1, 1, 0]}}])
    s.ui("Ready Cover", "Ready", (0, 0), (1920, 1080), [image("Ready Cover", None, (1, 1, 1, 0))], active=False)
    for i, icon in enumerate(icons):
        n = icon.split("/")[0]
        s.ui(n, "Ready Panel", (-360, 250 - i * 160), (64, 64), [image(n, "MissionGoal", (1, 1, 1, 0))])
    s.ui("Ready Missions", "Ready", (0, 0), (10, 10), [behaviour("Ready Missions", "InStageMission", {
        "missionImageList": [sprite_ref(n) for n in ["MissionGoal", "MissionTurn", "MissionTime", "MissionCitizen",
                                                     "MissionItem", "MissionAttack"]],
        "missionImage": icons, "missionValue": [ready_texts[2], ready_texts[4], ready_texts[6]],
        "mission1Text": ready_texts[1], "mission2Text": ready_texts[3], "mission3Text": ready_texts[5]})])
    # The entry cover, and the cut scenes over it.
    s.ui("Fade", "Canvas", (0, 0), (1920, 1080), [image("Fade", None, (1, 1, 1, 1))])
    # Each story its own two pictures: the prologue's town, then the harbour,
    # the mill, the hospital and the morning after. The cut-scene component
    # lives on the story's own object, shown and hidden with it.
    pictures = {("episode%dSceneList" % e): ["Cut%d_0" % e, "Cut%d_1" % e] for e in range(5)}
    s.ui("Cut Scene", "Canvas", (0, 0), (1920, 1080),
         [image("Cut Scene", None, (0, 0, 0, 1)), behaviour("Cut Scene", "CutScene", dict(
             {k: [sprite_ref(n) for n in v] for k, v in pictures.items()},
             mainImage="Cut Picture/Image", mainText="Cut Text/Text", bextButton="Cut Next",
             blackBG="Cut Cover/Image", exit="Cut Exit"))], active=False)
    s.ui("Cut Picture", "Cut Scene", (0, 80), (700, 700), [image("Cut Picture", None, (1, 1, 1, 0))])
    s.ui("Cut Text", "Cut Scene", (0, -360), (1080, 100), [text("Cut Text", "", 48, (1, 1, 1, 0))])
    s.ui("Cut Next", "Cut Scene", (760, -440), (240, 120),
         [image("Cut Next", None, (0.9, 0.9, 0.9, 1)), button("Cut Next", "Cut Scene/CutScene", "OnNextScene")],
         active=False)
    s.ui("Cut Exit", "Cut Scene", (-760, -440), (240, 120),
         [image("Cut Exit", None, (0.6, 0.6, 0.6, 1)), button("Cut Exit", "Cut Scene/CutScene", "OnExit")],
         active=False)
    # The story's closing cover is tinted white as it fades: its colour is
    # its sprite's.
    s.ui("Cut Cover", "Cut Scene", (0, 0), (1920, 1080), [image("Cut Cover", "Black", (0, 0, 0, 0))], active=False)
    popups = {n: n.capitalize() for n in names}
    fields = {"Map": "Map", "NewCollection": "New Collection", "iconImageList": [], "ReadyObject": "Ready/Ready",
              "mapScroll": "Map/MapScroll", "mask": "Mask", "line": "Line",
              "episodeInfoUI": "Stage Select/EpisodeInfoUI", "episodeRockUI": "Stage Select/EpisodeRockUI",
              "stageSpotData": sprite_ref("Stage Spot/StageSpotData"), "fadeImage": "Fade/Image",
              "profile": "Marker/Profile", "cutScene": "Cut Scene/CutScene",
              "buttonUI": "Menu Bar/StageSelectButtonUI"}
    fields.update(popups)
    rock = dict(locks)
    rock.update({"BG": "Episoderockpopup", "episodeInfoUI": "Stage Select/EpisodeInfoUI",
                 "profile": "Marker/Profile", "scroll": "Scroll Bar/ScrollBar", "mapScroll": "Map/MapScroll",
                 "cutScene": "Cut Scene/CutScene", "popupUnRockButton": "Unrockpopup Replay/Button"})
    s.plain("StageSelectManager", [behaviour("StageSelectManager", "StageSelectManager", fields)])
    s.plain("Stage Select", [
        behaviour("Stage Select", "EpisodeInfoUI", {"max": banner["Stars Needed"], "value": banner["Stars Earned"],
                                                    "episodeNum": banner["Episode Number"],
                                                    "episodeName": banner["Episode Name"]}),
        behaviour("Stage Select", "EpisodeRockUI", rock)])
    language_fonts(s.objects)
    fill_screen(s.objects)
    s.write()
