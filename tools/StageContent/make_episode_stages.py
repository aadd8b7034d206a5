#!/usr/bin/env python3
"""Writes the stage files of episodes 2 to 4 and their maps' spot files:

  Content/DataStorage/StageData_N.txt     one stage each, from the plans below
  Content/DataStorage/StageSpotData_E.txt the spots of episode E's map

A stage is drawn as text, its top row first (the stage's highest row), one
character a tile of its seven playable columns, and listed with x counted
from the plan's first column; zombies, fences, door fences and launchers are
listed apart, with their tiles.

Every shipped stage, the hand-drawn ones of episode 1 too, is then centred
in its fifteen columns, rock filling the columns on either side: the camera
frames a stage of fifteen or fewer columns around column 7, so a design in
columns 4 to 10 stays clear of the screen's edges and of the mission panel
over the top left. Centring moves every tile of the stage file and the
stage's tip boards in IngameTipData.txt; a stage already centred is left as
it is, so the generator can be run again.

  .  floor        #  rock            S  start        E  exit
  C  checkpoint   ^  spark trap      ~  swamp        *  bush
  w  weapon       b  article (bag)   c  citizen      p  collection piece
  k  key 2        l  its lock        q  key 3        r  its lock
  o  one-way hole (in)  O  its way out     t  two-way hole   T  its pair

Check a stage after changing it: build/tools/StageSolver/StageSolver
Content/DataStorage/StageData_N.txt. Run: python3 tools/StageContent/make_episode_stages.py
"""
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
STORAGE = os.path.join(ROOT, "Content", "DataStorage")
WIDTH = 15
PLAY = 7

ZOMBIE_ART = {"guard": "zombie_guard", "watcher": "zombie_watcher", "runner": "zombie_runner",
              "boss": "zombie_boss", "hidden_guard": "zombie_guard", "hidden_trigger": "trigger_hidden"}
CITIZENS = ["citizen1_girl", "citizen2_boy", "citizen3_man"]


def zombie(kind, x, y, direction, rotate=0, boss_spots="", set_=-1):
    return dict(kind=kind, x=x, y=y, dir=direction, rotate=rotate, spots=boss_spots, set=set_)


def stage(number, rows, zombies=(), fences=(), gates=(), launchers=(), trap_turn="1,2", citizen=None,
          piece=None, buttons=()):
    return dict(number=number, rows=rows, zombies=list(zombies), fences=list(fences), gates=list(gates),
                launchers=list(launchers), trap_turn=trap_turn, citizen=citizen, piece=piece,
                buttons=list(buttons))


def cell(x, y):
    return "%d,%d" % (x, y)


ROCK = ("<obstacle><assetName></assetName><size>1,1</size><position>%d,%d</position><direction>none"
        "</direction><artKey>rock_1x1</artKey></obstacle>")
ROCK_RE = re.compile(r"<obstacle><assetName></assetName><size>1,1</size><position>(-?\d+),(-?\d+)</position>"
                     r"<direction>none</direction><artKey>rock_1x1</artKey></obstacle>")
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
    border = "".join(ROCK % (x, y) for x in range(width) if not first + shift <= x <= last + shift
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


def write_stage(plan, episode):
    rows = plan["rows"]
    height = len(rows)
    assert all(len(r) == PLAY for r in rows), plan["number"]
    tiles = {}
    for i, row in enumerate(rows):
        y = height - 1 - i
        for x, ch in enumerate(row):
            tiles[(x, y)] = ch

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

    rocks = find("#") + [(x, y) for y in range(height) for x in range(PLAY, WIDTH)]
    rocks.sort(key=lambda p: (p[0], p[1]))
    o = "".join("<obstacle><assetName></assetName><size>1,1</size><position>%s</position><direction>none"
                "</direction><artKey>rock_1x1</artKey></obstacle>" % cell(*p) for p in rocks)
    out.append("  <obstacleData>%s</obstacleData>" % o)

    f = "".join("<fence><position>%s</position><artKey>fence_wood</artKey>%s</fence>"
                % (cell(x, y), "".join("<direction>%s</direction>" % d for d in dirs))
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
    with open(os.path.join(STORAGE, "StageData_%d.txt" % plan["number"]), "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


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


# Episode 2, the harbour: episode 1's ideas two at a time, then the boss.
EPISODE_2 = [
    # A guard walks the quay; the bushes hide the way past it.
    stage(101, ["###E###",
                "#.....#",
                "#.....#",
                "#*#.#.#",
                "#.....#",
                "#.....#",
                "##.*.##",
                "##...##",
                "##...##",
                "###S###"],
          zombies=[zombie("guard", 1, 7, "right"), zombie("guard", 5, 4, "left")]),
    # The key behind a turning watcher opens the gate to the exit.
    stage(102, ["###E###",
                "##p..##",
                "###l###",
                "#.....#",
                "#k....#",
                "#.....#",
                "#...###",
                "#.....#",
                "#.....#",
                "###S###"],
          zombies=[zombie("watcher", 5, 4, "left", 2)], piece="photo_piece_7"),
    # A runner at the end of a row looks one way, then the other: cross
    # while it looks away.
    stage(103, ["###E###",
                "#.....#",
                "#.....#",
                "#.#.#.#",
                ".......",
                "#.#.#.#",
                "#.....#",
                "##...##",
                "##...##",
                "###S###"],
          zombies=[zombie("runner", 0, 5, "right", 3)]),
    # Two spark traps at the gaps, a guard between them and a checkpoint.
    stage(104, ["###E###",
                "#....p#",
                "#.....#",
                "###^###",
                "#..C..#",
                "#.....#",
                "###^###",
                "#.....#",
                "###S###"],
          zombies=[zombie("guard", 1, 6, "right"), zombie("guard", 5, 3, "left")], piece="photo_piece_8"),
    # A hole under the watcher's nose leads past the wall.
    stage(105, ["###E###",
                "#.....#",
                "#..O..#",
                "#######",
                "#.....#",
                "#.....#",
                "#o....#",
                "#.....#",
                "#.....#",
                "###S###"],
          zombies=[zombie("watcher", 4, 4, "left", 1)]),
    # The boss walks its round of the warehouse: keep to the other side.
    stage(106, ["###E###",
                "#.....#",
                "#.....#",
                "#.###.#",
                "#.###.#",
                "#.###.#",
                "#.....#",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("boss", 5, 3, "up", 0, "5,3|5,8|1,8|1,3")]),
    # The boss again, with bushes to wait in.
    stage(107, ["###E###",
                "#p....#",
                "#*...*#",
                "#.###.#",
                "#.###.#",
                "#*...*#",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("boss", 3, 7, "left", 0, "3,7|1,7|1,3|3,3|5,3|5,7")], piece="photo_piece_9"),
    # A launcher fires along the pier; a guard walks beside it.
    stage(108, ["###E###",
                "#.....#",
                "#.....#",
                "##...##",
                "......#",
                "##...##",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("guard", 1, 6, "right")],
          launchers=[(0, 4, "right", "1,1", -1)]),
    # A gate opens and shuts; a runner watches the yard behind it.
    stage(109, ["###E###",
                "#....p#",
                "#.....#",
                "#.....#",
                "###.###",
                "#.....#",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("runner", 1, 7, "right", 3)],
          gates=[(3, 5, "up", "2,2")], piece="photo_piece_10"),
    # The boss, a key and a trap: the harbour's last stage.
    stage(110, ["###E###",
                "#.....#",
                "###l###",
                "#.....#",
                "#.....#",
                "#.#.#.#",
                "#.....#",
                "#k..^.#",
                "##...##",
                "###S###"],
          zombies=[zombie("boss", 5, 6, "left", 0, "5,6|1,6|1,3|5,3")]),
    # The hidden stage: keys and holes, no zombie.
    stage(20000, ["###E###",
                  "#..O..#",
                  "#######",
                  "#o....#",
                  "#####r#",
                  "#q....#",
                  "###l###",
                  "#k#.#.#",
                  "#.....#",
                  "###S###"]),
]

# Episode 3, the old mill: swamps and arrows with what came before.
EPISODE_3 = [
    # A swamp slows the step beside a guard's walk.
    stage(201, ["###E###",
                "#.....#",
                "#..~..#",
                "#.....#",
                "##...##",
                "#.....#",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("guard", 1, 6, "right")]),
    # Swamps in a watcher's sight.
    stage(202, ["###E###",
                "#p....#",
                "#.~.~.#",
                "#.....#",
                "#.....#",
                "##...##",
                "#.....#",
                "###S###"],
          zombies=[zombie("watcher", 3, 6, "down", 0)], piece="photo_piece_12"),
    # Two launchers on alternate rows.
    stage(203, ["###E###",
                "#.....#",
                "##...##",
                "#......",
                "##...##",
                "......#",
                "##...##",
                "###S###"],
          launchers=[(0, 2, "right", "1,1", -1), (6, 4, "left", "1,2", -1)]),
    # Arrows, a trap and a checkpoint.
    stage(204, ["###E###",
                "#....p.",
                "##...##",
                "#.....#",
                "###^###",
                "#..C..#",
                "#.....#",
                "##...##",
                "......#",
                "###S###"],
          launchers=[(0, 1, "right", "1,2", -1), (6, 8, "left", "1,2", -1)], piece="photo_piece_13"),
    # A swamp on the launcher's row.
    stage(205, ["###E###",
                "#.....#",
                "#~~.~~#",
                "#......",
                "##~.~##",
                "......#",
                "#..~..#",
                "#.....#",
                "###S###"],
          launchers=[(6, 5, "left", "1,1", -1), (0, 3, "right", "1,1", -1)]),
    # The boss walks round the mill pond.
    stage(206, ["###E###",
                "#.....#",
                "#.~~~.#",
                "#.~~~.#",
                "#.....#",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("boss", 1, 3, "up", 0, "1,3|1,6|5,6|5,3")]),
    # A runner, a swamp and a bush.
    stage(207, ["###E###",
                "#p....#",
                "#*....#",
                "#.....#",
                "#..~..#",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("runner", 5, 6, "left", 4)], piece="photo_piece_14"),
    # A gate and a launcher.
    stage(208, ["###E###",
                "#.....#",
                "###.###",
                "......#",
                "#.....#",
                "##...##",
                "###S###"],
          gates=[(3, 4, "up", "1,2")],
          launchers=[(0, 3, "right", "1,1", -1)]),
    # A key, swamps and a guard.
    stage(209, ["###E###",
                "##.p.##",
                "###l###",
                "#.....#",
                "#.~.~.#",
                "#k....#",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("guard", 5, 5, "left")], piece="photo_piece_15"),
    # The boss, a launcher and a hole: the mill's last stage.
    stage(210, ["###E###",
                "#.....#",
                "#.###.#",
                "#..O..#",
                "#######",
                "#....o#",
                ".......",
                "#.#.#.#",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("boss", 1, 4, "right", 0, "1,4|5,4")],
          launchers=[(0, 4, "right", "1,2", -1)]),
    # The hidden stage: swamps and a launcher.
    stage(30000, ["###E###",
                  "#.....#",
                  "#~~.~~#",
                  "......#",
                  "#.....#",
                  "##...##",
                  "###S###"],
          launchers=[(0, 3, "right", "1,2", -1)]),
]

# Episode 4, the hospital: citizens to lead out, articles and the weapon.
EPISODE_4 = [
    # A citizen waits beside the way out.
    stage(301, ["###E###",
                "#.....#",
                "#c....#",
                "#.....#",
                "##...##",
                "#.....#",
                "###S###"],
          zombies=[zombie("watcher", 5, 4, "left", 0)], citizen=["citizen1_girl"]),
    # A bag left behind a guard's walk.
    stage(302, ["###E###",
                "#.....#",
                "#p....#",
                "#....b#",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("guard", 1, 5, "right")], piece="photo_piece_17"),
    # The bat: knock the watcher down from behind.
    stage(303, ["###E###",
                "##...##",
                "##...##",
                "##...##",
                "#w....#",
                "##...##",
                "###S###"],
          zombies=[zombie("watcher", 3, 5, "up", 0)]),
    # A citizen in a guard's walk.
    stage(304, ["###E###",
                "#.....#",
                "#p...c#",
                "#.....#",
                "#.#.#.#",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("guard", 1, 6, "right")], citizen=["citizen2_boy"], piece="photo_piece_18"),
    # Two citizens and a turning watcher.
    stage(305, ["###E###",
                "#.....#",
                "#c...c#",
                "#.....#",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("watcher", 3, 4, "up", 2)], citizen=["citizen3_man", "citizen3_man"]),
    # The bat against a guard.
    stage(306, ["###E###",
                "#.....#",
                "#.....#",
                "#.....#",
                "#w....#",
                "##...##",
                "###S###"],
          zombies=[zombie("guard", 1, 5, "right")]),
    # Bags on the launcher's rows.
    stage(307, ["###E###",
                "#....p#",
                ".....b#",
                "##...##",
                "#b.....",
                "##...##",
                "###S###"],
          launchers=[(0, 4, "right", "1,3", -1), (6, 2, "left", "1,3", -1)], piece="photo_piece_19"),
    # A citizen across a swamp, a runner on watch.
    stage(308, ["###E###",
                "#.....#",
                "#c.~..#",
                "#.....#",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("runner", 5, 5, "left", 3)], citizen=["citizen2_boy"]),
    # The boss, a key and a citizen.
    stage(309, ["###E###",
                "##p..##",
                "###l###",
                "#.....#",
                "#.###.#",
                "#.c..k#",
                "#.....#",
                "##...##",
                "###S###"],
          zombies=[zombie("boss", 1, 5, "right", 0, "1,5|5,5|5,2|1,2")], citizen=["citizen3_man"], piece="photo_piece_20"),
    # Everything at once: the hospital's last stage.
    stage(310, ["###E###",
                "#.c.b.#",
                "###^###",
                "#.....#",
                "##...##",
                "##...##",
                "###S###"],
          zombies=[zombie("guard", 5, 3, "left")], citizen=["citizen1_girl"]),
    # The hidden stage: citizens between traps.
    stage(40000, ["###E###",
                  "#.....#",
                  "#c.^.c#",
                  "#.....#",
                  "##.^.##",
                  "##...##",
                  "###S###"], citizen=["citizen2_boy", "citizen3_man"]),
]

EPISODES = {2: EPISODE_2, 3: EPISODE_3, 4: EPISODE_4}
# Rows of way out below the exit, by stage: an episode's stages take more
# turns from the first to the tenth.
WAY_OUT = {103: 1, 104: 5, 105: 8, 106: 3, 107: 5, 108: 8, 109: 7, 110: 4,
           203: 3, 204: 2, 205: 4, 206: 6, 207: 3, 208: 7, 209: 6, 210: 6,
           302: 1, 304: 2, 305: 3, 306: 5, 307: 6, 308: 5, 309: 1, 310: 5}
SPOTS = [(3, 3), (9, 6), (14, 10), (8, 15), (4, 21), (10, 27), (14, 33), (8, 40), (4, 47), (10, 54)]
HIDDEN_SPOTS = {2: (2, 14), 3: (15, 18), 4: (2, 24)}


def main():
    before = first_columns()
    for episode, plans in EPISODES.items():
        for plan in plans:
            rows = plan["rows"]
            plan = dict(plan, rows=rows[:1] + ["###.###"] * WAY_OUT.get(plan["number"], 0) + rows[1:])
            write_stage(plan, episode)
        if len([p for p in plans if p["number"] < 10000]) >= len(SPOTS):
            write_spots(episode, plans, SPOTS, HIDDEN_SPOTS[episode], (episode - 1) * 100 + 3)
    centre_stages(before)


if __name__ == "__main__":
    main()
