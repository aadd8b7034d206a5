#!/usr/bin/env python3
"""Writes the stage files of episodes 2 to 4 and their maps' spot files:

  Content/DataStorage/StageData_N.txt     one stage each, from the plans below
  Content/DataStorage/StageSpotData_E.txt the spots of episode E's map

A stage is drawn as text, its top row first (the stage's highest row), one
character a tile, rows of one width from 3 to 9 columns (a design wider than
the camera's middle columns would reach the screen's edges); x is counted
from the plan's first column. A digit is a floor tile that a zombie, a
boss's round (its spots in order, "1234"), a launcher or the stage's tip
board names; fences and door fences are listed apart with their tiles.

The stages are puzzles rather than walks: lanes joined at alternate ends
put each danger on the way, no stretch of one-wide corridor that every way
to the exit walks is longer than three tiles, and from an episode's third
stage on at least two kinds of danger meet. The solver is the designer's
measure: tools/StageContent/stage_difficulty.py writes every stage's fewest
turns and states searched to docs/stage-difficulty.md and checks the rules
(each episode's stage 10 among its two hardest, each first stage beyond the
previous episode's first).

A generated stage is written in the middle of its fifteen columns, rock
filling the columns on either side, and its tip board stands on its plan's
tile. Every other shipped stage, episode 1's hand-drawn ones, is centred
the same way: the camera frames a stage of fifteen or fewer columns around
column 7, so a design in the middle columns stays clear of the screen's
edges and of the mission panel over the top left. Centring moves every tile
of the stage file and the stage's tip boards in IngameTipData.txt; a stage
already centred is left as it is, so the generator can be run again.

  .  floor        #  rock            S  start        E  exit
  C  checkpoint   ^  spark trap      ~  swamp        *  bush
  w  weapon       b  article (bag)   c  citizen      p  collection piece
  k  key 2        l  its lock        q  key 3        r  its lock
  o  one-way hole (in)  O  its way out     t  two-way hole   T  its pair

Check a stage after changing it: build/tools/StageSolver/StageSolver
Content/DataStorage/StageData_N.txt, then write its missions and the table
again (stage_difficulty.py --missions). Run:
python3 tools/StageContent/make_episode_stages.py
"""
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
STORAGE = os.path.join(ROOT, "Content", "DataStorage")
WIDTH = 15
# The widest design: the camera frames a stage of 15 columns around column 7,
# and columns 3 to 11 stay clear of the screen's edges.
MAX_PLAY = 9

ZOMBIE_ART = {"guard": "zombie_guard", "watcher": "zombie_watcher", "runner": "zombie_runner",
              "boss": "zombie_boss", "hidden_guard": "zombie_guard", "hidden_trigger": "trigger_hidden",
              "hidden_brokenObject": "hospital_cabinet_broken"}
CITIZENS = ["citizen1_girl", "citizen2_boy", "citizen3_man"]


def zombie(kind, x, y, direction, rotate=0, boss_spots="", set_=-1):
    return dict(kind=kind, x=x, y=y, dir=direction, rotate=rotate, spots=boss_spots, set=set_)


def stage(number, rows, zombies=(), fences=(), gates=(), launchers=(), trap_turn="1,2", citizen=None,
          piece=None, buttons=(), tip=None):
    return dict(number=number, rows=rows, zombies=list(zombies), fences=list(fences), gates=list(gates),
                launchers=list(launchers), trap_turn=trap_turn, citizen=citizen, piece=piece,
                buttons=list(buttons), tip=tip)


def cell(x, y):
    return "%d,%d" % (x, y)


# Each later episode draws its walls, obstacles and fences in its own look:
# its stages name art keys of their own (rows of the art table's episode).
EPISODE_ART = {
    2: {"rock_1x1": "harbour_crate", "rock_2x1": "harbour_boat", "house_2x2": "harbour_shed",
        "fence_wood": "harbour_rope"},
    3: {"rock_1x1": "mill_sacks", "rock_2x1": "mill_cart", "house_2x2": "mill_wheel", "fence_wood": "mill_fence"},
    4: {"rock_1x1": "hospital_cabinet", "rock_2x1": "hospital_bed", "house_2x2": "hospital_desk",
        "fence_wood": "hospital_curtain"},
}
WALLS = ["rock_1x1"] + [keys["rock_1x1"] for keys in EPISODE_ART.values()]


def episode_art(episode, key):
    return EPISODE_ART.get(episode, {}).get(key, key)


def episode_of_text(text):
    return int(re.search(r"<episodeID>(\d+)</episodeID>", text).group(1))


ROCK = ("<obstacle><assetName></assetName><size>1,1</size><position>%d,%d</position><direction>none"
        "</direction><artKey>%s</artKey></obstacle>")
ROCK_RE = re.compile(r"<obstacle><assetName></assetName><size>1,1</size><position>(-?\d+),(-?\d+)</position>"
                     r"<direction>none</direction><artKey>(?:%s)</artKey></obstacle>" % "|".join(WALLS))
TILE_RE = re.compile(r"<(position|startPosition|endPosition|bossSpot)>([^<]*)</\1>")


def stage_size(text):
    return tuple(map(int, re.search(r"<stageSize>(\d+),(\d+)</stageSize>", text).groups()))


def playable_columns(text):
    """The first and last column that is not a whole column of 1 x 1 rock."""
    width, height = stage_size(text)
    rocks = {(int(x), int(y)) for x, y in ROCK_RE.findall(text)}
    open_columns = [x for x in range(width) if any((x, y) not in rocks for y in range(height))]
    assert open_columns, "a stage of rock only"
    return open_columns[0], open_columns[-1]


def centred(text):
    """The stage text with its playable columns in the middle of its width
    and the columns either side whole rock; the shift in x it took."""
    width, height = stage_size(text)
    first, last = playable_columns(text)
    shift = (width - (last - first + 1)) // 2 - first
    if shift == 0:
        return text, 0
    text = ROCK_RE.sub(lambda m: m.group(0) if first <= int(m.group(1)) <= last else "", text)

    def moved(m):
        cells = []
        for c in filter(None, m.group(2).split("|")):
            x, y = map(int, c.split(","))
            cells.append(cell(x + shift, y))
        return "<%s>%s</%s>" % (m.group(1), "|".join(cells), m.group(1))

    text = TILE_RE.sub(moved, text)
    wall = episode_art(episode_of_text(text), "rock_1x1")
    border = "".join(ROCK % (x, y, wall) for x in range(width) if not first + shift <= x <= last + shift
                     for y in range(height))
    assert text.count("</obstacleData>") == 1
    return text.replace("</obstacleData>", border + "</obstacleData>"), shift


def shift_tips(shifts):
    """Moves the tip boards of the stages centred by this run."""
    path = os.path.join(STORAGE, "IngameTipData.txt")
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    head = lines[0].rstrip("\r").split("\t")
    grids = [i for i, name in enumerate(head) if name.startswith("tipGrid")]
    for n, line in enumerate(lines[1:], 1):
        cells = line.split("\t")
        shift = shifts.get(cells[0], 0) if cells[0] else 0
        if not shift:
            continue
        for i in grids:
            value = cells[i].rstrip("\r") if i < len(cells) else ""
            if value not in ("", "-1"):
                x, y = map(int, value.split(","))
                cells[i] = cells[i].replace(value, cell(x + shift, y))
        lines[n] = "\t".join(cells)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\n".join(lines))


def centre_stages(before):
    """Centres every shipped stage; `before` holds each stage's first
    playable column as it stood before this run, so that tip boards move
    only with stages that moved."""
    shifts = {}
    for name in sorted(os.listdir(STORAGE)):
        m = re.match(r"StageData_(\d+)\.txt$", name)
        if not m:
            continue
        path = os.path.join(STORAGE, name)
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
        text, _ = centred(text)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        if m.group(1) in before:
            shifts[m.group(1)] = playable_columns(text)[0] - before[m.group(1)]
    shift_tips(shifts)


def first_columns():
    out = {}
    for name in os.listdir(STORAGE):
        m = re.match(r"StageData_(\d+)\.txt$", name)
        if m:
            with open(os.path.join(STORAGE, name), encoding="utf-8", newline="") as f:
                out[m.group(1)] = playable_columns(f.read())[0]
    return out


def resolved(plan):
    """The plan with its marks read: a digit in the rows is a floor tile that
    a zombie, a boss's round, a launcher or the tip board names by that
    digit; the design stands in the middle of the stage's columns."""
    rows = plan["rows"]
    width = len(rows[0])
    assert all(len(r) == width for r in rows) and 3 <= width <= MAX_PLAY, plan["number"]
    left = (WIDTH - width) // 2
    marks = {}
    tiles = {}
    for i, row in enumerate(rows):
        y = len(rows) - 1 - i
        for x, ch in enumerate(row):
            if ch.isdigit():
                assert ch not in marks, (plan["number"], ch)
                marks[ch] = (left + x, y)
                ch = "."
            tiles[(left + x, y)] = ch

    def at(mark):
        return marks[mark] if isinstance(mark, str) else (left + mark[0], mark[1])

    zombies = []
    for d in plan["zombies"]:
        x, y = at(d["x"]) if isinstance(d["x"], str) else (left + d["x"], d["y"])
        spots = d["spots"]
        if spots and "," not in spots:
            spots = "|".join(cell(*marks[m]) for m in spots)
        elif spots:
            spots = "|".join(cell(left + int(c.split(",")[0]), int(c.split(",")[1])) for c in spots.split("|"))
        zombies.append(dict(d, x=x, y=y, spots=spots))
    launchers = [at(l[0]) + tuple(l[1:]) if isinstance(l[0], str) else (left + l[0],) + tuple(l[1:])
                 for l in plan["launchers"]]
    gates = [(left + x, y) + tuple(rest) for (x, y, *rest) in plan["gates"]]
    fences = [(left + x, y, dirs) for (x, y, dirs) in plan["fences"]]
    buttons = [(left + x, y, set_) for (x, y, set_) in plan["buttons"]]
    tip = at(plan["tip"]) if plan["tip"] is not None else None
    return dict(plan, tiles=tiles, height=len(rows), left=left, width=width, zombies=zombies,
                launchers=launchers, gates=gates, fences=fences, buttons=buttons, tip=tip)


def write_stage(plan, episode):
    plan = resolved(plan)
    tiles = plan["tiles"]
    height = plan["height"]

    def find(ch):
        return [p for p, c in sorted(tiles.items(), key=lambda t: (t[0][1], t[0][0])) if c == ch]

    (start,) = find("S")
    (end,) = find("E")
    checkpoints = find("C")
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<stageData>",
           "  <episodeID>%d</episodeID>" % episode, "  <stageID>%d</stageID>" % plan["number"],
           "  <stageSize>%d,%d</stageSize>" % (WIDTH, height)]
    if checkpoints:
        out.append("  <checkpoint><position>%s</position><artKey>flag_cp</artKey></checkpoint>"
                   % "|".join(cell(*p) for p in checkpoints))
    else:
        out.append("  <checkpoint><position></position><artKey></artKey></checkpoint>")
    out += ["  <startPosition>%s</startPosition>" % cell(*start), "  <playerArtKey>player_idle</playerArtKey>",
            "  <endPosition>%s</endPosition>" % cell(*end), "  <endPositionArtKey>exit_door</endPositionArtKey>"]

    # Zombies, a boss's round and launchers stand on open ground.
    for d in plan["zombies"]:
        assert tiles.get((d["x"], d["y"])) in (".", "C"), (plan["number"], d)
        for spot in filter(None, d["spots"].split("|")):
            x, y = map(int, spot.split(","))
            assert tiles.get((x, y)) not in (None, "#"), (plan["number"], spot)
    for (x, y, _, _, _) in plan["launchers"]:
        assert tiles.get((x, y)) == ".", (plan["number"], x, y)
    z = "".join("<zombie><position>%s</position><type>%s</type><direction>%s</direction><rotate>%d</rotate>"
                "<set>%d</set><artKey>%s</artKey><bossSpot>%s</bossSpot></zombie>"
                % (cell(d["x"], d["y"]), d["kind"], d["dir"], d["rotate"], d["set"], ZOMBIE_ART[d["kind"]],
                   d["spots"]) for d in plan["zombies"])
    out.append("  <zombieData>%s</zombieData>" % z)

    rocks = find("#") + [(x, y) for y in range(height) for x in range(WIDTH) if (x, y) not in tiles]
    rocks.sort(key=lambda p: (p[0], p[1]))
    o = "".join("<obstacle><assetName></assetName><size>1,1</size><position>%s</position><direction>none"
                "</direction><artKey>%s</artKey></obstacle>" % (cell(*p), episode_art(episode, "rock_1x1")) for p in rocks)
    out.append("  <obstacleData>%s</obstacleData>" % o)

    f = "".join("<fence><position>%s</position><artKey>%s</artKey>%s</fence>"
                % (cell(x, y), episode_art(episode, "fence_wood"), "".join("<direction>%s</direction>" % d for d in dirs))
                for (x, y, dirs) in plan["fences"])
    out.append("  <fenceData>%s</fenceData>" % f)

    traps = []
    for p in find("^"):
        traps.append("<trap><assetName></assetName><artKey>trap_spike</artKey><position>%s</position><type>trap"
                     "</type><turn>%s</turn><set>-1</set><direction>up</direction></trap>"
                     % (cell(*p), plan["trap_turn"]))
    for p in find("~"):
        traps.append("<trap><assetName></assetName><artKey>swamp_a</artKey><position>%s</position><type>swamp"
                     "</type><turn>1,1</turn><set>-1</set><direction>none</direction></trap>" % cell(*p))
    for (x, y, direction, turn, set_) in plan["launchers"]:
        traps.append("<trap><assetName></assetName><artKey>range_arrow</artKey><position>%s</position><type>range"
                     "</type><turn>%s</turn><set>%d</set><direction>%s</direction></trap>"
                     % (cell(x, y), turn, set_, direction))
    for (x, y, set_) in plan["buttons"]:
        traps.append("<trap><assetName></assetName><artKey>range_button</artKey><position>%s</position>"
                     "<type>range_button</type><turn>1,1</turn><set>%d</set><direction>none</direction></trap>"
                     % (cell(x, y), set_))
    out.append("  <trapData>%s</trapData>" % "".join(traps))

    doors = []
    for ch, kind, art, set_ in (("k", "door_key", "key_2", 2), ("l", "door", "lock_2", 2),
                                ("q", "door_key", "key_3", 3), ("r", "door", "lock_3", 3)):
        for p in find(ch):
            doors.append("<door><assetName></assetName><position>%s</position><type>%s</type><direction>none"
                         "</direction><turn>none</turn><set>%d</set><artKey>%s</artKey></door>"
                         % (cell(*p), kind, set_, art))
    for (x, y, direction, turn) in plan["gates"]:
        doors.append("<door><assetName></assetName><position>%s</position><type>door_fence</type><direction>%s"
                     "</direction><turn>%s</turn><set>1</set><artKey>gate_fence</artKey></door>"
                     % (cell(x, y), direction, turn))
    out.append("  <doorData>%s</doorData>" % "".join(doors))

    specials = []
    for ch, kind, art, set_ in (("o", "oneway_enter", "hole_in", 1), ("O", "oneway_exit", "hole_out", 1),
                                ("t", "twoway_enter", "hole_in", 2), ("T", "twoway_exit", "hole_out", 2),
                                ("*", "bush", "bush_a", -1)):
        for p in find(ch):
            specials.append("<special><assetName></assetName><position>%s</position><type>%s</type><set>%d</set>"
                            "<artKey>%s</artKey></special>" % (cell(*p), kind, set_, art))
    out.append("  <specialData>%s</specialData>" % "".join(specials))

    items = []
    citizens = iter(plan["citizen"] or CITIZENS)
    for (x, y), ch in sorted(tiles.items(), key=lambda t: (t[0][1], t[0][0])):
        if ch == "w":
            kind, art = "weapon", "weapon_bat"
        elif ch == "b":
            kind, art = "article", "article_bag"
        elif ch == "c":
            kind, art = "citizen", next(citizens)
        else:
            continue
        items.append("<item><type>%s</type><realItemArtKey>%s</realItemArtKey><assetName></assetName>"
                     "<position>%s</position><artKey>%s</artKey></item>" % (kind, art, cell(x, y), art))
    out.append("  <itemData>%s</itemData>" % "".join(items))
    out.append("  <tileData><baseArtKey>ep%d_bg_base</baseArtKey></tileData>" % episode)
    pieces = find("p")
    if pieces:
        assert plan["piece"], plan["number"]
        out.append("  <collectionData><collection><artKey>%s</artKey><position>%s</position></collection>"
                   "</collectionData>" % (plan["piece"], cell(*pieces[0])))
    else:
        out.append("  <collectionData></collectionData>")
    out.append("</stageData>")
    # A design whose outer column is rock from top to bottom moves to the
    # middle as a narrower one: the board moves with it.
    text, shift = centred("\n".join(out) + "\n")
    with open(os.path.join(STORAGE, "StageData_%d.txt" % plan["number"]), "w", encoding="utf-8") as f:
        f.write(text)
    return (plan["tip"][0] + shift, plan["tip"][1]) if plan["tip"] else None


def write_spots(episode, plans, spots, hidden_spot, hidden_after):
    out = ["<stageSpotData>", "  <episodeID>%d</episodeID>" % episode, "  <stageSize>17,66</stageSize>"]
    first = (episode - 1) * 100
    normal = [p["number"] for p in plans if p["number"] < 10000]
    for i, (number, (x, y)) in enumerate(zip(normal, spots)):
        out += ["  <stageSpot>", "    <stageSpotID>%d</stageSpotID>" % (i + 1),
                "    <stagePosition>%d,%d</stagePosition>" % (x, y), "    <stageType>normal</stageType>",
                "    <stageID>%d</stageID>" % number,
                "    <stagePrerequisiteType>stageClear</stagePrerequisiteType>",
                "    <stagePrerequisiteValue>%d</stagePrerequisiteValue>" % (first if i == 0 else number - 1),
                "  </stageSpot>"]
    out += ["  <stageSpot>", "    <stageSpotID>1</stageSpotID>",
            "    <stagePosition>%d,%d</stagePosition>" % hidden_spot, "    <stageType>hidden</stageType>",
            "    <stageID>%d</stageID>" % (episode * 10000),
            "    <stagePrerequisiteType>stageClear</stagePrerequisiteType>",
            "    <stagePrerequisiteValue>%d</stagePrerequisiteValue>" % hidden_after, "  </stageSpot>",
            "</stageSpotData>"]
    with open(os.path.join(STORAGE, "StageSpotData_%d.txt" % episode), "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


# Episode 2, the harbour: zombies in pairs, then the boss. The quays are
# lanes joined at alternate ends, so every danger stands on the way.
EPISODE_2 = [
    # Two guards walk the quays; the bushes are where to wait.
    stage(101, ["#E#####",
                "#...*.#",
                "#1....#",
                "#####.#",
                "#...2.#",
                "#.*...#",
                "#S#####"],
          zombies=[zombie("guard", "1", 0, "right"), zombie("guard", "2", 0, "left")]),
    # The key lies below a turning watcher's room; a guard walks the way to it.
    stage(102, ["######E#",
                "#p....l#",
                "#..1...#",
                "#.######",
                "#......#",
                "#k.....#",
                "######.#",
                "#......#",
                "#S.....#"],
          zombies=[zombie("watcher", "1", 0, "down", 2)],
          piece="photo_piece_7"),
    # A spark trap in the gap to the top quay; a guard walks the one below.
    stage(103, ["#######E#",
                "#.......#",
                "#.......#",
                "#^#######",
                "#.......#",
                "#...*..2#",
                "#######.#",
                "#.......#",
                "#S......#"],
          zombies=[zombie("guard", "2", 0, "left")]),
    # Spark traps in the gaps, a guard on each floor and a checkpoint.
    stage(104, ["#E#####",
                "#....p#",
                "#1....#",
                "#####^#",
                "#..C..#",
                "#....2#",
                "#^#####",
                "#.....#",
                "#.....#",
                "#####S#"],
          zombies=[zombie("guard", "1", 0, "right"), zombie("guard", "2", 0, "left")], piece="photo_piece_8"),
    # A hole leads past the wall to a watcher's nose; a guard walks to it.
    stage(105, ["####E###",
                "#..O...#",
                "#.1....#",
                "########",
                "#......#",
                "#.2...o#",
                "#.######",
                "#......#",
                "#.....S#"],
          zombies=[zombie("watcher", "1", 0, "right", 1), zombie("guard", "2", 0, "right")]),
    # The boss walks its round of the warehouse; a trap guards the short way.
    stage(106, ["####E####",
                "#.......#",
                "#1.....2#",
                "#.#####.#",
                "#.#...#.#",
                "#.#.#.#.#",
                "#4.....3#",
                "#...^...#",
                "#9#...#.#",
                "####S####"],
          zombies=[zombie("boss", "3", 0, "left", 0, "3412")], tip="9"),
    # The boss's round is the only way up, a trap in the gap below it and
    # bushes to wait in.
    stage(107, ["#E######",
                "#.*....#",
                "#.####.#",
                "#1..*.2#",
                "#.#..#.#",
                "#.#p.#.#",
                "#4....3#",
                "#......#",
                "###^####",
                "#*.....#",
                "######S#"],
          zombies=[zombie("boss", "1", 0, "right", 0, "1234")],
          piece="photo_piece_9"),
    # A launcher fires along the pier's top; a guard walks the quay below.
    stage(108, ["#####E###",
                "#.......#",
                "1.......#",
                "#######.#",
                "#.......#",
                "#....2..#",
                "#.#######",
                "#.......#",
                "#......S#"],
          zombies=[zombie("guard", "2", 0, "right")],
          launchers=[("1", "right", "1,2", -1)]),
    # A gate opens and shuts under a watcher's eyes; traps beside a guard.
    stage(109, ["#####E###",
                "#p....1.#",
                "#.......#",
                "###.#####",
                "#.......#",
                "#.^.2.^.#",
                "#.......#",
                "#######.#",
                "#.......#",
                "#S......#"],
          zombies=[zombie("watcher", "1", 0, "left", 2), zombie("guard", "2", 0, "right")],
          gates=[(3, 6, "up", "1,2")], piece="photo_piece_10"),
    # The boss, a key below its round, a trap on it, a watcher and a guard:
    # the harbour's last.
    stage(110, ["####E####",
                "#...l...#",
                "#1.....2#",
                "#.#.#.#.#",
                "#4..^..3#",
                "#####.###",
                "#.k.....#",
                "#...5...#",
                "#.#####.#",
                "#.6.....#",
                "####S####"],
          zombies=[zombie("boss", "1", 0, "right", 0, "1234"), zombie("watcher", "5", 0, "down", 2),
                   zombie("guard", "6", 0, "right")]),
    # The hidden stage: keys and a hole, no zombie.
    stage(20000, ["###E####",
                  "#..r.O.#",
                  "########",
                  "#.q..#.#",
                  "#.##.#o#",
                  "#....l.#",
                  "#k##.###",
                  "#..#...#",
                  "#......#",
                  "##S#####"]),
]

# Episode 3, the old mill: swamps and launchers beside the zombies.
EPISODE_3 = [
    # Swamps slow the steps between two guards' walks.
    stage(201, ["######E#",
                "#..~...#",
                "#1...~.#",
                "#.######",
                "#..~...#",
                "#~.....#",
                "######.#",
                "#9..~..#",
                "#S.....#"],
          zombies=[zombie("guard", "1", 0, "right")], tip="9"),
    # Swamps in a turning watcher's sight, a guard in the gap below.
    stage(202, ["####E####",
                "#p..~...#",
                "#.~.1.~.#",
                "#.#####.#",
                "#...~...#",
                "#.~...~.#",
                "###.2.###",
                "#.......#",
                "#..~.~..#",
                "####S####"],
          zombies=[zombie("watcher", "1", 0, "down", 2), zombie("guard", "2", 0, "right")],
          piece="photo_piece_12"),
    # Two launchers on the lanes, swamps on the way.
    stage(203, ["###E#####",
                "#.......#",
                "1..~....#",
                "#######.#",
                "#.......#",
                "#..~.~..2",
                "#.#######",
                "#...~...#",
                "#......S#"],
          launchers=[("1", "right", "1,1", -1), ("2", "left", "1,2", -1)]),
    # Arrows along the way to the exit, traps in the gaps, a checkpoint.
    stage(204, ["#E######",
                "#....p.1",
                "#......#",
                "#####^##",
                "#..C...#",
                "#......#",
                "#^######",
                "2......#",
                "#......#",
                "######S#"],
          launchers=[("1", "left", "1,2", -1), ("2", "right", "1,3", -1)], piece="photo_piece_13"),
    # Swamps on the launchers' rows and a guard between them.
    stage(205, ["####E####",
                "#.~...~.#",
                "#..~.~..1",
                "#.#####.#",
                "#...3...#",
                "2.~...~.#",
                "###.#.###",
                "#.......#",
                "####S####"],
          zombies=[zombie("guard", "3", 0, "left")],
          launchers=[("1", "left", "1,2", -1), ("2", "right", "1,3", -1)]),
    # The boss walks round the mill pond; a launcher fires below it.
    stage(206, ["#######E#",
                "#.......#",
                "#1.....2#",
                "#.~~~~~.#",
                "#.~~#~~.#",
                "#.~~#~~.#",
                "#4.....3#",
                "5.......#",
                "#######.#",
                "#######S#"],
          zombies=[zombie("boss", "1", 0, "right", 0, "1234")],
          launchers=[("5", "right", "1,2", -1)]),
    # A runner looks along the row to the exit; a guard, swamps and bushes.
    stage(207, ["#E######",
                "#...~1.#",
                "#*....p#",
                "######.#",
                "#..~...#",
                "#.*..2.#",
                "#.######",
                "#..~...#",
                "#....*.#",
                "######S#"],
          zombies=[zombie("runner", "1", 0, "left", 4), zombie("guard", "2", 0, "left")],
          piece="photo_piece_14"),
    # A gate, a launcher and a watcher above them.
    stage(208, ["#####E###",
                "#.......#",
                "#.~.#.~.#",
                "#..1....#",
                "###.#####",
                "2.......#",
                "#.#.~.#.#",
                "#...#...#",
                "#.~...~.#",
                "####S####"],
          zombies=[zombie("watcher", "1", 0, "right", 2)],
          gates=[(3, 5, "up", "1,2")],
          launchers=[("2", "right", "1,1", -1)]),
    # A key, swamps, a watcher and a guard.
    stage(209, ["#####E###",
                "#p...l..#",
                "#.~.1...#",
                "#######.#",
                "#.~.....#",
                "#k..~.2.#",
                "#.#######",
                "#...~...#",
                "#.~.....#",
                "#######S#"],
          zombies=[zombie("watcher", "1", 0, "down", 2), zombie("guard", "2", 0, "left")],
          piece="photo_piece_15"),
    # The boss's round with a swamp on it, the key below it, a launcher on
    # the watcher's row and a guard at the start: the mill's last.
    stage(210, ["####E####",
                "#...l...#",
                "#1.....2#",
                "#.#.#.#.#",
                "#4..~..3#",
                "#####.###",
                "#.k.....#",
                "8...5...#",
                "#.#####.#",
                "#.6.....#",
                "####S####"],
          zombies=[zombie("boss", "1", 0, "right", 0, "1234"), zombie("watcher", "5", 0, "down", 2),
                   zombie("guard", "6", 0, "left")],
          launchers=[("8", "right", "1,2", -1)]),
    # The hidden stage: swamps and a launcher.
    stage(30000, ["#####E#",
                  "#.....#",
                  "1.~...#",
                  "#.#####",
                  "#..~..#",
                  "#####.#",
                  "#.~...#",
                  "#S....#"],
          launchers=[("1", "right", "1,2", -1)]),
]

# Episode 4, the hospital: citizens to lead out, articles and the bat, in
# the zombies' ways.
EPISODE_4 = [
    # A citizen waits below a guard's walk, past a turning watcher.
    stage(301, ["####E####",
                "#.......#",
                "#.2.....#",
                "#######.#",
                "#c......#",
                "#...1...#",
                "#.#######",
                "#9......#",
                "#.......#",
                "#######S#"],
          zombies=[zombie("watcher", "1", 0, "down", 2), zombie("guard", "2", 0, "right")],
          citizen=["citizen1_girl"], tip="9"),
    # A bag left behind a guard's walk.
    stage(302, ["#E######",
                "#.....b#",
                "#..1...#",
                "#.######",
                "#p.....#",
                "#......#",
                "######.#",
                "#9.....#",
                "#......#",
                "#S######"],
          zombies=[zombie("guard", "1", 0, "right")],
          piece="photo_piece_17", tip="9"),
    # The bat: knock the watcher down from behind, past a spark trap.
    stage(303, ["###E###",
                "#.....#",
                "#..1..#",
                "#.#.#.#",
                "#w....#",
                "#...^.#",
                "#####.#",
                "#..9..#",
                "#.....#",
                "#S#####"],
          zombies=[zombie("watcher", "1", 0, "down", 0)], tip="9"),
    # A citizen at the end of a guard's walk, traps in the aisles; the
    # ward's trigger by the door topples a cabinet beside the first aisle
    # as the player passes.
    stage(304, ["####E####",
                "#p......#",
                "#1..^...#",
                "#.#######",
                "#......c#",
                "#...^..2#",
                "#######.#",
                "#4.^....#",
                "#.3.....#",
                "#S#######"],
          zombies=[zombie("guard", "1", 0, "right"), zombie("guard", "2", 0, "left"),
                   zombie("hidden_trigger", "3", 0, "none", set_=1),
                   zombie("hidden_brokenObject", "4", 0, "none", set_=1)],
          citizen=["citizen2_boy"], piece="photo_piece_18"),
    # Two citizens, a turning watcher and a runner.
    stage(305, ["####E####",
                "#c......#",
                "#...1...#",
                "#######.#",
                "#......c#",
                "#..2....#",
                "#.#######",
                "#.......#",
                "#...#...#",
                "#.......#",
                "#######S#"],
          zombies=[zombie("watcher", "1", 0, "up", 2), zombie("runner", "2", 0, "right", 3)],
          citizen=["citizen3_man", "citizen3_man"]),
    # The bat against a guard, a launcher across the ward above.
    stage(306, ["######E#",
                "#......#",
                "1......#",
                "#.######",
                "#..2...#",
                "#......#",
                "######.#",
                "#......#",
                "#w.....#",
                "#S######"],
          zombies=[zombie("guard", "2", 0, "left")], launchers=[("1", "right", "1,2", -1)]),
    # Bags on the launchers' rows, a guard between.
    stage(307, ["####E####",
                "#p.....b#",
                "1.......#",
                "#######.#",
                "#b..3...#",
                "#.......2",
                "#.#######",
                "#.......#",
                "#.......#",
                "#######S#"],
          zombies=[zombie("guard", "3", 0, "right")],
          launchers=[("1", "right", "1,2", -1), ("2", "left", "1,2", -1)], piece="photo_piece_19"),
    # A citizen across the swamps, a runner on watch.
    stage(308, ["#E#######",
                "#..~....#",
                "#....1..#",
                "#######.#",
                "#c..~...#",
                "#.~.....#",
                "#.#######",
                "#..~....#",
                "#.......#",
                "#######S#"],
          zombies=[zombie("runner", "1", 0, "left", 3)],
          citizen=["citizen2_boy"]),
    # The boss, a key below its round, a citizen inside it and a watcher
    # at the door.
    stage(309, ["###E#####",
                "#p.l.5..#",
                "#1.....2#",
                "#.#.c.#.#",
                "#.#...#.#",
                "#4.....3#",
                "#######.#",
                "#.k.....#",
                "#.......#",
                "#S#######"],
          zombies=[zombie("boss", "1", 0, "right", 0, "1234"), zombie("watcher", "5", 0, "left", 2)],
          citizen=["citizen3_man"], piece="photo_piece_20"),
    # Everything at once: the hospital's last stage.
    stage(310, ["####E####",
                "#c.....b#",
                "#.#^#^#.#",
                "#...1...#",
                "#######.#",
                "#~..2..~#",
                "#...^...#",
                "#.#######",
                "#.......#",
                "#.......#",
                "#######S#"],
          zombies=[zombie("guard", "1", 0, "right"), zombie("watcher", "2", 0, "down", 2)],
          citizen=["citizen1_girl"]),
    # The hidden stage: citizens between traps.
    stage(40000, ["###E###",
                  "#.....#",
                  "#c.^.c#",
                  "#.#.#.#",
                  "#.^.^.#",
                  "#.....#",
                  "###S###"], citizen=["citizen2_boy", "citizen3_man"]),
]

EPISODES = {2: EPISODE_2, 3: EPISODE_3, 4: EPISODE_4}
SPOTS = [(3, 3), (9, 6), (14, 10), (8, 15), (4, 21), (10, 27), (14, 33), (8, 40), (4, 47), (10, 54)]
HIDDEN_SPOTS = {2: (2, 14), 3: (15, 18), 4: (2, 24)}


def place_tips(tips):
    """Stands each generated stage's tip board on its plan's tile: the
    board's row of the tip table names the stage."""
    path = os.path.join(STORAGE, "IngameTipData.txt")
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    head = lines[0].rstrip("\r").split("\t")
    grid = head.index("tipGrid1")
    placed = set()
    for n, line in enumerate(lines[1:], 1):
        cells = line.split("\t")
        number = int(cells[0]) if cells[0] else None
        if number not in tips:
            continue
        assert tips[number] is not None, "stage %d has a tip row but its plan no board" % number
        cells[grid] = cell(*tips[number])
        lines[n] = "\t".join(cells)
        placed.add(number)
    missing = [n for n, t in tips.items() if t is not None and n not in placed]
    assert not missing, "boards without a row in the tip table: %s" % missing
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\n".join(lines))


def main():
    before = first_columns()
    tips = {}
    for episode, plans in EPISODES.items():
        for plan in plans:
            tips[plan["number"]] = write_stage(plan, episode)
            before.pop(str(plan["number"]), None)
        if len([p for p in plans if p["number"] < 10000]) >= len(SPOTS):
            write_spots(episode, plans, SPOTS, HIDDEN_SPOTS[episode], (episode - 1) * 100 + 3)
    # The generated stages are written centred; only hand-drawn ones move.
    centre_stages(before)
    place_tips(tips)


if __name__ == "__main__":
    main()
