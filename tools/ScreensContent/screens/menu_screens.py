"""The map's menu screens: collection, costume, options and credits, with
their prefabs and clips."""

from .scene import (ASSETS, behaviour, BUTTON_ICONS, call, calls_button, clip, clip_animation, close_button, DRAG,
    dress, image, language_fonts, localize, POINTER_DOWN, POINTER_ENTER, POINTER_EXIT, POINTER_UP, Scene,
    simple_popup, sprite_ref, table_text, text, trigger)


# The menu screens' two popups (the "popup" column) and the credits' lines
# by row (the "system" column; the game's name stands as it is): rows of
# the language table, counted from 0.
COSTUME_LOCK_ROW = 93
# The costume screen's title: the local text row of its "system" word.
COSTUME_TITLE_ROW = 9


LOGIN_ROW = 94


CREDIT_ROWS = {"Game design": 95, "Velmo team": 96, "Programming": 97, "Art": 98, "Placeholder shapes": 99,
               "Sound": 100, "Generated tones": 101, "Thanks for playing": 102}


# The collection's lock popup: what opens the episode and what its two
# buttons (captioned in English until their icons come) do.
COLLECTION_LOCK_ROW = 103


MENU_SCREENS = ["collection", "option", "credit", "costume"]


def collection_group_prefab():
    """One episode of the collection screen: its title, five piece slots
    (lock, frame, picture, new mark), the lock button and the open button."""
    p = Scene(ASSETS)
    g = "Collection Group"
    slots = ["%s Piece %d" % (g, k) for k in range(1, 6)]
    fields = {"collections": [slot + " Frame" for slot in slots],
              "collectionImages": [slot + " Picture/Image" for slot in slots],
              "rockImages": [slot + " Lock/Image" for slot in slots], "newImages": [slot + " New" for slot in slots],
              "title": g + " Title/Text", "rockButton": g + " Lock/Button", "unRockButton": g + " Open/Button",
              "rockAnimation": g + " Lock/Animation", "unRockAnimation": g + " Open/Animation"}
    p.ui(g, None, (0, 0), (1400, 220),
         [image(g, None, (0.16, 0.16, 0.2, 0.9), False), behaviour(g, "CollectionGroup", fields)])
    p.ui(g + " Title", g, (-330, 78), (700, 56), [text(g + " Title", "", 40, alignment=3)])
    for k, slot in enumerate(slots, 1):
        p.ui(slot, g, (-560 + (k - 1) * 170, -25), (150, 150),
             [image(slot, None, (0.3, 0.3, 0.34, 1)), calls_button(slot, [call(g + "/CollectionGroup",
                                                                               "CollectionPopup", 3, k - 1)])])
        p.ui(slot + " Frame", slot, (0, 0), (146, 146), [image(slot + " Frame", None, (0.9, 0.75, 0.3, 1), False)],
             active=False)
        p.ui(slot + " Picture", slot, (0, 0), (128, 128), [image(slot + " Picture", None, (1, 1, 1, 1), False)],
             active=False)
        p.ui(slot + " Lock", slot, (0, 0), (96, 96), [image(slot + " Lock", "Lock", (1, 1, 1, 1), False)])
        p.ui(slot + " New", slot, (58, 58), (40, 40), [image(slot + " New", "NewBadge", (1, 1, 1, 1), False)],
             active=False)
    p.ui(g + " Lock", g, (560, -10), (170, 170),
         [image(g + " Lock", "Lock"), calls_button(g + " Lock", []),
          clip_animation(g + " Lock", ["ShakeLock", "ButtonScaleDown"])])
    p.ui(g + " Open", g, (560, -10), (170, 170),
         [image(g + " Open", "Star", (0.95, 0.85, 0.4, 1)), calls_button(g + " Open", []),
          clip_animation(g + " Open", ["ButtonScaleUp"])], active=False)
    return localize(language_fonts(dress(p.linked())))


def costume_slot_prefab():
    """One costume of the carousel: background, picture, name, worn mark,
    lock and select buttons (brought in by their clip, slid out below the
    slot when it leaves the middle) and the white flash."""
    p = Scene(ASSETS)
    c = "Costume Slot"
    p.ui(c, None, (0, 0), (220, 400), [image(c, None, (1, 1, 1, 1), False), behaviour(c, "Costume", {
        "character_bg": c + "/Image", "name": c + " Name/Text", "character": c + " Picture/Image",
        "selected": c + " Selected/Image", "lockButton": c + " Lock Button/Button",
        "selectButton": c + " Select Button/Button", "lockButtonAni": c + " Lock Button/Animation",
        "selectButtonAni": c + " Select Button/Animation", "whiteImage": c + " White/Image"})])
    p.ui(c + " Picture", c, (0, 50), (200, 200), [image(c + " Picture", None, (1, 1, 1, 1), False)])
    p.ui(c + " Name", c, (0, -70), (210, 50), [text(c + " Name", "", 32, (0.1, 0.1, 0.1, 1))])
    p.ui(c + " Selected", c, (75, 165), (50, 50), [image(c + " Selected", "Star", (1, 1, 1, 1), False)],
         active=False)
    # The flash lies under the buttons, which take the taps.
    p.ui(c + " White", c, (0, 0), (220, 400), [image(c + " White", None, (1, 1, 1, 0), False)])
    for kind, colour in (("Lock", (0.55, 0.5, 0.45, 1)), ("Select", (0.35, 0.65, 0.3, 1))):
        b = "%s %s Button" % (c, kind)
        p.ui(b, c, (0, 60), (180, 80),
             [image(b, "Lock" if kind == "Lock" else None, colour), calls_button(b, []),
              clip_animation(b, ["CostumeButtonIn"])], active=False, anchor=(0.5, 0))
    return localize(language_fonts(dress(p.linked())))


def menu_screen_assets():
    """The clips, prefabs and shaders of the collection and costume screens
    and the stage camera's vignette."""
    objects = [
        clip("ShakeLock", 0.5, scale=[(0, [1, 1, 1]), (0.1, [1.15, 0.9, 1]), (0.2, [0.9, 1.15, 1]),
                                      (0.3, [1.15, 0.9, 1]), (0.4, [0.95, 1.05, 1]), (0.5, [1, 1, 1])]),
        clip("ButtonScaleDown", 0.3, scale=[(0, [1, 1, 1]), (0.3, [0, 0, 1])]),
        # The button also rises back from where the slot slid it out (84
        # below the slot's bottom edge, which is 200 below its centre) to 60
        # above it.
        clip("CostumeButtonIn", 0.3, scale=[(0, [0, 0, 1]), (0.25, [1.1, 1.1, 1]), (0.3, [1, 1, 1])],
             position=[(0, [0, -284, 0]), (0.3, [0, -140, 0])]),
        # The side menu slides in behind the bar's left edge.
        clip("GoogleExtendMenuOff", 0.25, position=[(0, [-160, -300, 0]), (0.25, [-760, -300, 0])]),
    ]
    objects.extend(collection_group_prefab())
    objects.extend(costume_slot_prefab())
    return objects


def menu_screens(s):
    """The map's other tabs: the collection screen, the costume screen over
    it, the options and the credits roll over them, and the tab buttons
    (which switch the panels through their own wiring)."""
    # The collection screen.
    s.ui("Collection", "Canvas", (0, 0), (1920, 1080),
         [image("Collection", None, (0.1, 0.12, 0.14, 1)), behaviour("Collection", "CollectionUIManager", {
             "collectionGroupPrefab": sprite_ref("Collection Group/CollectionGroup"),
             "contents": "Collection List/ContentScroll", "popupRock": "Collection Lock Popup",
             "scroll": "Scroll Bar/ScrollBar", "popupUI": "Piece Popup/PopupUI", "cutscene": "Cut Scene/CutScene",
             "costumeUIManager": "Costume/CostumeUIManager", "collectionTitle": "Collection Title/Text",
             "blackBG": "Collection Cover/Image", "clickBlocker": "Collection Blocker"})], active=False)
    s.ui("Collection Title", "Collection", (0, 470), (900, 90), [text("Collection Title", "", 56)])
    s.ui("Collection Viewport", "Collection", (0, 380), (1600, 10), [])
    s.ui("Collection List", "Collection Viewport", (50, 0), (1600, 2000),
         [image("Collection List", None, (1, 1, 1, 0)),
          behaviour("Collection List", "ContentScroll", {}),
          trigger("Collection List", [(POINTER_DOWN, "Collection List/ContentScroll", "OnMouseDown"),
                                      (DRAG, "Collection List/ContentScroll", "OnMouseDrag"),
                                      (POINTER_UP, "Collection List/ContentScroll", "OnMouseUp")])],
         pivot=(0.5, 1))
    # Four lines of words between the close button and the two buttons.
    simple_popup(s, "Collection Lock Popup", "Collection", row=COLLECTION_LOCK_ROW, box=((0, 20), (700, 200)),
                 size=36)
    close_button(s, "Collection Lock Close", "Collection Lock Popup", (340, 190),
                 [call("Collection Lock Popup", "SetActive", 6, False)])
    manager = "Collection/CollectionUIManager"
    for n, label, x, calls in (
            ("Collection Lock Story", "STORY", -180, [call(manager, "OnCutScene")]),
            # To the map under the bar's cover, which glides to the hidden stage's spot.
            ("Collection Lock Hidden", "HIDDEN", 180, [call("Menu Bar/StageSelectButtonUI", "OnButtonClick", 3, 0),
                                                       call(manager, "OnGoHiddenMap", 3, 1)])):
        s.ui(n, "Collection Lock Popup", (x, -150), (300, 110),
             [image(n, None, (0.35, 0.5, 0.35, 1)),
              calls_button(n, [call("Collection Lock Popup", "SetActive", 6, False)] + calls)])
        s.ui(n + " Label", n, (0, 0), (300, 110), [text(n + " Label", label, 40)])
    # The piece popup: the piece's title and its story.
    s.ui("Piece Popup", "Collection", (0, 0), (900, 560),
         [image("Piece Popup", "Black", (1, 1, 1, 1)), clip_animation("Piece Popup", ["PopupOpen"]),
          behaviour("Piece Popup", "PopupUI", {
              "type": 4, "image": ["Piece Popup/Image"], "text": ["Piece Popup Title/Text", "Piece Popup Story/Text"],
              "ani": "Piece Popup/Animation"})], active=False)
    s.ui("Piece Popup Title", "Piece Popup", (0, 200), (820, 80), [text("Piece Popup Title", "", 44)])
    s.ui("Piece Popup Story", "Piece Popup", (0, -20), (820, 320), [text("Piece Popup Story", "", 32)])
    close_button(s, "Piece Popup Close", "Piece Popup", (390, 220),
                 [call("Piece Popup", "SetActive", 6, False)])
    s.ui("Collection Cover", "Collection", (0, 0), (1920, 1080), [image("Collection Cover", None, (0, 0, 0, 1))],
         active=False)
    s.ui("Collection Blocker", "Collection", (0, 0), (1920, 1080),
         [image("Collection Blocker", None, (0, 0, 0, 0))], active=False)

    # The costume screen, over the collection screen and laid out as it is:
    # its title at the top, the carousel on a row panel like an episode's.
    s.ui("Costume", "Canvas", (0, 0), (1920, 1080),
         [image("Costume", None, (0.1, 0.12, 0.14, 1)), behaviour("Costume", "CostumeUIManager", {
             "costumePrefab": sprite_ref("Costume Slot/Costume"), "contents": "Costume Contents",
             "popupCostumeRock": "Costume Lock Popup", "index": -1})], active=False)
    s.ui("Costume Title", "Costume", (0, 470), (900, 90),
         table_text("Costume Title", COSTUME_TITLE_ROW, "system", 56))
    s.ui("Costume Row", "Costume", (0, -10), (1400, 640), [image("Costume Row", None, (0.16, 0.16, 0.2, 0.9))])
    s.ui("Costume Swipe", "Costume", (0, 0), (1920, 1080),
         [image("Costume Swipe", None, (1, 1, 1, 0)),
          trigger("Costume Swipe", [(POINTER_DOWN, "Costume Swipe/CostumeSwipeUI", "OnMouseDown"),
                                    (POINTER_UP, "Costume Swipe/CostumeSwipeUI", "OnMouseUp")]),
          behaviour("Costume Swipe", "CostumeSwipeUI", {"costumeUIManager": "Costume/CostumeUIManager"})])
    s.ui("Costume Contents", "Costume Swipe", (0, 0), (10, 10), [])
    simple_popup(s, "Costume Lock Popup", "Costume", row=COSTUME_LOCK_ROW)
    close_button(s, "Costume Lock Close", "Costume Lock Popup", (340, 190),
                 [call("Costume Lock Popup", "SetActive", 6, False)])
    close_button(s, "Costume Close", "Costume", (860, 440),
                 [call("Costume", "SetActive", 6, False), call("Collection List", "SetActive", 6, True)])

    # The options.
    o = "Option"
    captions = [("option", (0, 460), 56), ("bgm", (-520, 250), 40), ("sfx", (-520, 130), 40),
                ("recode", (-520, 10), 40), ("textMoveSpeedTitle", (-520, -110), 40), ("social", (380, 330), 44),
                ("facebookText", (380, 230), 36), ("twitterText", (380, 110), 36),
                ("moreGamesText", (380, -10), 36), ("contact", (380, -170), 36), ("credit", (380, -290), 36)]
    toggles = [("BGMImage", "OnBGM", 250), ("SFXImage", "OnSFX", 130), ("RecodeImage", "OnRecode", 10)]
    fields = {field: "Option Caption %s/Text" % field for field, _, _ in captions}
    fields.update({field: "Option %s/Image" % handler[2:] for field, handler, _ in toggles})
    fields.update({"twitter": o + "/ZNTwitter", "textMoveSpeed": "Option Speed/Text", "ver": "Option Version/Text",
                   "left": "Option Speed Left", "right": "Option Speed Right"})
    s.ui(o, "Canvas", (0, 0), (1920, 1080),
         [image(o, None, (0.12, 0.14, 0.12, 1)), behaviour(o, "ZNTwitter", {}), behaviour(o, "OptionUI", fields)],
         active=False)
    for field, pos, size in captions:
        n = "Option Caption " + field
        # The Korean, Japanese and Chinese font's line is taller than the
        # game's own: a line that does not fit its box draws nothing.
        s.ui(n, o, pos, (420, 100 if field == "option" else 90), [text(n, "", size)])
    for field, handler, y in toggles:
        n = "Option " + handler[2:]
        # The switch's look when off: its icon dimmed, under the image the
        # panel fades out when the setting is off.
        s.ui(n + " Off", o, (-180, y), (90, 90), [image(n + " Off", BUTTON_ICONS[n], (0.35, 0.35, 0.35, 1), False)])
        s.ui(n, o, (-180, y), (200, 90), [image(n, None, (1, 1, 1, 1)), calls_button(n, [call(o + "/OptionUI",
                                                                                               handler)])])
    for n, x, left in (("Option Speed Left", -320, True), ("Option Speed Right", -40, False)):
        s.ui(n, o, (x, -110), (90, 90), [image(n, None, (0.8, 0.8, 0.8, 1)),
                                         calls_button(n, [call(o + "/OptionUI", "OnMoveSpeed", 6, left)])])
    s.ui("Option Speed", o, (-180, -110), (180, 80), [text("Option Speed", "", 44)])
    buttons = {}
    for n, handler, y, calls in (("Option Facebook", "OnFacebook", 230, []), ("Option Twitter", "OnTwitter", 110, []),
                                 ("Option More Games", "OnMoreGames", -10, []),
                                 ("Option Contact", "OnContactUs", -170, []),
                                 ("Option Credit", "OnCredit", -290, [call("Credit", "SetActive", 6, True)])):
        s.ui(n, o, (720, y), (200, 90), [image(n, None, (0.3, 0.45, 0.7, 1)),
                                         calls_button(n, [call(o + "/OptionUI", handler)] + calls)])
    s.ui("Option Version", o, (820, -480), (200, 50), [text("Option Version", "", 28)])

    # The credits roll, over the options.
    s.ui("Credit", "Canvas", (0, 0), (1920, 1080),
         [image("Credit", None, (0.05, 0.05, 0.08, 1)),
          behaviour("Credit", "Credit", {"contents": "Credit Roll/RectTransform"}),
          trigger("Credit", [(POINTER_DOWN, "Credit/Credit", "MouseDown"), (DRAG, "Credit/Credit", "MouseDrag")])],
         active=False)
    s.ui("Credit Roll", "Credit", (0, 600), (1200, 3900), [], pivot=(0.5, 1))
    for i, line in enumerate(["Velmo", "", "Game design", "Velmo team", "", "Programming", "Velmo team", "",
                              "Art", "Placeholder shapes", "", "Sound", "Generated tones", "", "Thanks for playing"]):
        n = "Credit Line %d" % (i + 1)
        size = 52 if i % 3 == 0 else 40
        s.ui(n, "Credit Roll", (0, -60 - 90 * i), (1100, 80),
             table_text(n, CREDIT_ROWS[line], "system", size) if line in CREDIT_ROWS else [text(n, line, size)],
             anchor=(0.5, 1))
    close_button(s, "Credit Close", "Credit", (860, 440),
                 [call("Credit/Credit", "CloseCredit"), call("Credit", "SetActive", 6, False)])

    # The review request's contents (the map offers it, Profile shows it;
    # its panel, with review_ui, is one of the map's popups).
    s.ui("Review Main", "Reviewpopup", (0, 170), (760, 70), [text("Review Main", "", 44)])
    s.ui("Review Sub", "Reviewpopup", (0, 80), (760, 90), [text("Review Sub", "", 32)])
    # Each answer's icon with its caption under it, both inside the panel:
    # the icon leaves the button a 90 square, and a caption across it would
    # hide both.
    for n, x, calls in (("Review Yes", -250, [call("Reviewpopup/ReviewUI", "OnYes")]),
                        ("Review Remind", 0, []),
                        ("Review No", 250, [call("Reviewpopup/ReviewUI", "OnNo")])):
        s.ui(n, "Reviewpopup", (x, -100), (220, 90),
             # The caption darkens while the finger holds the button, and
             # again when the held finger slides back on.
             [image(n, None, (0.35, 0.5, 0.35, 1)),
              calls_button(n, calls + [call("Reviewpopup", "SetActive", 6, False)]),
              behaviour(n, "TextPressed", {"text": n + " Label/Text"}),
              trigger(n, [(POINTER_ENTER, n + "/TextPressed", "OnMouseEnter"),
                          (POINTER_EXIT, n + "/TextPressed", "OnMouseExit"),
                          (POINTER_DOWN, n + "/TextPressed", "OnMouseDown"),
                          (POINTER_UP, n + "/TextPressed", "OnMouseUp")])])
        s.ui(n + " Label", n, (0, -90), (220, 50), [text(n + " Label", "", 32)])

    # The menu bar down the left edge: the map, collection, third and
    # options tabs at the highlight's places (210 down in steps of 104), the
    # highlight behind them, the side buttons of the video sharing and the
    # achievements, the folded side menu, the login popup and the white
    # cover the tabs cross-fade through (under the bar; it takes the taps
    # while it fades).
    bar = "Menu Bar"
    s.ui("Menu Cover", "Canvas", (0, 0), (1920, 1080), [image("Menu Cover", None, (1, 1, 1, 0), False)],
         active=False)
    s.ui(bar, "Canvas", (-880, 0), (150, 760),
         [image(bar, "MenuBar", (0.08, 0.08, 0.1, 0.6), False), behaviour(bar, "StageSelectButtonUI", {
             "button": "Menu Highlight/Image", "fadeImage": "Menu Cover/Image", "collection": "Collection",
             "option": "Option", "extendMenu": "Menu Side/Animation", "requireLoginPopup": "Login Popup"})])
    s.ui("Menu Side", bar, (-760, -300), (300, 120), [image("Menu Side", None, (0.2, 0.2, 0.24, 1), False),
                                                    clip_animation("Menu Side", ["GoogleExtendMenuOff"])])
    s.ui("Menu Highlight", bar, (0, 210), (146, 102), [image("Menu Highlight", None, (1, 1, 1, 1), False)])
    handler = bar + "/StageSelectButtonUI"
    for i, (n, label) in enumerate((("Tab Map", "M"), ("Tab Collection", "C"), ("Tab Third", "*"),
                                    ("Tab Option", "O"))):
        s.ui(n, bar, (0, 210 - 104 * i), (110, 90),
             [image(n, None, (0.85, 0.85, 0.8, 1)), calls_button(n, [call(handler, "OnButtonClick", 3, i)])])
        s.ui(n + " Label", n, (0, 0), (110, 90), [text(n + " Label", label, 56, (0.1, 0.1, 0.1, 1))])
    for n, label, y, method in (("Menu Video", "V", -230, "OnClipcast"),
                                ("Menu Achievements", "A", -320, "OnAchievement")):
        s.ui(n, bar, (0, y), (80, 80), [image(n, None, (0.5, 0.6, 0.75, 1)), calls_button(n, [call(handler, method)])])
        s.ui(n + " Label", n, (0, 0), (80, 80), [text(n + " Label", label, 44, (0.1, 0.1, 0.1, 1))])
    simple_popup(s, "Login Popup", row=LOGIN_ROW)
    close_button(s, "Login Popup Close", "Login Popup", (340, 190), [call("Login Popup", "SetActive", 6, False)])


def review_ui():
    """The review request's script, on its panel."""
    return behaviour("Reviewpopup", "ReviewUI", {
        "main": "Review Main/Text", "sub": "Review Sub/Text", "yes": "Review Yes Label/Text",
        "remind": "Review Remind Label/Text", "no": "Review No Label/Text"})
