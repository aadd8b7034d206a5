#!/usr/bin/env python3
"""Writes docs/stage-difficulty.md: every shipped stage of the four maps with
the stage solver's fewest turns and states searched, the kinds of thing it
holds and the longest one-wide corridor every way to the exit walks.

  python3 tools/StageContent/stage_difficulty.py build/tools/StageSolver/StageSolver

The solver runs on each stage (a few at a time); `--check` prints the
table's rule breaks (as ShippedStageDifficultyTests checks them) and exits
1 when there is one, without writing the page.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
STORAGE = os.path.join(ROOT, "Content", "DataStorage")
PAGE = os.path.join(ROOT, "docs", "stage-difficulty.md")

# The kinds, in the table's order, and the stage-file types that make each.
KINDS = [("guard", ("guard", "hidden_guard")), ("watcher", ("watcher",)), ("runner", ("runner",)),
         ("boss", ("boss",)), ("trap", ("trap", "trap_button")), ("launcher", ("range", "range_button")),
         ("swamp", ("swamp",)), ("gate", ("door_fence",)), ("key", ("door_key",)),
         ("hole", ("oneway_enter", "twoway_enter")), ("bush", ("bush",)), ("citizen", ("citizen",)),
         ("article", ("article",)), ("bat", ("weapon",))]
DANGERS = {"guard", "watcher", "runner", "boss", "trap", "launcher", "swamp"}


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def map_stages():
    out = []
    for e in range(1, 5):
        out += [int(s) for s in re.findall(r"<stageID>(\d+)</stageID>", read(os.path.join(
            STORAGE, "StageSpotData_%d.txt" % e)))]
    return out


def episode_of(stage):
    return stage // 10000 if stage >= 10000 else stage // 100 + 1


def kinds(text):
    types = set(re.findall(r"<type>([a-z_0-9]+)</type>", text))
    return [name for name, of in KINDS if types & set(of)]


def cells(value):
    return [tuple(map(int, c.split(","))) for c in value.split("|") if c]


def longest_corridor(text):
    """The longest straight stretch of one-wide tiles (blocked on both
    sides across it) that every way from the start to the exit walks, tile
    after tile. Rocks and other obstacles, launchers and the stage's edge
    block; holes join their two ends."""
    width, height = map(int, re.search(r"<stageSize>(\d+),(\d+)</stageSize>", text).groups())
    blocked = set()
    for size, pos in re.findall(r"<obstacle><assetName>[^<]*</assetName><size>(\d+,\d+)</size>"
                                r"<position>(-?\d+,-?\d+)</position>", text):
        (w, h), (x, y) = map(int, size.split(",")), map(int, pos.split(","))
        blocked |= {(x + i, y + j) for i in range(w) for j in range(h)}
    for pos in re.findall(r"<position>(\d+,\d+)</position><type>range</type>", text):
        blocked |= set(cells(pos))
    (start,) = cells(re.search(r"<startPosition>([^<]*)<", text).group(1))
    (end,) = cells(re.search(r"<endPosition>([^<]*)<", text).group(1))
    holes = {}
    for kind in ("oneway", "twoway"):
        ins = re.findall(r"<position>(\d+,\d+)</position><type>%s_enter</type><set>(-?\d+)</set>" % kind, text)
        outs = re.findall(r"<position>(\d+,\d+)</position><type>%s_exit</type><set>(-?\d+)</set>" % kind, text)
        for a, s in ins:
            for b, t in outs:
                if s == t:
                    holes.setdefault(cells(a)[0], []).append(cells(b)[0])
                    if kind == "twoway":
                        holes.setdefault(cells(b)[0], []).append(cells(a)[0])

    def free(p):
        return 0 <= p[0] < width and 0 <= p[1] < height and p not in blocked

    def reaches(without):
        seen, todo = {start}, [start]
        while todo:
            p = todo.pop()
            if p == end:
                return True
            steps = [(p[0] + dx, p[1] + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
            for q in steps + holes.get(p, []):
                if free(q) and q not in without and q not in seen:
                    seen.add(q)
                    todo.append(q)
        return False

    longest = 0
    for across, along in (((1, 0), (0, 1)), ((0, 1), (1, 0))):
        narrow = {(x, y) for x in range(width) for y in range(height) if free((x, y)) and
                  not free((x + across[0], y + across[1])) and not free((x - across[0], y - across[1]))}
        for p in narrow:
            if (p[0] - along[0], p[1] - along[1]) in narrow:
                continue  # not the run's first tile
            run = [p]
            while (run[-1][0] + along[0], run[-1][1] + along[1]) in narrow:
                run.append((run[-1][0] + along[0], run[-1][1] + along[1]))
            # Of the run, the tiles no way goes round, one after the other
            # (the start and the exit among them).
            stretch = 0
            for q in run:
                stretch = stretch + 1 if q in (start, end) or not reaches({q}) else 0
                longest = max(longest, stretch)
    return longest


def solve(solver, stage, all_missions=False):
    path = os.path.join(STORAGE, "StageData_%d.txt" % stage)
    for _ in range(2):
        run = subprocess.run([solver, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        lines = dict(l.split(": ", 1) for l in run.stdout.splitlines() if ": " in l)
        if run.returncode == 0 and all_missions:
            most = lines.get("most stars", "")
            if not most.startswith("3 by "):
                sys.exit("stage %d: no route meets every mission\n%s" % (stage, run.stdout))
            return most[len("3 by "):]
        unmet = [l for l in run.stdout.splitlines() if l.startswith("mission ") and not l.endswith("can be met")]
        if run.returncode == 0 and unmet and not all_missions:
            sys.exit("stage %d: %s (set the missions again: --missions)" % (stage, "; ".join(unmet)))
        if run.returncode == 0:
            return int(lines["fewest turns"]), int(lines["states"]), lines["moves"]
        if not (run.returncode == 2 and int(lines.get("states", "0")) <= 1):
            break
    sys.exit("stage %d: the solver says %d\n%s%s" % (stage, run.returncode, run.stdout, run.stderr))


def rows(solver):
    stages = map_stages()
    with concurrent.futures.ThreadPoolExecutor(int(os.environ.get("VELMO_SOLVER_JOBS", "4"))) as pool:
        solved = dict(zip(stages, pool.map(lambda s: solve(solver, s), stages)))
    out = []
    for s in stages:
        text = read(os.path.join(STORAGE, "StageData_%d.txt" % s))
        turns, states, moves = solved[s]
        out.append(dict(stage=s, episode=episode_of(s), turns=turns, states=states, moves=moves,
                        kinds=kinds(text), corridor=longest_corridor(text)))
    return out


def rule_breaks(table):
    """What the table breaks of the rules for episodes 2 to 4."""
    out = []
    by = {r["stage"]: r for r in table}
    for e in (2, 3, 4):
        normal = [by[(e - 1) * 100 + n] for n in range(1, 11)]
        for r in normal + [by[e * 10000]]:
            if r["corridor"] > 3:
                out.append("stage %d: every way out walks a corridor of %d tiles" % (r["stage"], r["corridor"]))
        for r in normal[2:]:
            dangers = [k for k in r["kinds"] if k in DANGERS]
            if len(dangers) < 2:
                out.append("stage %d: one kind of danger (%s)" % (r["stage"], ", ".join(dangers) or "none"))
        ranked = sorted(normal, key=lambda r: -r["states"])
        if normal[-1]["states"] < ranked[1]["states"]:
            out.append("stage %d: %d states, not among its episode's two hardest (%d, %d)"
                       % (normal[-1]["stage"], normal[-1]["states"], ranked[0]["states"], ranked[1]["states"]))
        before = by[(e - 2) * 100 + 1] if e > 2 else by[1]
        if normal[0]["states"] <= before["states"] or normal[0]["turns"] < before["turns"]:
            out.append("stage %d: %d states in %d turns, not beyond the previous episode's first (stage %d: %d in %d)"
                       % (normal[0]["stage"], normal[0]["states"], normal[0]["turns"], before["stage"],
                          before["states"], before["turns"]))
    return out


def page(table):
    out = ["# Stage difficulty", "",
           "Written by `python3 tools/StageContent/stage_difficulty.py build/tools/StageSolver/StageSolver`",
           "from the shipped stages; `ShippedStageDifficultyTests` and `ShippedStageSolved`",
           "(`ClassesStageTests`) derive it again and fail when it no longer holds.", "",
           "Fewest turns and states searched are the stage solver's (docs/stage-files-and-sk2d.md,",
           "\"Checking a stage\"): the states it searched before a win met all three missions, the",
           "fairer measure of a puzzle, since straight walking adds turns but few states. The",
           "corridor is the longest straight stretch of one-wide tiles every way to the exit walks.", "",
           "The rules for episodes 2 to 4: no such corridor longer than 3 tiles; from each episode's",
           "third stage on, at least two kinds of danger (guard, watcher, runner, boss, trap,",
           "launcher, swamp); each episode's stage 10 among its two hardest normal stages by states;",
           "each episode's first stage searched more, in no fewer turns, than the previous episode's first.", "",
           "| stage | episode | fewest turns | states | corridor | kinds |", "|---|---|---|---|---|---|"]
    for r in table:
        out.append("| %d | %d | %d | %d | %d | %s |" % (r["stage"], r["episode"], r["turns"], r["states"],
                                                       r["corridor"], ", ".join(r["kinds"]) or "none"))
    return "\n".join(out) + "\n"


# The fail screen's tips by what the stage holds: its dangers first, then
# what it offers, then sneaking (local text rows).
TIPS = [("boss", 52), ("trap", 46), ("launcher", 48), ("swamp", 104), ("zombie", 24), ("key", 23),
        ("citizen", 54), ("article", 55), ("bat", 56), ("zombie", 22)]
ZOMBIES = {"guard", "watcher", "runner", "boss"}


def tips_for(kinds_held):
    held = set(kinds_held) | ({"zombie"} if ZOMBIES & set(kinds_held) else set())
    tips = [t for k, t in TIPS if k in held][:3]
    return tips + tips[:1] * (2 - len(tips)) if tips else []


def set_missions(solver, stages, loose):
    """Rewrites the turn and time missions and the fail screen's tips of the
    stages' rows in MissionData: the turn mission three above the route
    that meets every mission, the time mission twice it and ten seconds.
    `loose` sets them out of reach of no route instead, to find that route."""
    path = os.path.join(STORAGE, "MissionData.txt")
    lines = read(path).split("\n")
    head = lines[0].rstrip("\r").split("\t")
    col = {name: i for i, name in enumerate(head)}
    routes = {}
    if not loose:
        with concurrent.futures.ThreadPoolExecutor(int(os.environ.get("VELMO_SOLVER_JOBS", "4"))) as pool:
            routes = dict(zip(stages, pool.map(lambda s: solve(solver, s, all_missions=True), stages)))
    for n, line in enumerate(lines[1:], 1):
        cells = line.rstrip("\r").split("\t")
        if not cells[0].isdigit() or int(cells[0]) not in stages:
            continue
        stage = int(cells[0])
        turn = 99 if loose else len(routes[stage]) + 3
        for m in (1, 2, 3):
            kind = cells[col["mission%dType" % m]]
            if kind == "turn":
                cells[col["mission%dValue" % m]] = str(turn)
            elif kind == "time":
                cells[col["mission%dValue" % m]] = str(999 if loose else 2 * turn + 10)
        tips = tips_for(kinds(read(os.path.join(STORAGE, "StageData_%d.txt" % stage))))
        if tips:
            before = tips + [""] * (3 - len(tips))
            after = [before[1], before[0], before[2]]
            for k in range(3):
                cells[col["beforecpTip%d" % (k + 1)]] = str(before[k]) if before[k] != "" else ""
                cells[col["aftercpTip%d" % (k + 1)]] = str(after[k]) if after[k] != "" else ""
        lines[n] = "\t".join(cells) + ("\r" if line.endswith("\r") else "")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\n".join(lines))
    built = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(solver)))),
                         "Data", "DataStorage")
    if os.path.isdir(built):
        # The solver reads the missions from the built data folder.
        with open(os.path.join(built, "MissionData.txt"), "w", encoding="utf-8", newline="") as f:
            f.write("\n".join(lines))


# The stage-file element and type of each kind of danger, to take one away.
DANGER_TYPES = {"guard": ("zombie", "guard"), "watcher": ("zombie", "watcher"), "runner": ("zombie", "runner"),
                "boss": ("zombie", "boss"), "trap": ("trap", "trap"), "launcher": ("trap", "range"),
                "swamp": ("trap", "swamp")}


def interplay(solver, stages):
    """For each stage, its states and fewest turns with each kind of danger
    taken away: a kind whose absence changes neither does not act on the
    others."""
    import tempfile
    with tempfile.TemporaryDirectory(prefix="velmo-interplay-") as folder:
        interplay_in(solver, stages, folder)


def interplay_in(solver, stages, folder):
    jobs = []
    for s in stages:
        text = read(os.path.join(STORAGE, "StageData_%d.txt" % s))
        for kind in kinds(text):
            if kind not in DANGER_TYPES:
                continue
            element, kind_type = DANGER_TYPES[kind]
            without = re.sub(r"<%s>(?:(?!</%s>).)*<type>%s</type>(?:(?!</%s>).)*</%s>"
                             % (element, element, kind_type, element, element), "", text)
            path = os.path.join(folder, "%d-%s" % (s, kind))
            os.mkdir(path)
            path = os.path.join(path, "StageData_%d.txt" % s)
            with open(path, "w", encoding="utf-8") as f:
                f.write(without)
            jobs.append((s, kind, path))

    def figures(path):
        out = subprocess.run([solver, "-max-states", "3000", path], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True).stdout
        lines = dict(l.split(": ", 1) for l in out.splitlines() if ": " in l)
        return lines.get("states", "?"), lines.get("fewest turns", "none")

    with concurrent.futures.ThreadPoolExecutor(int(os.environ.get("VELMO_SOLVER_JOBS", "4"))) as pool:
        results = list(pool.map(lambda j: figures(j[2]), jobs))
    for (s, kind, _), (states, turns) in zip(jobs, results):
        print("%d without %s: %s states, fewest turns %s" % (s, kind, states, turns))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("solver")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--stages", help="only these stages, comma-separated: print their rows")
    parser.add_argument("--interplay", action="store_true",
                        help="the states and turns of each stage (or --stages) with each danger taken away")
    parser.add_argument("--missions", action="store_true",
                        help="first set the missions of episodes 2 to 4 from the solver's routes")
    args = parser.parse_args()
    if args.interplay:
        interplay(args.solver, [int(s) for s in args.stages.split(",")] if args.stages else
                  [s for s in map_stages() if episode_of(s) > 1])
        return
    if args.missions:
        stages = [s for s in map_stages() if episode_of(s) > 1]
        if args.stages:
            stages = [int(s) for s in args.stages.split(",")]
        set_missions(args.solver, stages, loose=True)
        set_missions(args.solver, stages, loose=False)
    if args.stages:
        for s in map(int, args.stages.split(",")):
            text = read(os.path.join(STORAGE, "StageData_%d.txt" % s))
            turns, states, moves = solve(args.solver, s)
            print(s, turns, states, longest_corridor(text), ",".join(kinds(text)), moves)
        return
    table = rows(args.solver)
    breaks = rule_breaks(table)
    if args.check:
        print(page(table))
        print("\n".join(breaks) or "no rule broken")
        sys.exit(1 if breaks else 0)
    with open(PAGE, "w", encoding="utf-8") as f:
        f.write(page(table))
    print("\n".join(breaks) or "no rule broken")


if __name__ == "__main__":
    main()
