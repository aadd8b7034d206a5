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
import math
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = "sharedassets3.assets"
FONT = {"file": "velmo default resources", "object": "Arial.ttf"}
MAIN = "mainData"

def _disc(c, r, colour):
    return {"shape": "disc", "centre": list(c), "radius": r, "color": colour}


def _rect(x, y, w, h, colour):
    return {"shape": "rect", "rect": [x, y, w, h], "color": colour}


def _poly(points, colour):
    return {"shape": "polygon", "points": [list(p) for p in points], "color": colour}


def _line(a, b, w, colour):
    return {"shape": "line", "from": list(a), "to": list(b), "width": w, "color": colour}


def _ring(c, r, inner, colour):
    return {"shape": "ring", "centre": list(c), "radius": r, "inner": inner, "color": colour}


def _title_zombie(shirt):
    """The title's zombie: hunched, green, one eye bulging red, arms reaching
    out, in a torn shirt, outlined dark."""
    return [_line((10, 20), (3.5, 14.5), 5, "#1e3214"), _line((22, 20), (28.5, 14.5), 5, "#1e3214"),
                _line((10, 20), (3.5, 14.5), 3.2, "#6ebe5a"), _line((22, 20), (28.5, 14.5), 3.2, "#6ebe5a"),
                _disc((3, 13.5), 2.6, "#1e3214"), _disc((29, 13.5), 2.6, "#1e3214"),
                _disc((3, 13.5), 1.8, "#6ebe5a"), _disc((29, 13.5), 1.8, "#6ebe5a"),
                _poly([(8, 31), (9, 17), (23, 17), (24, 31)], "#1e3214"),
                _poly([(9, 30.2), (10, 18), (22, 18), (23, 30.2)], shirt),
                _poly([(12, 30.2), (14, 25), (16, 30.2)], "#1e3214"), _rect(18, 20, 2, 6, "#6ebe5a"),
                _disc((16, 10), 8.5, "#1e3214"), _disc((16, 10), 7.5, "#6ebe5a"),
                _disc((12.5, 9), 2.8, "#f0e6c8"), _disc((12.5, 9), 1.3, "#c81e1e"),
                _disc((19.5, 9.5), 1.5, "#1e281e"), _rect(11.5, 13.5, 9, 1.4, "#1e3214"),
                _rect(13, 12.8, 1, 2.6, "#1e3214"), _rect(15.5, 12.8, 1, 2.6, "#1e3214"),
                _rect(18, 12.8, 1, 2.6, "#1e3214"), _poly([(21.5, 3), (24.5, 4.5), (22.5, 6.5)], "#1e3214")]


# Placeholder sprites: name -> shapes in a 32 x 32 cell.
SPRITES = [
    # The title's three zombies, each in its own shirt.
    ("Zombie", _title_zombie("#8c5a7a")), ("Zombie2", _title_zombie("#5a7a8c")), ("Zombie3", _title_zombie("#8c6e46")),
    ("Logo", [{"shape": "disc", "centre": [16, 16], "radius": 15, "color": "#d23c3c"},
              {"shape": "star", "centre": [16, 17], "points": 5, "radius": 11, "inner": 5, "color": "#f0f0f0"}]),
    ("TitleLogo", [{"shape": "rect", "rect": [1, 8, 30, 16], "color": "#64b43c"},
                   {"shape": "rect", "rect": [4, 11, 24, 10], "color": "#1e3214"}]),
    ("TitleEffect", [{"shape": "ring", "centre": [16, 16], "radius": 15, "inner": 11, "color": "#b4dcff"}]),
    ("Spot", [{"shape": "disc", "centre": [16, 16], "radius": 14, "color": "#8c8c8c"},
              {"shape": "disc", "centre": [16, 16], "radius": 10, "color": "#5a5a5a"}]),
    ("SpotClear", [{"shape": "disc", "centre": [16, 16], "radius": 14, "color": "#f0c832"},
                   {"shape": "disc", "centre": [16, 16], "radius": 10, "color": "#fae68c"}]),
    ("SpotStar", [{"shape": "star", "centre": [16, 17], "points": 5, "radius": 15, "inner": 7, "color": "#fad23c"}]),
    ("Marker", [_disc((16, 17), 15, "#f0f0f0"), _disc((16, 17), 12.5, "#f0c8a0"),
                 _poly([(4.5, 14), (6, 7), (11, 3.5), (21, 3.5), (26, 7), (27.5, 14)], "#3c78dc"),
                 _poly([(16, 11), (30, 11), (30, 14.5), (16, 14.5)], "#3c78dc"),
                 _disc((12, 18), 1.8, "#1e1e1e"), _disc((20, 18), 1.8, "#1e1e1e"),
                 _rect(13, 23, 6, 1.5, "#a0644a")]),
    # The prologue: the town at night, its windows dark but one, and the
    # sleepwalkers shambling down the street ...
    ("Cut0_0", [_rect(0, 0, 32, 32, "#141e32"), _disc((24, 7), 4.5, "#f0f0c8"), _disc((22.5, 6), 4, "#141e32"),
                _rect(1, 14, 9, 18, "#283246"), _rect(11, 10, 8, 22, "#2e3850"), _rect(21, 16, 10, 16, "#283246"),
                _rect(3, 17, 2, 2, "#1e2436"), _rect(6, 17, 2, 2, "#1e2436"), _rect(3, 21, 2, 2, "#1e2436"),
                _rect(13, 13, 2, 2, "#1e2436"), _rect(16, 13, 2, 2, "#f0d264"), _rect(13, 17, 2, 2, "#1e2436"),
                _rect(16, 17, 2, 2, "#1e2436"), _rect(23, 19, 2, 2, "#1e2436"), _rect(27, 19, 2, 2, "#1e2436"),
                _rect(0, 27, 32, 5, "#1e2230"),
                _disc((8, 23.5), 1.6, "#5a8a46"), _rect(7, 25, 2.5, 4, "#46365a"),
                _line((8, 26), (5, 25), 1, "#5a8a46"),
                _disc((15, 23), 1.6, "#5a8a46"), _rect(14, 24.5, 2.5, 4.5, "#46365a"),
                _line((15, 25.5), (18.5, 24.5), 1, "#5a8a46"),
                _disc((24, 24), 1.6, "#5a8a46"), _rect(23, 25.5, 2.5, 3.5, "#46365a"),
                _line((24, 26.5), (21, 25.5), 1, "#5a8a46")]),
    # ... and you, in your cap, wide awake in the dark.
    ("Cut0_1", [_rect(0, 0, 32, 32, "#0a0a14"), _disc((16, 18), 10, "#f0f0f0"), _disc((16, 18), 8.5, "#f0c8a0"),
                _poly([(8, 16), (9, 11), (13, 8.5), (19, 8.5), (23, 11), (24, 16)], "#3c78dc"),
                _poly([(16, 13.5), (27, 13.5), (27, 16), (16, 16)], "#3c78dc"),
                _disc((13, 19), 2.2, "#ffffff"), _disc((19, 19), 2.2, "#ffffff"),
                _disc((13, 19), 1.1, "#1e1e1e"), _disc((19, 19), 1.1, "#1e1e1e"), _disc((16, 23.5), 1.3, "#8c2828")]),
    # The harbour's story: the pier at dusk, its lamps still lit ...
    ("Cut1_0", [_rect(0, 0, 32, 32, "#3c2d50"), _rect(0, 12, 32, 4, "#8c5a64"), _disc((8, 15), 3, "#e6a064"),
                _rect(0, 16, 32, 16, "#1e3250"), _rect(0, 16, 32, 1, "#32466e"),
                _rect(12, 19, 20, 3, "#5a4632"), _rect(14, 22, 1.5, 10, "#3c2d1e"), _rect(22, 22, 1.5, 10, "#3c2d1e"),
                _rect(30, 22, 1.5, 10, "#3c2d1e"),
                _rect(15, 12, 1, 7, "#1e1e28"), _disc((15.5, 11.5), 1.6, "#f0d264"),
                _rect(24, 12, 1, 7, "#1e1e28"), _disc((24.5, 11.5), 1.6, "#f0d264"),
                _rect(15, 24, 1, 3, "#f0d26480"), _rect(24, 25, 1, 3, "#f0d26480"),
                _poly([(2, 22), (10, 22), (8.5, 25), (3.5, 25)], "#0f1928"), _rect(5.5, 17, 1, 5, "#0f1928")]),
    # ... and the lighthouse, signalling across the water.
    ("Cut1_1", [_rect(0, 0, 32, 32, "#141e32"), _disc((5, 5), 0.6, "#f0f0c8"), _disc((12, 3), 0.5, "#f0f0c8"),
                _disc((28, 6), 0.6, "#f0f0c8"),
                _poly([(9, 8), (32, 2), (32, 14)], "#f0d26460"),
                _rect(0, 22, 32, 10, "#1e3250"), _poly([(2, 32), (4, 24), (14, 22), (18, 32)], "#32323c"),
                _poly([(6, 24), (7, 10), (11, 10), (12, 24)], "#f0f0f0"), _poly([(6.4, 19), (6.7, 15), (11.3, 15),
                                                                                (11.6, 19)], "#c83232"),
                _rect(6, 7, 6, 3, "#f0d264"), _poly([(5.5, 7), (9, 4), (12.5, 7)], "#c83232"),
                _rect(22, 27, 8, 1, "#32466e"), _rect(16, 29, 10, 1, "#32466e")]),
    # The mill's story: the river leading inland under the moon ...
    ("Cut2_0", [_rect(0, 0, 32, 32, "#1e2846"), _disc((7, 6), 3.5, "#f0f0c8"),
                _rect(0, 13, 32, 19, "#2d4628"), _poly([(0, 13), (10, 10), (20, 12), (32, 11), (32, 13)], "#283c23"),
                _poly([(15, 13), (17, 13), (19, 18), (14, 22), (20, 27), (26, 32), (12, 32), (8, 27), (12, 21),
                       (15, 17)], "#3c64a0"),
                _poly([(15.5, 14), (16.5, 14), (17.5, 17), (16, 17)], "#6e96c8"),
                _rect(23, 8, 3, 5, "#141423"), _poly([(22.5, 8), (24.5, 6), (26.5, 8)], "#141423"),
                _disc((21.5, 10), 1.8, "#141423")]),
    # ... and the old mill, its wheel turning on its own.
    ("Cut2_1", [_rect(0, 0, 32, 32, "#232d46"), _rect(0, 25, 32, 7, "#3c64a0"),
                _rect(12, 10, 16, 17, "#786446"), _poly([(10, 10), (20, 3), (30, 10)], "#5a3c28"),
                _rect(21, 14, 3, 4, "#f0d264"), _rect(15, 19, 4, 8, "#463223"),
                _ring((9, 20), 7, 5.5, "#8c643c"), _line((9, 13.5), (9, 26.5), 1.2, "#8c643c"),
                _line((2.5, 20), (15.5, 20), 1.2, "#8c643c"), _line((4.4, 15.4), (13.6, 24.6), 1.2, "#8c643c"),
                _line((4.4, 24.6), (13.6, 15.4), 1.2, "#8c643c"), _disc((9, 20), 1.5, "#5a3c28"),
                _disc((3, 27), 1, "#c8dcf0"), _disc((15, 27.5), 0.8, "#c8dcf0")]),
    # The hospital's story: flour on the floor, footprints leading out ...
    ("Cut3_0", [_rect(0, 0, 32, 32, "#5a4632"), _rect(0, 0, 32, 12, "#3c2d23"), _rect(12, 2, 8, 10, "#1e2846"),
                _poly([(12, 12), (15, 7), (20, 12)], "#2d4628"),
                _disc((4, 23), 3.5, "#e6e1d7"), _disc((5, 28.5), 2.5, "#e6e1d7"), _disc((25, 28), 3.5, "#e6e1d7"),
                _rect(22, 16, 5, 6, "#c8b48c"), _rect(21, 15, 7, 2, "#a08c64"),
                _disc((8, 30), 1, "#2d231a"), _disc((11, 26.5), 1, "#2d231a"), _disc((13, 23), 1, "#2d231a"),
                _disc((15.5, 19.5), 0.9, "#2d231a"), _disc((15.5, 16), 0.8, "#2d231a"),
                _disc((17, 13), 0.7, "#2d231a")]),
    # ... up the hill to the hospital, its windows lit.
    ("Cut3_1", [_rect(0, 0, 32, 32, "#141e32"), _poly([(0, 32), (0, 22), (10, 16), (22, 15), (32, 20), (32, 32)],
                                                         "#2d4628"),
                _rect(9, 7, 14, 10, "#dcdcdc"), _rect(14, 4, 4, 3, "#dcdcdc"),
                _rect(15, 4.5, 2, 2.6, "#c83232"), _rect(14.2, 5.2, 3.6, 1.2, "#c83232"),
                _rect(10.5, 9, 2, 2, "#f0d264"), _rect(13.5, 9, 2, 2, "#f0d264"), _rect(16.5, 9, 2, 2, "#3c4664"),
                _rect(19.5, 9, 2, 2, "#f0d264"), _rect(10.5, 13, 2, 2, "#3c4664"), _rect(19.5, 13, 2, 2, "#f0d264"),
                _rect(14.5, 13, 3, 4, "#5a5a6e"),
                _line((16, 17), (14, 24), 1, "#c8b48c"), _line((14, 24), (18, 32), 1, "#c8b48c")]),
    # The last story: the radio on the roof, crackling ...
    ("Cut4_0", [_rect(0, 0, 32, 32, "#1e2846"), _rect(0, 22, 32, 10, "#46464b"), _rect(0, 21, 32, 1.5, "#5a5a64"),
                _rect(10, 15, 12, 8, "#3c5a3c"), _rect(11, 16, 6, 6, "#283c28"), _disc((19.5, 17.5), 1.3, "#f0d264"),
                _disc((19.5, 20.5), 1, "#dcdcdc"), _line((20, 15), (25, 6), 0.8, "#b4b4b4"),
                _disc((25, 6), 0.9, "#dc3c3c"),
                _ring((25, 6), 4, 3.3, "#b4dcff"), _ring((25, 6), 7, 6.3, "#b4dcff80"),
                _rect(2, 13, 3, 9, "#5a5a64"), _rect(1.5, 12, 4, 1.5, "#64646e")]),
    # ... and the morning, the others awake on the hill.
    ("Cut4_1", [_rect(0, 0, 32, 32, "#e6a064"), _rect(0, 0, 32, 10, "#a0b4dc"), _rect(0, 10, 32, 6, "#f0c88c"),
                _disc((16, 22), 7, "#fae68c"), _disc((16, 22), 5.5, "#fff0b4"),
                _poly([(0, 32), (0, 22), (12, 20), (22, 21), (32, 23), (32, 32)], "#466e3c"),
                _disc((8, 19), 1.4, "#28321e"), _rect(7, 20, 2, 4, "#28321e"),
                _disc((12, 18.5), 1.4, "#28321e"), _rect(11, 19.5, 2, 4.5, "#28321e"),
                _disc((24, 19.5), 1.4, "#28321e"), _rect(23, 20.5, 2, 4, "#28321e"),
                _poly([(10.5, 18), (11, 16.5), (13, 16.5), (13.8, 17.8)], "#3c78dc")]),
    ("MapTile", [{"shape": "rect", "rect": [0, 0, 32, 32], "color": "#3c5a32"},
                 {"shape": "disc", "centre": [8, 8], "radius": 3, "color": "#466e3c"},
                 {"shape": "disc", "centre": [24, 22], "radius": 4, "color": "#466e3c"}]),
    # --- stage screens ---
    ("Black", [{"shape": "rect", "rect": [0, 0, 32, 32], "color": "#000000"}]),
    ("Star", [{"shape": "star", "centre": [16, 17], "points": 5, "radius": 15, "inner": 7, "color": "#fad23c"}]),
    # The missions: reach the exit (the goal's green door and its arrow),
    # within the turns (a turning arrow), ...
    ("MissionGoal", [_rect(7, 2, 18, 29, "#1e5a1e"), _rect(9, 4, 14, 27, "#3cb43c"), _rect(11, 14, 6, 4, "#ffffff"),
                     _poly([(16, 10), (22, 16), (16, 22)], "#ffffff"), _disc((20, 24), 1.2, "#1e5a1e")]),
    ("MissionTurn", [_ring((16, 16), 14, 9, "#3c8cdc"), _poly([(16, 16), (30, 2), (30, 16)], "#00000000"),
                     _poly([(22, 13), (31, 13), (26.5, 20)], "#3c8cdc")]),
    ("MissionTime", [{"shape": "ring", "centre": [16, 16], "radius": 14, "inner": 11, "color": "#dcdc3c"},
                     {"shape": "rect", "rect": [15, 6, 3, 11], "color": "#dcdc3c"}]),
    ("MissionCitizen", [{"shape": "disc", "centre": [16, 11], "radius": 6, "color": "#e6aadc"},
                        {"shape": "rect", "rect": [9, 18, 14, 12], "color": "#e6aadc"}]),
    ("MissionItem", [{"shape": "star", "centre": [16, 16], "points": 4, "radius": 14, "inner": 6, "color": "#dc8c28"}]),
    # ... and knock the zombies down (the bat).
    ("MissionAttack", [_line((7, 26), (23, 7), 7, "#5a3214"), _line((7.5, 25.5), (22.5, 7.5), 5, "#c8914b"),
                       _line((5, 28), (12, 20), 3.5, "#5a3214"), _disc((5, 28), 2.6, "#5a3214")]),
    ("Key", [_ring((9, 16), 7, 3.5, "#f0c832"), _rect(15, 14, 15, 4, "#f0c832"), _rect(22, 18, 3, 5, "#f0c832"),
             _rect(27, 18, 3, 7, "#f0c832")]),
    # Who speaks: a citizen's face calling out, brown hair, mouth open.
    ("Speaker", [_disc((16, 17), 15, "#f0f0f0"), _disc((16, 17), 12.5, "#f0c8a0"),
                 _poly([(4, 16), (5, 8), (10, 4), (22, 4), (27, 8), (28, 16), (24, 10), (16, 8.5), (8, 10)],
                       "#6e4628"),
                 _disc((12, 16), 2.2, "#ffffff"), _disc((20, 16), 2.2, "#ffffff"),
                 _disc((12, 16.3), 1.2, "#1e1e1e"), _disc((20, 16.3), 1.2, "#1e1e1e"),
                 _disc((16, 23.5), 2.6, "#8c2828")]),
    # The mark of something new (a piece not seen yet): a red badge with "!".
    ("NewBadge", [_disc((16, 16), 15, "#ffffff"), _disc((16, 16), 12.5, "#d22828"),
                  _rect(14, 7, 4, 12, "#ffffff"), _disc((16, 23.5), 2.3, "#ffffff")]),
    # --- end stage screens ---
    # --- collection and costume screens ---
    ("Lock", [{"shape": "ring", "centre": [16, 13], "radius": 9, "inner": 6, "color": "#b4b4be"},
              {"shape": "rect", "rect": [6, 14, 20, 15], "color": "#8c8c96"},
              {"shape": "rect", "rect": [15, 18, 3, 6], "color": "#32323c"}]),
    # The marker in costumes 1 to 3.
    ("Marker1", [_disc((16, 17), 15, "#f0f0f0"), _disc((16, 17), 12.5, "#f0c8a0"),
                 _poly([(4.5, 14), (6, 7), (11, 3.5), (21, 3.5), (26, 7), (27.5, 14)], "#dc7832"),
                 _poly([(16, 11), (30, 11), (30, 14.5), (16, 14.5)], "#dc7832"),
                 _disc((12, 18), 1.8, "#1e1e1e"), _disc((20, 18), 1.8, "#1e1e1e"),
                 _rect(13, 23, 6, 1.5, "#a0644a")]),
    ("Marker2", [_disc((16, 17), 15, "#f0f0f0"), _disc((16, 17), 12.5, "#f0c8a0"),
                 _poly([(4.5, 14), (6, 7), (11, 3.5), (21, 3.5), (26, 7), (27.5, 14)], "#8c50be"),
                 _poly([(16, 11), (30, 11), (30, 14.5), (16, 14.5)], "#8c50be"),
                 _disc((12, 18), 1.8, "#1e1e1e"), _disc((20, 18), 1.8, "#1e1e1e"),
                 _rect(13, 23, 6, 1.5, "#a0644a")]),
    ("Marker3", [_disc((16, 17), 15, "#f0f0f0"), _disc((16, 17), 12.5, "#f0c8a0"),
                 _poly([(4.5, 14), (6, 7), (11, 3.5), (21, 3.5), (26, 7), (27.5, 14)], "#3cb48c"),
                 _poly([(16, 11), (30, 11), (30, 14.5), (16, 14.5)], "#3cb48c"),
                 _disc((12, 18), 1.8, "#1e1e1e"), _disc((20, 18), 1.8, "#1e1e1e"),
                 _rect(13, 23, 6, 1.5, "#a0644a")]),
    # --- end collection and costume screens ---
]

def _scaled(shapes, k):
    """The shapes of a small cell drawn k times larger."""
    out = []
    for shape in shapes:
        shape = dict(shape)
        for key in ("centre", "from", "to"):
            if key in shape:
                shape[key] = [v * k for v in shape[key]]
        if "rect" in shape:
            shape["rect"] = [int(round(v * k)) for v in shape["rect"]]
        for key in ("radius", "inner", "width"):
            if key in shape:
                shape[key] = shape[key] * k
        if "points" in shape and isinstance(shape["points"], list):
            shape["points"] = [[v * k for v in p] for p in shape["points"]]
        out.append(shape)
    return out


def _button_face(colour, edge):
    """A round button in a 64 x 64 cell: a dark rim, the face, a light top."""
    return [_disc((32, 32), 31, edge), _disc((32, 32), 27, colour), _ring((32, 30), 25, 22, "#ffffff30")]


GLYPH = "#ffffff"
GREEN, GREEN_EDGE = "#4c9a40", "#1e3c18"
ORANGE, ORANGE_EDGE = "#d48a2c", "#5a3410"
BLUE, BLUE_EDGE = "#3c6ec8", "#142850"
RED, RED_EDGE = "#c83c32", "#501410"
GREY, GREY_EDGE = "#5a5a66", "#1e1e24"
# The buttons' icons, 64 x 64: each button reads as what it does without a
# word of text (the colour is in the art: popups tint their images white).
ICONS = [
    ("IconPause", _button_face(GREY, GREY_EDGE) + [_rect(21, 18, 8, 28, GLYPH), _rect(35, 18, 8, 28, GLYPH)]),
    ("IconPlay", _button_face(GREEN, GREEN_EDGE) + [_poly([(24, 16), (24, 48), (48, 32)], GLYPH)]),
    ("IconRestart", _button_face(ORANGE, ORANGE_EDGE) + [
        _ring((32, 33), 15, 9, GLYPH), _poly([(32, 33), (50, 14), (50, 33)], ORANGE),
        _poly([(38, 10), (54, 22), (38, 30)], GLYPH)]),
    ("IconMap", _button_face(BLUE, BLUE_EDGE) + [
        _poly([(14, 20), (25, 16), (25, 44), (14, 48)], GLYPH), _poly([(27, 16), (37, 20), (37, 48), (27, 44)], "#dce6f0"),
        _poly([(39, 20), (50, 16), (50, 44), (39, 48)], GLYPH), _disc((44, 28), 3, RED)]),
    ("IconNext", _button_face(GREEN, GREEN_EDGE) + [_rect(15, 27, 18, 10, GLYPH),
                                                     _poly([(31, 16), (50, 32), (31, 48)], GLYPH)]),
    ("IconPrevious", _button_face(GREY, GREY_EDGE) + [_rect(31, 27, 18, 10, GLYPH),
                                                       _poly([(33, 16), (14, 32), (33, 48)], GLYPH)]),
    ("IconClose", _button_face(RED, RED_EDGE) + [_line((21, 21), (43, 43), 7, GLYPH), _line((43, 21), (21, 43), 7, GLYPH)]),
    ("IconShare", _button_face(RED, RED_EDGE) + [
        _line((22, 32), (42, 20), 4, GLYPH), _line((22, 32), (42, 44), 4, GLYPH), _disc((22, 32), 7, GLYPH),
        _disc((42, 20), 7, GLYPH), _disc((42, 44), 7, GLYPH)]),
    ("IconFlag", _button_face(BLUE, BLUE_EDGE) + [_rect(20, 14, 5, 36, GLYPH),
                                                   _poly([(25, 14), (47, 21), (25, 30)], GLYPH)]),
    ("IconMusic", _button_face(BLUE, BLUE_EDGE) + [
        _disc((24, 42), 7, GLYPH), _rect(27, 16, 5, 27, GLYPH), _poly([(27, 14), (44, 20), (44, 27), (27, 22)], GLYPH)]),
    ("IconSound", _button_face(BLUE, BLUE_EDGE) + [
        _poly([(14, 25), (22, 25), (32, 16), (32, 48), (22, 39), (14, 39)], GLYPH), _rect(37, 26, 4, 12, GLYPH),
        _rect(44, 21, 4, 22, GLYPH)]),
    ("IconRecord", _button_face(GREY, GREY_EDGE) + [_ring((32, 32), 17, 13, GLYPH), _disc((32, 32), 10, "#e03228")]),
    ("IconLeft", _button_face(GREY, GREY_EDGE) + [_poly([(40, 16), (18, 32), (40, 48)], GLYPH)]),
    ("IconRight", _button_face(GREY, GREY_EDGE) + [_poly([(24, 16), (46, 32), (24, 48)], GLYPH)]),
    ("IconUp", _button_face(GREY, GREY_EDGE) + [_poly([(16, 40), (32, 18), (48, 40)], GLYPH)]),
    ("IconDown", _button_face(GREY, GREY_EDGE) + [_poly([(16, 24), (32, 46), (48, 24)], GLYPH)]),
    ("IconAttack", _button_face(RED, RED_EDGE) + [
        _line((18, 46), (44, 18), 5, GLYPH), _line((20, 34), (30, 44), 4, GLYPH), _disc((17, 47), 4, GLYPH)]),
    ("IconFacebook", _button_face("#3b5998", "#18244a") + [
        _rect(29, 18, 7, 30, GLYPH), _rect(29, 16, 14, 7, GLYPH), _rect(23, 28, 18, 6, GLYPH)]),
    ("IconTwitter", _button_face("#1da1f2", "#0a3c64") + [
        _disc((30, 35), 11, GLYPH), _disc((40, 25), 6, GLYPH), _poly([(45, 22), (52, 22), (45, 28)], GLYPH),
        _poly([(14, 26), (28, 36), (22, 40)], GLYPH)]),
    ("IconGames", _button_face(BLUE, BLUE_EDGE) + [
        _rect(17, 17, 13, 13, GLYPH), _rect(34, 17, 13, 13, "#f0c832"), _rect(17, 34, 13, 13, "#6ed25a"),
        _rect(34, 34, 13, 13, GLYPH)]),
    ("IconMail", _button_face(BLUE, BLUE_EDGE) + [
        _rect(14, 20, 36, 25, GLYPH), _line((15, 21), (32, 34), 3, BLUE), _line((49, 21), (32, 34), 3, BLUE)]),
    ("IconCredit", _button_face(BLUE, BLUE_EDGE) + [_disc((32, 19), 4, GLYPH), _rect(28, 27, 8, 20, GLYPH),
                                                     _rect(24, 44, 16, 4, GLYPH)]),
    ("IconYes", _button_face(GREEN, GREEN_EDGE) + [_line((18, 33), (28, 43), 7, GLYPH), _line((28, 43), (46, 22), 7, GLYPH)]),
    ("IconLater", _button_face(ORANGE, ORANGE_EDGE) + [_ring((32, 32), 18, 14, GLYPH), _rect(30, 19, 4, 15, GLYPH),
                                                        _rect(30, 30, 12, 4, GLYPH)]),
    ("IconVideo", _button_face(RED, RED_EDGE) + [_rect(13, 22, 26, 20, GLYPH),
                                                  _poly([(40, 32), (51, 22), (51, 42)], GLYPH)]),
    ("IconTrophy", _button_face(ORANGE, ORANGE_EDGE) + [
        _poly([(19, 15), (45, 15), (41, 32), (23, 32)], "#fad23c"), _disc((32, 30), 9, "#fad23c"),
        _rect(29, 37, 6, 7, "#fad23c"), _rect(22, 44, 20, 5, "#fad23c")]),
    ("IconCollection", _button_face(ORANGE, ORANGE_EDGE) + [
        _rect(15, 18, 34, 28, GLYPH), _rect(18, 21, 28, 22, "#5a96c8"),
        _poly([(18, 43), (28, 29), (35, 37), (40, 32), (46, 43)], "#4c9a40"), _disc((39, 26), 3, "#fad23c")]),
    ("IconOption", _button_face(GREY, GREY_EDGE) + [
        {"shape": "star", "centre": [32, 32], "points": 8, "radius": 19, "inner": 14, "color": GLYPH},
        _disc((32, 32), 6, GREY)]),
    ("IconCostume", _button_face(GREY, GREY_EDGE) + [
        _poly([(22, 16), (28, 16), (32, 21), (36, 16), (42, 16), (52, 26), (46, 31), (43, 28), (43, 48), (21, 48),
               (21, 28), (18, 31), (12, 26)], "#b4b4be")]),
    ("IconStory", _button_face(GREEN, GREEN_EDGE) + [_rect(14, 18, 17, 28, GLYPH), _rect(33, 18, 17, 28, GLYPH),
                                                      _rect(17, 24, 11, 2, GREEN), _rect(36, 24, 11, 2, GREEN),
                                                      _rect(17, 30, 11, 2, GREEN), _rect(36, 30, 11, 2, GREEN)]),
    ("IconHidden", _button_face(GREEN, GREEN_EDGE) + [
        _poly([(12, 32), (22, 23), (32, 20), (42, 23), (52, 32), (42, 41), (32, 44), (22, 41)], GLYPH),
        _disc((32, 32), 8, "#1e3c18")]),
    ("IconLock", _button_face(GREY, GREY_EDGE) + [
        _ring((32, 26), 11, 7, GLYPH), _rect(18, 28, 28, 20, GLYPH), _rect(30, 34, 4, 8, GREY_EDGE)]),
    ("IconUnlock", _button_face(ORANGE, ORANGE_EDGE) + [
        _ring((40, 22), 10, 6, GLYPH), _rect(44, 22, 8, 8, ORANGE), _rect(14, 28, 26, 20, GLYPH),
        _rect(25, 34, 4, 8, ORANGE_EDGE)]),
]
# The screens' atlas: 4,096 pixels wide and no taller than its cells need.
# Its texture is held whole by the graphics driver in every scene that
# shows a screen (the stage included), so the cells are packed close. Each
# cell is framed by one texel of its own edge: a sprite whose edge falls on
# a pixel's centre may sample the texel just past it (its texture
# coordinates are rounded), which so repeats the sprite's own edge and
# never shows a neighbour or a gap. The texture has no mipmaps, so its
# height need not be a power of two.
SHEET_WIDTH = 4096
SHEET_FRAME = 1


def _shape_bounds(shape):
    """(left, top, right, bottom) of a sheet shape, in its cell's pixels."""
    kind = shape["shape"]
    if kind == "rect":
        x, y, w, h = shape["rect"]
        return x, y, x + w, y + h
    if kind in ("disc", "ring", "star"):
        (x, y), r = shape["centre"], shape["radius"]
        return x - r, y - r, x + r, y + r
    if kind == "line":
        (ax, ay), (bx, by), half = shape["from"], shape["to"], shape["width"] / 2.0
        return min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half
    xs, ys = [p[0] for p in shape["points"]], [p[1] for p in shape["points"]]
    return min(xs), min(ys), max(xs), max(ys)


def _shape_moved(shape, dx, dy):
    """The shape dx, dy pixels across and down."""
    moved = dict(shape)
    kind = shape["shape"]
    if kind == "rect":
        x, y, w, h = shape["rect"]
        moved["rect"] = [x + dx, y + dy, w, h]
    elif kind in ("disc", "ring", "star"):
        moved["centre"] = [shape["centre"][0] + dx, shape["centre"][1] + dy]
    elif kind == "line":
        moved["from"] = [shape["from"][0] + dx, shape["from"][1] + dy]
        moved["to"] = [shape["to"][0] + dx, shape["to"][1] + dy]
    else:
        moved["points"] = [[p[0] + dx, p[1] + dy] for p in shape["points"]]
    return moved


def cell_frame(name, x, y, w, h, shapes):
    """The sheet's strips around the cell at x, y (w x h) that repeat its
    edge texels: a shape draws the same texels wherever its cell stands, so
    a one-texel strip beside the cell, given the cell's shapes moved by the
    cell's size less one where it lies right of or under the cell, holds the
    cell's nearest column or row. Strips no shape reaches stay clear."""
    strips = []
    for sx, sw, dx in ((x - 1, 1, 0), (x, w, 0), (x + w, 1, 1 - w)):
        for sy, sh, dy in ((y - 1, 1, 0), (y, h, 0), (y + h, 1, 1 - h)):
            if (sw, sh) == (w, h):
                continue
            kept = []
            for shape in shapes:
                left, top, right, bottom = _shape_bounds(shape)
                # A texel drawn is one whose centre the shape holds.
                if left + dx < sw and right + dx > 0 and top + dy < sh and bottom + dy > 0:
                    kept.append(_shape_moved(shape, dx, dy))
            if kept:
                strips.append({"name": "%s edge %d,%d" % (name, sx - x, sy - y), "rect": [sx, sy, sw, sh],
                               "shapes": kept})
    return strips


def pack_cells(sizes, width=SHEET_WIDTH):
    """Places cells of the given (width, height) on a sheet of that width:
    the tallest first (the wider first among equals, then in the given
    order), each where its top is highest, the leftmost of equal places.
    Returns each cell's (x, y) from the sheet's top left, in the given
    order, and the sheet's height."""
    # The skyline: (x, width, y) runs of the lowest taken edge across the sheet.
    skyline = [(0, width, 0)]
    places = [None] * len(sizes)
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    for i in order:
        w, h = sizes[i]
        if w > width:
            raise ValueError("a %d x %d cell is wider than the sheet" % sizes[i])
        best = None
        for start, (x, _, _) in enumerate(skyline):
            if x + w > width:
                break
            top, covered, k = 0, 0, start
            while covered < w:
                top = max(top, skyline[k][2])
                covered = skyline[k][0] + skyline[k][1] - x
                k += 1
            if best is None or top < best[1]:
                best = (x, top)
        x, top = best
        places[i] = (x, top)
        # The runs the cell covers give way to one run at its foot.
        kept = []
        for rx, rw, ry in skyline:
            if rx + rw <= x or rx >= x + w:
                kept.append((rx, rw, ry))
                continue
            if rx < x:
                kept.append((rx, x - rx, ry))
            if rx + rw > x + w:
                kept.append((x + w, rx + rw - x - w, ry))
        kept.append((x, w, top + h))
        skyline = sorted(kept)
    height = max(y + sizes[i][1] for i, (_, y) in enumerate(places)) if places else 0
    return places, height
# Plain fills: what a panel, a cover or a shade is drawn with.
PLAIN_SPRITES = [("White", [_rect(0, 0, 32, 32, "#ffffff")]),
                 # The tip popup's bars (the popup tints its images white).
                 ("TipBar", [_rect(0, 0, 32, 32, "#9a804c")])]
# The menu bar's fill, 32 x 256 stretched down the bar: from just above its
# first tab to its foot (the bar's top holds no button).
BAR_SPRITES = [("MenuBar", [_rect(0, 36, 32, 220, "#ffffff")])]
# The in-stage pictures the intro fades in: the frame's corners and the
# three stars the stage's missions can earn, still empty (their band is
# drawn with the speech bubble).
HUD_FRAME = "#e6dcc8"
HUD_SPRITES = [
    ("HudCornerTL", [_rect(2, 2, 60, 8, HUD_FRAME), _rect(2, 2, 8, 60, HUD_FRAME), _rect(14, 14, 20, 4, HUD_FRAME),
                     _rect(14, 14, 4, 20, HUD_FRAME)]),
    ("HudCornerTR", [_rect(2, 2, 60, 8, HUD_FRAME), _rect(54, 2, 8, 60, HUD_FRAME), _rect(30, 14, 20, 4, HUD_FRAME),
                     _rect(46, 14, 4, 20, HUD_FRAME)]),
    ("HudCornerBR", [_rect(2, 54, 60, 8, HUD_FRAME), _rect(54, 2, 8, 60, HUD_FRAME), _rect(30, 46, 20, 4, HUD_FRAME),
                     _rect(46, 30, 4, 20, HUD_FRAME)]),
    ("HudStarSlot", [{"shape": "star", "centre": [32, 34], "points": 5, "radius": 30, "inner": 14, "color": "#fad23c"},
                     {"shape": "star", "centre": [32, 34], "points": 5, "radius": 24, "inner": 10,
                      "color": "#3c3020"}]),
    # The recording light: a red dot in a dark rim.
    ("HudRecording", [_disc((32, 32), 28, "#3c1410"), _disc((32, 32), 22, "#e03228"),
                      _disc((25, 25), 6, "#f08c78")]),
]


def _title_letters(colour, width):
    """V, E, L, M, O in strokes across a 256 x 256 cell's middle band."""
    top, bottom = 86, 170
    mid = (top + bottom) // 2
    return [
        _line((14, top), (34, bottom), width, colour), _line((34, bottom), (54, top), width, colour),
        _line((70, top), (70, bottom), width, colour), _line((70, top), (100, top), width, colour),
        _line((70, mid), (94, mid), width, colour), _line((70, bottom), (100, bottom), width, colour),
        _line((114, top), (114, bottom), width, colour), _line((114, bottom), (142, bottom), width, colour),
        _line((156, bottom), (156, top), width, colour), _line((156, top), (174, mid), width, colour),
        _line((174, mid), (192, top), width, colour), _line((192, top), (192, bottom), width, colour),
        _ring((222, mid), 26 + width // 2, 26 - width // 2, colour)]


# Capital letters in strokes on a 0..1 box (x right, y down): what the
# result screen's titles spell.
_STROKES = {
    "A": [((0, 1), (0.5, 0)), ((0.5, 0), (1, 1)), ((0.22, 0.6), (0.78, 0.6))],
    "C": [((1, 0), (0, 0)), ((0, 0), (0, 1)), ((0, 1), (1, 1))],
    "D": [((0, 0), (0, 1)), ((0, 0), (0.65, 0)), ((0.65, 0), (1, 0.3)), ((1, 0.3), (1, 0.7)),
          ((1, 0.7), (0.65, 1)), ((0.65, 1), (0, 1))],
    "E": [((0, 0), (0, 1)), ((0, 0), (1, 0)), ((0, 0.5), (0.8, 0.5)), ((0, 1), (1, 1))],
    "F": [((0, 0), (0, 1)), ((0, 0), (1, 0)), ((0, 0.5), (0.8, 0.5))],
    "G": [((1, 0), (0, 0)), ((0, 0), (0, 1)), ((0, 1), (1, 1)), ((1, 1), (1, 0.55)), ((1, 0.55), (0.5, 0.55))],
    "I": [((0.5, 0), (0.5, 1))],
    "L": [((0, 0), (0, 1)), ((0, 1), (1, 1))],
    "N": [((0, 1), (0, 0)), ((0, 0), (1, 1)), ((1, 1), (1, 0))],
    "R": [((0, 1), (0, 0)), ((0, 0), (1, 0)), ((1, 0), (1, 0.5)), ((1, 0.5), (0, 0.5)), ((0.35, 0.5), (1, 1))],
    "T": [((0, 0), (1, 0)), ((0.5, 0), (0.5, 1))],
    "Y": [((0, 0), (0.5, 0.5)), ((1, 0), (0.5, 0.5)), ((0.5, 0.5), (0.5, 1))],
    "!": [((0.5, 0), (0.5, 0.68)), ((0.5, 0.9), (0.5, 1))],
    " ": [],
}


def _stroke_word(word, colour, width, top=96, bottom=160, letter=30, gap=14, cell=256):
    """The word in strokes, centred across a cell's middle band."""
    sizes = [letter // 3 if ch in "! " else letter for ch in word]
    x = (cell - (sum(sizes) + gap * (len(word) - 1))) / 2.0
    shapes = []
    for ch, size in zip(word, sizes):
        for (ax, ay), (bx, by) in _STROKES[ch]:
            shapes.append(_line((round(x + ax * size), round(top + ay * (bottom - top))),
                                (round(x + bx * size), round(top + by * (bottom - top))), width, colour))
        x += size + gap
    return shapes


# The result screen's titles, 512 x 128 as the screen shows them: "CLEAR!"
# on a gold band, "FAILED" on a dark red one; the letters kept inside the
# ring the title's flash draws round them.
RESULT_SPRITES = [
    ("ResultClear", [_rect(0, 0, 512, 128, "#8c6414"), _rect(6, 6, 500, 116, "#f2c840")] +
     _stroke_word("CLEAR!", "#8c6414", 18, 30, 98, 44, 16, 512) +
     _stroke_word("CLEAR!", "#fffaf0", 10, 30, 98, 44, 16, 512)),
    ("ResultFail", [_rect(0, 0, 512, 128, "#280808"), _rect(6, 6, 500, 116, "#731e1e")] +
     _stroke_word("FAILED", "#280808", 18, 30, 98, 44, 16, 512) +
     _stroke_word("FAILED", "#f0e6c8", 10, 30, 98, 44, 16, 512)),
    # The caption a lost stage fades in under its title.
    ("ResultFailCaption", _stroke_word("TRY AGAIN", "#280808", 9, 7, 33, 20, 10, 512) +
     _stroke_word("TRY AGAIN", "#f0e6c8", 4, 7, 33, 20, 10, 512)),
]


# The title: the game's name over a blood-red band, a zombie's hand rising
# through the letters; drawn big, as the title shows it.
TITLE_SPRITES = [
    ("TitleLogo", [_rect(0, 70, 256, 116, "#1e0a0a"), _rect(4, 74, 248, 108, "#6e1414"),
                   _rect(4, 176, 248, 6, "#3c0a0a")] + _title_letters("#1e0a0a", 16) +
     _title_letters("#f0e6c8", 10) + [
        _poly([(118, 256), (122, 196), (110, 170), (116, 166), (126, 186), (128, 156), (134, 156), (136, 184),
               (140, 152), (146, 154), (144, 186), (152, 162), (158, 166), (150, 200), (154, 256)], "#1e3214"),
        _poly([(122, 256), (126, 198), (114, 172), (126, 190), (130, 160), (134, 188), (142, 158), (142, 190),
               (154, 168), (146, 202), (150, 256)], "#6ebe5a"),
        _rect(20, 182, 6, 16, "#6e1414"), _rect(90, 182, 5, 24, "#6e1414"), _rect(200, 182, 6, 12, "#6e1414")]),
]
# The second logo, a little larger, flashes over the first: the glow round
# the board's edge (no letters, so the name never shows twice).
TITLE_SPRITES.append(("TitleGlow", [_rect(0, 70, 256, 8, "#e65a46"), _rect(0, 178, 256, 8, "#e65a46"),
                                    _rect(0, 70, 8, 116, "#e65a46"), _rect(248, 70, 8, 116, "#e65a46")]))
# The map's land, tiled across each episode (tinted by the episode): roads,
# fields, trees and houses, seen from above.
MAP_SPRITES = [
    ("MapLand", [_rect(0, 0, 128, 128, "#b4c8a0"), _rect(0, 56, 128, 16, "#e6dcc0"), _rect(56, 0, 16, 128, "#e6dcc0"),
                 _rect(0, 62, 128, 4, "#c8bea0"), _rect(62, 0, 4, 128, "#c8bea0"),
                 _rect(8, 8, 40, 40, "#a0b48c"), _rect(82, 84, 38, 36, "#a0b48c"),
                 _disc((24, 94), 10, "#5a8a46"), _disc((40, 110), 8, "#5a8a46"), _disc((100, 22), 9, "#5a8a46"),
                 _disc((16, 20), 5, "#5a8a46"), _rect(84, 12, 22, 18, "#d2b48c"), _poly([(82, 14), (95, 4), (108, 14)], "#a05a46"),
                 _rect(26, 78, 4, 4, "#8c6e50")]),
]
def _rounded(x, y, w, h, r, colour):
    """A rectangle with rounded corners."""
    return [_rect(x + r, y, w - 2 * r, h, colour), _rect(x, y + r, w, h - 2 * r, colour),
            _disc((x + r, y + r), r, colour), _disc((x + w - r, y + r), r, colour),
            _disc((x + r, y + h - r), r, colour), _disc((x + w - r, y + h - r), r, colour)]


def _map_lock(plate, edge, shackle_lift):
    """The lock across the map between two episodes, 256 x 128: a plate the
    stars earned and needed stand on (left and right of its slash), a star
    at its left end and a padlock on its top edge (its shackle lifted when
    open)."""
    return (_rounded(2, 28, 252, 98, 18, edge) + _rounded(8, 34, 240, 86, 14, plate) +
            [_line((138, 50), (118, 104), 6, "#f0e6c8"),
             {"shape": "star", "centre": [30, 78], "points": 5, "radius": 17, "inner": 8, "color": "#fad23c"},
             _ring((128 + shackle_lift, 16 - shackle_lift), 12, 7, "#b4b4be"),
             _rect(110, 16, 36, 26, "#8c8c96"), _rect(110, 16, 36, 4, "#b4b4be"), _rect(126, 24, 4, 10, "#32323c")])


# The locks between the episodes on the map, closed and opened.
LOCK_SPRITES = [("MapLockClosed", _map_lock("#5a5048", "#2a241e", 0)),
                ("MapLockOpen", _map_lock("#a07c2c", "#503c14", 8))]
# The band the stage's three stars stand on, and a speech bubble, 256 x 84:
# a dark rounded box with a white rim and its
# tail on the left, towards the one who speaks.
BUBBLE_SPRITES = [("HudStarBand", _rounded(2, 4, 252, 76, 30, HUD_FRAME) + _rounded(6, 8, 244, 68, 26, "#201a14cc")),
                  ("SpeechBubble", _rounded(12, 2, 242, 80, 18, "#f0f0f0") + _rounded(16, 6, 234, 72, 15, "#202028") +
                   [_poly([(0, 42), (16, 30), (16, 54)], "#f0f0f0"), _poly([(6, 42), (18, 34), (18, 50)], "#202028")])]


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

    def write(self):
        for obj in self.objects:
            rect = obj["components"][0]
            if obj["name"] in self.children:
                rect["fields"]["m_Children"] = self.children[obj["name"]]
        self.objects = dress(self.objects)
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
    p.objects = dress(p.objects)
    for obj in p.objects:
        if obj["name"] in p.children:
            obj["components"][0]["fields"]["m_Children"] = p.children[obj["name"]]
        # Inside the assets file the scripts and sprites are local.
        for c in obj["components"]:
            f = c.get("fields", {})
            for key, value in list(f.items()):
                if isinstance(value, dict) and value.get("file") == ASSETS:
                    f[key] = value["object"]
    return p.objects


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


# The menu screens' two popups (the "popup" column) and the credits' lines
# by row (the "system" column; the game's name stands as it is): rows of
# the language table, counted from 0.
COSTUME_LOCK_ROW = 93
LOGIN_ROW = 94
CREDIT_ROWS = {"Game design": 95, "Velmo team": 96, "Programming": 97, "Art": 98, "Placeholder shapes": 99,
               "Sound": 100, "Generated tones": 101, "Thanks for playing": 102}
# The collection's lock popup: what opens the episode and what its two
# buttons (captioned in English until their icons come) do.
COLLECTION_LOCK_ROW = 103


def table_text(name, row, column, size=40, color=(1, 1, 1, 1)):
    """A label showing that row's words of the player's language each time
    it is shown, and nothing before."""
    return [text(name, "", size, color),
            behaviour(name, "LocalTextRow", {"text": name + "/Text", "row": row, "column": column})]


def simple_popup(s, name, parent="Canvas", label="", row=None, box=((0, 0), (760, 120)), size=44):
    """A panel with one text: the label, or, given a row, that row's "popup"
    text of the player's language each time it is shown, wrapped in the
    box (centre, size) at that font size."""
    s.ui(name, parent, (0, 0), (800, 500), [image(name, None, (0.12, 0.12, 0.16, 0.95))], active=False)
    parts = [text(name + " Text", label, size)] if row is None else table_text(name + " Text", row, "popup", size)
    s.ui(name + " Text", name, box[0], box[1], parts)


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
    for obj in s.objects:
        if obj["name"] in s.children:
            obj["components"][0]["fields"]["m_Children"] = s.children[obj["name"]]
    return language_fonts(dress(s.objects), STAGE_FIGURE_TEXTS)


# --- stage screens ---
def clip(name, length, scale=None, active=(), events=(), wrap=0):
    """A legacy clip: a scale curve on its own object (time, [x, y, z]),
    children switched on at a time (path, time) and events (time, method)
    or (time, method, float argument)."""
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
    return {"name": name, "class": "AnimationClip", "fields": fields}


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
    import zlib
    crc = lambda text: zlib.crc32(text.encode()) & 0xffffffff
    bool_id = crc("IsBubbleIn")

    def state(name, clip_index, to, mode):
        return {"data": {
            "m_TransitionConstantArray": [{"data": {
                "m_ConditionConstantArray": [{"data": {"m_ConditionMode": mode, "m_EventID": bool_id,
                                                       "m_EventThreshold": 0, "m_ExitTime": 0}}],
                "m_DestinationState": to, "m_ID": 0, "m_UserID": 0, "m_TransitionDuration": 0,
                "m_TransitionOffset": 0, "m_Atomic": True, "m_CanTransitionToSelf": False}}],
            "m_BlendTreeConstantIndexArray": [0],
            "m_LeafInfoArray": [{"m_IDArray": [clip_index], "m_IndexOffset": clip_index}],
            "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {
                "m_BlendType": 0, "m_BlendEventID": 4294967295, "m_BlendEventYID": 4294967295,
                "m_ClipID": clip_index, "m_ClipIndex": clip_index, "m_Duration": 1}}]}}],
            "m_NameID": crc(name), "m_PathID": crc("Base Layer." + name), "m_TagID": 0, "m_Speed": 1,
            "m_CycleOffset": 0, "m_IKOnFeet": False, "m_Loop": clip_index == 0, "m_Mirror": False}}

    return {"name": "Bubble %d Controller" % slot, "class": "AnimatorController", "fields": {
        "m_ControllerSize": 4096, "m_Controller": {
            "m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                                       "m_BodyMask": {"word0": 0, "word1": 0}, "m_Binding": 0, "m_DefaultWeight": 1,
                                       "m_IKPass": False, "m_SyncedLayerAffectsTiming": False}}],
            "m_StateMachineArray": [{"data": {
                "m_StateConstantArray": [state("Hidden", 0, 1, 1), state("Shown", 1, 0, 2)],
                "m_AnyStateTransitionConstantArray": [], "m_DefaultState": 0, "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": bool_id, "m_TypeID": 0, "m_Type": 4, "m_Index": 0}]}},
            "m_DefaultValues": {"data": {"m_BoolValues": [False]}}},
        "m_AnimationClips": [sprite_ref("Bubble Hidden"), sprite_ref("Bubble %d Shown" % slot)]}}


def stage_screen_assets():
    """The clips and controllers of the stage's screens."""
    objects = [
        clip("GetStar", 0.4, scale=[(0, [2.2, 2.2, 1]), (0.3, [1, 1, 1]), (0.4, [1, 1, 1])],
             active=[("Result Star %s", 0.05), ("Star Effect %s", 0.3)], events=[(0.3, "Play")]),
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
    def mission_rows(panel, prefix, y0, step, with_texts):
        parts = {"stars": [], "icons": [], "values": [], "texts": []}
        for i in range(3):
            y = y0 - i * step
            n = "%s Icon %d" % (prefix, i + 1)
            s.ui(n, panel, (-350, y), (70, 70), [image(n, "MissionGoal")])
            parts["icons"].append(n + "/Image")
            n = "%s Value %d" % (prefix, i + 1)
            s.ui(n, panel, (200, y), (160, 60), [text(n, "", 36)])
            parts["values"].append(n + "/Text")
            n = "%s Star %d" % (prefix, i + 1)
            s.ui(n, panel, (300, y), (60, 60), [image(n, "Star")], active=False)
            parts["stars"].append(n + "/Image")
            if with_texts:
                n = "%s Text %d" % (prefix, i + 1)
                s.ui(n, panel, (-95, y), (430, 70), broken_text(n, "", 28, alignment=3))
                parts["texts"].append(n + "/Text")
        return parts

    # The heads-up mission panel and keys.
    s.ui("HUD Missions", "Stage Screens Canvas", (-480, 120), (360, 200), [image("HUD Missions", None, (0, 0, 0, 0.35))])
    hud = mission_rows("HUD Missions", "HUD Mission", 60, 60, False)
    for key in ("Icon", "Value"):
        for o in s.objects:
            if o["name"].startswith("HUD Mission " + key):
                rect = o["components"][0]["fields"]
                rect["m_AnchoredPosition"][0] = -130 if key == "Icon" else 40
                rect["m_SizeDelta"] = [50, 50] if key == "Icon" else [200, 50]
    for o in s.objects:
        if o["name"].startswith("HUD Mission Star"):
            o["components"][0]["fields"]["m_AnchoredPosition"][0] = 150
    hud_panel = s.objects[[o["name"] for o in s.objects].index("HUD Missions")]
    hud_panel["components"].append(behaviour("HUD Missions", "InGameMission", {
        "missionImageList": icons, "missionStar": hud["stars"], "missionImage": hud["icons"],
        "missionValue": hud["values"], "missionText": [], "stringColor": "FF5A5A", "fColor": 0.4,
        "bMissionEffect": True}))
    s.ui("HUD Keys", "Stage Screens Canvas", (250, 300), (200, 60), [])
    keys = {"keyObject": [], "keyIconObject": []}
    for i in range(3):
        slot = "HUD Key %d" % (i + 1)
        s.ui(slot, "HUD Keys", (-60 + 60 * i, 0), (50, 50), [image(slot, "Key", (0.3, 0.3, 0.3, 1))], active=False)
        icon = "HUD Key Held %d" % (i + 1)
        s.ui(icon, slot, (0, 0), (50, 50), [image(icon, "Key")], active=False)
        keys["keyObject"].append(slot)
        keys["keyIconObject"].append(icon)
    s.objects[[o["name"] for o in s.objects].index("HUD Keys")]["components"].append(
        behaviour("HUD Keys", "InGameKey", keys))

    # The speech bubbles: three slots down the left edge.
    bubble_fields = {"profileSprites": [sprite_ref("Speaker")] * 64}
    for slot in (1, 2, 3):
        root = "Bubble %d" % slot
        s.ui(root, "Stage Screens Canvas", (430, 290 - 140 * slot), (420, 120),
             [{"class": "Animator", "fields": {"m_Controller": sprite_ref("Bubble %d Controller" % slot)}},
              behaviour(root, "IsBubbleInSwitch", {})])
        for o in s.objects:
            if o["name"] == root:
                o["components"][0]["fields"]["m_LocalScale"] = [0, 0, 1]
        # A bubble shows its art tinted white: the dark background carries the
        # white line.
        s.ui(root + " Background", root, (40, 0), (340, 110),
             [image(root + " Background", "SpeechBubble", (1, 1, 1, 1))])
        s.ui(root + " Profile", root, (-160, 0), (100, 100), [image(root + " Profile", "Speaker")])
        s.ui(root + " Line", root, (40, 0), (320, 100), [text(root + " Line", "", 28, (1, 1, 1, 1))])
        for o in s.objects:
            if o["name"] == root + " Line":
                o["components"][2]["fields"]["m_Color"] = [0.1, 0.1, 0.1, 1]
        bubble_fields.update({"profileImage%d" % slot: root + " Profile/Image",
                              "backgroundImage%d" % slot: root + " Background/Image",
                              "bubbleText%d" % slot: root + " Line/Text", "animator%d" % slot: root + "/Animator"})
    s.plain("BubbleManager", [behaviour("BubbleManager", "BubbleManager", bubble_fields)])

    # The pause button and the pause screen.
    s.ui("PauseButton", "Stage Screens Canvas", (420, 300), (100, 100),
         [image("PauseButton", None, (0.9, 0.9, 0.9, 1)), button("PauseButton", "PauseButton/ZombieUIButtonPause", "Pause"),
          behaviour("PauseButton", "ZombieUIButtonPause", {"modalPrefab": "PauseModal/PauseModal"})])
    s.ui("PauseModal", "Stage Screens Canvas", (0, 0), (1334, 750), [], active=False)
    s.ui("Pause Dim", "PauseModal", (0, 0), (1334, 750), [image("Pause Dim", "Black", (1, 1, 1, 0))])
    s.ui("Pause Title", "PauseModal", (0, 290), (700, 80), [text("Pause Title", "", 52)])
    pause = mission_rows("PauseModal", "Pause Mission", 170, 100, True)
    s.ui("Pause Resume", "PauseModal", (0, -140), (300, 90),
         [image("Pause Resume", None, (0.35, 0.65, 0.3, 1)), button("Pause Resume", "PauseModal/PauseModal", "Resume")])
    pause_buttons = []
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
        pause_buttons.append(n + "/Animation")
    s.ui("Pause Raw", "PauseModal", (0, 0), (10, 10), [{"class": "ScriptBehaviour", "name": "Pause Raw/RawImage",
                                                        "fields": {"m_Script": script("RawImage"),
                                                                   "m_Color": [1, 1, 1, 0]}}])
    s.ui("Pause Cover", "Stage Screens Canvas", (0, 0), (1334, 750), [image("Pause Cover", "Black", (1, 1, 1, 0))],
         active=False)
    modal = s.objects[[o["name"] for o in s.objects].index("PauseModal")]
    modal["components"].append(behaviour("PauseModal", "InGameMission", {
        "missionImageList": icons, "missionStar": pause["stars"], "missionImage": pause["icons"],
        "missionValue": pause["values"], "missionText": pause["texts"], "stringColor": "FF5A5A", "fColor": 0.4}))
    modal["components"].append(behaviour("PauseModal", "PauseModal", {
        "pauseMission": "PauseModal/InGameMission", "bg": "Pause Dim/Image", "fadeImage": "Pause Cover/Image",
        "missionImage": pause["icons"], "missionText": pause["texts"] + pause["values"],
        "missionStarImage": pause["stars"], "buttons": pause_buttons, "resumeButton": "Pause Resume",
        "rawImage": "Pause Raw/RawImage", "title": "Pause Title/Text", "tutorial": "Tutorial",
        "effectCameraRender": "Effect Camera/EffectCameraRenderManager"}))

    # The result screen.
    s.ui("ClearModal", "Stage Screens Canvas", (0, 0), (1334, 750), [], active=False)
    # The flash's effect stays up behind the result's title, clear of the
    # missions' panel, which would show it through.
    s.ui("Clear Effect", "ClearModal", (0, 275), (640, 250), [image("Clear Effect", "TitleEffect")], active=False)
    s.ui("Result Shake", "ClearModal", (0, 0), (1334, 750),
         [{"class": "Animation", "name": "Result Shake/Animation",
           "fields": {"m_Animation": sprite_ref("ShakeClear"),
                      "m_Animations": [sprite_ref("ShakeClear"), sprite_ref("ShakeClear2")],
                      "m_WrapMode": 0, "m_PlayAutomatically": False}}])
    s.ui("Result Gradation", "ClearModal", (0, 300), (1334, 150), [image("Result Gradation", None, (1, 1, 1, 0.2))])
    s.ui("Result Clear", "Result Shake", (0, 275), (500, 130), [image("Result Clear", "ResultClear")],
         active=False)
    s.ui("Result Clear Ani", "Result Shake", (0, 275), (540, 170), [image("Result Clear Ani", "TitleEffect")],
         active=False)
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
    s.ui("Result Mission", "Result Shake", (0, -30), (820, 300), [image("Result Mission", None, (0, 0, 0, 0.5))],
         active=False)
    result = mission_rows("Result Mission", "Result Mission", 95, 95, True)
    star_slots, star_effects = [], []
    for i in range(3):
        slot = "Result Star Slot %d" % (i + 1)
        s.ui(slot, "Result Mission", (300, 95 - 95 * i), (60, 60),
             [{"class": "Animation", "name": slot + "/Animation",
               "fields": {"m_Animation": sprite_ref("GetStar %d" % (i + 1)),
                          "m_Animations": [sprite_ref("GetStar %d" % (i + 1))], "m_WrapMode": 0,
                          "m_PlayAutomatically": False}}])
        star_slots.append(slot + "/Animation")
        fx = "Star Effect %d" % (i + 1)
        s.ui(fx, slot, (0, 0), (120, 120), [image(fx, "TitleEffect", (1, 1, 0.6, 0.7))], active=False)
        star_effects.append(fx + "/RectTransform")
        # The burst as the star lands (its clip's event): a light and a
        # circle, clear until the burst's clip gives them their z scale.
        burst = "Mission Burst %d" % (i + 1)
        s.ui(burst, slot, (0, 0), (10, 10), [clip_animation(burst, ["MissionClear %d" % (i + 1)])])
        for part, sprite, size in (("Light", "Star", 90), ("Circle", "TitleEffect", 80)):
            n = "%s %s" % (burst, part)
            s.ui(n, burst, (0, 0), (size, size), [image(n, sprite, (1, 1, 1, 0), False)])
            find(s, n)["components"][0]["fields"]["m_LocalScale"] = [1, 1, 0]
        find(s, slot)["components"].append(behaviour(slot, "MissionClearAnimation", {
            "light": burst + " Light/Image", "circle": burst + " Circle/Image", "ani": burst + "/Animation"}))
    # The GetStar clips switch on the slot's children: the panel's star
    # (moved under its slot) and the effect.
    for i in range(3):
        star = "Result Mission Star %d" % (i + 1)
        slot = "Result Star Slot %d" % (i + 1)
        for o in s.objects:
            if o["name"] == star:
                o["name"] = "Result Star %d" % (i + 1)
                o["components"][0]["fields"]["m_Father"] = slot + "/RectTransform"
                o["components"][0]["fields"]["m_AnchoredPosition"] = [0, 0]
                o["components"][2]["name"] = "Result Star %d/Image" % (i + 1)
        s.children["Result Mission"].remove(star + "/RectTransform")
        s.children.setdefault(slot, []).insert(0, "Result Star %d/RectTransform" % (i + 1))
        result["stars"][i] = "Result Star %d/Image" % (i + 1)
    s.ui("Perfect Star", "Result Shake", (470, 250), (160, 160), [image("Perfect Star", "Star")], active=False)
    result_buttons = []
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
        result_buttons.append(n + "/Animation")
    s.ui("Result Clipcast", "ClearModal", (490, -280), (200, 90),
         [image("Result Clipcast", None, (0.8, 0.3, 0.3, 1)), button("Result Clipcast", "ClearModal/ClearModal",
                                                                      "OnClipcast")], active=False)
    # The notice of the hidden stage, after stage 10: its title, its text and
    # its OK button from the language table (type 5), the button closing it.
    # The popup fades its panel and texts in to white: the panel's dark art
    # carries the white texts.
    s.ui("Hidden Stage Popup", "ClearModal", (0, 0), (600, 300),
         [{"class": "Animation", "name": "Hidden Stage Popup/Animation",
           "fields": {"m_Animation": sprite_ref("PopupOpen"), "m_Animations": [sprite_ref("PopupOpen")],
                      "m_WrapMode": 0, "m_PlayAutomatically": False}}], active=False)
    # A clear blocker over the whole screen under the panel holds the
    # result's buttons until the notice is closed by its OK.
    s.ui("Hidden Stage Popup Blocker", "Hidden Stage Popup", (0, 0), (4000, 4000),
         [image("Hidden Stage Popup Blocker", None, (0, 0, 0, 0))])
    s.ui("Hidden Stage Popup Panel", "Hidden Stage Popup", (0, 0), (600, 300),
         [image("Hidden Stage Popup Panel", "Black", (1, 1, 1, 1))])
    s.ui("Hidden Stage Popup OK", "Hidden Stage Popup", (0, -100), (220, 70),
         [image("Hidden Stage Popup OK", None, (0.35, 0.5, 0.35, 1)),
          calls_button("Hidden Stage Popup OK", [call("Hidden Stage Popup", "SetActive", 6, False)])])
    hidden_texts = []
    # The OK caption stands until the popup fills it in the player's language.
    for n, parent, pos, size, font, value in (
            ("Hidden Stage Popup Title", "Hidden Stage Popup", (0, 100), (560, 60), 36, ""),
            ("Hidden Stage Popup Text", "Hidden Stage Popup", (0, 10), (540, 110), 26, ""),
            ("Hidden Stage Popup Unused", "Hidden Stage Popup", (0, 0), (10, 10), 10, ""),
            ("Hidden Stage Popup OK Label", "Hidden Stage Popup OK", (0, 0), (220, 70), 30, "OK")):
        s.ui(n, parent, pos, size, [text(n, value, font)])
        hidden_texts.append(n + "/Text")
    find(s, "Hidden Stage Popup")["components"].append(behaviour("Hidden Stage Popup", "PopupUI", {
        "type": 5, "image": ["Hidden Stage Popup Panel/Image"] * 2, "text": hidden_texts,
        "ani": "Hidden Stage Popup/Animation"}))
    s.ui("Collection Popup", "ClearModal", (0, 0), (600, 300), [image("Collection Popup", None, (0.3, 0.2, 0.2, 1))],
         active=False)
    # The panel of the hidden stage's piece just collected: its texts, the
    # piece's picture, a button that shows the piece's story and a close.
    get_texts = []
    for n, pos, size, font in (("Collection Popup Title", (0, 110), (560, 60), 36),
                               ("Collection Popup Text", (70, 10), (420, 110), 26)):
        s.ui(n, "Collection Popup", pos, size, [text(n, "", font)])
        get_texts.append(n + "/Text")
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
    get_texts.append("Collection Popup Open Label/Text")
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
                      "m_WrapMode": 0, "m_PlayAutomatically": False}}], active=False)
    s.ui("Stage Piece Popup Title", "Stage Piece Popup", (0, 200), (820, 80), [text("Stage Piece Popup Title", "", 44)])
    s.ui("Stage Piece Popup Story", "Stage Piece Popup", (0, -20), (820, 320), [text("Stage Piece Popup Story", "", 32)])
    s.ui("Stage Piece Popup Close", "Stage Piece Popup", (390, 220), (90, 90),
         [image("Stage Piece Popup Close", None, (0.7, 0.25, 0.2, 1)),
          calls_button("Stage Piece Popup Close", [call("Stage Piece Popup", "SetActive", 6, False)])])
    s.ui("Stage Piece Popup Close Mark", "Stage Piece Popup Close", (0, 0), (90, 90),
         [text("Stage Piece Popup Close Mark", "X", 48)])
    s.objects[[o["name"] for o in s.objects].index("Stage Piece Popup")]["components"].append(
        behaviour("Stage Piece Popup", "PopupUI", {
            "type": 4, "image": ["Stage Piece Popup/Image"],
            "text": ["Stage Piece Popup Title/Text", "Stage Piece Popup Story/Text"],
            "ani": "Stage Piece Popup/Animation"}))
    s.objects[[o["name"] for o in s.objects].index("Collection Popup")]["components"].append(
        behaviour("Collection Popup", "CollectionGetPopup", {
            "text": get_texts, "collection": "Collection Popup Piece/Image", "popup": "Stage Piece Popup/PopupUI"}))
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
    mission_panel = s.objects[[o["name"] for o in s.objects].index("Result Mission")]
    mission_panel["components"].append(behaviour("Result Mission", "InGameMission", {
        "missionImageList": icons, "missionStar": result["stars"], "missionImage": result["icons"],
        "missionValue": result["values"], "missionText": result["texts"], "stringColor": "FF5A5A", "fColor": 0.4}))
    clear = s.objects[[o["name"] for o in s.objects].index("ClearModal")]
    clear["components"].append(behaviour("ClearModal", "ClearModal", {
        "clearImage": "Result Clear", "clearAni": "Result Clear Ani", "failImage": "Result Fail",
        "failTextImage": "Result Fail Caption/Image", "missionInClear": "Result Mission/InGameMission",
        "inGameMissionUI": "HUD Missions", "pauseButton": "PauseButton", "effectCameraRender": "Effect Camera/EffectCameraRenderManager",
        "rawImage": "Result Raw/RawImage", "mission": "Result Mission", "blackFront": "Result Black/Image",
        "whiteFront": "Result White/Image", "starAnimation": star_slots, "buttonAnimation": result_buttons,
        "effectStar": star_effects, "shakeClear": "Result Shake/Animation", "hiddenStagePopup": "Hidden Stage Popup",
        "collectionPopup": "Collection Popup", "clearEffect": "Clear Effect", "perfectEffect": [],
        "clipcast": "Result Clipcast", "gradationUp": "Result Gradation", "perfectStar": "Perfect Star",
        "fStarAlpha": [0, 0, 0], "tip": "Result Tip/Text"}))

    # The tip and save-disc popups: the tip's type -1 keeps the texts its
    # board sets; the save disc's type 0 fills its title, its text and its
    # button's caption from the language table. Each closes by its own
    # button, which also gives the player's swipes back to the stage.
    for name, kind in (("TipPopup", -1), ("SaveDiscPopup", 0)):
        s.ui(name, "Stage Screens Canvas", (0, 0), (640, 420),
             [{"class": "Animation", "name": name + "/Animation",
               "fields": {"m_Animation": sprite_ref("PopupOpen"), "m_Animations": [sprite_ref("PopupOpen")],
                          "m_WrapMode": 0, "m_PlayAutomatically": False}}], active=False)
        parts = [name + " " + p for p in ("Shade", "Panel", "Top", "Bottom", "Marker")]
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
        texts = []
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
            texts.append(n + "/Text")
        # The marker hangs from the centred title, which places it by the
        # title's length at its left end, 15 below its middle: its pivot at
        # its foot, a star and more beyond its right edge, keeps it level
        # with the title and clear of the first letter, also where the
        # letters are wider than the length allows for (a wide Latin word, a
        # title of a few broad Korean, Japanese or Chinese signs).
        # Only a tip places the marker: the notice has none.
        if kind == -1:
            s.ui(parts[4], name + " Text 1", (0, -15), (30, 30), [image(parts[4], "Star")], pivot=(2.1, 0))
        popup = s.objects[[o["name"] for o in s.objects].index(name)]
        # The popup fades its images and texts in to opaque white, so the
        # shade stays out of them, and the panel's dark art carries the
        # white texts. Element 1 is the panel, element 4 the marker.
        images = [parts[2], parts[1], parts[3], parts[2], parts[4] if kind == -1 else parts[2]]
        popup["components"].append(behaviour(name, "PopupUI", {
            "type": kind, "image": [p + "/Image" for p in images], "text": texts, "ani": name + "/Animation"}))

    # The tutorial of stages 1 and 101.
    s.ui("Tutorial", "Stage Screens Canvas", (0, 0), (1334, 750), [image("Tutorial", "Black", (1, 1, 1, 0.7))],
         active=False)
    for page, lines in (("Tutorial Page 1", 2), ("Tutorial Page 2", 3)):
        s.ui(page, "Tutorial", (0, 40), (680, 420), [image(page, None, (0.95, 0.92, 0.84, 1))], active=False)
        for i in range(lines):
            n = "%s Text %d" % (page, i + 1)
            s.ui(n, page, (0, 150 - 130 * i), (640, 120 if i else 80),
                 [text(n, "", 44 if i == 0 else 30, (0.15, 0.12, 0.1, 1))])
    s.ui("Tutorial Next", "Tutorial", (0, -270), (300, 90),
         [image("Tutorial Next", None, (0.35, 0.65, 0.3, 1)), button("Tutorial Next", "Tutorial/TutorialButtonUI",
                                                                      "OnNextPage")])
    tutorial = s.objects[[o["name"] for o in s.objects].index("Tutorial")]
    tutorial["components"].append(behaviour("Tutorial", "TutorialButtonUI", {
        "tutorial": "Tutorial", "tutorial1": "Tutorial Page 1", "tutorial2": "Tutorial Page 2",
        "button2": "Tutorial Next/Image", "color": "Tutorial Next/RectTransform",
        "title1": "Tutorial Page 1 Text 1/Text", "text1": "Tutorial Page 1 Text 2/Text",
        "title2": "Tutorial Page 2 Text 1/Text", "text2_1": "Tutorial Page 2 Text 2/Text",
        "text2_2": "Tutorial Page 2 Text 3/Text"}))

    for obj in s.objects:
        if obj["name"] in s.children:
            obj["components"][0]["fields"]["m_Children"] = s.children[obj["name"]]
    # The pause and result screens, their dims and covers and the
    # tutorial's shade cover the whole screen, a 4:3 one too.
    fill_screen(s.objects, "Stage Screens Canvas", (1334, 750))
    return language_fonts(dress(s.objects), STAGE_FIGURE_TEXTS)
# --- end stage screens ---


# --- collection, costume, options and credits ---
MENU_SCREENS = ["collection", "option", "credit", "costume"]
RESOURCES = "resources.assets"
# Episodes with collection pictures, and costumes, of the placeholder art.
UI_EPISODES = 4
UI_COSTUMES = 3
PIECE_COLOURS = ["#dc5a46", "#e6b432", "#5ab45a", "#468cdc", "#a064c8"]
COSTUME_COLOURS = ["#3c78dc", "#dc7832", "#8c50be"]


def _piece_picture(e, k):
    """Piece k (1 to 5) of episode e, in the episode's own look: the town's
    and the harbour's stars on a cream frame, the mill's wheel of k + 3
    spokes on a wooden frame, the hospital's cross and k pills on a white
    frame. The middle's colour steps along the pieces."""
    colour = PIECE_COLOURS[(k - 1 + e - 1) % 5]
    if e == 3:
        spokes = []
        for i in range(k + 3):
            a = 2 * math.pi * i / (k + 3)
            spokes.append(_line((64, 64), (64 + 36 * math.cos(a), 64 + 36 * math.sin(a)), 7, "#f0e6d2"))
        return [_rect(4, 4, 120, 120, "#8c643c"), _rect(12, 12, 104, 104, colour),
                _ring((64, 64), 42, 34, "#f0e6d2")] + spokes + [_disc((64, 64), 10, "#8c643c")]
    if e == 4:
        pills = [_disc((24 + 20 * i, 104), 6, "#f0f0f0") for i in range(k)]
        return [_rect(4, 4, 120, 120, "#f0f0f0"), _rect(12, 12, 104, 104, colour),
                _rect(52, 22, 24, 68, "#f0f0f0"), _rect(30, 44, 68, 24, "#f0f0f0"),
                _rect(56, 26, 16, 60, "#dc3c3c"), _rect(34, 48, 60, 16, "#dc3c3c")] + pills
    return [_rect(4, 4, 120, 120, "#f0e6d2"), _rect(12, 12, 104, 104, colour),
            {"shape": "star", "centre": [64, 66], "points": 3 + k, "radius": 40, "inner": 18, "color": "#f0f0f0"}]


def write_ui_resources():
    """The pictures scripts load by path ("UI/ui_collection_ep1_1",
    "UI/ui_costume_character_0"): their own atlas in resources.assets and
    their entries in mainData's resource index."""
    cells, sprites = [], []
    size = 128

    def add(name, shapes):
        i = len(cells)
        cells.append({"name": name, "rect": [i * size, 0, size, size], "shapes": shapes})
        sprites.append({"name": name, "class": "Sprite",
                        "sprite": {"texture": "UI Atlas", "rect": [i * size, 0, size, size], "pixelsToUnits": 100,
                                   "meshType": "fullRect"}})

    for e in range(1, UI_EPISODES + 1):
        for k in range(1, 6):
            add("ui_collection_ep%d_%d" % (e, k), _piece_picture(e, k))
    # The player in each costume: the cap and the shirt in its colour.
    for c in range(UI_COSTUMES):
        colour = COSTUME_COLOURS[c]
        add("ui_costume_character_%d" % c, [
            _poly([(30, 124), (34, 76), (46, 68), (82, 68), (94, 76), (98, 124)], colour),
            _rect(22, 78, 14, 40, "#f0c8a0"), _rect(92, 78, 14, 40, "#f0c8a0"), _rect(22, 76, 14, 20, colour),
            _rect(92, 76, 14, 20, colour), _rect(60, 68, 8, 56, "#ffffff60"),
            _disc((64, 42), 26, "#f0c8a0"),
            _poly([(38, 36), (42, 22), (52, 14), (76, 14), (86, 22), (90, 36)], colour),
            _rect(64, 30, 36, 8, colour),
            _disc((55, 45), 4, "#1e1e1e"), _disc((73, 45), 4, "#1e1e1e"), _rect(58, 56, 12, 3, "#a0644a")])
    with open(os.path.join(ROOT, "Content", "Art", "ui.sheet.json"), "w") as out:
        json.dump({"size": [len(cells) * size, size], "sprites": cells}, out, indent=1)
        out.write("\n")

    # The atlas and the pictures follow the file's own objects, kept as written.
    path = os.path.join(ROOT, "Content", "Data", RESOURCES + ".json")
    with open(path) as f:
        text = f.read()
    cut = text.find(',\n    {"name": "UI Atlas"')
    end = text.rindex("\n  ]")
    head = text[:cut] if cut >= 0 else text[:end]
    atlas = {"name": "UI Atlas", "class": "Texture2D", "png": "Art/ui.png",
             "fields": {"m_TextureSettings": {"m_FilterMode": 1}, "m_IsReadable": False}}
    added = "".join(",\n    " + json.dumps(o) for o in [atlas] + sprites)
    with open(path, "w") as out:
        out.write(head + added + text[end:])

    # The resource index: existing keys stay, the pictures' keys follow in order.
    path = os.path.join(ROOT, "Content", "Data", "mainData.json")
    with open(path) as f:
        text = f.read()
    start = text.index('"m_Container": [') + len('"m_Container": [')
    end = text.index("]}}", start)
    entries = [line.strip().rstrip(",") for line in text[start:end].strip().split("\n") if line.strip()]
    entries = [e for e in entries if not e.startswith('{"first": "ui/')]
    entries += ['{"first": "ui/%s", "second": {"file": "%s", "object": "%s"}}' % (c["name"], RESOURCES, c["name"])
                for c in cells]
    text = text[:start] + "\n       " + ",\n       ".join(entries) + text[end:]
    with open(path, "w") as out:
        out.write(text)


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


def collection_group_prefab():
    """One episode of the collection screen: its title, five piece slots
    (lock, frame, picture, new mark), the lock button and the open button."""
    p = Scene(ASSETS)
    g = "Collection Group"
    p.ui(g, None, (0, 0), (1400, 220), [image(g, None, (0.16, 0.16, 0.2, 0.9), False)])
    p.ui(g + " Title", g, (-330, 78), (700, 56), [text(g + " Title", "", 40, alignment=3)])
    parts = {"collections": [], "collectionImages": [], "rockImages": [], "newImages": []}
    for k in range(1, 6):
        slot = "%s Piece %d" % (g, k)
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
        parts["collections"].append(slot + " Frame")
        parts["collectionImages"].append(slot + " Picture/Image")
        parts["rockImages"].append(slot + " Lock/Image")
        parts["newImages"].append(slot + " New")
    p.ui(g + " Lock", g, (560, -10), (170, 170),
         [image(g + " Lock", "Lock"), calls_button(g + " Lock", []),
          clip_animation(g + " Lock", ["ShakeLock", "ButtonScaleDown"])])
    p.ui(g + " Open", g, (560, -10), (170, 170),
         [image(g + " Open", "Star", (0.95, 0.85, 0.4, 1)), calls_button(g + " Open", []),
          clip_animation(g + " Open", ["ButtonScaleUp"])], active=False)
    fields = dict(parts)
    fields.update({"title": g + " Title/Text", "rockButton": g + " Lock/Button", "unRockButton": g + " Open/Button",
                   "rockAnimation": g + " Lock/Animation", "unRockAnimation": g + " Open/Animation"})
    p.objects[0]["components"].append(behaviour(g, "CollectionGroup", fields))
    for obj in p.objects:
        if obj["name"] in p.children:
            obj["components"][0]["fields"]["m_Children"] = p.children[obj["name"]]
    return localize(language_fonts(dress(p.objects)))


def costume_slot_prefab():
    """One costume of the carousel: background, picture, name, worn mark,
    lock and select buttons (brought in by their clip, slid out below the
    slot when it leaves the middle) and the white flash."""
    p = Scene(ASSETS)
    c = "Costume Slot"
    p.ui(c, None, (0, 0), (220, 400), [image(c, None, (1, 1, 1, 1), False)])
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
    p.objects[0]["components"].append(behaviour(c, "Costume", {
        "character_bg": c + "/Image", "name": c + " Name/Text", "character": c + " Picture/Image",
        "selected": c + " Selected/Image", "lockButton": c + " Lock Button/Button",
        "selectButton": c + " Select Button/Button", "lockButtonAni": c + " Lock Button/Animation",
        "selectButtonAni": c + " Select Button/Animation", "whiteImage": c + " White/Image"}))
    for obj in p.objects:
        if obj["name"] in p.children:
            obj["components"][0]["fields"]["m_Children"] = p.children[obj["name"]]
    return localize(language_fonts(dress(p.objects)))


def menu_screen_assets():
    """The clips, prefabs and shaders of the collection and costume screens
    and the stage camera's vignette."""
    objects = [
        clip("ShakeLock", 0.5, scale=[(0, [1, 1, 1]), (0.1, [1.15, 0.9, 1]), (0.2, [0.9, 1.15, 1]),
                                      (0.3, [1.15, 0.9, 1]), (0.4, [0.95, 1.05, 1]), (0.5, [1, 1, 1])]),
        clip("ButtonScaleDown", 0.3, scale=[(0, [1, 1, 1]), (0.3, [0, 0, 1])]),
        clip("CostumeButtonIn", 0.3, scale=[(0, [0, 0, 1]), (0.25, [1.1, 1.1, 1]), (0.3, [1, 1, 1])]),
        clip("GoogleExtendMenuOff", 0.25),
    ]
    # The side menu slides in behind the bar's left edge.
    objects[3]["fields"]["m_PositionCurves"] = [{"path": "", "curve": {"m_Curve": [
        {"time": t, "value": [x, -300, 0], "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]}
        for t, x in ((0, -160), (0.25, -760))]}}]
    # The button also rises back from where the slot slid it out (84 below
    # the slot's bottom edge, which is 200 below its centre) to 60 above it.
    objects[2]["fields"]["m_PositionCurves"] = [{"path": "", "curve": {"m_Curve": [
        {"time": t, "value": [0, y, 0], "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]}
        for t, y in ((0, -284), (0.3, -140))]}}]
    objects.extend(collection_group_prefab())
    objects.extend(costume_slot_prefab())
    return objects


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


def find(s, name):
    return s.objects[[o["name"] for o in s.objects].index(name)]


def close_button(s, name, parent, pos, calls, size=120):
    s.ui(name, parent, pos, (size, size), [image(name, None, (0.7, 0.25, 0.2, 1)), calls_button(name, calls)])
    s.ui(name + " Mark", name, (0, 0), (size, size), [text(name + " Mark", "X", size * 8 // 15)])


def menu_screens(s):
    """The map's other tabs: the collection screen, the costume screen over
    it, the options and the credits roll over them, and the tab buttons
    (which switch the panels through their own wiring)."""
    # The collection screen.
    s.ui("Collection", "Canvas", (0, 0), (1920, 1080), [image("Collection", None, (0.1, 0.12, 0.14, 1))],
         active=False)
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
         [image("Piece Popup", "Black", (1, 1, 1, 1)), clip_animation("Piece Popup", ["PopupOpen"])], active=False)
    s.ui("Piece Popup Title", "Piece Popup", (0, 200), (820, 80), [text("Piece Popup Title", "", 44)])
    s.ui("Piece Popup Story", "Piece Popup", (0, -20), (820, 320), [text("Piece Popup Story", "", 32)])
    close_button(s, "Piece Popup Close", "Piece Popup", (390, 220),
                 [call("Piece Popup", "SetActive", 6, False)])
    find(s, "Piece Popup")["components"].append(behaviour("Piece Popup", "PopupUI", {
        "type": 4, "image": ["Piece Popup/Image"], "text": ["Piece Popup Title/Text", "Piece Popup Story/Text"],
        "ani": "Piece Popup/Animation"}))
    s.ui("Collection Cover", "Collection", (0, 0), (1920, 1080), [image("Collection Cover", None, (0, 0, 0, 1))],
         active=False)
    s.ui("Collection Blocker", "Collection", (0, 0), (1920, 1080),
         [image("Collection Blocker", None, (0, 0, 0, 0))], active=False)

    # The costume screen, over the collection screen.
    s.ui("Costume", "Canvas", (0, 0), (1920, 1080), [image("Costume", None, (0.12, 0.1, 0.14, 1))], active=False)
    s.ui("Costume Swipe", "Costume", (0, 0), (1920, 1080),
         [image("Costume Swipe", None, (1, 1, 1, 0)),
          trigger("Costume Swipe", [(POINTER_DOWN, "Costume Swipe/CostumeSwipeUI", "OnMouseDown"),
                                    (POINTER_UP, "Costume Swipe/CostumeSwipeUI", "OnMouseUp")])])
    s.ui("Costume Contents", "Costume Swipe", (0, 0), (10, 10), [])
    find(s, "Costume Swipe")["components"].append(
        behaviour("Costume Swipe", "CostumeSwipeUI", {"costumeUIManager": "Costume/CostumeUIManager"}))
    simple_popup(s, "Costume Lock Popup", "Costume", row=COSTUME_LOCK_ROW)
    close_button(s, "Costume Lock Close", "Costume Lock Popup", (340, 190),
                 [call("Costume Lock Popup", "SetActive", 6, False)])
    close_button(s, "Costume Close", "Costume", (860, 440),
                 [call("Costume", "SetActive", 6, False), call("Collection List", "SetActive", 6, True)])
    find(s, "Costume")["components"].append(behaviour("Costume", "CostumeUIManager", {
        "costumePrefab": sprite_ref("Costume Slot/Costume"), "contents": "Costume Contents",
        "popupCostumeRock": "Costume Lock Popup", "index": -1}))
    find(s, "Collection")["components"].append(behaviour("Collection", "CollectionUIManager", {
        "collectionGroupPrefab": sprite_ref("Collection Group/CollectionGroup"),
        "contents": "Collection List/ContentScroll", "popupRock": "Collection Lock Popup",
        "scroll": "Scroll Bar/ScrollBar", "popupUI": "Piece Popup/PopupUI", "cutscene": "Cut Scene/CutScene",
        "costumeUIManager": "Costume/CostumeUIManager", "collectionTitle": "Collection Title/Text",
        "blackBG": "Collection Cover/Image", "clickBlocker": "Collection Blocker"}))

    # The options.
    o = "Option"
    s.ui(o, "Canvas", (0, 0), (1920, 1080), [image(o, None, (0.12, 0.14, 0.12, 1))], active=False)
    captions = {}
    for field, pos, size in [("option", (0, 460), 56), ("bgm", (-520, 250), 40), ("sfx", (-520, 130), 40),
                             ("recode", (-520, 10), 40), ("textMoveSpeedTitle", (-520, -110), 40),
                             ("social", (380, 330), 44), ("facebookText", (380, 230), 36),
                             ("twitterText", (380, 110), 36), ("moreGamesText", (380, -10), 36),
                             ("contact", (380, -170), 36), ("credit", (380, -290), 36)]:
        n = "Option Caption " + field
        # The Korean, Japanese and Chinese font's line is taller than the
        # game's own: a line that does not fit its box draws nothing.
        s.ui(n, o, pos, (420, 100 if field == "option" else 90), [text(n, "", size)])
        captions[field] = n + "/Text"
    toggles = {}
    for field, handler, y in (("BGMImage", "OnBGM", 250), ("SFXImage", "OnSFX", 130),
                              ("RecodeImage", "OnRecode", 10)):
        n = "Option " + handler[2:]
        # The switch's look when off: its icon dimmed, under the image the
        # panel fades out when the setting is off.
        s.ui(n + " Off", o, (-180, y), (90, 90), [image(n + " Off", BUTTON_ICONS[n], (0.35, 0.35, 0.35, 1), False)])
        s.ui(n, o, (-180, y), (200, 90), [image(n, None, (1, 1, 1, 1)), calls_button(n, [call(o + "/OptionUI",
                                                                                               handler)])])
        toggles[field] = n + "/Image"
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
    fields = dict(captions)
    fields.update(toggles)
    fields.update({"twitter": o + "/ZNTwitter", "textMoveSpeed": "Option Speed/Text", "ver": "Option Version/Text",
                   "left": "Option Speed Left", "right": "Option Speed Right"})
    find(s, o)["components"].extend([behaviour(o, "ZNTwitter", {}), behaviour(o, "OptionUI", fields)])

    # The credits roll, over the options.
    s.ui("Credit", "Canvas", (0, 0), (1920, 1080), [image("Credit", None, (0.05, 0.05, 0.08, 1))], active=False)
    s.ui("Credit Roll", "Credit", (0, 600), (1200, 3900), [], pivot=(0.5, 1))
    for i, line in enumerate(["Velmo", "", "Game design", "Velmo team", "", "Programming", "Velmo team", "",
                              "Art", "Placeholder shapes", "", "Sound", "Generated tones", "", "Thanks for playing"]):
        n = "Credit Line %d" % (i + 1)
        size = 52 if i % 3 == 0 else 40
        s.ui(n, "Credit Roll", (0, -60 - 90 * i), (1100, 80),
             table_text(n, CREDIT_ROWS[line], "system", size) if line in CREDIT_ROWS else [text(n, line, size)],
             anchor=(0.5, 1))
    find(s, "Credit")["components"].extend([
        behaviour("Credit", "Credit", {"contents": "Credit Roll/RectTransform"}),
        trigger("Credit", [(POINTER_DOWN, "Credit/Credit", "MouseDown"), (DRAG, "Credit/Credit", "MouseDrag")])])
    close_button(s, "Credit Close", "Credit", (860, 440),
                 [call("Credit/Credit", "CloseCredit"), call("Credit", "SetActive", 6, False)])

    # The review request (the map offers it, Profile shows it).
    review = find(s, "Reviewpopup")
    review["components"].append(behaviour("Reviewpopup", "ReviewUI", {
        "main": "Review Main/Text", "sub": "Review Sub/Text", "yes": "Review Yes Label/Text",
        "remind": "Review Remind Label/Text", "no": "Review No Label/Text"}))
    s.ui("Review Main", "Reviewpopup", (0, 170), (760, 70), [text("Review Main", "", 44)])
    s.ui("Review Sub", "Reviewpopup", (0, 80), (760, 90), [text("Review Sub", "", 32)])
    # Each answer's icon with its caption under it, both inside the panel:
    # the icon leaves the button a 90 square, and a caption across it would
    # hide both.
    for n, x, calls in (("Review Yes", -250, [call("Reviewpopup/ReviewUI", "OnYes")]),
                        ("Review Remind", 0, []),
                        ("Review No", 250, [call("Reviewpopup/ReviewUI", "OnNo")])):
        s.ui(n, "Reviewpopup", (x, -100), (220, 90),
             [image(n, None, (0.35, 0.5, 0.35, 1)), calls_button(n, calls + [call("Reviewpopup", "SetActive", 6,
                                                                                      False)])])
        s.ui(n + " Label", n, (0, -90), (220, 50), [text(n + " Label", "", 32)])
        # The caption darkens while the finger holds the button, and again
        # when the held finger slides back on.
        find(s, n)["components"].extend([
            behaviour(n, "TextPressed", {"text": n + " Label/Text"}),
            trigger(n, [(POINTER_ENTER, n + "/TextPressed", "OnMouseEnter"),
                        (POINTER_EXIT, n + "/TextPressed", "OnMouseExit"),
                        (POINTER_DOWN, n + "/TextPressed", "OnMouseDown"),
                        (POINTER_UP, n + "/TextPressed", "OnMouseUp")])])

    # The menu bar down the left edge: the map, collection, third and
    # options tabs at the highlight's places (210 down in steps of 104), the
    # highlight behind them, the side buttons of the video sharing and the
    # achievements, the folded side menu, the login popup and the white
    # cover the tabs cross-fade through (under the bar; it takes the taps
    # while it fades).
    bar = "Menu Bar"
    s.ui("Menu Cover", "Canvas", (0, 0), (1920, 1080), [image("Menu Cover", None, (1, 1, 1, 0), False)],
         active=False)
    s.ui(bar, "Canvas", (-880, 0), (150, 760), [image(bar, "MenuBar", (0.08, 0.08, 0.1, 0.6), False)])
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
    find(s, bar)["components"].append(behaviour(bar, "StageSelectButtonUI", {
        "button": "Menu Highlight/Image", "fadeImage": "Menu Cover/Image", "collection": "Collection",
        "option": "Option", "extendMenu": "Menu Side/Animation", "requireLoginPopup": "Login Popup"}))


def stage_recording_indicator(s):
    """The stage's recording indicator, top right."""
    s.ui("Recording Indicator", "Stage Canvas", (-67, -45), (40, 40),
         [image("Recording Indicator", "HudRecording", (1, 1, 1, 0), False)], anchor=(1, 1))
    find(s, "Recording Indicator")["components"].append(
        behaviour("Recording Indicator", "RecodeUI", {"rec": "Recording Indicator/Image"}))
# --- end collection, costume, options and credits ---


def write_stage_select():
    s = Scene("level3.level")
    s.camera([0.05, 0.08, 0.06, 1])
    # The map is laid out in 17 cells of 64 units, for a screen 1080 high.
    s.canvas(reference=(1920, 1080))
    # The map: centred across the screen, episode 1 in view at y -360.
    s.ui("Map", "Canvas", (-544, -360), (1088, 16897), [image("Map", None, (0.16, 0.3, 0.14, 1))],
         pivot=(0, 0))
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
        s.ui(lock + " Open", lock, (0, 0), (400, 200), [image(lock + " Open", "MapLockOpen")], active=False)
        s.ui(lock + " Needed", lock, (90, 0), (160, 80), [text(lock + " Needed", "0", 56)])
        s.ui(lock + " Earned", lock, (-90, 0), (160, 80), [text(lock + " Earned", "0", 56)])
        find(s, lock + " Open")["components"].append(calls_button(lock + " Open", [
            call("Stage Select/EpisodeRockUI", "OnClickCutScene", 5, str(j + 1)),
            call("Stage Select/EpisodeRockUI", "PopupClick"), call("Unrockpopup", "SetActive", 6, True)]))
        locks["episodeRock"].append(lock + " Closed")
        locks["episodeUnRock"].append(lock + " Open")
        locks["episodeUnRockAni"].append(lock + "/Animation")
        locks["episodeCutSceneAni"].append(lock + "/AfterAnimation")
        locks["rockImage"].append(lock + " Closed/Image")
        locks["episodeMax"].append(lock + " Needed/Text")
        locks["episodeValue"].append(lock + " Earned/Text")
    s.ui("Marker", "Map", (0, 0), (110, 110), [image("Marker", "Marker")], anchor=(0, 0))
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
    s.ui("Scroll Bar", "Canvas", (620, -300), (24, 400), [image("Scroll Bar", None, (0, 0, 0, 0.4))],
         pivot=(0.5, 0))
    s.ui("Scroll Handle", "Scroll Bar", (0, 0), (36, 60), [image("Scroll Handle", None, (0.9, 0.9, 0.9, 1))],
         anchor=(0.5, 0), pivot=(0.5, 0))
    s.ui("Click Blocker", "Canvas", (0, 0), (1920, 1080), [image("Click Blocker", None, (0, 0, 0, 0))],
         active=False)
    names = ["reviewPopup", "episodeRockPopup", "rockPopup", "hiddenRockPopup", "unRockPopup", "collectionPopup",
             "hiddenNonClearPopup", "thanksPopup", "credit", "costume", "popup", "collection", "option"]
    for name in names:
        if name not in MENU_SCREENS:
            # The review request's texts come from the local texts.
            simple_popup(s, name.capitalize(), row=MAP_POPUP_ROWS.get(name))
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
    s.ui("Ready", "Canvas", (0, 0), (1920, 1080), [behaviour("Ready", "Ready", {})], active=False)
    s.ui("Ready Dim", "Ready", (0, 0), (1920, 1080), [image("Ready Dim", None, (0, 0, 0, 0))])
    s.ui("Ready Panel", "Ready", (0, 0), (860, 900), [image("Ready Panel", None, (0.95, 0.92, 0.84, 0))])
    ready_texts = []
    for i in range(8):
        name = "Ready Text %d" % (i + 1)
        size, colour = 52 if i == 0 else 36, (0.15, 0.12, 0.1, 0)
        # The descriptions break their lines at "\n".
        parts = broken_text(name, "", size, colour) if i in (1, 3, 5) else [text(name, "", size, colour)]
        # A mission's description stands beside its icon (at -360): it
        # wraps before it reaches the icon, its lines kept centred.
        s.ui(name, "Ready Panel", (0, 330 - i * 80), (620 if i in (1, 3, 5) else 800, 70), parts)
        ready_texts.append(name + "/Text")
    s.ui("Ready Start", "Ready Panel", (170, -340), (300, 120),
         [image("Ready Start", None, (0.35, 0.65, 0.3, 0)), button("Ready Start", "Ready/Ready", "StartGame")])
    s.ui("Ready Start Label", "Ready Start", (0, 0), (300, 120), [text("Ready Start Label", "", 48, (1, 1, 1, 0))])
    s.ui("Ready Cancel", "Ready Panel", (-170, -340), (300, 120),
         [image("Ready Cancel", None, (0.6, 0.3, 0.25, 0)), button("Ready Cancel", "Ready/Ready", "OnClickCancle")])
    s.ui("Ready Raw", "Ready", (0, 0), (10, 10), [{"class": "ScriptBehaviour", "name": "Ready Raw/RawImage",
                                                  "fields": {"m_Script": script("RawImage"),
                                                             "m_Color": [1, 1, 1, 0]}}])
    s.ui("Ready Cover", "Ready", (0, 0), (1920, 1080), [image("Ready Cover", None, (1, 1, 1, 0))], active=False)
    ready = s.objects[[o["name"] for o in s.objects].index("Ready")]
    ready["components"][2]["fields"].update(
        {"frontBG": "Ready Cover/Image", "bg": "Ready Dim/Image",
         "ImageObjects": ["Ready Panel/Image", "Ready Start/Image", "Ready Cancel/Image"],
         "TextObjects": ready_texts[1:] + ["Ready Start Label/Text"], "rawImage": "Ready Raw/RawImage",
         "startText": "Ready Start Label/Text", "title": ready_texts[0]})
    ready["components"][2]["fields"]["TextObjects"] = [ready_texts[0]] + ready_texts[1:7] + ["Ready Start Label/Text"]
    # --- ready-popup missions ---
    # The stage's missions: an icon, the description and the target a row.
    icons = []
    for i in range(3):
        n = "Ready Mission Icon %d" % (i + 1)
        s.ui(n, "Ready Panel", (-360, 250 - i * 160), (64, 64), [image(n, "MissionGoal", (1, 1, 1, 0))])
        icons.append(n + "/Image")
    s.ui("Ready Missions", "Ready", (0, 0), (10, 10), [behaviour("Ready Missions", "InStageMission", {
        "missionImageList": [sprite_ref(n) for n in ["MissionGoal", "MissionTurn", "MissionTime", "MissionCitizen",
                                                     "MissionItem", "MissionAttack"]],
        "missionImage": icons, "missionValue": [ready_texts[2], ready_texts[4], ready_texts[6]],
        "mission1Text": ready_texts[1], "mission2Text": ready_texts[3], "mission3Text": ready_texts[5]})])
    ready["components"][2]["fields"]["missionInReady"] = "Ready Missions/InStageMission"
    # The mission icons are pictures of the popup: they fade in with it.
    ready["components"][2]["fields"]["ImageObjects"] += icons
    # --- end ready-popup missions ---
    # The entry cover, and the cut scenes over it.
    s.ui("Fade", "Canvas", (0, 0), (1920, 1080), [image("Fade", None, (1, 1, 1, 1))])
    s.ui("Cut Scene", "Canvas", (0, 0), (1920, 1080), [image("Cut Scene", None, (0, 0, 0, 1))], active=False)
    s.ui("Cut Picture", "Cut Scene", (0, 80), (700, 700), [image("Cut Picture", None, (1, 1, 1, 0))])
    s.ui("Cut Text", "Cut Scene", (0, -360), (1080, 100), [text("Cut Text", "", 48, (1, 1, 1, 0))])
    s.ui("Cut Next", "Cut Scene", (760, -440), (240, 120),
         [image("Cut Next", None, (0.9, 0.9, 0.9, 1)), button("Cut Next", "Cut Scene Player/CutScene", "OnNextScene")],
         active=False)
    s.ui("Cut Exit", "Cut Scene", (-760, -440), (240, 120),
         [image("Cut Exit", None, (0.6, 0.6, 0.6, 1)), button("Cut Exit", "Cut Scene Player/CutScene", "OnExit")],
         active=False)
    # The story's closing cover is tinted white as it fades: its colour is
    # its sprite's.
    s.ui("Cut Cover", "Cut Scene", (0, 0), (1920, 1080), [image("Cut Cover", "Black", (0, 0, 0, 0))], active=False)
    # Each story its own two pictures: the prologue's town, then the harbour,
    # the mill, the hospital and the morning after.
    pictures = {("episode%dSceneList" % e): ["Cut%d_0" % e, "Cut%d_1" % e] for e in range(5)}
    s.plain("Cut Scene Player", [behaviour("Cut Scene Player", "CutScene", dict(
        {k: [sprite_ref(n) for n in v] for k, v in pictures.items()},
        mainImage="Cut Picture/Image", mainText="Cut Text/Text", bextButton="Cut Next",
        blackBG="Cut Cover/Image", exit="Cut Exit"))])
    # The cut-scene component lives on the story's own object, shown and hidden with it.
    player = s.objects.pop()
    cut = s.objects[[o["name"] for o in s.objects].index("Cut Scene")]
    cut["components"].append(player["components"][1])
    cut["components"][-1]["name"] = "Cut Scene/CutScene"
    for o in s.objects:
        for c in o["components"]:
            f = c.get("fields", {})
            for key, value in list(f.items()):
                if value == "Cut Scene Player/CutScene":
                    f[key] = "Cut Scene/CutScene"
                if key == "m_OnClick":
                    for entry in value["m_PersistentCalls"]["m_Calls"]:
                        if entry["m_Target"] == "Cut Scene Player/CutScene":
                            entry["m_Target"] = "Cut Scene/CutScene"
    map_obj = s.objects[[o["name"] for o in s.objects].index("Map")]
    map_obj["components"].append(behaviour("Map", "MapScroll", {"scroll": "Scroll Handle",
                                                                "episodeInfoUI": "Stage Select/EpisodeInfoUI"}))
    # The map and the bar's handle take the pointer through their triggers:
    # a press anywhere on the map (its spots' buttons take their own taps)
    # drags and flings it, a press on the handle drags the bar.
    map_obj["components"].append(trigger("Map", [(POINTER_DOWN, "Map/MapScroll", "OnMouseDown"),
                                                 (DRAG, "Map/MapScroll", "OnMouseDrag"),
                                                 (POINTER_UP, "Map/MapScroll", "OnMouseUp")]))
    find(s, "Scroll Handle")["components"].append(
        trigger("Scroll Handle", [(POINTER_DOWN, "Scroll Bar/ScrollBar", "OnMouseDown"),
                                  (DRAG, "Scroll Bar/ScrollBar", "OnMouseDrag")]))
    marker = s.objects[[o["name"] for o in s.objects].index("Marker")]
    marker["components"].append(behaviour("Marker", "Profile", {
        "mapScroll": "Map/MapScroll", "clickBlocker": "Click Blocker", "reviewPopup": "Reviewpopup",
        "collectionPopup": "Collectionpopup", "cutScene": "Cut Scene", "profile": "Marker/Image",
        "profileImage": [sprite_ref(n) for n in ("Marker", "Marker1", "Marker2", "Marker3")]}))
    bar = s.objects[[o["name"] for o in s.objects].index("Scroll Bar")]
    bar["components"].append(behaviour("Scroll Bar", "ScrollBar", {"scroll": "Scroll Handle", "target": "Map"}))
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


def write_stage_launcher():
    s = Scene("level5.level")
    s.camera([0.1, 0.1, 0.1, 1])
    s.plain("Stage Launcher", [behaviour("Stage Launcher", "StageSelector", {})])
    # Along the foot of the screen, clear of the typed launcher: a button
    # a stage (its number on it), and one that plays again the stage chosen
    # last (stage 1 before any).
    s.canvas()
    for i, (label, stage) in enumerate((("1", 1), ("2", 2), ("3", 3), ("10000", 10000))):
        n = "Launch Stage %s" % label
        s.ui(n, "Canvas", (-480 + 200 * i, -290), (170, 100),
             [image(n, None, (0.3, 0.45, 0.7, 1)), calls_button(n, [call(n + "/ZombieUIButtonStageSelect",
                                                                         "StartGame")]),
              behaviour(n, "ZombieUIButtonStageSelect", {"stageNumber": stage})])
        s.ui(n + " Label", n, (0, 0), (170, 100), [text(n + " Label", label, 44)])
    n = "Launch Selected"
    s.ui(n, "Canvas", (400, -290), (200, 100),
         [image(n, None), calls_button(n, [call(n + "/ZombieUIButtonStartGame", "OnClick"),
                                                 call(n + "/ZombieUIButtonStartGame", "SceneChange")]),
          behaviour(n, "ZombieUIButtonStartGame", {})])
    s.write()


if __name__ == "__main__":
    write_ui_resources()
    write_stage_launcher()
    write_assets()
    write_main_menu()
    write_stage_select()
