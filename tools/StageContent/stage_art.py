"""The stage's placeholder art, one 64 x 64 cell a sprite (a tile is drawn
about 64 pixels wide on a 1334 x 750 screen, so cells show at their own
size). Each kind reads as what it is without a legend: the player an upright
figure with a white outline and a cap; zombies hunched, green-skinned, with a
dark red outline, each kind its own silhouette, arms and a red arrowhead on
the side they face (the art faces right; "left" mirrors it); walls, ground,
traps, doors, keys, teleports, items, citizens and the goal their own
pictures. Coordinates are pixels from the cell's top left."""

import os
import sys

# The shapes are the screens' placeholder art's (tools/ScreensContent).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ScreensContent"))
from screens.shapes import disc, line, poly, rect, ring  # noqa: E402,F401

SIZE = 64


def star(c, r, inner, points, colour, angle=90):
    return {"shape": "star", "centre": list(c), "radius": r, "inner": inner, "points": points, "color": colour,
            "angle": angle}


ZOMBIE_EDGE = "#4a0e0e"
FACING = "#e62828"


def turned_left(draw):
    """A figure drawn facing right, given facing left: the game shows its
    figures facing left at rest and turns them right by mirroring them
    (x scale -1)."""
    def left(*args, **kwargs):
        return mirrored(draw(*args, **kwargs))
    left.__doc__ = draw.__doc__
    return left


def facing_mark(y=44):
    """The red arrowhead on the side a zombie faces."""
    return [poly([(53, y - 8), (63, y), (53, y + 8)], ZOMBIE_EDGE), poly([(55, y - 5), (61, y), (55, y + 5)], FACING)]


@turned_left
def guard():
    skin, cloth = "#6ebe5a", "#5a4a3a"
    return [
        # Outline: a hunched body leaning forward, arms stretched ahead.
        poly([(9, 60), (12, 26), (36, 22), (42, 60)], ZOMBIE_EDGE), line((28, 33), (55, 31), 10, ZOMBIE_EDGE),
        disc((40, 18), 12, ZOMBIE_EDGE),
        poly([(12, 57), (15, 29), (34, 25), (39, 57)], cloth), rect(14, 50, 8, 7, "#3c3024"),
        rect(28, 50, 8, 7, "#3c3024"),
        line((29, 33), (53, 31), 5, skin), disc((40, 18), 9, skin), rect(31, 6, 18, 6, "#46505a"),
        rect(43, 15, 5, 5, FACING), rect(36, 24, 8, 2, "#2a4a22")] + facing_mark()


@turned_left
def watcher():
    skin, cloth = "#9ccc46", "#3c4664"
    return [
        # Tall and thin, one great eye, a lantern held ahead.
        poly([(20, 62), (22, 26), (42, 26), (44, 62)], ZOMBIE_EDGE), disc((32, 17), 15, ZOMBIE_EDGE),
        line((40, 36), (54, 36), 8, ZOMBIE_EDGE),
        poly([(23, 60), (25, 29), (39, 29), (41, 60)], cloth), disc((32, 17), 12, skin),
        disc((36, 16), 7, "#f0f0c8"), disc((39, 16), 3, FACING), line((40, 36), (52, 36), 4, skin),
        disc((53, 36), 4, "#fadc50")] + facing_mark(50)


@turned_left
def runner():
    skin, cloth = "#c8dc3c", "#8c3c28"
    return [
        # Low and long, leaning into the run, speed lines behind.
        poly([(8, 48), (12, 30), (44, 26), (48, 44)], ZOMBIE_EDGE), disc((50, 26), 11, ZOMBIE_EDGE),
        line((16, 46), (10, 62), 8, ZOMBIE_EDGE), line((40, 44), (48, 62), 8, ZOMBIE_EDGE),
        poly([(11, 45), (15, 33), (42, 29), (45, 42)], cloth), disc((50, 26), 8, skin),
        line((16, 46), (11, 60), 4, skin), line((40, 44), (46, 60), 4, skin), rect(53, 23, 4, 4, FACING),
        line((0, 30), (7, 30), 2, "#dcdcdc"), line((0, 38), (6, 38), 2, "#dcdcdc"),
        line((0, 46), (5, 46), 2, "#dcdcdc")] + facing_mark(44)


@turned_left
def boss():
    skin, cloth = "#4a9a3c", "#5a1e46"
    return [
        # Broad and heavy, horned, both arms wide.
        poly([(2, 62), (6, 24), (58, 24), (62, 62)], ZOMBIE_EDGE), disc((34, 18), 14, ZOMBIE_EDGE),
        poly([(20, 10), (14, 0), (28, 6)], ZOMBIE_EDGE), poly([(46, 10), (54, 0), (40, 6)], ZOMBIE_EDGE),
        poly([(5, 59), (9, 27), (55, 27), (59, 59)], cloth), disc((34, 18), 11, skin),
        poly([(21, 10), (16, 3), (27, 8)], "#e6dcc8"), poly([(45, 10), (51, 3), (41, 8)], "#e6dcc8"),
        rect(30, 14, 5, 5, FACING), rect(39, 14, 5, 5, FACING), rect(28, 24, 14, 3, "#1e3c18"),
        rect(48, 34, 8, 20, skin), rect(8, 34, 8, 20, skin)] + facing_mark(44)


# The player's body colour in each costume (0 the plain one).
COSTUME_BODIES = ["#3c78dc", "#dc7832", "#8c50be", "#3cb45a", "#dc3c3c"]


@turned_left
def player(body=COSTUME_BODIES[0]):
    edge, skin = "#ffffff", "#f0c8a0"
    return [
        # Upright, a thick white outline, a cap whose peak shows the facing.
        disc((32, 16), 13, edge), poly([(15, 62), (18, 25), (46, 25), (49, 62)], edge),
        rect(38, 6, 16, 7, edge),
        poly([(19, 59), (21, 29), (43, 29), (45, 59)], body), rect(21, 44, 22, 4, "#1e3c78"),
        disc((32, 16), 9, skin), rect(22, 6, 20, 6, "#1e3c78"), rect(38, 9, 13, 3, "#1e3c78"),
        rect(36, 14, 3, 4, "#141414"), rect(29, 33, 6, 6, "#ffffff"), rect(22, 54, 8, 5, "#28325a"),
        rect(34, 54, 8, 5, "#28325a")]


def citizen(body, hair):
    skin = "#f0c8a0"
    return [
        # A person waving for help, a white call above.
        poly([(20, 62), (22, 32), (42, 32), (44, 62)], "#3c3c3c"), disc((32, 24), 10, "#3c3c3c"),
        poly([(22, 60), (24, 34), (40, 34), (42, 60)], body), disc((32, 24), 8, skin), rect(24, 15, 16, 5, hair),
        line((40, 36), (50, 22), 4, skin), line((24, 36), (16, 44), 4, skin),
        disc((52, 10), 8, "#ffffff"), rect(51, 5, 3, 7, "#c83232"), rect(51, 13, 3, 2, "#c83232")]


def rock(width=1):
    return [poly([(4, 54), (8, 22), (26, 8), (46, 10), (60, 28), (60, 54)], "#463a2c"),
            poly([(7, 51), (11, 24), (27, 11), (45, 13), (57, 30), (57, 51)], "#8c7458"),
            poly([(16, 24), (28, 15), (38, 17), (26, 26)], "#b49c7c"), rect(4, 52, 56, 6, "#3c3226")]


def house():
    return [poly([(2, 30), (32, 4), (62, 30)], "#a03c32"), rect(8, 30, 48, 32, "#d2c3a0"),
            rect(8, 30, 48, 3, "#7a5a3c"), rect(26, 42, 12, 20, "#6e4628"), rect(12, 38, 10, 9, "#5a8cc8"),
            rect(42, 38, 10, 9, "#5a8cc8")]


def wall():
    shapes = [rect(0, 0, 64, 64, "#18181c")]
    for row in range(4):
        y = row * 16
        shapes.append(rect(0, y, 64, 2, "#2c2c34"))
        for x in range(-16 if row % 2 else 0, 64, 32):
            shapes.append(rect(x + 16, y, 2, 16, "#2c2c34"))
    return shapes


def ground(colour, dots):
    return [rect(0, 0, 64, 64, colour)] + [disc(c, 2, dots) for c in ((12, 14), (44, 10), (28, 36), (52, 48), (10, 52))]


def electric_trap():
    return [rect(4, 4, 56, 56, "#3c3c46"), rect(8, 8, 48, 48, "#5a5a6e"), rect(4, 4, 56, 3, "#8c8ca0"),
            poly([(36, 10), (20, 36), (31, 36), (26, 54), (44, 26), (33, 26)], "#fadc32")]


def pressure_button():
    return [rect(8, 8, 48, 48, "#5a5046"), rect(10, 10, 44, 44, "#786a5a"), disc((32, 32), 14, "#501414"),
            disc((32, 30), 12, "#dc3c32"), disc((28, 26), 4, "#f08c82")]


def swamp():
    return [poly([(4, 32), (12, 12), (34, 6), (56, 14), (62, 36), (50, 56), (22, 60), (6, 48)], "#2d3a1e"),
            poly([(8, 32), (15, 15), (34, 10), (53, 17), (58, 36), (48, 52), (23, 56), (10, 46)], "#4e6a2e"),
            ring((24, 28), 6, 4, "#7a9a46"), ring((42, 40), 5, 3, "#7a9a46"), disc((38, 20), 2, "#7a9a46")]


def mirrored(shapes):
    """The shapes turned about the cell's vertical middle."""
    out = []
    for s in shapes:
        s = dict(s)
        if s["shape"] == "rect":
            x, y, w, h = s["rect"]
            s["rect"] = [SIZE - x - w, y, w, h]
        for key in ("centre", "from", "to"):
            if key in s:
                s[key] = [SIZE - s[key][0], s[key][1]]
        if "points" in s and isinstance(s["points"], list):
            s["points"] = [[SIZE - p[0], p[1]] for p in s["points"]]
        out.append(s)
    return out


def launcher():
    """A launcher drawn facing left: a right-facing one is mirrored."""
    return mirrored([rect(4, 14, 40, 36, "#3c2c1e"), rect(7, 17, 34, 30, "#8c6440"), rect(7, 30, 34, 4, "#3c2c1e"),
                     line((20, 32), (54, 32), 4, "#dcdcdc"), poly([(52, 24), (63, 32), (52, 40)], "#dcdcdc"),
                     poly([(14, 26), (20, 32), (14, 38)], "#c83232")])


def launcher_button():
    return pressure_button()[:2] + [disc((32, 32), 14, "#501414"), disc((32, 30), 12, "#dc8c28"),
                                    line((22, 30), (40, 30), 4, "#ffffff"),
                                    poly([(38, 23), (46, 30), (38, 37)], "#ffffff")]


def launcher_ready():
    """The launcher drawn taut: a red glow round it, the arrow's head lit."""
    return [ring((34, 32), 31, 26, "#e63c28")] + launcher() + mirrored([poly([(52, 24), (63, 32), (52, 40)],
                                                                             "#ff5a3c")])


def pit():
    return [disc((32, 32), 28, "#140c08"), disc((32, 32), 24, "#000000"), ring((32, 32), 28, 25, "#5a4632")]


def ladder():
    return [rect(14, 2, 7, 60, "#5a3c1e"), rect(43, 2, 7, 60, "#5a3c1e"), rect(15, 3, 5, 58, "#b4874b"),
            rect(44, 3, 5, 58, "#b4874b")] + [rect(20, y, 24, 5, "#a07846") for y in (8, 20, 32, 44, 56)]


def barbed_wire():
    return ([line((0, y), (64, y), 3, "#8c8c96") for y in (18, 32, 46)] +
            [star((x, y), 5, 2, 4, "#c8c8d2", angle=45) for y in (18, 32, 46) for x in (12, 32, 52)])


def cut_wire():
    return ([line((0, y), (22, y + 4), 3, "#8c8c96") for y in (18, 32, 46)] +
            [line((42, y + 4), (64, y), 3, "#8c8c96") for y in (18, 32, 46)])


def gate():
    return ([rect(4, 4, 56, 56, "#282830"), rect(4, 4, 56, 5, "#6e6e78"), rect(4, 55, 56, 5, "#6e6e78")] +
            [rect(x, 8, 5, 48, "#8c8c96") for x in (10, 22, 34, 46)])


def gate_open():
    """The gate swung aside: its frame stands, the way through is clear."""
    return ([rect(4, 4, 56, 5, "#6e6e78"), rect(4, 55, 56, 5, "#6e6e78"), rect(4, 4, 5, 56, "#6e6e78"),
             rect(55, 4, 5, 56, "#6e6e78")] + [rect(x, 10, 3, 44, "#8c8c96") for x in (10, 15)])


def gate_moving(opening):
    """The gate the turn before it moves: half across, a warning light on."""
    light = "#3cdc3c" if opening else "#f0a028"
    return ([rect(4, 4, 56, 5, "#6e6e78"), rect(4, 55, 56, 5, "#6e6e78"), rect(4, 8, 30, 48, "#282830")] +
            [rect(x, 8, 5, 48, "#8c8c96") for x in (10, 22)] + [disc((48, 32), 7, light)])


def door_after():
    """A door its key opened: the frame round a dark way through."""
    return [rect(6, 2, 52, 60, "#3c2814"), rect(10, 6, 44, 56, "#141414"), rect(10, 6, 8, 56, "#8c5a2c"),
            rect(12, 30, 3, 8, "#f0c832")]


def flag_open():
    """A checkpoint the player has saved at: the flag raised and lit."""
    return [disc((32, 32), 30, "#fadc3c50"), rect(14, 2, 5, 60, "#5a5a5a"), poly([(19, 2), (58, 12), (19, 24)], "#f0f0f0"),
            poly([(19, 6), (50, 12), (19, 20)], "#f0c832"), rect(8, 58, 18, 5, "#5a5a5a")]


def locked_door():
    return [rect(6, 2, 52, 60, "#3c2814"), rect(10, 6, 44, 56, "#8c5a2c"), rect(10, 30, 44, 3, "#5a3a1c"),
            ring((32, 30), 9, 5, "#c8c8d2"), rect(22, 30, 20, 16, "#f0c832"), rect(30, 35, 4, 7, "#3c2814")]


def key():
    return [ring((18, 32), 12, 6, "#5a4614"), ring((18, 32), 10, 6, "#f0c832"), rect(28, 29, 32, 6, "#5a4614"),
            rect(28, 30, 30, 4, "#f0c832"), rect(46, 34, 4, 10, "#f0c832"), rect(54, 34, 4, 8, "#f0c832")]


def bush():
    return [disc(c, r + 2, "#143c14") for c, r in (((20, 36), 14), ((40, 34), 15), ((30, 22), 13), ((32, 46), 12))] + \
           [disc(c, r, "#2d8c2d") for c, r in (((20, 36), 14), ((40, 34), 15), ((30, 22), 13), ((32, 46), 12))] + \
           [disc((26, 20), 3, "#5ab45a"), disc((44, 30), 3, "#5ab45a"), disc((18, 38), 3, "#5ab45a")]


def teleport():
    return [disc((32, 32), 30, "#1e1446"), ring((32, 32), 28, 24, "#8c5adc"), ring((32, 32), 20, 16, "#5adcdc"),
            ring((32, 32), 12, 8, "#b48cf0"), disc((32, 32), 4, "#ffffff")]


def teleport_turn():
    """The entry's swirl half a turn on: its rings' colours moved inwards."""
    return [disc((32, 32), 30, "#1e1446"), ring((32, 32), 28, 24, "#b48cf0"), ring((32, 32), 20, 16, "#8c5adc"),
            ring((32, 32), 12, 8, "#5adcdc"), disc((32, 32), 6, "#ffffff")]


def bat():
    return [line((12, 52), (50, 14), 10, "#3c2814"), line((12, 52), (50, 14), 6, "#c8945a"),
            line((12, 52), (22, 42), 6, "#505050"), disc((52, 12), 6, "#c8945a")]


def bag():
    return [disc((32, 40), 20, "#3c2814"), disc((32, 40), 17, "#b48c50"), rect(26, 14, 12, 10, "#b48c50"),
            rect(24, 22, 16, 3, "#5a3c1e"), star((40, 18), 7, 3, 4, "#ffffff")]


def flag():
    return [rect(14, 6, 5, 56, "#5a5a5a"), poly([(19, 6), (54, 16), (19, 28)], "#f0f0f0"),
            poly([(19, 10), (46, 16), (19, 24)], "#3cb43c"), rect(8, 58, 18, 5, "#5a5a5a")]


def hidden_trigger():
    return [disc((32 + dx, 32 + dy), 4, "#6e8c5a") for dx, dy in
            ((22, 0), (16, 16), (0, 22), (-16, 16), (-22, 0), (-16, -16), (0, -22), (16, -16))]


def goal():
    return [disc((32, 32), 31, "#fadc3c60"), rect(14, 8, 36, 54, "#1e3c14"), rect(18, 12, 28, 50, "#8cdc64"),
            poly([(32, 18), (42, 32), (36, 32), (36, 48), (28, 48), (28, 32), (22, 32)], "#ffffff"),
            star((32, 6), 7, 3, 5, "#fadc3c")]


def tip_board():
    return [rect(29, 36, 6, 26, "#5a3c1e"), rect(6, 6, 52, 32, "#5a3c1e"), rect(9, 9, 46, 26, "#dcb478"),
            ring((32, 19), 7, 4, "#3c2814"), rect(27, 19, 5, 5, "#dcb478"), rect(30, 24, 4, 5, "#3c2814"),
            rect(30, 30, 4, 3, "#3c2814")]


def crow():
    return [disc((30, 36), 12, "#141418"), poly([(22, 30), (6, 16), (30, 26)], "#28283a"),
            poly([(38, 30), (56, 14), (34, 26)], "#28283a"), disc((42, 28), 7, "#141418"),
            poly([(48, 26), (58, 29), (48, 31)], "#f0b428"), rect(43, 26, 2, 2, "#f0f0f0")]


def exclamation():
    return [rect(26, 4, 12, 38, "#ffffff"), disc((32, 52), 8, "#ffffff"), rect(28, 6, 8, 34, "#e62828"),
            disc((32, 52), 5, "#e62828")]


def warning():
    return [poly([(32, 2), (62, 58), (2, 58)], "#501414"), poly([(32, 8), (57, 55), (7, 55)], "#ff3c1e"),
            rect(29, 22, 6, 20, "#ffffff"), rect(29, 46, 6, 5, "#ffffff")]


def spinner():
    return [ring((32, 32), 24, 17, "#f0f0f0"), poly([(32, 32), (64, 20), (64, 44)], "#00000000")]


def stuck():
    return [ring((32, 32), 24, 18, "#e6a032"), line((16, 48), (48, 16), 6, "#e6a032")]


def step_marker():
    """Where the player may step: a light ring with an inner dot."""
    return [ring((32, 32), 26, 19, "#1e3c5a"), ring((32, 32), 24, 21, "#dcf0ff"), disc((32, 32), 5, "#dcf0ff")]


def weapon_icon(blade, grip):
    """A knife, the weapon the player strikes with."""
    return [line((14, 52), (26, 40), 8, grip), poly([(24, 42), (50, 10), (56, 8), (54, 16), (30, 46)], blade),
            rect(20, 40, 12, 4, "#3c3c3c")]


def fence():
    return [rect(0, 10, 64, 10, "#5a3c1e"), rect(0, 12, 64, 6, "#b4844a"), rect(0, 40, 64, 10, "#5a3c1e"),
            rect(0, 42, 64, 6, "#b4844a"), rect(6, 2, 8, 60, "#7a5430"), rect(50, 2, 8, 60, "#7a5430")]


ART = {
    "player": player, "guard": guard, "watcher": watcher, "runner": runner, "boss": boss,
    "trigger": hidden_trigger, "rock": rock, "rock_wide": rock, "house": house, "black": wall,
    "road": lambda: ground("#8c8c82", "#a0a096") + [rect(28, 0, 8, 20, "#dcdcc8"), rect(28, 40, 8, 24, "#dcdcc8")],
    "grass": lambda: ground("#4b7a37", "#6e9e4a"), "wood": fence, "spike": electric_trap,
    "button": pressure_button, "swamp": swamp, "arrow": launcher, "arrow_button": launcher_button, "gate": gate, "gate_open": gate_open, "gate_to_open": lambda: gate_moving(True),
    "gate_to_close": lambda: gate_moving(False), "lock_after": door_after, "flag_open": flag_open,
    "lock": locked_door, "key": key, "bush": bush, "hole": teleport, "bat": bat, "bag": bag,
    "girl": lambda: citizen("#e66eb4", "#8c3c1e"), "boy": lambda: citizen("#f0c832", "#3c2814"),
    "man": lambda: citizen("#e67832", "#646464"), "flag": flag, "goal": goal, "tipboard": tip_board,
    "crow": crow, "mark": exclamation, "null": lambda: [rect(0, 0, 64, 64, "#00000000")], "warning": warning,
    "cover": lambda: [rect(0, 0, 64, 64, "#000000")], "spinner": spinner, "stuck": stuck, "step": step_marker,
    "ingame_common_weapon_knife": lambda: weapon_icon("#dcdcdc", "#6e4628"),
    "ingame_common_weapon_axe": lambda: [line((16, 56), (44, 12), 6, "#6e4628"),
                                         poly([(36, 8), (58, 14), (52, 32), (40, 22)], "#b4b4b4")],
    "range_ready": launcher_ready, "pit": pit, "ladder": ladder, "wire": barbed_wire, "wire_cut": cut_wire,
    "hole_turn": teleport_turn,
}
for _k in range(1, len(COSTUME_BODIES)):
    ART["ingame_common_weapon_knife%d" % _k] = (lambda c: lambda: weapon_icon(c, "#3c3c3c"))(COSTUME_BODIES[_k])


def art(name):
    """The shapes of a sprite, or None when the art has no picture of it."""
    make = ART.get(name)
    return make() if make is not None else None


# Each episode's own obstacles, fences and floor. The stages of episodes 2
# to 4 name art keys of their own for their walls and obstacles (the
# harbour's crate, boat and shed, the mill's sacks, cart and wheel, the
# hospital's cabinet, bed and desk) and fences (rope, rails, curtain), on the
# footprints of the town's rock_1x1, rock_2x1, house_2x2 and fence_wood
# (tools/StageContent/make_episode_stages.py). Traps, doors, keys, holes,
# bushes (the scene's own prefab), items and figures keep one look, so a
# rule learnt in the town reads the same everywhere. Each picture fills its
# 64 x 64 cell with a dark outline
# and a shadow at its foot, so that a wall of them reads as a row of things
# standing on the floor and each stands apart from the floor's colour.


def grid_edges(shapes, colour="#28281e"):
    """The tile's top and left edge lines the town's ground has too: the
    grid a turn moves on stays visible on every floor."""
    return shapes + [line((0, 0), (63, 0), 2, colour), line((0, 0), (0, 63), 2, colour)]


def harbour_planks():
    """The quay's deck: four weathered boards across the tile, two of them
    butted and nailed."""
    shapes = [rect(0, 0, 64, 64, "#564a3c")]
    for k, colour in enumerate(["#7c6c58", "#766652", "#80705a", "#786852"]):
        y = k * 16
        shapes += [rect(0, y + 1, 64, 15, colour), rect(0, y + 1, 64, 1, "#8e7e68")]
    for y, seam in ((16, 40), (48, 22)):
        shapes += [rect(seam, y + 1, 1, 15, "#564a3c"), disc((seam - 3, y + 8), 1, "#463c30"),
                   disc((seam + 4, y + 8), 1, "#463c30")]
    return grid_edges(shapes, "#2a241c")


def harbour_crate():
    """A cargo crate: a frame round three boards, a brace across them and a
    rope lashed round it."""
    edge, wood, frame, seam = "#3a2410", "#a87a46", "#8a5e32", "#7a522a"
    return [rect(4, 58, 58, 5, "#00000060"), rect(3, 3, 58, 57, edge), rect(6, 6, 52, 51, wood),
            rect(6, 23, 52, 1, seam), rect(6, 40, 52, 1, seam),
            line((12, 51), (52, 12), 5, frame),
            rect(6, 6, 52, 5, frame), rect(6, 52, 52, 5, frame), rect(6, 6, 5, 51, frame), rect(53, 6, 5, 51, frame),
            rect(6, 6, 52, 1, "#c49660"), rect(3, 28, 58, 6, "#5a3c1c"), rect(3, 29, 58, 4, "#d8b878"),
            ring((32, 31), 6, 3, "#5a3c1c")]


def harbour_rope():
    """A hawser: a fence is drawn as a bar a tenth of a tile thick, so the
    rope's twist fills the whole cell and shows whichever way it is
    squeezed."""
    return [rect(0, 0, 64, 64, "#c8a060")] + [poly([(x, 0), (x + 8, 0), (x + 24, 64), (x + 16, 64)], "#8c6432")
                                              for x in range(-24, 64, 16)]


def harbour_boat():
    """A rowing boat moored at the water's edge (drawn for two tiles)."""
    return [rect(0, 0, 64, 64, "#1e3c5a"), rect(0, 0, 64, 8, "#7a6a56"), rect(0, 8, 64, 3, "#3a322a")] + \
        [line((x, y), (x + 10, y), 2, "#5a8cb4") for x, y in ((6, 20), (40, 16), (24, 54), (50, 50))] + \
        [poly([(6, 36), (14, 24), (50, 24), (60, 36), (50, 48), (14, 48)], "#3a2410"),
         poly([(10, 36), (16, 27), (48, 27), (56, 36), (48, 45), (16, 45)], "#a86a38"),
         rect(22, 27, 4, 18, "#6e4622"), rect(38, 27, 4, 18, "#6e4622"), line((32, 8), (32, 24), 2, "#d2aa64")]


def harbour_shed():
    """The harbour master's shed: a tarred board wall under a tin roof."""
    return [rect(4, 60, 58, 3, "#00000060"), rect(2, 4, 60, 18, "#3c4650"),
            rect(4, 6, 56, 14, "#8c9aa6")] + [rect(x, 6, 2, 14, "#5a6672") for x in range(8, 60, 8)] + \
        [rect(6, 22, 52, 38, "#2c2824"), rect(8, 22, 48, 36, "#4a4038")] + \
        [rect(x, 22, 1, 36, "#2c2824") for x in range(14, 56, 6)] + \
        [rect(26, 36, 12, 22, "#23201c"), rect(12, 28, 8, 7, "#c8dcf0"), rect(44, 28, 8, 7, "#c8dcf0")]


def mill_floor():
    """The mill's yard: packed earth strewn with straw."""
    shapes = [rect(0, 0, 64, 64, "#8a7248")]
    shapes += [disc(c, 3, "#7a6440") for c in ((14, 12), (46, 22), (24, 46), (54, 52))]
    shapes += [line(a, b, 2, "#d2b464") for a, b in (((6, 26), (18, 22)), ((36, 8), (48, 12)), ((30, 34), (40, 40)),
                                                    ((8, 56), (16, 50)), ((44, 40), (58, 36)), ((50, 4), (58, 10)))]
    return grid_edges(shapes, "#3a2e1c")


def mill_sacks():
    """Two sacks of flour, one leant on the other, tied at the neck and
    stamped with an ear of wheat, a sheaf of wheat behind them."""
    def sack(x, y, w, h):
        return [poly([(x, y + h), (x + 2, y + 10), (x + w // 2 - 6, y + 4), (x + w // 2 + 6, y + 4),
                      (x + w - 2, y + 10), (x + w, y + h)], "#4a3c28"),
                poly([(x + 3, y + h - 3), (x + 5, y + 12), (x + w // 2 - 5, y + 7), (x + w // 2 + 5, y + 7),
                      (x + w - 5, y + 12), (x + w - 3, y + h - 3)], "#e6d8b4"),
                rect(x + w // 2 - 5, y, 10, 7, "#4a3c28"), rect(x + w // 2 - 3, y + 1, 6, 5, "#c8b488"),
                rect(x + w // 2 - 6, y + 6, 12, 3, "#8c5a2c")]
    sheaf = []
    for x, top in ((6, 4), (12, 1), (19, 5), (46, 2), (53, 6), (58, 3)):
        sheaf += [line((x, 40), (x, top + 6), 3, "#8c6a1e"), disc((x, top + 4), 4, "#8c6a1e"),
                  disc((x, top + 4), 3, "#f0d264")]
    stamp = [line((44, 50), (44, 36), 2, "#b48c3c")] + [disc((44 + dx, y), 2, "#b48c3c") for y in (38, 42, 46)
                                                          for dx in (-2, 2)]
    return [rect(3, 58, 59, 5, "#00000060")] + sheaf + sack(2, 12, 32, 48) + sack(26, 16, 36, 44) + stamp


def mill_fence():
    """Weathered rails between two posts, filling the cell (a fence is
    drawn as a thin bar)."""
    return [rect(0, 0, 64, 64, "#b4945e"), rect(0, 30, 64, 4, "#8a7048"), rect(4, 0, 8, 64, "#5a4a34"),
            rect(52, 0, 8, 64, "#5a4a34")]


def mill_cart():
    """A hay cart on a spoked wheel (drawn for two tiles)."""
    return [rect(4, 58, 58, 5, "#00000060"), rect(4, 14, 56, 28, "#4a3018"), rect(6, 16, 52, 24, "#a0703c"),
            poly([(6, 16), (14, 4), (50, 4), (58, 16)], "#e6c25a"), ring((20, 46), 14, 10, "#3a2410"),
            ring((44, 46), 14, 10, "#3a2410")] + \
        [line((20 + dx, 46 + dy), (20 - dx, 46 - dy), 2, "#3a2410") for dx, dy in ((10, 0), (0, 10), (7, 7), (7, -7))] + \
        [line((44 + dx, 46 + dy), (44 - dx, 46 - dy), 2, "#3a2410") for dx, dy in ((10, 0), (0, 10), (7, 7), (7, -7))]


def mill_wheel():
    """The mill's great water wheel: a rim, spokes and paddles over its race."""
    c = (32, 30)
    paddles = [(32, 2), (52, 10), (60, 30), (52, 50), (32, 58), (12, 50), (4, 30), (12, 10)]
    return [rect(0, 50, 64, 14, "#2a4a6a"), rect(0, 52, 64, 3, "#6a9ac8"), ring(c, 28, 22, "#3a2410"),
            ring(c, 26, 24, "#a0703c")] + \
        [line(c, p, 4, "#3a2410") for p in paddles] + [line(c, p, 2, "#a0703c") for p in paddles] + \
        [rect(p[0] - 4, p[1] - 4, 8, 8, "#6e4622") for p in paddles] + [disc(c, 6, "#3a2410"),
                                                                         disc(c, 3, "#8c8c8c")]


def hospital_tiles():
    """The ward's floor: four warm pale tiles a grid cell, grouted, so the
    white cabinets and the figures stand out on it."""
    shapes = [rect(0, 0, 64, 64, "#7c7264")]
    for tx in (0, 32):
        for ty in (0, 32):
            shapes += [rect(tx + 1, ty + 1, 30, 30, "#b0a48e"), rect(tx + 1, ty + 1, 30, 2, "#c2b8a2"),
                       rect(tx + 1, ty + 1, 2, 30, "#c2b8a2")]
    return grid_edges(shapes, "#3c362e")


def hospital_cabinet():
    """A medicine cabinet: a white steel case, two glass doors over a
    shelf, a red cross on its top."""
    return [rect(4, 58, 58, 5, "#00000070"), rect(3, 2, 58, 58, "#2c3438"), rect(6, 5, 52, 52, "#d4dce0"),
            rect(6, 5, 52, 11, "#b4c0c6"), rect(29, 6, 6, 9, "#d22828"), rect(27, 8, 10, 5, "#d22828"),
            rect(10, 19, 21, 34, "#5a6a72"), rect(33, 19, 21, 34, "#5a6a72"),
            rect(12, 21, 17, 30, "#a8c8d8"), rect(35, 21, 17, 30, "#a8c8d8"),
            rect(12, 35, 17, 2, "#7894a4"), rect(35, 35, 17, 2, "#7894a4"),
            line((15, 24), (21, 30), 2, "#d4e6ee"), line((38, 24), (44, 30), 2, "#d4e6ee"),
            rect(27, 31, 2, 8, "#3c464c"), rect(35, 31, 2, 8, "#3c464c")]



def hospital_curtain():
    """A ward curtain's pale green folds, filling the cell (a fence is
    drawn as a thin bar)."""
    return [rect(0, 0, 64, 64, "#9ad2be")] + [rect(x, 0, 4, 64, "#6aa490") for x in range(0, 64, 8)] + \
        [rect(0, y, 64, 4, "#6aa490") for y in range(0, 64, 8)]


def hospital_bed():
    """A ward bed its whole length (drawn for two tiles, across)."""
    return [rect(2, 58, 60, 5, "#00000070"), rect(2, 6, 60, 52, "#3c464c"), rect(4, 8, 56, 48, "#c8d2d8"),
            rect(6, 12, 12, 40, "#f0f4f6"), poly([(22, 8), (60, 8), (60, 56), (22, 56)], "#4a78b4"),
            rect(22, 8, 4, 48, "#e6eef2"), line((34, 12), (34, 52), 2, "#36629c"),
            line((46, 12), (46, 52), 2, "#36629c")]


def hospital_desk():
    """The ward's desk: a counter, a lamp, papers and a telephone."""
    return [rect(2, 58, 60, 5, "#00000070"), rect(2, 20, 60, 38, "#2c3438"), rect(4, 22, 56, 34, "#b4a08c"),
            rect(4, 22, 56, 6, "#d2c0aa"), rect(10, 32, 14, 10, "#f0f0f0"), rect(12, 34, 10, 1, "#8c8c8c"),
            rect(12, 37, 10, 1, "#8c8c8c"), rect(36, 30, 14, 8, "#2c2c2c"), disc((43, 34), 2, "#d22828"),
            rect(8, 4, 4, 18, "#5a646c"), poly([(2, 4), (18, 4), (14, 12), (6, 12)], "#e6dc8c")]


def hospital_cabinet_broken():
    """The medicine cabinet toppled on the floor: its case on its back,
    a door torn off, the glass in shards round it."""
    return [rect(4, 56, 58, 6, "#00000070"), poly([(4, 44), (50, 36), (60, 52), (12, 60)], "#2c3438"),
            poly([(7, 45), (49, 38), (57, 51), (13, 57)], "#d4dce0"), poly([(20, 46), (30, 44), (33, 50), (23, 52)], "#d22828"),
            poly([(34, 8), (52, 14), (46, 32), (28, 26)], "#5a6a72"), poly([(36, 11), (49, 15), (44, 29), (31, 24)], "#a8c8d8"),
            poly([(10, 26), (16, 22), (14, 32)], "#a8c8d8"), poly([(54, 26), (60, 30), (52, 33)], "#a8c8d8"),
            poly([(20, 14), (25, 18), (18, 20)], "#d4e6ee"), poly([(6, 36), (12, 34), (9, 40)], "#d4e6ee")]


# The episodes' cells, by the sprite names their art rows give.
EPISODE_ART = {
    "harbour_crate": harbour_crate, "harbour_rope": harbour_rope, "harbour_boat": harbour_boat,
    "harbour_shed": harbour_shed,
    "mill_sacks": mill_sacks, "mill_fence": mill_fence, "mill_cart": mill_cart, "mill_wheel": mill_wheel,
    "hospital_cabinet": hospital_cabinet, "hospital_curtain": hospital_curtain, "hospital_bed": hospital_bed,
    "hospital_desk": hospital_desk, "hospital_cabinet_broken": hospital_cabinet_broken,
}
ART.update(EPISODE_ART)

# The floor of episodes 2 to 4, repeated once a tile (the town's is its
# plain green ground).
FLOORS = {2: harbour_planks, 3: mill_floor, 4: hospital_tiles}
