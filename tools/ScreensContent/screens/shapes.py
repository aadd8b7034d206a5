"""The shapes placeholder art is drawn with, as the sprite sheet generator
reads them: coordinates in pixels of the cell, colours as "#rrggbb"."""


def disc(c, r, colour):
    return {"shape": "disc", "centre": list(c), "radius": r, "color": colour}


def rect(x, y, w, h, colour):
    return {"shape": "rect", "rect": [x, y, w, h], "color": colour}


def poly(points, colour):
    return {"shape": "polygon", "points": [list(p) for p in points], "color": colour}


def line(a, b, w, colour):
    return {"shape": "line", "from": list(a), "to": list(b), "width": w, "color": colour}


def ring(c, r, inner, colour):
    return {"shape": "ring", "centre": list(c), "radius": r, "inner": inner, "color": colour}
