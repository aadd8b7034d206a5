#!/usr/bin/env python3
# Writes episode-one-walk.replay beside it: a new player's first launch
# played on through all of episode 1 the way a player collects its five
# pieces, then the collection and the costume screens. Run it again after
# changing a stage the walk plays (each stage's checksum heads the replay,
# so scripts/coverage notices a stage that changed), with that stage's
# moves found again: the routes below take the pieces, which the stage
# solver's fewest-turn routes pass by.
#   make-episode-one-walk.py
import hashlib
import os

HERE = os.path.dirname(os.path.abspath(__file__))
STAGES = os.path.join(HERE, "..", "..", "..", "Content", "DataStorage")

# Each stage's moves (L R U D; a space lets one swipe's time pass) and the
# frames between two swipes.
ROUTES = {
    1: ("UUUUUURRRLLLRLUUUUU", 60),
    2: ("RRRRRURUUUUUUUUUU", 60),
    3: ("RLRUUUUUUUUUUURRRRRR", 60),
    4: ("ULRUUUUUUUUUUUU", 60),
    5: ("UUUUUUUUU", 60),
    6: ("ULLRRUUURRLLUUU", 60),
    7: ("RRUUUUUUUULLU", 60),
    8: ("RRRUUUUUUUUUUULLL", 60),
    9: ("RR  RUUUURUUULLLLUUUURRRRRR", 60),
    10: ("ULUUUUULUUURR", 60),
    10000: ("UURRUUULLLLUUURRU", 60),
}

lines = []
frame_of = {}


def tap(frame, x, y, what):
    lines.append("# %s" % what)
    lines.append("%d down 0 %d %d" % (frame, x, y))
    lines.append("%d up 0 %d %d" % (frame + 1, x, y))


def swipe(frame, x0, y0, x1, y1):
    lines.append("%d down 0 %d %d" % (frame, x0, y0))
    lines.append("%d move 0 %d %d" % (frame + 2, (x0 + x1) // 2, (y0 + y1) // 2))
    lines.append("%d up 0 %d %d" % (frame + 4, x1, y1))


SWIPES = {"U": (333, 220, 333, 150), "D": (333, 150, 333, 220), "L": (368, 190, 298, 190),
          "R": (298, 190, 368, 190)}


def route(stage, first):
    """The stage's moves as swipes from frame `first`; the frame after the last."""
    moves, every = ROUTES[stage]
    lines.append("# stage %d: %s" % (stage, moves))
    frame = first
    for m in moves:
        if m != " ":
            swipe(frame, *SWIPES[m])
        frame += every
    return frame


def checksum(stage):
    with open(os.path.join(STAGES, "StageData_%d.txt" % stage), "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()


def walk():
    # The first launch: the title, the prologue's pages, stage 1's spot and
    # its ready popup's start, the tutorial closed, the route over its piece.
    tap(230, 333, 302, "the title")
    for frame in range(300, 761, 10):
        tap(frame, 597, 340, "the prologue's next page")
    tap(1040, 243, 350, "stage 1's spot")
    tap(1080, 392, 305, "the ready popup's start")
    tap(1320, 333, 322, "the tutorial's button")
    end = route(1, 1380)
    frame = end + 300
    # Stages 2 and 3 by the result's next stage, each from its ready popup.
    for stage in (2, 3):
        tap(frame, 433, 327, "the result's next stage")
        tap(frame + 160, 392, 305, "stage %d's start" % stage)
        end = route(stage, frame + 480)
        frame = end + 360
    tap(frame, 333, 327, "the result's map")
    # On the map the marker walks on to stage 4, and the hidden stage,
    # which waits on stage 3, opens: its spot, its start, its route.
    frame += 280
    tap(frame, 200, 131, "the hidden stage's spot")
    tap(frame + 160, 392, 305, "the hidden stage's start")
    end = route(10000, frame + 480)
    # Its three stars give it its piece: the result's panel of the piece,
    # its OK (the piece's story), closed.
    frame = end + 400
    tap(frame, 333, 237, "the piece panel's OK")
    tap(frame + 60, 528, 77, "the piece's story closed")
    tap(frame + 100, 468, 127, "the piece panel closed")
    tap(frame + 140, 383, 327, "the result's map")
    # Back on the map: stage 4's spot and start, then stages 5 to 10 by the
    # result's next stage, the pieces of stages 7, 9 and 10 taken.
    frame += 440
    tap(frame, 310, 254, "stage 4's spot")
    tap(frame + 160, 392, 305, "stage 4's start")
    end = route(4, frame + 480)
    frame = end + 360
    for stage in range(5, 11):
        tap(frame, 433, 327, "the result's next stage")
        if stage == 6:
            # The tenth play brings the review request first: Rate.
            tap(frame + 160, 246, 222, "the review request's Rate")
            frame += 200
        tap(frame + 160, 392, 305, "stage %d's start" % stage)
        end = route(stage, frame + 480)
        frame = end + 360
    # Stage 10's result tells of the hidden stage: OK, then the map.
    tap(frame, 333, 237, "the hidden-stage notice's OK")
    tap(frame + 60, 333, 327, "the result's map")
    # Episode 2 opens: its story, paged through.
    for page in range(frame + 300, frame + 701, 10):
        tap(page, 597, 340, "the story's next page")
    # The collection tab: episode 1 complete, its lock opens.
    frame += 900
    tap(frame, 28, 151, "the collection tab")
    # A piece's story, closed; the list flicked up and dragged back.
    tap(frame + 140, 274, 99, "piece 3")
    tap(frame + 200, 468, 111, "its story closed")
    lines.append("# the list flicked up, then dragged back down")
    swipe(frame + 240, 470, 330, 470, 180)
    lines.append("%d down 0 470 150" % (frame + 330))
    # (A drag applies the move of the frame before: one a frame.)
    for step in range(1, 31):
        lines.append("%d move 0 470 %d" % (frame + 330 + step, 150 + 6 * step))
    lines.append("%d up 0 470 330" % (frame + 370))
    # Episode 1's open button: the costume screen at its costume; the
    # carousel turned to the next (locked: its lock's notice, closed),
    # back, costume 1 worn; the screen closed.
    frame += 460
    tap(frame, 545, 92, "episode 1's open button")
    lines.append("# the carousel turned on to costume 2, locked")
    swipe(frame + 60, 460, 190, 210, 190)
    tap(frame + 120, 333, 236, "its lock")
    tap(frame + 160, 451, 122, "the lock's notice closed")
    lines.append("# turned back to costume 1, on to costume 0, back to 1")
    swipe(frame + 200, 210, 190, 460, 190)
    swipe(frame + 260, 210, 190, 460, 190)
    swipe(frame + 320, 460, 190, 210, 190)
    tap(frame + 390, 333, 236, "costume 1 worn")
    tap(frame + 480, 632, 35, "the costume screen closed")
    tap(frame + 500, 28, 115, "the map tab")
    # Episode 2's first stage, its tutorial closed, paused and left for the
    # map; there the collection again, built afresh: the episode's pieces
    # seen, its open button standing at once; the back key; the map.
    tap(frame + 600, 222, 187, "episode 2's stage 101")
    tap(frame + 760, 392, 305, "its start")
    tap(frame + 1000, 333, 322, "the tutorial's button")
    tap(frame + 1100, 543, 37, "the pause button")
    tap(frame + 1160, 333, 325, "the pause screen's map")
    tap(frame + 1500, 28, 151, "the collection tab")
    lines.append("%d key escape" % (frame + 1600))
    tap(frame + 1660, 28, 115, "the map tab")
    return frame + 1760


if __name__ == "__main__":
    walk()
    head = ["# Written by make-episode-one-walk.py: a first launch played through episode 1,",
            "# its five pieces collected, then the collection and the costume screens.",
            "# Points of the 667 x 375 screen. The stages it was made for:"]
    head += ["# stage %d sha1 %s" % (stage, checksum(stage)) for stage in sorted(ROUTES)]
    with open(os.path.join(HERE, "episode-one-walk.replay"), "w") as f:
        f.write("\n".join(head + lines) + "\n")
