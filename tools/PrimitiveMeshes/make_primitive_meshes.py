#!/usr/bin/env python3
"""Writes the built-in primitive meshes (sphere, capsule, cylinder, plane)
into Content/Data/velmo default resources.json, replacing earlier entries of
the same names. Sizes: sphere radius 0.5; capsule radius 0.5, height 2 along
y; cylinder radius 0.5, height 2 along y; plane 10 x 10 in x-z facing +y.

Run from the repository root: tools/PrimitiveMeshes/make_primitive_meshes.py
"""
import json
import math
import os
import re

SEGMENTS = 16  # around the y axis
RINGS = 8      # pole to pole on a sphere


def r(v):
    return round(v, 5) + 0.0


def ring_grid(profile):
    """A surface of revolution about y from (radius, y, normal_r, normal_y, v)
    profile points, SEGMENTS around; the seam is doubled for the uv."""
    verts, norms, uvs, tris = [], [], [], []
    for row, (rad, y, nr, ny, v) in enumerate(profile):
        for s in range(SEGMENTS + 1):
            a = 2 * math.pi * s / SEGMENTS
            c, sn = math.cos(a), math.sin(a)
            verts.append([r(rad * c), r(y), r(rad * sn)])
            norms.append([r(nr * c), r(ny), r(nr * sn)])
            uvs.append([r(s / SEGMENTS), r(v)])
    width = SEGMENTS + 1
    for row in range(len(profile) - 1):
        for s in range(SEGMENTS):
            a = row * width + s
            b = a + width
            # Counter-clockwise seen from outside with y up and the x-z
            # winding of the cube mesh.
            tris += [a, b, a + 1, a + 1, b, b + 1]
    return verts, norms, uvs, tris


def sphere():
    profile = []
    for i in range(RINGS + 1):
        t = math.pi * i / RINGS  # 0 at the bottom pole
        ny, nr = -math.cos(t), math.sin(t)
        profile.append((0.5 * nr, 0.5 * ny, nr, ny, i / RINGS))
    return ring_grid(profile)


def capsule():
    profile = []
    half = RINGS // 2
    for i in range(half + 1):  # lower cap
        t = (math.pi / 2) * i / half
        ny, nr = -math.cos(t), math.sin(t)
        profile.append((0.5 * nr, -0.5 + 0.5 * ny, nr, ny, i / (2 * half + 1)))
    for i in range(half + 1):  # upper cap
        t = math.pi / 2 + (math.pi / 2) * i / half
        ny, nr = -math.cos(t), math.sin(t)
        profile.append((0.5 * nr, 0.5 + 0.5 * ny, nr, ny, (half + 1 + i) / (2 * half + 1)))
    return ring_grid(profile)


def disc(y, up, verts, norms, uvs, tris):
    centre = len(verts)
    verts.append([0.0, r(y), 0.0])
    norms.append([0.0, 1.0 if up else -1.0, 0.0])
    uvs.append([0.5, 0.5])
    for s in range(SEGMENTS + 1):
        a = 2 * math.pi * s / SEGMENTS
        verts.append([r(0.5 * math.cos(a)), r(y), r(0.5 * math.sin(a))])
        norms.append([0.0, 1.0 if up else -1.0, 0.0])
        uvs.append([r(0.5 + 0.5 * math.cos(a)), r(0.5 + 0.5 * math.sin(a))])
    for s in range(SEGMENTS):
        a, b = centre + 1 + s, centre + 2 + s
        tris += [centre, b, a] if up else [centre, a, b]


def cylinder():
    verts, norms, uvs, tris = ring_grid([(0.5, -1.0, 1.0, 0.0, 0.0), (0.5, 1.0, 1.0, 0.0, 1.0)])
    disc(1.0, True, verts, norms, uvs, tris)
    disc(-1.0, False, verts, norms, uvs, tris)
    return verts, norms, uvs, tris


def plane():
    verts, norms, uvs, tris = [], [], [], []
    n = 10
    for j in range(n + 1):
        for i in range(n + 1):
            verts.append([r(5 - i), 0.0, r(5 - j)])
            norms.append([0.0, 1.0, 0.0])
            uvs.append([r(i / n), r(j / n)])
    for j in range(n):
        for i in range(n):
            a = j * (n + 1) + i
            b = a + n + 1
            tris += [a, b, a + 1, a + 1, b, b + 1]
    return verts, norms, uvs, tris


MESHES = [
    ("New-Cylinder.fbx", 10206, "Cylinder", cylinder),
    ("New-Sphere.fbx", 10207, "Sphere", sphere),
    ("New-Capsule.fbx", 10208, "Capsule", capsule),
    ("New-Plane.fbx", 10209, "Plane", plane),
]


def entry_text(name, ident, mesh_name, make):
    v, n, uv, t = make()
    dump = lambda x: json.dumps(x, separators=(", ", ": "))
    return ('    {"name": %s, "class": "Mesh", "id": %d, "fields": {"m_Name": %s},\n'
            '     "mesh": {\n'
            '          "vertices": %s,\n'
            '          "normals": %s,\n'
            '          "uv": %s,\n'
            '          "triangles": %s\n'
            '        }}' % (json.dumps(name), ident, json.dumps(mesh_name), dump(v), dump(n), dump(uv), dump(t)))


def main():
    path = os.path.join("Content", "Data", "velmo default resources.json")
    text = open(path).read()
    for name, _, _, _ in MESHES:
        text = re.sub(r',\n    \{"name": %s, "class": "Mesh".*?\}\}(?=,\n|\n  \])' % re.escape(json.dumps(name)),
                      "", text, flags=re.S)
    added = ",\n".join(entry_text(*m) for m in MESHES)
    end = text.rindex("\n  ]")
    text = text[:end] + ",\n" + added + text[end:]
    json.loads(text)
    open(path, "w").write(text)


if __name__ == "__main__":
    main()
