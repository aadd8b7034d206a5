"""The title scene, "MainMenu"."""

from .scene import animation, behaviour, button, fill_screen, image, Scene, text


def write_main_menu():
    s = Scene("level2.level")
    s.camera([0.08, 0.1, 0.12, 1])
    s.canvas()
    # The download: offline on the shipped data when no server is configured.
    # Its bar grows from the left end over 199 units, the percentage rides
    # on its right end and the caption above fades in (shown only while
    # content arrives from a server).
    s.plain("LoadCMS", [behaviour("LoadCMS", "LoadCMS",
                                  {"loadingBar": "LoadingBar", "textPercent": "LoadingPercent/Text",
                                   "loading": "LoadingCaption/Text", "popupNoNetwork": "PopupNoNetwork",
                                   "popupUnstableNetwork": "PopupUnstableNetwork"})])
    s.ui("Logo", "Canvas", (0, 150), (560, 300), [image("Logo", "TitleLogo", (1, 1, 1, 0), False)])
    s.ui("Logo2", "Canvas", (0, 150), (600, 320), [image("Logo2", "TitleGlow", (1, 1, 1, 0), False)])
    s.ui("LogoOn", "Canvas", (0, 150), (560, 300), [image("LogoOn", "TitleLogo", (1, 1, 1, 0), False)])
    s.ui("Logo2On", "Canvas", (0, 150), (600, 320), [image("Logo2On", "TitleGlow", (1, 1, 1, 0), False)])
    effects = {}
    # The rings flash in clear of the name's letters, the zombies and the
    # prompt (the middle one drifts from side to side under the name).
    for name, pos, size in [("Effect1", (-420, 250), 120), ("Effect3", (440, 230), 90), ("Effect4", (0, 20), 100),
                            ("Effect2_1", (-420, 250), 130), ("Effect2_3", (440, 230), 100),
                            ("Effect2_4", (0, 20), 110)]:
        s.ui(name, "Canvas", pos, (size, size), [image(name, "TitleEffect", (1, 1, 1, 0), False)], active=False)
        effects[name] = name + "/Image"
    zombies = []
    for i in range(3):
        name = "Zombie%d" % (i + 1)
        s.ui(name, "Canvas", (0, -110), (140, 140),
             [image(name, ["Zombie", "Zombie2", "Zombie3"][i], (1, 1, 1, 1), False), animation("ZombieStep")],
             active=False)
        zombies.append(name + "/Animation")
    s.plain("Rain", [], active=False)
    # The foot line: the game's name, fixed at design time, and the same
    # text of the player's language (the share caption's row).
    s.ui("Copy", "Canvas", (0, -348), (700, 50),
         [text("Copy", "Velmo", 32, (1, 1, 1, 0)), behaviour("Copy", "UITextMesh", {"textID": 51, "textField": "system"})],
         active=False)
    s.ui("Tap", "Canvas", (0, -252), (700, 80), [text("Tap", "", 44, (1, 1, 1, 0))], active=False)
    s.ui("TapEffect", "Canvas", (0, -252), (140, 140),
         [image("TapEffect", "TitleEffect", (1, 1, 1, 0.6), False), animation("TitleTap"),
          behaviour("TapEffect", "UISetAlpha", {"image": "TapEffect/Image"})])
    popups = {}
    for popup in ["NoNetwork", "UnstableNetwork", "NoResponseNetwork"]:
        s.ui("Popup" + popup, "Canvas", (0, 0), (600, 400), [image("Popup" + popup, None, (0.1, 0.1, 0.1, 0.9))],
             active=False)
        for part, y in [("title", 140), ("text", 0), ("system", -140)]:
            name = part + popup
            s.ui(name, "Popup" + popup, (0, y), (560, 100), [text(name, "", 36)])
            popups[name] = name + "/Text"
    s.ui("LoadingBar", "Canvas", (-99.5, -300), (199, 14), [image("LoadingBar", None, (0.95, 0.75, 0.2, 1), False)],
         active=False, pivot=(0, 0.5))
    s.ui("LoadingPercent", "Canvas", (99.5, -270), (200, 40), [text("LoadingPercent", "0.00%", 28)], active=False)
    s.ui("LoadingCaption", "Canvas", (0, -220), (900, 50), [text("LoadingCaption", "", 32, (1, 1, 1, 0))])
    s.ui("Fade", "Canvas", (0, 0), (1334, 750), [image("Fade", None, (1, 1, 1, 0), False)])
    s.ui("StartButton", "Canvas", (0, -230), (1334, 290),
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
    fill_screen(s.objects, "Canvas", (1334, 750))
    s.write()
