"""The pictures scripts load by path, in resources.assets, and their
entries in mainData's resource index."""

import json
import math
import os

from .shapes import disc, line, poly, rect, ring
from .scene import ROOT


RESOURCES = "resources.assets"


# Episodes with collection pictures, and costumes, of the placeholder art.
UI_EPISODES = 4


UI_COSTUMES = 5


PIECE_COLOURS = ["#dc5a46", "#e6b432", "#5ab45a", "#468cdc", "#a064c8"]


# The shirt of costume k, as the stage draws the player in it
# (tools/StageContent/stage_art.py, COSTUME_BODIES): one per episode and
# the default.
COSTUME_COLOURS = ["#3c78dc", "#dc7832", "#8c50be", "#3cb45a", "#dc3c3c"]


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
            spokes.append(line((64, 64), (64 + 36 * math.cos(a), 64 + 36 * math.sin(a)), 7, "#f0e6d2"))
        return [rect(4, 4, 120, 120, "#8c643c"), rect(12, 12, 104, 104, colour),
                ring((64, 64), 42, 34, "#f0e6d2")] + spokes + [disc((64, 64), 10, "#8c643c")]
    if e == 4:
        pills = [disc((24 + 20 * i, 104), 6, "#f0f0f0") for i in range(k)]
        return [rect(4, 4, 120, 120, "#f0f0f0"), rect(12, 12, 104, 104, colour),
                rect(52, 22, 24, 68, "#f0f0f0"), rect(30, 44, 68, 24, "#f0f0f0"),
                rect(56, 26, 16, 60, "#dc3c3c"), rect(34, 48, 60, 16, "#dc3c3c")] + pills
    return [rect(4, 4, 120, 120, "#f0e6d2"), rect(12, 12, 104, 104, colour),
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
            poly([(30, 124), (34, 76), (46, 68), (82, 68), (94, 76), (98, 124)], colour),
            rect(22, 78, 14, 40, "#f0c8a0"), rect(92, 78, 14, 40, "#f0c8a0"), rect(22, 76, 14, 20, colour),
            rect(92, 76, 14, 20, colour), rect(60, 68, 8, 56, "#ffffff60"),
            disc((64, 42), 26, "#f0c8a0"),
            poly([(38, 36), (42, 22), (52, 14), (76, 14), (86, 22), (90, 36)], colour),
            rect(64, 30, 36, 8, colour),
            disc((55, 45), 4, "#1e1e1e"), disc((73, 45), 4, "#1e1e1e"), rect(58, 56, 12, 3, "#a0644a")])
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
