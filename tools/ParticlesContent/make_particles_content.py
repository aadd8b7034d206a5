#!/usr/bin/env python3
"""Writes the particles sample, "ParticlesSample" (Content/Data/level31.level.json
and sharedassets32.assets.json).

A camera looks down a little on three rows of particle systems, each
seeded (randomSeed) so a frame always shows the same particles:
  the top row, one of each way to draw them: billboards from a sphere,
  billboards stretched by their speed and length from a cone, horizontal
  billboards from a hemisphere, vertical ones from a box, and small cubes
  (mesh particles) thrown from a sphere mesh's edges;
  the middle row, the modules over a particle's life and speed, each curve
  in one of its four modes (a constant, a curve, two constants, two curves)
  and the colours as gradients, and two emitters riding to and fro
  (Sample.SampleShuttle), one leaving its particles in the world, the other
  carrying them along;
  the bottom row, collision: a fountain bouncing on two planes that burst
  into sparks where they hit and when they die, rain on a box collider that
  tells its script each hit (Sample.SampleParticleConductor), and bursts the
  script stops, clears and plays again;
  at the left between the rows a trail that emits by the distance its
  emitter rides (none while it waits at either end), and at the bottom
  right tumbling gems, mesh particles whose faces a shader of the sample's
  own (Shaders/Sample/Sample-FacetedParticle.shader) lights by their
  normals, turned with each particle, and tangents, and above them their
  chips, a child system the gems' renderer draws; sheet sparks drifting up
  under a steady force through the frames of one row; along the top a band of
  more stars than one draw of particles holds.

Run from the repository root: python3 tools/ParticlesContent/make_particles_content.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from level_json import write_json  # noqa: E402

LEVEL = os.path.join("Content", "Data", "level31.level.json")
ASSETS = os.path.join("Content", "Data", "sharedassets32.assets.json")
SHARED = "sharedassets32.assets"
DEFAULT = "velmo default resources"
PARTICLE_MATERIAL = {"file": DEFAULT, "object": "Default-Particle.mat"}

# Columns 3 units apart, rows 3 apart.
COLUMNS = [-6.0, -3.0, 0.0, 3.0, 6.0]
ROWS = [3.0, 0.0, -3.2]


def rgba(r8, g8, b8, a8=255):
    return r8 | g8 << 8 | b8 << 16 | a8 << 24


def key(t, value, slope=0.0):
    return {"time": t, "value": value, "inSlope": slope, "outSlope": slope}


def curve(keys):
    return {"m_Curve": keys}


def constant(v):
    return {"scalar": v, "minMaxState": 0}


def curved(scalar, keys):
    return {"scalar": scalar, "minMaxState": 1, "maxCurve": curve(keys)}


def two_constants(low, high):
    return {"scalar": high, "minMaxState": 3,
            "maxCurve": curve([key(0, 1), key(1, 1)]),
            "minCurve": curve([key(0, low / high), key(1, low / high)])}


def two_curves(scalar, low_keys, high_keys):
    return {"scalar": scalar, "minMaxState": 2, "minCurve": curve(low_keys), "maxCurve": curve(high_keys)}


def gradient(colours, alphas=((0, 255), (1, 255))):
    g = {}
    for i, (t, c) in enumerate(colours):
        g["key%d" % i] = {"rgba": rgba(*c, 255)}
        g["ctime%d" % i] = int(t * 65535)
    for i, (t, a) in enumerate(alphas):
        key_name = "key%d" % i
        colour = g.get(key_name, {"rgba": rgba(255, 255, 255, 255)})["rgba"] & 0xFFFFFF
        g[key_name] = {"rgba": colour | a << 24}
        g["atime%d" % i] = int(t * 65535)
    g["m_NumColorKeys"] = len(colours)
    g["m_NumAlphaKeys"] = len(alphas)
    return g


def colour(c):
    return {"maxColor": {"rgba": rgba(*c)}, "minMaxState": 0}


def renderer(mode=0, **extra):
    fields = {"m_Materials": [PARTICLE_MATERIAL], "m_RenderMode": mode, "m_MaxParticleSize": 0.5,
              "m_SortMode": 0, "m_LengthScale": 1, "m_VelocityScale": 0}
    fields.update(extra)
    return {"class": "ParticleSystemRenderer", "fields": fields}


def system(seed, lifetime, speed, size, start_colour, shape, rate, max_particles=200, **modules):
    fields = {"lengthInSec": 2, "randomSeed": seed, "looping": True, "playOnAwake": True,
              "moveWithTransform": False, "speed": 1,
              "InitialModule": {"startLifetime": lifetime, "startSpeed": speed, "startSize": size,
                                "startColor": start_colour, "maxNumParticles": max_particles},
              "ShapeModule": dict({"enabled": True}, **shape),
              "EmissionModule": {"enabled": True, "rate": constant(rate)}}
    for name, value in modules.items():
        if name in ("lengthInSec", "looping", "prewarm", "playOnAwake", "moveWithTransform", "startDelay"):
            fields[name] = value
        elif name == "initial":
            fields["InitialModule"].update(value)
        elif name == "emission":
            fields["EmissionModule"].update(value)
        else:
            fields[name] = dict({"enabled": True}, **value)
    return {"class": "ParticleSystem", "fields": fields}


def emitter(name, place, components, rotation=(0, 0, 0, 1), father=None):
    transform = {"m_LocalPosition": list(place), "m_LocalRotation": list(rotation)}
    if father:
        transform["m_Father"] = father
    return {"name": name, "class": "GameObject", "fields": {"m_IsActive": True},
            "components": [{"class": "Transform", "fields": transform}] + components}


# A narrow diamond, closed; the script opens it to twice its width.
PETAL = [[0, -0.5, 0], [0.15, 0, 0], [0, 0.5, 0], [-0.15, 0, 0]]

UP = (-0.7071068, 0, 0, 0.7071068)  # turns an emitter's z (its cone's axis) to world up


def render_mode_row():
    y = ROWS[0]
    return [
        emitter("Billboard Sphere", (COLUMNS[0], y, 0), [
            system(101, constant(1.2), constant(0.8), curved(0.35, [key(0, 0.4), key(0.3, 1), key(0.7, 0.8), key(1, 0.2)]),
                   colour((255, 120, 60)), {"type": 0, "radius": 0.3, "randomDirection": True}, 30,
                   ColorModule={"gradient": {"minMaxState": 1, "maxGradient": gradient(
                       [(0, (255, 255, 255)), (0.5, (255, 160, 40)), (1, (200, 30, 20))],
                       [(0, 255), (0.8, 255), (1, 0)])}}),
            renderer(0)]),
        # A child system without a renderer of its own: its parent's draws it.
        emitter("Billboard Embers", (0, 0, 0), [
            system(106, constant(0.8), constant(1.6), constant(0.1), colour((255, 230, 160)),
                   {"type": 6, "placementMode": 0, "m_Mesh": {"file": DEFAULT, "object": "icosahedron.fbx"}}, 15,
                   moveWithTransform=True)],
                father="Billboard Sphere/Transform"),
        emitter("Stretched Cone", (COLUMNS[1], y - 1, 0), [
            system(102, constant(1.0), two_constants(1.5, 3.0), constant(0.12), colour((120, 200, 255)),
                   {"type": 4, "radius": 0.2, "angle": 20}, 25),
            renderer(1, m_VelocityScale=0.25, m_LengthScale=2, m_CameraVelocityScale=0)], rotation=UP),
        emitter("Horizontal Hemisphere", (COLUMNS[2], y - 0.5, 0), [
            system(103, constant(1.5), constant(0.6), two_constants(0.2, 0.45), colour((120, 255, 140)),
                   {"type": 2, "radius": 0.5}, 20,
                   RotationModule={"curve": two_constants(-3, 3)}),
            renderer(2)], rotation=UP),
        emitter("Vertical Box", (COLUMNS[3], y, 0), [
            system(104, constant(1.4), constant(0.4), constant(0.3), colour((255, 230, 90)),
                   {"type": 5, "boxX": 1.2, "boxY": 0.6, "boxZ": 0.4}, 20,
                   initial={"startRotation": two_constants(-1, 1)}),
            renderer(3)]),
        emitter("Mesh Cubes", (COLUMNS[4], y, 0), [
            system(105, constant(1.3), constant(0.7), constant(0.18), colour((230, 120, 255)),
                   {"type": 6, "placementMode": 1, "m_Mesh": {"file": DEFAULT, "object": "New-Sphere.fbx"},
                    "randomDirection": True}, 18,
                   initial={"startRotation": constant(0.6)},
                   RotationModule={"curve": constant(2)}),
            renderer(4, m_Mesh={"file": DEFAULT, "object": "Cube.fbx"}, m_SortMode=1,
                     m_Materials=[{"file": SHARED, "object": "Cube Particle Material"}])]),
    ]


def module_row():
    y = ROWS[1]
    rise = [key(0, 0), key(0.5, 1), key(1, 0.2)]
    return [
        emitter("Swirl", (COLUMNS[0], y, 0), [
            system(201, constant(1.6), constant(0.3), constant(0.2), colour((255, 255, 255)),
                   {"type": 1, "radius": 0.4}, 25,
                   VelocityModule={"x": curved(1, [key(0, 1), key(1, -1)]), "y": curved(1, rise),
                                   "z": curved(1, [key(0, 0), key(1, 0)]), "inWorldSpace": False},
                   SizeBySpeedModule={"curve": curved(1, [key(0, 0.6), key(1, 1.4)]), "range": [0, 2]},
                   RotationBySpeedModule={"curve": two_constants(1, 4), "range": [0, 2]},
                   ColorBySpeedModule={"gradient": {"minMaxState": 1, "maxGradient": gradient(
                       [(0, (80, 80, 255)), (1, (255, 80, 200))])}, "range": [0, 1.5]}),
            renderer(0)]),
        emitter("Gusts", (COLUMNS[1], y, 0), [
            system(202, two_curves(1, [key(0, 0.8), key(1, 1.0)], [key(0, 1.2), key(1, 1.6)]),
                   curved(0.5, [key(0, 1), key(0.25, 0.5), key(0.5, 1.5), key(0.75, 0.7), key(1, 1)]),
                   two_curves(0.3, [key(0, 0.5), key(1, 0.6)], [key(0, 0.8), key(1, 1)]),
                   {"minMaxState": 2, "minColor": {"rgba": rgba(255, 200, 0)}, "maxColor": {"rgba": rgba(255, 90, 0)}},
                   {"type": 8, "radius": 0.2, "angle": 25, "length": 0.5}, 30,
                   ForceModule={"x": two_curves(1, [key(0, -1), key(1, 0)], [key(0, 0), key(1, 1)]),
                                "y": two_constants(0.5, 1.5), "z": constant(0),
                                "inWorldSpace": True, "randomizePerFrame": True},
                   ClampVelocityModule={"magnitude": curved(2, [key(0, 1), key(1, 0.5)]), "dampen": 0.3},
                   SizeModule={"curve": two_curves(1, [key(0, 0.5), key(1, 0.2)], [key(0, 1), key(1, 0.4)])}),
            renderer(0)], rotation=UP),
        emitter("World Trail", (COLUMNS[2], y + 0.6, 0), [
            system(203, constant(1.5), constant(0.1), constant(0.2), colour((90, 255, 255)),
                   {"type": 0, "radius": 0.05}, 20,
                   ColorModule={"gradient": {"minMaxState": 3,
                                             "minGradient": gradient([(0, (90, 255, 255)), (1, (0, 60, 255))]),
                                             "maxGradient": gradient([(0, (255, 255, 255)), (1, (0, 200, 120))])}}),
            renderer(0),
            shuttle(COLUMNS[2] - 1.2, COLUMNS[2] + 1.2)]),
        emitter("Local Trail", (COLUMNS[2], y - 0.6, 0), [
            system(204, constant(1.5), constant(0.1), constant(0.2), colour((255, 90, 255)),
                   {"type": 4, "radius": 0.05, "angle": 30}, 20, moveWithTransform=True,
                   ColorModule={"gradient": {"minMaxState": 2, "minColor": {"rgba": rgba(255, 90, 255)},
                                             "maxColor": {"rgba": rgba(140, 40, 255)}}}),
            renderer(0),
            shuttle(COLUMNS[2] - 1.2, COLUMNS[2] + 1.2)]),
        emitter("Sheet Cone Shell", (COLUMNS[3], y - 0.8, 0), [
            system(205, constant(1.2), constant(1.2), constant(0.3), colour((255, 255, 255)),
                   {"type": 9, "radius": 0.3, "angle": 15, "length": 0.8, "randomDirection": True}, 20, prewarm=True,
                   startDelay=0.5,
                   UVModule={"frameOverTime": curved(1, [key(0, 0, 1), key(1, 1, 1)]), "tilesX": 2, "tilesY": 2,
                             "animationType": 1, "randomRow": True, "cycles": 1},
                   ExternalForcesModule={"multiplier": 1}),
            renderer(0, m_SortMode=1)], rotation=UP),
        emitter("Shell Rings", (COLUMNS[4], y, 0), [
            system(206, constant(0.9), constant(1.5), constant(0.15), colour((255, 180, 180)),
                   {"type": 3, "radius": 0.3}, 20, max_particles=40,
                   emission={"m_Type": 0, "m_BurstCount": 1, "cnt0": 12, "time0": 0.1},
                   initial={"inheritVelocity": 0.5}),
            renderer(0, m_SortMode=2)]),
        # Rides off the right of the view and back: out of sight it stops
        # simulating, and seen again it catches up at once. Its particles
        # rise and fall on a curve of four keys inside their lives (still
        # at their start and end), which the catching up integrates twice.
        emitter("Comet", (9.5, y + 1.5, 0), [
            system(208, constant(1.0), constant(0.5), constant(0.35), colour((255, 250, 200)),
                   {"type": 2, "radius": 0.1}, 25, moveWithTransform=True, startDelay=0.2,
                   VelocityModule={"x": constant(0), "z": constant(0), "inWorldSpace": False,
                                   "y": curved(0.8, [key(0.1, 0), key(0.4, 1), key(0.6, -0.5), key(0.9, 0.3)])},
                   ForceModule={"x": constant(-0.4), "y": constant(0), "z": constant(0), "inWorldSpace": True}),
            renderer(0),
            dict(shuttle(9.5, 15.5), fields=dict(shuttle(9.5, 15.5)["fields"], stepX=0.15, pauseFrames=20))]),
        emitter("Cone Shell", (COLUMNS[3] + 0.9, y + 0.9, 0), [
            system(207, constant(0.8), constant(1.0), constant(0.12), colour((180, 255, 120)),
                   {"type": 7, "radius": 0.2, "angle": 30, "randomDirection": True}, 20),
            renderer(0, m_SortMode=3)], rotation=UP),
    ]


def shuttle(start_x, end_x):
    return {"class": "ScriptBehaviour", "fields": {"m_Script": {"file": "mainData", "object": "SampleShuttle Script"},
                                                   "startX": start_x, "endX": end_x, "stepX": 0.04,
                                                   "pauseFrames": 10}}


def collision_row():
    y = ROWS[2]
    sparks = lambda name, seed, c: emitter(name, (0, 0, 0), [
        system(seed, constant(0.5), constant(1.0), constant(0.12), colour(c), {"type": 0, "radius": 0.02}, 0,
               max_particles=300, playOnAwake=False,
               emission={"m_BurstCount": 1, "cnt0": 5, "time0": 0.0}),
        renderer(0)], father="Fountain/Transform")
    return [
        {"name": "Floor Plane", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [{"class": "Transform", "fields": {"m_LocalPosition": [COLUMNS[0] + 1.5, y - 1.2, 0]}}]},
        {"name": "Side Plane", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [{"class": "Transform", "fields": {"m_LocalPosition": [COLUMNS[1] + 0.8, y, 0],
                                                          "m_LocalRotation": [0, 0, 0.7071068, 0.7071068]}}]},
        emitter("Fountain", (COLUMNS[0] + 1.0, y - 1.0, 0), [
            system(301, constant(2.5), two_constants(4, 5), constant(0.2), colour((120, 180, 255)),
                   {"type": 4, "radius": 0.1, "angle": 25}, 16, prewarm=True,
                   initial={"gravityModifier": 1.0},
                   CollisionModule={"type": 0, "plane0": "Floor Plane/Transform", "plane1": "Side Plane/Transform",
                                    "dampen": 0.2, "bounce": 0.6, "energyLossOnCollision": 0.3,
                                    "minKillSpeed": 0.2, "particleRadius": 0.05},
                   SubModule={"subEmitterCollision": "Splash/ParticleSystem",
                              "subEmitterDeath": "Fizzle/ParticleSystem"}),
            renderer(0)], rotation=UP),
        sparks("Splash", 302, (255, 255, 255)),
        sparks("Fizzle", 303, (255, 120, 40)),
        {"name": "Roof", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [{"class": "Transform", "fields": {"m_LocalPosition": [COLUMNS[2] + 0.5, y - 1.2, 0],
                                                          "m_LocalScale": [3, 0.2, 1.5]}},
                        {"class": "MeshFilter", "fields": {"m_Mesh": {"file": DEFAULT, "object": "Cube.fbx"}}},
                        {"class": "MeshRenderer", "fields": {"m_Materials": [{"file": SHARED, "object": "Roof Material"}]}},
                        {"class": "BoxCollider", "fields": {"m_Size": [1, 1, 1]}}]},
        emitter("Rain", (COLUMNS[2] + 0.5, y + 1.3, 0), [
            system(304, constant(2.0), constant(0.5), constant(0.1), colour((170, 210, 255)),
                   {"type": 5, "boxX": 2.6, "boxY": 1.0, "boxZ": 0.1}, 20,
                   initial={"gravityModifier": 0.5},
                   CollisionModule={"type": 1, "collidesWith": {"m_Bits": 0xFFFFFFFF}, "dampen": 0.1, "bounce": 0.4,
                                    "energyLossOnCollision": 0.5, "minKillSpeed": 0, "particleRadius": 0.05,
                                    "quality": 0, "voxelSize": 0.5, "collisionMessages": True},
                   SubModule={"subEmitterBirth": "Drizzle/ParticleSystem"}),
            renderer(0),
            {"class": "ScriptBehaviour", "fields": {"m_Script": {"file": SHARED, "object": "SampleParticleConductor Script"},
                                                   "bursts": "Bursts/ParticleSystem",
                                                   "stopFrame": 40, "clearFrame": 60, "playFrame": 80,
                                                   "rateAfterPlay": 20,
                                                   "petal": {"file": SHARED, "object": "Petal"},
                                                   "openFrame": 50, "witherFrame": 120,
                                                   "spare": "Spare Emitter", "addFrame": 10}}],
            rotation=(0.7071068, 0, 0, 0.7071068)),
        emitter("Drizzle", (0, 0, 0), [
            system(305, constant(0.4), constant(0.2), constant(0.06), colour((255, 255, 255)), {"type": 0, "radius": 0.01},
                   4, max_particles=400, playOnAwake=False),
            renderer(0)], father="Rain/Transform"),
        # Petal-shaped particles born on a petal mesh's triangles; the
        # script opens the petal (new vertices) while they fly, and later
        # destroys it.
        emitter("Petals", (COLUMNS[3] + 0.2, y, 0), [
            system(307, constant(1.2), constant(0.6), constant(0.5), colour((255, 150, 190)),
                   {"type": 6, "placementMode": 2, "m_Mesh": {"file": SHARED, "object": "Petal"}}, 15,
                   initial={"startRotation": two_constants(0, 3)}),
            renderer(4, m_Mesh={"file": SHARED, "object": "Petal"},
                     m_Materials=[{"file": SHARED, "object": "Cube Particle Material"}])]),
        # Empty until the script gives it a particle system at run time;
        # kept out of the view, as the new system's renderer has no
        # material yet (it would draw with the error shader).
        emitter("Spare Emitter", (-30, y, 0), []),
        emitter("Bursts", (COLUMNS[4], y, 0), [
            system(306, constant(1.0), constant(1.5), constant(0.2), colour((255, 255, 120)),
                   {"type": 0, "radius": 0.1, "randomDirection": True}, 5, max_particles=100,
                   emission={"m_BurstCount": 2, "cnt0": 15, "time0": 0.0, "cnt1": 10, "time1": 1.0}),
            renderer(0)]),
        # A child system: the script's Stop, Clear and Play reach it too.
        emitter("Burst Glitter", (0, 0.6, 0), [
            system(308, constant(0.8), constant(0.8), constant(0.1), colour((255, 140, 60)),
                   {"type": 0, "radius": 0.2, "randomDirection": True}, 10, max_particles=50),
            renderer(0)], father="Bursts/Transform"),
    ]


def extras_row():
    return [
        # A band of 6,400 faint stars across the top, more than one draw of
        # particles holds: drawn by itself, in draws of its own.
        emitter("Star Band", (0, 5.2, 2), [
            system(404, constant(4.0), constant(0.02), constant(0.05), colour((200, 210, 255, 160)),
                   {"type": 5, "boxX": 26, "boxY": 0.5, "boxZ": 0.5}, 1600, max_particles=7000, prewarm=True,
                   lengthInSec=4),
            renderer(0)]),
        # Emits 12 particles for each unit its emitter rides, none while it
        # waits at either end.
        emitter("Distance Trail", (COLUMNS[0] - 3.2, -1.6, 0), [
            system(401, constant(1.2), constant(0.05), constant(0.15), colour((255, 210, 90)),
                   {"type": 0, "radius": 0.05}, 12, emission={"m_Type": 1}),
            renderer(0),
            dict(shuttle(COLUMNS[0] - 3.2, COLUMNS[0] - 1.2),
                 fields=dict(shuttle(COLUMNS[0] - 3.2, COLUMNS[0] - 1.2)["fields"], stepX=0.05, pauseFrames=30))]),
        # Sparks drifting up under a steady force, each showing the frames
        # of the sheet's second row in turn, their size between two curves
        # of four keys.
        emitter("Drifting Sheet", (COLUMNS[1] + 1.4, -1.7, 0), [
            system(405, constant(1.4), constant(0.2), constant(0.3), colour((255, 255, 255)),
                   {"type": 0, "radius": 0.3}, 8,
                   ForceModule={"x": constant(0.2), "y": constant(0.8), "z": constant(0), "inWorldSpace": True},
                   UVModule={"frameOverTime": curved(1, [key(0, 0, 1), key(1, 1, 1)]), "tilesX": 2, "tilesY": 2,
                             "animationType": 1, "randomRow": False, "rowIndex": 1, "cycles": 2},
                   SizeModule={"curve": two_curves(1, [key(0, 0.3), key(0.3, 0.8), key(0.7, 0.6), key(1, 0.2)],
                                                   [key(0, 0.6), key(0.3, 1), key(0.7, 0.9), key(1, 0.4)])}),
            renderer(0)]),
        emitter("Faceted Gems", (COLUMNS[4] + 2.4, ROWS[2], 0), [
            system(402, constant(1.6), constant(0.6), constant(0.2), colour((120, 220, 255)),
                   {"type": 0, "radius": 0.3, "randomDirection": True}, 10,
                   initial={"startRotation": two_constants(0, 3)},
                   RotationModule={"curve": constant(1.5)}),
            renderer(4, m_Mesh={"file": DEFAULT, "object": "icosahedron.fbx"},
                     m_Materials=[{"file": SHARED, "object": "Faceted Particle Material"}])]),
        # Small chips above the gems, a child system without a renderer of
        # its own, carried with its emitter: the gems' renderer draws them
        # as gems too, turned about their own axes.
        emitter("Gem Chips", (0, 0.9, 0), [
            system(403, constant(1.0), constant(0.4), constant(0.1), colour((255, 200, 120)),
                   {"type": 0, "radius": 0.2, "randomDirection": True}, 8, moveWithTransform=True,
                   RotationModule={"curve": constant(-2)})],
                father="Faceted Gems/Transform"),
    ]


def level():
    camera = {"name": "Main Camera", "class": "GameObject", "fields": {"m_IsActive": True, "m_Tag": 5},
              "components": [
                  {"class": "Transform", "fields": {"m_LocalPosition": [0, 4.5, -13],
                                                    "m_LocalRotation": [0.1736482, 0, 0, 0.9848078]}},
                  {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.08, 0.08, 0.12, 1],
                                                 "field of view": 50, "near clip plane": 0.3,
                                                 "far clip plane": 60}}]}
    return {"file": "level31.level", "objects": [camera] + render_mode_row() + module_row() + collision_row() +
            extras_row()}


def assets():
    def material(name, shader, c):
        return {"name": name, "class": "Material",
                "fields": {"m_Shader": {"file": DEFAULT, "object": shader},
                           "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": list(c)}]}}}
    return {"file": SHARED, "objects": [
        {"name": "SampleParticleConductor Script", "class": "ScriptAsset",
         "fields": {"m_ClassName": "SampleParticleConductor", "m_Namespace": "Sample", "m_AssemblyName": "Game.dll"}},
        material("Cube Particle Material", "Sprites-Default.shader", [1, 1, 1, 1]),
        {"name": "Petal", "class": "Mesh",
         # One triangle strip, as a modelling tool writes it: the same two
         # triangles as [0, 2, 1, 0, 3, 2].
         "mesh": {"vertices": PETAL, "normals": [[0, 0, -1]] * 4, "uv": [[0.5, 0], [1, 0.5], [0.5, 1], [0, 0.5]],
                  "triangles": [1, 0, 2, 3], "topologies": ["strip"]}},
        material("Roof Material", "Sprites-Default.shader", [0.35, 0.3, 0.28, 1]),
        {"name": "Faceted Particle Shader", "class": "Shader", "vexil": "Shaders/Sample/Sample-FacetedParticle.shader"},
        {"name": "Faceted Particle Material", "class": "Material",
         "fields": {"m_Shader": {"file": SHARED, "object": "Faceted Particle Shader"}}},
    ]}


def main():
    write_json(LEVEL, level())
    write_json(ASSETS, assets())


if __name__ == "__main__":
    main()
