"""The placeholder art of the screens: the shapes of every sprite and icon,
and the packing of their cells into the screens' sheet."""


from .shapes import disc, line, poly, rect, ring


def _title_zombie(shirt):
    """The title's zombie: hunched, green, one eye bulging red, arms reaching
    out, in a torn shirt, outlined dark."""
    return [line((10, 20), (3.5, 14.5), 5, "#1e3214"), line((22, 20), (28.5, 14.5), 5, "#1e3214"),
                line((10, 20), (3.5, 14.5), 3.2, "#6ebe5a"), line((22, 20), (28.5, 14.5), 3.2, "#6ebe5a"),
                disc((3, 13.5), 2.6, "#1e3214"), disc((29, 13.5), 2.6, "#1e3214"),
                disc((3, 13.5), 1.8, "#6ebe5a"), disc((29, 13.5), 1.8, "#6ebe5a"),
                poly([(8, 31), (9, 17), (23, 17), (24, 31)], "#1e3214"),
                poly([(9, 30.2), (10, 18), (22, 18), (23, 30.2)], shirt),
                poly([(12, 30.2), (14, 25), (16, 30.2)], "#1e3214"), rect(18, 20, 2, 6, "#6ebe5a"),
                disc((16, 10), 8.5, "#1e3214"), disc((16, 10), 7.5, "#6ebe5a"),
                disc((12.5, 9), 2.8, "#f0e6c8"), disc((12.5, 9), 1.3, "#c81e1e"),
                disc((19.5, 9.5), 1.5, "#1e281e"), rect(11.5, 13.5, 9, 1.4, "#1e3214"),
                rect(13, 12.8, 1, 2.6, "#1e3214"), rect(15.5, 12.8, 1, 2.6, "#1e3214"),
                rect(18, 12.8, 1, 2.6, "#1e3214"), poly([(21.5, 3), (24.5, 4.5), (22.5, 6.5)], "#1e3214")]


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
    ("Marker", [disc((16, 17), 15, "#f0f0f0"), disc((16, 17), 12.5, "#f0c8a0"),
                 poly([(4.5, 14), (6, 7), (11, 3.5), (21, 3.5), (26, 7), (27.5, 14)], "#3c78dc"),
                 poly([(16, 11), (30, 11), (30, 14.5), (16, 14.5)], "#3c78dc"),
                 disc((12, 18), 1.8, "#1e1e1e"), disc((20, 18), 1.8, "#1e1e1e"),
                 rect(13, 23, 6, 1.5, "#a0644a")]),
    # The prologue: the town at night, its windows dark but one, and the
    # sleepwalkers shambling down the street ...
    ("Cut0_0", [rect(0, 0, 32, 32, "#141e32"), disc((24, 7), 4.5, "#f0f0c8"), disc((22.5, 6), 4, "#141e32"),
                rect(1, 14, 9, 18, "#283246"), rect(11, 10, 8, 22, "#2e3850"), rect(21, 16, 10, 16, "#283246"),
                rect(3, 17, 2, 2, "#1e2436"), rect(6, 17, 2, 2, "#1e2436"), rect(3, 21, 2, 2, "#1e2436"),
                rect(13, 13, 2, 2, "#1e2436"), rect(16, 13, 2, 2, "#f0d264"), rect(13, 17, 2, 2, "#1e2436"),
                rect(16, 17, 2, 2, "#1e2436"), rect(23, 19, 2, 2, "#1e2436"), rect(27, 19, 2, 2, "#1e2436"),
                rect(0, 27, 32, 5, "#1e2230"),
                disc((8, 23.5), 1.6, "#5a8a46"), rect(7, 25, 2.5, 4, "#46365a"),
                line((8, 26), (5, 25), 1, "#5a8a46"),
                disc((15, 23), 1.6, "#5a8a46"), rect(14, 24.5, 2.5, 4.5, "#46365a"),
                line((15, 25.5), (18.5, 24.5), 1, "#5a8a46"),
                disc((24, 24), 1.6, "#5a8a46"), rect(23, 25.5, 2.5, 3.5, "#46365a"),
                line((24, 26.5), (21, 25.5), 1, "#5a8a46")]),
    # ... and you, in your cap, wide awake in the dark.
    ("Cut0_1", [rect(0, 0, 32, 32, "#0a0a14"), disc((16, 18), 10, "#f0f0f0"), disc((16, 18), 8.5, "#f0c8a0"),
                poly([(8, 16), (9, 11), (13, 8.5), (19, 8.5), (23, 11), (24, 16)], "#3c78dc"),
                poly([(16, 13.5), (27, 13.5), (27, 16), (16, 16)], "#3c78dc"),
                disc((13, 19), 2.2, "#ffffff"), disc((19, 19), 2.2, "#ffffff"),
                disc((13, 19), 1.1, "#1e1e1e"), disc((19, 19), 1.1, "#1e1e1e"), disc((16, 23.5), 1.3, "#8c2828")]),
    # The harbour's story: the pier at dusk, its lamps still lit ...
    ("Cut1_0", [rect(0, 0, 32, 32, "#3c2d50"), rect(0, 12, 32, 4, "#8c5a64"), disc((8, 15), 3, "#e6a064"),
                rect(0, 16, 32, 16, "#1e3250"), rect(0, 16, 32, 1, "#32466e"),
                rect(12, 19, 20, 3, "#5a4632"), rect(14, 22, 1.5, 10, "#3c2d1e"), rect(22, 22, 1.5, 10, "#3c2d1e"),
                rect(30, 22, 1.5, 10, "#3c2d1e"),
                rect(15, 12, 1, 7, "#1e1e28"), disc((15.5, 11.5), 1.6, "#f0d264"),
                rect(24, 12, 1, 7, "#1e1e28"), disc((24.5, 11.5), 1.6, "#f0d264"),
                rect(15, 24, 1, 3, "#f0d26480"), rect(24, 25, 1, 3, "#f0d26480"),
                poly([(2, 22), (10, 22), (8.5, 25), (3.5, 25)], "#0f1928"), rect(5.5, 17, 1, 5, "#0f1928")]),
    # ... and the lighthouse, signalling across the water.
    ("Cut1_1", [rect(0, 0, 32, 32, "#141e32"), disc((5, 5), 0.6, "#f0f0c8"), disc((12, 3), 0.5, "#f0f0c8"),
                disc((28, 6), 0.6, "#f0f0c8"),
                poly([(9, 8), (32, 2), (32, 14)], "#f0d26460"),
                rect(0, 22, 32, 10, "#1e3250"), poly([(2, 32), (4, 24), (14, 22), (18, 32)], "#32323c"),
                poly([(6, 24), (7, 10), (11, 10), (12, 24)], "#f0f0f0"), poly([(6.4, 19), (6.7, 15), (11.3, 15),
                                                                                (11.6, 19)], "#c83232"),
                rect(6, 7, 6, 3, "#f0d264"), poly([(5.5, 7), (9, 4), (12.5, 7)], "#c83232"),
                rect(22, 27, 8, 1, "#32466e"), rect(16, 29, 10, 1, "#32466e")]),
    # The mill's story: the river leading inland under the moon ...
    ("Cut2_0", [rect(0, 0, 32, 32, "#1e2846"), disc((7, 6), 3.5, "#f0f0c8"),
                rect(0, 13, 32, 19, "#2d4628"), poly([(0, 13), (10, 10), (20, 12), (32, 11), (32, 13)], "#283c23"),
                poly([(15, 13), (17, 13), (19, 18), (14, 22), (20, 27), (26, 32), (12, 32), (8, 27), (12, 21),
                       (15, 17)], "#3c64a0"),
                poly([(15.5, 14), (16.5, 14), (17.5, 17), (16, 17)], "#6e96c8"),
                rect(23, 8, 3, 5, "#141423"), poly([(22.5, 8), (24.5, 6), (26.5, 8)], "#141423"),
                disc((21.5, 10), 1.8, "#141423")]),
    # ... and the old mill, its wheel turning on its own.
    ("Cut2_1", [rect(0, 0, 32, 32, "#232d46"), rect(0, 25, 32, 7, "#3c64a0"),
                rect(12, 10, 16, 17, "#786446"), poly([(10, 10), (20, 3), (30, 10)], "#5a3c28"),
                rect(21, 14, 3, 4, "#f0d264"), rect(15, 19, 4, 8, "#463223"),
                ring((9, 20), 7, 5.5, "#8c643c"), line((9, 13.5), (9, 26.5), 1.2, "#8c643c"),
                line((2.5, 20), (15.5, 20), 1.2, "#8c643c"), line((4.4, 15.4), (13.6, 24.6), 1.2, "#8c643c"),
                line((4.4, 24.6), (13.6, 15.4), 1.2, "#8c643c"), disc((9, 20), 1.5, "#5a3c28"),
                disc((3, 27), 1, "#c8dcf0"), disc((15, 27.5), 0.8, "#c8dcf0")]),
    # The hospital's story: flour on the floor, footprints leading out ...
    ("Cut3_0", [rect(0, 0, 32, 32, "#5a4632"), rect(0, 0, 32, 12, "#3c2d23"), rect(12, 2, 8, 10, "#1e2846"),
                poly([(12, 12), (15, 7), (20, 12)], "#2d4628"),
                disc((4, 23), 3.5, "#e6e1d7"), disc((5, 28.5), 2.5, "#e6e1d7"), disc((25, 28), 3.5, "#e6e1d7"),
                rect(22, 16, 5, 6, "#c8b48c"), rect(21, 15, 7, 2, "#a08c64"),
                disc((8, 30), 1, "#2d231a"), disc((11, 26.5), 1, "#2d231a"), disc((13, 23), 1, "#2d231a"),
                disc((15.5, 19.5), 0.9, "#2d231a"), disc((15.5, 16), 0.8, "#2d231a"),
                disc((17, 13), 0.7, "#2d231a")]),
    # ... up the hill to the hospital, its windows lit.
    ("Cut3_1", [rect(0, 0, 32, 32, "#141e32"), poly([(0, 32), (0, 22), (10, 16), (22, 15), (32, 20), (32, 32)],
                                                         "#2d4628"),
                rect(9, 7, 14, 10, "#dcdcdc"), rect(14, 4, 4, 3, "#dcdcdc"),
                rect(15, 4.5, 2, 2.6, "#c83232"), rect(14.2, 5.2, 3.6, 1.2, "#c83232"),
                rect(10.5, 9, 2, 2, "#f0d264"), rect(13.5, 9, 2, 2, "#f0d264"), rect(16.5, 9, 2, 2, "#3c4664"),
                rect(19.5, 9, 2, 2, "#f0d264"), rect(10.5, 13, 2, 2, "#3c4664"), rect(19.5, 13, 2, 2, "#f0d264"),
                rect(14.5, 13, 3, 4, "#5a5a6e"),
                line((16, 17), (14, 24), 1, "#c8b48c"), line((14, 24), (18, 32), 1, "#c8b48c")]),
    # The last story: the radio on the roof, crackling ...
    ("Cut4_0", [rect(0, 0, 32, 32, "#1e2846"), rect(0, 22, 32, 10, "#46464b"), rect(0, 21, 32, 1.5, "#5a5a64"),
                rect(10, 15, 12, 8, "#3c5a3c"), rect(11, 16, 6, 6, "#283c28"), disc((19.5, 17.5), 1.3, "#f0d264"),
                disc((19.5, 20.5), 1, "#dcdcdc"), line((20, 15), (25, 6), 0.8, "#b4b4b4"),
                disc((25, 6), 0.9, "#dc3c3c"),
                ring((25, 6), 4, 3.3, "#b4dcff"), ring((25, 6), 7, 6.3, "#b4dcff80"),
                rect(2, 13, 3, 9, "#5a5a64"), rect(1.5, 12, 4, 1.5, "#64646e")]),
    # ... and the morning, the others awake on the hill.
    ("Cut4_1", [rect(0, 0, 32, 32, "#e6a064"), rect(0, 0, 32, 10, "#a0b4dc"), rect(0, 10, 32, 6, "#f0c88c"),
                disc((16, 22), 7, "#fae68c"), disc((16, 22), 5.5, "#fff0b4"),
                poly([(0, 32), (0, 22), (12, 20), (22, 21), (32, 23), (32, 32)], "#466e3c"),
                disc((8, 19), 1.4, "#28321e"), rect(7, 20, 2, 4, "#28321e"),
                disc((12, 18.5), 1.4, "#28321e"), rect(11, 19.5, 2, 4.5, "#28321e"),
                disc((24, 19.5), 1.4, "#28321e"), rect(23, 20.5, 2, 4, "#28321e"),
                poly([(10.5, 18), (11, 16.5), (13, 16.5), (13.8, 17.8)], "#3c78dc")]),
    ("MapTile", [{"shape": "rect", "rect": [0, 0, 32, 32], "color": "#3c5a32"},
                 {"shape": "disc", "centre": [8, 8], "radius": 3, "color": "#466e3c"},
                 {"shape": "disc", "centre": [24, 22], "radius": 4, "color": "#466e3c"}]),
    # --- stage screens ---
    ("Black", [{"shape": "rect", "rect": [0, 0, 32, 32], "color": "#000000"}]),
    ("Star", [{"shape": "star", "centre": [16, 17], "points": 5, "radius": 15, "inner": 7, "color": "#fad23c"}]),
    # The missions: reach the exit (the goal's green door and its arrow),
    # within the turns (a turning arrow), ...
    ("MissionGoal", [rect(7, 2, 18, 29, "#1e5a1e"), rect(9, 4, 14, 27, "#3cb43c"), rect(11, 14, 6, 4, "#ffffff"),
                     poly([(16, 10), (22, 16), (16, 22)], "#ffffff"), disc((20, 24), 1.2, "#1e5a1e")]),
    ("MissionTurn", [ring((16, 16), 14, 9, "#3c8cdc"), poly([(16, 16), (30, 2), (30, 16)], "#00000000"),
                     poly([(22, 13), (31, 13), (26.5, 20)], "#3c8cdc")]),
    ("MissionTime", [{"shape": "ring", "centre": [16, 16], "radius": 14, "inner": 11, "color": "#dcdc3c"},
                     {"shape": "rect", "rect": [15, 6, 3, 11], "color": "#dcdc3c"}]),
    ("MissionCitizen", [{"shape": "disc", "centre": [16, 11], "radius": 6, "color": "#e6aadc"},
                        {"shape": "rect", "rect": [9, 18, 14, 12], "color": "#e6aadc"}]),
    ("MissionItem", [{"shape": "star", "centre": [16, 16], "points": 4, "radius": 14, "inner": 6, "color": "#dc8c28"}]),
    # ... and knock the zombies down (the bat).
    ("MissionAttack", [line((7, 26), (23, 7), 7, "#5a3214"), line((7.5, 25.5), (22.5, 7.5), 5, "#c8914b"),
                       line((5, 28), (12, 20), 3.5, "#5a3214"), disc((5, 28), 2.6, "#5a3214")]),
    ("Key", [ring((9, 16), 7, 3.5, "#f0c832"), rect(15, 14, 15, 4, "#f0c832"), rect(22, 18, 3, 5, "#f0c832"),
             rect(27, 18, 3, 7, "#f0c832")]),
    # Who speaks: a citizen's face calling out, brown hair, mouth open.
    ("Speaker", [disc((16, 17), 15, "#f0f0f0"), disc((16, 17), 12.5, "#f0c8a0"),
                 poly([(4, 16), (5, 8), (10, 4), (22, 4), (27, 8), (28, 16), (24, 10), (16, 8.5), (8, 10)],
                       "#6e4628"),
                 disc((12, 16), 2.2, "#ffffff"), disc((20, 16), 2.2, "#ffffff"),
                 disc((12, 16.3), 1.2, "#1e1e1e"), disc((20, 16.3), 1.2, "#1e1e1e"),
                 disc((16, 23.5), 2.6, "#8c2828")]),
    # The mark of something new (a piece not seen yet): a red badge with "!".
    ("NewBadge", [disc((16, 16), 15, "#ffffff"), disc((16, 16), 12.5, "#d22828"),
                  rect(14, 7, 4, 12, "#ffffff"), disc((16, 23.5), 2.3, "#ffffff")]),
    # --- end stage screens ---
    # --- collection and costume screens ---
    ("Lock", [{"shape": "ring", "centre": [16, 13], "radius": 9, "inner": 6, "color": "#b4b4be"},
              {"shape": "rect", "rect": [6, 14, 20, 15], "color": "#8c8c96"},
              {"shape": "rect", "rect": [15, 18, 3, 6], "color": "#32323c"}]),
    # The marker in costumes 1 to 3.
    ("Marker1", [disc((16, 17), 15, "#f0f0f0"), disc((16, 17), 12.5, "#f0c8a0"),
                 poly([(4.5, 14), (6, 7), (11, 3.5), (21, 3.5), (26, 7), (27.5, 14)], "#dc7832"),
                 poly([(16, 11), (30, 11), (30, 14.5), (16, 14.5)], "#dc7832"),
                 disc((12, 18), 1.8, "#1e1e1e"), disc((20, 18), 1.8, "#1e1e1e"),
                 rect(13, 23, 6, 1.5, "#a0644a")]),
    ("Marker2", [disc((16, 17), 15, "#f0f0f0"), disc((16, 17), 12.5, "#f0c8a0"),
                 poly([(4.5, 14), (6, 7), (11, 3.5), (21, 3.5), (26, 7), (27.5, 14)], "#8c50be"),
                 poly([(16, 11), (30, 11), (30, 14.5), (16, 14.5)], "#8c50be"),
                 disc((12, 18), 1.8, "#1e1e1e"), disc((20, 18), 1.8, "#1e1e1e"),
                 rect(13, 23, 6, 1.5, "#a0644a")]),
    ("Marker3", [disc((16, 17), 15, "#f0f0f0"), disc((16, 17), 12.5, "#f0c8a0"),
                 poly([(4.5, 14), (6, 7), (11, 3.5), (21, 3.5), (26, 7), (27.5, 14)], "#3cb48c"),
                 poly([(16, 11), (30, 11), (30, 14.5), (16, 14.5)], "#3cb48c"),
                 disc((12, 18), 1.8, "#1e1e1e"), disc((20, 18), 1.8, "#1e1e1e"),
                 rect(13, 23, 6, 1.5, "#a0644a")]),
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
    return [disc((32, 32), 31, edge), disc((32, 32), 27, colour), ring((32, 30), 25, 22, "#ffffff30")]


GLYPH = "#ffffff"


GREEN, GREEN_EDGE = "#4c9a40", "#1e3c18"


ORANGE, ORANGE_EDGE = "#d48a2c", "#5a3410"


BLUE, BLUE_EDGE = "#3c6ec8", "#142850"


RED, RED_EDGE = "#c83c32", "#501410"


GREY, GREY_EDGE = "#5a5a66", "#1e1e24"


# The buttons' icons, 64 x 64: each button reads as what it does without a
# word of text (the colour is in the art: popups tint their images white).
ICONS = [
    ("IconPause", _button_face(GREY, GREY_EDGE) + [rect(21, 18, 8, 28, GLYPH), rect(35, 18, 8, 28, GLYPH)]),
    ("IconPlay", _button_face(GREEN, GREEN_EDGE) + [poly([(24, 16), (24, 48), (48, 32)], GLYPH)]),
    ("IconRestart", _button_face(ORANGE, ORANGE_EDGE) + [
        ring((32, 33), 15, 9, GLYPH), poly([(32, 33), (50, 14), (50, 33)], ORANGE),
        poly([(38, 10), (54, 22), (38, 30)], GLYPH)]),
    ("IconMap", _button_face(BLUE, BLUE_EDGE) + [
        poly([(14, 20), (25, 16), (25, 44), (14, 48)], GLYPH), poly([(27, 16), (37, 20), (37, 48), (27, 44)], "#dce6f0"),
        poly([(39, 20), (50, 16), (50, 44), (39, 48)], GLYPH), disc((44, 28), 3, RED)]),
    ("IconNext", _button_face(GREEN, GREEN_EDGE) + [rect(15, 27, 18, 10, GLYPH),
                                                     poly([(31, 16), (50, 32), (31, 48)], GLYPH)]),
    ("IconPrevious", _button_face(GREY, GREY_EDGE) + [rect(31, 27, 18, 10, GLYPH),
                                                       poly([(33, 16), (14, 32), (33, 48)], GLYPH)]),
    ("IconClose", _button_face(RED, RED_EDGE) + [line((21, 21), (43, 43), 7, GLYPH), line((43, 21), (21, 43), 7, GLYPH)]),
    ("IconShare", _button_face(RED, RED_EDGE) + [
        line((22, 32), (42, 20), 4, GLYPH), line((22, 32), (42, 44), 4, GLYPH), disc((22, 32), 7, GLYPH),
        disc((42, 20), 7, GLYPH), disc((42, 44), 7, GLYPH)]),
    ("IconFlag", _button_face(BLUE, BLUE_EDGE) + [rect(20, 14, 5, 36, GLYPH),
                                                   poly([(25, 14), (47, 21), (25, 30)], GLYPH)]),
    ("IconMusic", _button_face(BLUE, BLUE_EDGE) + [
        disc((24, 42), 7, GLYPH), rect(27, 16, 5, 27, GLYPH), poly([(27, 14), (44, 20), (44, 27), (27, 22)], GLYPH)]),
    ("IconSound", _button_face(BLUE, BLUE_EDGE) + [
        poly([(14, 25), (22, 25), (32, 16), (32, 48), (22, 39), (14, 39)], GLYPH), rect(37, 26, 4, 12, GLYPH),
        rect(44, 21, 4, 22, GLYPH)]),
    ("IconRecord", _button_face(GREY, GREY_EDGE) + [ring((32, 32), 17, 13, GLYPH), disc((32, 32), 10, "#e03228")]),
    ("IconLeft", _button_face(GREY, GREY_EDGE) + [poly([(40, 16), (18, 32), (40, 48)], GLYPH)]),
    ("IconRight", _button_face(GREY, GREY_EDGE) + [poly([(24, 16), (46, 32), (24, 48)], GLYPH)]),
    ("IconUp", _button_face(GREY, GREY_EDGE) + [poly([(16, 40), (32, 18), (48, 40)], GLYPH)]),
    ("IconDown", _button_face(GREY, GREY_EDGE) + [poly([(16, 24), (32, 46), (48, 24)], GLYPH)]),
    ("IconAttack", _button_face(RED, RED_EDGE) + [
        line((18, 46), (44, 18), 5, GLYPH), line((20, 34), (30, 44), 4, GLYPH), disc((17, 47), 4, GLYPH)]),
    ("IconFacebook", _button_face("#3b5998", "#18244a") + [
        rect(29, 18, 7, 30, GLYPH), rect(29, 16, 14, 7, GLYPH), rect(23, 28, 18, 6, GLYPH)]),
    ("IconTwitter", _button_face("#1da1f2", "#0a3c64") + [
        disc((30, 35), 11, GLYPH), disc((40, 25), 6, GLYPH), poly([(45, 22), (52, 22), (45, 28)], GLYPH),
        poly([(14, 26), (28, 36), (22, 40)], GLYPH)]),
    ("IconGames", _button_face(BLUE, BLUE_EDGE) + [
        rect(17, 17, 13, 13, GLYPH), rect(34, 17, 13, 13, "#f0c832"), rect(17, 34, 13, 13, "#6ed25a"),
        rect(34, 34, 13, 13, GLYPH)]),
    ("IconMail", _button_face(BLUE, BLUE_EDGE) + [
        rect(14, 20, 36, 25, GLYPH), line((15, 21), (32, 34), 3, BLUE), line((49, 21), (32, 34), 3, BLUE)]),
    ("IconCredit", _button_face(BLUE, BLUE_EDGE) + [disc((32, 19), 4, GLYPH), rect(28, 27, 8, 20, GLYPH),
                                                     rect(24, 44, 16, 4, GLYPH)]),
    ("IconYes", _button_face(GREEN, GREEN_EDGE) + [line((18, 33), (28, 43), 7, GLYPH), line((28, 43), (46, 22), 7, GLYPH)]),
    ("IconLater", _button_face(ORANGE, ORANGE_EDGE) + [ring((32, 32), 18, 14, GLYPH), rect(30, 19, 4, 15, GLYPH),
                                                        rect(30, 30, 12, 4, GLYPH)]),
    ("IconVideo", _button_face(RED, RED_EDGE) + [rect(13, 22, 26, 20, GLYPH),
                                                  poly([(40, 32), (51, 22), (51, 42)], GLYPH)]),
    ("IconTrophy", _button_face(ORANGE, ORANGE_EDGE) + [
        poly([(19, 15), (45, 15), (41, 32), (23, 32)], "#fad23c"), disc((32, 30), 9, "#fad23c"),
        rect(29, 37, 6, 7, "#fad23c"), rect(22, 44, 20, 5, "#fad23c")]),
    ("IconCollection", _button_face(ORANGE, ORANGE_EDGE) + [
        rect(15, 18, 34, 28, GLYPH), rect(18, 21, 28, 22, "#5a96c8"),
        poly([(18, 43), (28, 29), (35, 37), (40, 32), (46, 43)], "#4c9a40"), disc((39, 26), 3, "#fad23c")]),
    ("IconOption", _button_face(GREY, GREY_EDGE) + [
        {"shape": "star", "centre": [32, 32], "points": 8, "radius": 19, "inner": 14, "color": GLYPH},
        disc((32, 32), 6, GREY)]),
    ("IconCostume", _button_face(GREY, GREY_EDGE) + [
        poly([(22, 16), (28, 16), (32, 21), (36, 16), (42, 16), (52, 26), (46, 31), (43, 28), (43, 48), (21, 48),
               (21, 28), (18, 31), (12, 26)], "#b4b4be")]),
    ("IconStory", _button_face(GREEN, GREEN_EDGE) + [rect(14, 18, 17, 28, GLYPH), rect(33, 18, 17, 28, GLYPH),
                                                      rect(17, 24, 11, 2, GREEN), rect(36, 24, 11, 2, GREEN),
                                                      rect(17, 30, 11, 2, GREEN), rect(36, 30, 11, 2, GREEN)]),
    ("IconHidden", _button_face(GREEN, GREEN_EDGE) + [
        poly([(12, 32), (22, 23), (32, 20), (42, 23), (52, 32), (42, 41), (32, 44), (22, 41)], GLYPH),
        disc((32, 32), 8, "#1e3c18")]),
    ("IconLock", _button_face(GREY, GREY_EDGE) + [
        ring((32, 26), 11, 7, GLYPH), rect(18, 28, 28, 20, GLYPH), rect(30, 34, 4, 8, GREY_EDGE)]),
    ("IconUnlock", _button_face(ORANGE, ORANGE_EDGE) + [
        ring((40, 22), 10, 6, GLYPH), rect(44, 22, 8, 8, ORANGE), rect(14, 28, 26, 20, GLYPH),
        rect(25, 34, 4, 8, ORANGE_EDGE)]),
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
PLAIN_SPRITES = [("White", [rect(0, 0, 32, 32, "#ffffff")]),
                 # The tip popup's bars (the popup tints its images white).
                 ("TipBar", [rect(0, 0, 32, 32, "#9a804c")])]


# The menu bar's fill, 32 x 256 stretched down the bar: from just above its
# first tab to its foot (the bar's top holds no button).
BAR_SPRITES = [("MenuBar", [rect(0, 36, 32, 220, "#ffffff")])]


# The in-stage pictures the intro fades in: the frame's corners and the
# three stars the stage's missions can earn, still empty (their band is
# drawn with the speech bubble).
HUD_FRAME = "#e6dcc8"


HUD_SPRITES = [
    ("HudCornerTL", [rect(2, 2, 60, 8, HUD_FRAME), rect(2, 2, 8, 60, HUD_FRAME), rect(14, 14, 20, 4, HUD_FRAME),
                     rect(14, 14, 4, 20, HUD_FRAME)]),
    ("HudCornerTR", [rect(2, 2, 60, 8, HUD_FRAME), rect(54, 2, 8, 60, HUD_FRAME), rect(30, 14, 20, 4, HUD_FRAME),
                     rect(46, 14, 4, 20, HUD_FRAME)]),
    ("HudCornerBR", [rect(2, 54, 60, 8, HUD_FRAME), rect(54, 2, 8, 60, HUD_FRAME), rect(30, 46, 20, 4, HUD_FRAME),
                     rect(46, 30, 4, 20, HUD_FRAME)]),
    ("HudStarSlot", [{"shape": "star", "centre": [32, 34], "points": 5, "radius": 30, "inner": 14, "color": "#fad23c"},
                     {"shape": "star", "centre": [32, 34], "points": 5, "radius": 24, "inner": 10,
                      "color": "#3c3020"}]),
    # The recording light: a red dot in a dark rim.
    ("HudRecording", [disc((32, 32), 28, "#3c1410"), disc((32, 32), 22, "#e03228"),
                      disc((25, 25), 6, "#f08c78")]),
]


def _title_letters(colour, width):
    """V, E, L, M, O in strokes across a 256 x 256 cell's middle band."""
    top, bottom = 86, 170
    mid = (top + bottom) // 2
    return [
        line((14, top), (34, bottom), width, colour), line((34, bottom), (54, top), width, colour),
        line((70, top), (70, bottom), width, colour), line((70, top), (100, top), width, colour),
        line((70, mid), (94, mid), width, colour), line((70, bottom), (100, bottom), width, colour),
        line((114, top), (114, bottom), width, colour), line((114, bottom), (142, bottom), width, colour),
        line((156, bottom), (156, top), width, colour), line((156, top), (174, mid), width, colour),
        line((174, mid), (192, top), width, colour), line((192, top), (192, bottom), width, colour),
        ring((222, mid), 26 + width // 2, 26 - width // 2, colour)]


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
            shapes.append(line((round(x + ax * size), round(top + ay * (bottom - top))),
                                (round(x + bx * size), round(top + by * (bottom - top))), width, colour))
        x += size + gap
    return shapes


# The result screen's titles, 512 x 128 as the screen shows them: "CLEAR!"
# on a gold band, "FAILED" on a dark red one; the letters kept inside the
# ring the title's flash draws round them.
RESULT_SPRITES = [
    ("ResultClear", [rect(0, 0, 512, 128, "#8c6414"), rect(6, 6, 500, 116, "#f2c840")] +
     _stroke_word("CLEAR!", "#8c6414", 18, 30, 98, 44, 16, 512) +
     _stroke_word("CLEAR!", "#fffaf0", 10, 30, 98, 44, 16, 512)),
    ("ResultFail", [rect(0, 0, 512, 128, "#280808"), rect(6, 6, 500, 116, "#731e1e")] +
     _stroke_word("FAILED", "#280808", 18, 30, 98, 44, 16, 512) +
     _stroke_word("FAILED", "#f0e6c8", 10, 30, 98, 44, 16, 512)),
    # The caption a lost stage fades in under its title.
    ("ResultFailCaption", _stroke_word("TRY AGAIN", "#280808", 9, 7, 33, 20, 10, 512) +
     _stroke_word("TRY AGAIN", "#f0e6c8", 4, 7, 33, 20, 10, 512)),
]


# The title: the game's name over a blood-red band, a zombie's hand rising
# through the letters; drawn big, as the title shows it.
TITLE_SPRITES = [
    ("TitleLogo", [rect(0, 70, 256, 116, "#1e0a0a"), rect(4, 74, 248, 108, "#6e1414"),
                   rect(4, 176, 248, 6, "#3c0a0a")] + _title_letters("#1e0a0a", 16) +
     _title_letters("#f0e6c8", 10) + [
        poly([(118, 256), (122, 196), (110, 170), (116, 166), (126, 186), (128, 156), (134, 156), (136, 184),
               (140, 152), (146, 154), (144, 186), (152, 162), (158, 166), (150, 200), (154, 256)], "#1e3214"),
        poly([(122, 256), (126, 198), (114, 172), (126, 190), (130, 160), (134, 188), (142, 158), (142, 190),
               (154, 168), (146, 202), (150, 256)], "#6ebe5a"),
        rect(20, 182, 6, 16, "#6e1414"), rect(90, 182, 5, 24, "#6e1414"), rect(200, 182, 6, 12, "#6e1414")]),
]


# The second logo, a little larger, flashes over the first: the glow round
# the board's edge (no letters, so the name never shows twice).
TITLE_SPRITES.append(("TitleGlow", [rect(0, 70, 256, 8, "#e65a46"), rect(0, 178, 256, 8, "#e65a46"),
                                    rect(0, 70, 8, 116, "#e65a46"), rect(248, 70, 8, 116, "#e65a46")]))


# The map's land, tiled across each episode (tinted by the episode): roads,
# fields, trees and houses, seen from above.
MAP_SPRITES = [
    ("MapLand", [rect(0, 0, 128, 128, "#b4c8a0"), rect(0, 56, 128, 16, "#e6dcc0"), rect(56, 0, 16, 128, "#e6dcc0"),
                 rect(0, 62, 128, 4, "#c8bea0"), rect(62, 0, 4, 128, "#c8bea0"),
                 rect(8, 8, 40, 40, "#a0b48c"), rect(82, 84, 38, 36, "#a0b48c"),
                 disc((24, 94), 10, "#5a8a46"), disc((40, 110), 8, "#5a8a46"), disc((100, 22), 9, "#5a8a46"),
                 disc((16, 20), 5, "#5a8a46"), rect(84, 12, 22, 18, "#d2b48c"), poly([(82, 14), (95, 4), (108, 14)], "#a05a46"),
                 rect(26, 78, 4, 4, "#8c6e50")]),
]


def _rounded(x, y, w, h, r, colour):
    """A rectangle with rounded corners."""
    return [rect(x + r, y, w - 2 * r, h, colour), rect(x, y + r, w, h - 2 * r, colour),
            disc((x + r, y + r), r, colour), disc((x + w - r, y + r), r, colour),
            disc((x + r, y + h - r), r, colour), disc((x + w - r, y + h - r), r, colour)]


def _map_lock(plate, edge, shackle_lift):
    """The lock across the map between two episodes, 256 x 128: a plate the
    stars earned and needed stand on (left and right of its slash), a star
    at its left end and a padlock on its top edge (its shackle lifted when
    open)."""
    return (_rounded(2, 28, 252, 98, 18, edge) + _rounded(8, 34, 240, 86, 14, plate) +
            [line((138, 50), (118, 104), 6, "#f0e6c8"),
             {"shape": "star", "centre": [30, 78], "points": 5, "radius": 17, "inner": 8, "color": "#fad23c"},
             ring((128 + shackle_lift, 16 - shackle_lift), 12, 7, "#b4b4be"),
             rect(110, 16, 36, 26, "#8c8c96"), rect(110, 16, 36, 4, "#b4b4be"), rect(126, 24, 4, 10, "#32323c")])


# The locks between the episodes on the map, closed and opened.
LOCK_SPRITES = [("MapLockClosed", _map_lock("#5a5048", "#2a241e", 0)),
                ("MapLockOpen", _map_lock("#a07c2c", "#503c14", 8))]


# The band the stage's three stars stand on, and a speech bubble, 256 x 84:
# a dark rounded box with a white rim and its
# tail on the left, towards the one who speaks.
BUBBLE_SPRITES = [("HudStarBand", _rounded(2, 4, 252, 76, 30, HUD_FRAME) + _rounded(6, 8, 244, 68, 26, "#201a14cc")),
                  ("SpeechBubble", _rounded(12, 2, 242, 80, 18, "#f0f0f0") + _rounded(16, 6, 234, 72, 15, "#202028") +
                   [poly([(0, 42), (16, 30), (16, 54)], "#f0f0f0"), poly([(6, 42), (18, 34), (18, 50)], "#202028")])]
