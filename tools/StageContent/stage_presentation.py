"""What the stage objects show while they play: the traps' electric looks,
the launchers' poses, the items' sparkle and the shared pick-up sparkle, the
citizens' bodies, deaths and blood, the key spots' fire, hole and ladder,
wire and key prompt, and the mist over the stage. make_stage_content.py
calls these on the prefabs and the scene it has built."""
import json
import os
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
PARTICLE_LAYER = 2  # the sorting layer "Particle", over the stage's levels

# The extra cells of the stage atlas this file draws on (art in stage_art).
CELLS = ["range_ready", "pit", "ladder", "wire", "wire_cut", "hole_turn"]


def packed(colour):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return r | g << 8 | b << 16 | 255 << 24


class Kit:
    """The generator's helpers this file builds with."""

    def __init__(self, go, transform, script, ref, objects, sprite_id, collection, default_library):
        self.go, self.transform, self.script, self.ref = go, transform, script, ref
        self.objects, self.sprite_id = objects, sprite_id
        self.collection, self.default_library = collection, default_library

    def root_of(self, name):
        return next(o for o in self.objects if o.get("name") == name and o.get("class") == "GameObject")

    def adopt(self, parent, child):
        fields = self.root_of(parent)["components"][0]["fields"]
        fields.setdefault("m_Children", []).append(child + "/Transform")

    def script_of(self, name, cls=None):
        return next(c for c in self.root_of(name)["components"] if c.get("class") == "ScriptBehaviour" and
                    (cls is None or c["fields"]["m_Script"]["object"] == cls + " Script"))

    def sprite(self, name, cell, renderer=True, enabled=True):
        """An Sk2D sprite's components, with a named mesh renderer when
        something must reach it."""
        comps = []
        if renderer:
            comps += [{"class": "MeshFilter", "name": name + "/MeshFilter"},
                      {"class": "MeshRenderer", "name": name + "/MeshRenderer", "fields": {"m_Enabled": enabled}}]
        comps.append(self.script(name, "sk2dSprite", {"collection": self.collection, "_spriteId": self.sprite_id[cell],
                                                      "_color": [1, 1, 1, 1], "_scale": [1, 1, 1]},
                                 name=name + "/Sprite"))
        return comps


def effect(owner, colour, count=0, rate=0.0, speed=1.0, life=0.6, size=0.2, gravity=0.0, radius=0.3,
           loop=False, play=False, seed=5):
    """A particle effect: a burst of `count` when it plays, or a stream of
    `rate` a second while it plays (looping), from a small sphere, drawn
    over the stage."""
    emission = {"rate": {"scalar": rate}}
    if count:
        emission.update({"m_BurstCount": 1, "cnt0": count, "time0": 0})
    most = max(2 * count, int(rate * life * 2) + 8)
    return [{"class": "ParticleSystem", "name": owner + "/ParticleSystem",
             "fields": {"lengthInSec": 1, "looping": loop, "playOnAwake": play, "randomSeed": seed,
                        "InitialModule": {"startLifetime": {"scalar": life}, "startSpeed": {"scalar": speed},
                                          "startSize": {"scalar": size},
                                          "startColor": {"maxColor": {"rgba": packed(colour)}},
                                          "gravityModifier": gravity, "maxNumParticles": most},
                        "ShapeModule": {"type": 0, "radius": radius},
                        "EmissionModule": emission}},
            {"class": "ParticleSystemRenderer", "name": owner + "/ParticleSystemRenderer",
             "fields": {"m_Materials": [{"file": "velmo default resources", "object": "Default-Particle.mat"}],
                        "m_SortingLayerID": PARTICLE_LAYER}}]


def fx_child(kit, parent, name, position=(0, 0, -0.5), **kw):
    kit.objects.append(kit.go(name, [kit.transform(position, father=parent + "/Transform")] + effect(name, **kw)))
    kit.adopt(parent, name)
    return kit.ref(name + "/ParticleSystem")


def sound(objects, name, parts, seconds=0.5):
    file_name = name.replace(" ", "")
    objects.append({"name": name, "class": "AudioClip", "audio": "Audio/%s.wav" % file_name})
    with open(os.path.join(ROOT, "Content/Audio/%s.sound.json" % file_name), "w") as f:
        json.dump({"format": "wav", "rate": 22050, "channels": 1, "seconds": seconds, "parts": parts}, f)
        f.write("\n")


def launcher_clips(clips):
    """A launcher's poses by direction: ready glows, idle rests (left and
    right share the side clips)."""
    for d in ["down", "up", "right"]:
        clips.setdefault("range_ready_" + d, "range_ready")
        clips.setdefault("range_idle_" + d, "arrow")


def animated(clips, sprite_id, collection):
    """The clips that play more than one frame: a teleport's entry swirls
    (its exit, a still record, shows the first frame)."""
    for clip in clips:
        if clip["name"] == "hole_in" or clip["name"].startswith("hole_in_"):
            clip["fps"] = 4
            clip["frames"] = [{"spriteCollection": collection, "spriteId": sprite_id[s]} for s in ("hole", "hole_turn")]
    return clips


def teleports(kit):
    """The teleport's sound as the player drops through: a hollow knock
    and a rush of air."""
    sound(kit.objects, "Manhole", [{"kind": "tone", "frequency": 110, "amplitude": 0.4, "start": 0, "length": 0.15},
                                   {"kind": "noise", "amplitude": 0.2, "start": 0.05, "length": 0.35, "seed": 51}])
    for name in ("Teleport", "Teleport Exit"):
        kit.root_of(name)["components"].append({"class": "AudioSource", "name": name + "/Manhole",
                                                "fields": {"m_audioClip": kit.ref("Manhole"), "m_PlayOnAwake": False}})
        kit.script_of(name, "SpecialManager")["fields"]["SFXManhole"] = kit.ref(name + "/Manhole")


def traps(kit):
    """The electric trap's three looks: a faint orange crackle warns, a
    dense yellow-white storm while on, a white burst on a hit."""
    fields = kit.script_of("Trap", "TrapManager")["fields"]
    fields["fxTrapReady"] = fx_child(kit, "Trap", "Trap Fx Ready", colour="#ff7814", rate=40, speed=0.8,
                                     life=0.6, size=0.3, loop=True, radius=0.35)
    fields["fxTrapOn"] = fx_child(kit, "Trap", "Trap Fx On", colour="#fff064", rate=70, speed=1.4, life=0.4,
                                  size=0.22, loop=True, radius=0.4, seed=6)
    fields["fxTrapHit"] = fx_child(kit, "Trap", "Trap Fx Hit", colour="#ffffc8", count=60, speed=3, life=0.5,
                                   size=0.3, radius=0.3, seed=7)


ITEMS = ["Weapon", "Item Spare", "Article", "Citizen 1", "Citizen 2", "Citizen 3", "Door Key"]


def items(kit):
    """Every item's idle sparkle, and the citizens' bodies: the body (its x
    scale the facing) plays "Die", squashing the figure; the blood bursts
    and the figure's mesh fades."""
    for name in ITEMS:
        fields = kit.script_of(name, "ItemManager")["fields"]
        fields["fxItemIdle"] = fx_child(kit, name, name + " Idle Fx", position=(0, 0.1, -0.5), colour="#fff5b4",
                                        rate=5, speed=0.25, life=0.9, size=0.14, loop=True, play=True,
                                        radius=0.35, seed=8)
    # The fade lowers the alpha of the figure's material colour, which the
    # citizens' shader multiplies in (a copy of the material a figure).
    kit.objects.append({"name": "Stage Fade Shader", "class": "Shader",
                        "vexil": "Shaders/Stage/Stage-SpriteFade.shader"})
    for o in kit.objects:
        if o.get("class") == "Material" and o.get("name", "").startswith("Citizen "):
            o["fields"]["m_Shader"] = "Stage Fade Shader"
    for k in (1, 2, 3):
        name = "Citizen %d" % k
        art, body, figure = kit.root_of(name + " Art"), name + " Body", name + " Figure"
        # The art object becomes the body: its sprite and animator move to
        # the figure below it, which the death squashes.
        drawn = [c for c in art["components"] if c.get("class") == "ScriptBehaviour"]
        art["components"] = [c for c in art["components"] if c.get("class") != "ScriptBehaviour"]
        art["name"] = body
        art["components"][0]["fields"]["m_Children"] = [figure + "/Transform"]
        for c in art["components"]:
            c.pop("name", None)
        art["components"].append({"class": "Animation", "name": body + "/Animation", "fields": {
            "m_Animation": kit.ref(name + " Die"), "m_Animations": [kit.ref(name + " Die")],
            "m_WrapMode": 8, "m_PlayAutomatically": False}})
        root = kit.root_of(name)
        root["components"][0]["fields"]["m_Children"] = [body + "/Transform" if c == name + " Art/Transform" else c
                                                          for c in root["components"][0]["fields"]["m_Children"]]
        for c in drawn:
            c["name"] = c["name"].replace(name + " Art/", figure + "/")
        cell = next(c for c in drawn if c["name"].endswith("/Sprite"))["fields"]["_spriteId"]
        comps = [kit.transform(father=body + "/Transform"),
                 {"class": "MeshFilter", "name": figure + "/MeshFilter"},
                 {"class": "MeshRenderer", "name": figure + "/MeshRenderer"}] + drawn
        assert cell is not None
        kit.objects.append(kit.go(figure, comps))
        keys = [(0, (0, 0, 0), (1, 1, 1)), (0.3, (0, -0.3, 0), (1.25, 0.35, 1))]
        kit.objects.append({"name": name + " Die", "class": "AnimationClip", "fields": {
            "m_Name": "Die", "m_AnimationType": 1, "m_WrapMode": 8, "m_SampleRate": 30,
            "m_PositionCurves": [{"path": figure, "curve": {"m_Curve": [
                {"time": t, "value": list(p), "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]} for t, p, _ in keys]}}],
            "m_ScaleCurves": [{"path": figure, "curve": {"m_Curve": [
                {"time": t, "value": list(s), "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]} for t, _, s in keys]}}]}})
        blood = fx_child(kit, name, name + " Blood", position=(0, -0.1, -0.5), colour="#dc1414", count=80,
                         speed=1.8, life=0.9, size=0.35, gravity=0.5, radius=0.2, seed=9)
        kit.script_of(name, "ItemManager")["fields"].update({
            "citizenAnim": kit.ref(body + "/Animation"), "citizenSkins": [kit.ref(figure + "/MeshRenderer")],
            "citizenBloods": [blood], "citizenRoot": kit.ref(body), "bloodRoot": kit.ref(name + " Blood"),
            "meshRenderer": kit.ref(figure + "/MeshRenderer")})


def crc(text):
    return zlib.crc32(text.encode())


def prompt_controller(kit):
    """The key prompt's states on the integer "AnimState": 0 hidden (no
    size), 1 shown and pulsing, 2 resting at full size."""
    def clip(name, scales, loop):
        samples = [v for s in scales for v in (s, s, 1)]
        return {"name": name, "class": "AnimationClip", "fields": {
            "m_AnimationType": 2, "m_SampleRate": 4, "m_MuscleClipSize": 2048,
            "m_MuscleClip": {"m_Clip": {"data": {"m_DenseClip": {
                "m_FrameCount": len(scales), "m_CurveCount": 3, "m_SampleRate": 4, "m_SampleArray": samples}}},
                "m_StopTime": (len(scales) - 1) / 4, "m_LoopTime": loop},
            "m_ClipBindingConstant": {"genericBindings": [{"path": 0, "attribute": 3, "classID": 4}]}}}

    def state(name, index):
        others = [k for k in range(3) if k != index]
        return {"data": {
            "m_TransitionConstantArray": [{"data": {
                "m_ConditionConstantArray": [{"data": {"m_ConditionMode": 6, "m_EventID": crc("AnimState"),
                                                       "m_EventThreshold": k, "m_ExitTime": 0}}],
                "m_DestinationState": k, "m_ID": 0, "m_UserID": 0, "m_TransitionDuration": 0,
                "m_TransitionOffset": 0, "m_Atomic": True, "m_CanTransitionToSelf": False}} for k in others],
            "m_BlendTreeConstantIndexArray": [0],
            "m_LeafInfoArray": [{"m_IDArray": [index], "m_IndexOffset": index}],
            "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {
                "m_BlendType": 0, "m_BlendEventID": 4294967295, "m_BlendEventYID": 4294967295,
                "m_ClipID": index, "m_ClipIndex": index, "m_Duration": 1}}]}}],
            "m_NameID": crc(name), "m_PathID": crc("Base Layer." + name), "m_TagID": 0, "m_Speed": 1,
            "m_CycleOffset": 0, "m_IKOnFeet": False, "m_Loop": True, "m_Mirror": False}}

    kit.objects += [clip("Key Prompt Hidden", [0, 0], True), clip("Key Prompt Shown", [1, 1.25, 1], True),
                    clip("Key Prompt Idle", [1, 1], True)]
    kit.objects.append({"name": "Key Prompt Controller", "class": "AnimatorController", "fields": {
        "m_ControllerSize": 4096,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                                       "m_BodyMask": {"word0": 0, "word1": 0}, "m_Binding": 0, "m_DefaultWeight": 1,
                                       "m_IKPass": False, "m_SyncedLayerAffectsTiming": False}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": [state("Hidden", 0), state("Shown", 1),
                                                                       state("Idle", 2)],
                                              "m_AnyStateTransitionConstantArray": [], "m_DefaultState": 0,
                                              "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": crc("AnimState"), "m_TypeID": 0, "m_Type": 3,
                                                    "m_Index": 0}]}},
            "m_DefaultValues": {"data": {"m_IntValues": [0]}}},
        "m_AnimationClips": [kit.ref("Key Prompt Hidden"), kit.ref("Key Prompt Shown"), kit.ref("Key Prompt Idle")]}})


def scale_clip(name, clip, path, frm, to, length=0.4):
    return {"name": name, "class": "AnimationClip", "fields": {
        "m_Name": clip, "m_AnimationType": 1, "m_WrapMode": 8, "m_SampleRate": 30,
        "m_ScaleCurves": [{"path": path, "curve": {"m_Curve": [
            {"time": 0, "value": list(frm), "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]},
            {"time": length, "value": list(to), "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]}]}}]}}


def key_spots(kit, key_sprite):
    """The key prompt over every spot, and each spot's own look: the fire
    of spot 1 with its crackle, the hole of spot 2 with the ladder that the
    key lays, the wire of spot 3 with its cut."""
    prompt_controller(kit)
    sound(kit.objects, "Fire Crackle", [{"kind": "noise", "amplitude": 0.2, "start": 0, "length": 1.0, "seed": 41}],
          seconds=1.0)
    sound(kit.objects, "Use Key", [{"kind": "tone", "frequency": 784, "amplitude": 0.3, "start": 0, "length": 0.1},
                                   {"kind": "tone", "frequency": 1046, "amplitude": 0.3, "start": 0.1,
                                    "length": 0.2}])
    for k in (1, 2, 3):
        name = "Lock %d" % k
        fields = kit.script_of(name, "KeyCheck")["fields"]
        art = kit.root_of(name + " Art")
        art["components"][1:1] = [{"class": "MeshFilter", "name": name + " Art/MeshFilter"},
                                  {"class": "MeshRenderer", "name": name + " Art/MeshRenderer"}]
        if k != 1:
            # The hole and the wire are the spot's picture; no door over them.
            next(c for c in art["components"] if c.get("name") == name + " Art/Sprite")["fields"]["_spriteId"] = \
                kit.sprite_id["null"]
        prompt = name + " Prompt"
        kit.objects.append(kit.go(prompt, [
            kit.transform((0, 0.75, -0.6), father=name + "/Transform", scale=(0.6, 0.6, 1)),
            {"class": "SpriteRenderer", "name": prompt + "/SpriteRenderer",
             "fields": {"m_Sprite": kit.ref(key_sprite), "m_Color": [1, 1, 1, 1], "m_SortingLayerID": PARTICLE_LAYER,
                        "m_Materials": [{"file": "velmo default resources", "object": "Sprites-Default.mat"}]}},
            {"class": "Animator", "name": prompt + "/Animator",
             "fields": {"m_Controller": kit.ref("Key Prompt Controller")}},
            kit.script(prompt, "ChangeDoorAnimState", {"keyAnimator": kit.ref(prompt + "/Animator")},
                       name=prompt + "/ChangeDoorAnimState")]))
        kit.adopt(name, prompt)
        fields.update({"keyAnimator": kit.ref(prompt + "/Animator"), "keySprite": kit.ref(prompt + "/SpriteRenderer"),
                       "useKey": kit.ref("Use Key"), "meshRenderer": kit.ref(name + " Art/MeshRenderer")})
        if k == 1:
            fire = name + " Fire"
            fields["fxFireOn"] = fx_child(kit, name, fire, colour="#ff6e1e", rate=45, speed=0.8, life=0.7,
                                          size=0.3, gravity=-0.4, loop=True, play=True, radius=0.3, seed=10)
            kit.root_of(fire)["components"].append({
                "class": "AudioSource", "name": fire + "/AudioSource",
                "fields": {"m_audioClip": kit.ref("Fire Crackle"), "m_PlayOnAwake": True, "Loop": True}})
            fields["sfxFire"] = kit.ref(fire + "/AudioSource")
            fields["fxFireOff"] = fx_child(kit, name, name + " Smoke", colour="#a0a0aa", count=40, speed=0.8,
                                           life=1.2, size=0.35, gravity=-0.2, radius=0.3, seed=11)
        elif k == 2:
            hole, ladder = name + " Hole", name + " Ladder"
            kit.objects.append(kit.go(hole, [kit.transform((0, 0, -0.1), father=name + "/Transform",
                                                           children=[ladder + "/Transform"])] +
                                      kit.sprite(hole, "pit") +
                                      [{"class": "Animation", "name": hole + "/Animation", "fields": {
                                          "m_Animations": [kit.ref(name + " width"), kit.ref(name + " height")],
                                          "m_PlayAutomatically": False}}]))
            kit.adopt(name, hole)
            kit.objects.append(kit.go(ladder, [kit.transform((0, 0, -0.05), father=hole + "/Transform",
                                                             scale=(0, 0, 1))] + kit.sprite(ladder, "ladder")))
            # Laid across ("width") or along ("height") the way.
            kit.objects.append(scale_clip(name + " width", "width", ladder, (0, 1, 1), (1, 1, 1)))
            kit.objects.append(scale_clip(name + " height", "height", ladder, (1, 0, 1), (1, 1, 1)))
            fields.update({"holeSprite": kit.ref(hole + "/Sprite"), "holeMesh": kit.ref(hole + "/MeshRenderer"),
                           "holeAnim": kit.ref(hole + "/Animation")})
            fields["fxLadderWidth"] = fx_child(kit, name, name + " Dust Width", colour="#b48c5a", count=40,
                                               speed=1.2, life=0.6, size=0.25, radius=0.45, seed=12)
            fields["fxLadderHeight"] = fx_child(kit, name, name + " Dust Height", colour="#b48c5a", count=40,
                                                speed=1.2, life=0.6, size=0.25, radius=0.45, seed=13)
        else:
            wire, cut = name + " Wire", name + " Wire Cut"
            kit.objects.append(kit.go(wire, [kit.transform((0, 0, -0.1), father=name + "/Transform")] +
                                      kit.sprite(wire, "wire") +
                                      [{"class": "Animation", "name": wire + "/Animation", "fields": {
                                          "m_Animations": [kit.ref(name + " cutting")],
                                          "m_PlayAutomatically": False}}]))
            kit.adopt(name, wire)
            kit.objects.append(scale_clip(name + " cutting", "cutting", "", (1, 1, 1), (1, 0, 1), 0.3))
            kit.objects.append(kit.go(cut, [kit.transform((0, 0, -0.12), father=name + "/Transform")] +
                                      kit.sprite(cut, "wire_cut", enabled=False)))
            kit.adopt(name, cut)
            fields.update({"wireSprite": kit.ref(wire + "/Sprite"), "wireAnim": kit.ref(wire + "/Animation"),
                           "wireSkinnedMesh": kit.ref(cut + "/MeshRenderer")})
            fields["fxWireCut1"] = fx_child(kit, name, name + " Sparks 1", colour="#fff064", count=40, speed=2.5,
                                            life=0.4, size=0.2, radius=0.2, seed=14)
            fields["fxWireCut2"] = fx_child(kit, name, name + " Sparks 2", colour="#ffffff", count=25, speed=1.8,
                                            life=0.5, size=0.16, radius=0.2, seed=15)
            fields["fxWireSmoke"] = fx_child(kit, name, name + " Wire Smoke", colour="#8c8c96", count=30,
                                             speed=0.6, life=1.2, size=0.35, gravity=-0.2, radius=0.3, seed=16)


def mist_sheet():
    """The mist's texture: soft grey-white banks, light at the edges. The
    sprite shader blends premultiplied colours, so each colour is
    premultiplied by its alpha."""
    shapes = []
    blobs = [(30, 32, 18), (78, 30, 20), (128, 34, 19), (176, 31, 18), (226, 33, 17)]
    for alpha, grow in [(0x28, 10), (0x48, 5), (0x68, 0)]:
        rgb = [c * alpha // 255 for c in (0xe6, 0xe6, 0xf0)]
        for x, y, r in blobs:
            shapes.append({"shape": "disc", "centre": [x, y], "radius": r + grow,
                           "color": "#%02x%02x%02x%02x" % (rgb[0], rgb[1], rgb[2], alpha)})
    with open(os.path.join(ROOT, "Content/Art/stage_mist.sheet.json"), "w") as f:
        json.dump({"size": [256, 64], "sprites": [{"name": "mist", "rect": [0, 0, 256, 64], "shapes": shapes}]},
                  f, indent=1)
        f.write("\n")


MISTS = ["Mist Wide", "Mist Low", "Mist High"]


def mist_assets(kit):
    mist_sheet()
    kit.objects.append({"name": "Mist Texture", "class": "Texture2D", "png": "Art/stage_mist.png",
                        "fields": {"m_TextureSettings": {"m_FilterMode": 1, "m_WrapMode": 0}, "m_IsReadable": False}})
    kit.objects.append({"name": "Mist", "class": "Material", "fields": {
        "m_Shader": {"file": "velmo default resources", "object": "Sprites-Default.shader"},
        "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": "Mist Texture",
                                                                               "m_Scale": [1, 1]}}]}}})
    # Entry 0 (the long, slow bank) and two shorter ones; a faint white.
    for name, (w, h), alpha, speed in zip(MISTS, [(18, 3), (12, 2.5), (14, 2)], [0.6, 0.5, 0.45],
                                          [0.04, 0.06, -0.05]):
        # Three strips across the bank, clear at both ends.
        xs = [-w / 2, -w / 4, w / 4, w / 2]
        fade = [0, alpha, alpha, 0]
        kit.objects.append({"name": name + " Quad", "class": "Mesh", "mesh": {
            "vertices": [[x, y, 0] for x in xs for y in (-h / 2, h / 2)],
            "normals": [[0, 0, -1]] * 8, "uv": [[(x + w / 2) / w, v] for x in xs for v in (0, 1)],
            "colors": [[a, a, a, a] for a in fade for _ in (0, 1)],
            "triangles": [t for k in range(3) for t in (2 * k, 2 * k + 3, 2 * k + 2, 2 * k, 2 * k + 1, 2 * k + 3)]}})
        kit.objects.append(kit.go(name, [kit.transform((100, 100, -2)),
                                         {"class": "MeshFilter", "fields": {"m_Mesh": kit.ref(name + " Quad")}},
                                         {"class": "MeshRenderer", "fields": {"m_Materials": [kit.ref("Mist")]}},
                                         kit.script(name, "mistTest", {"speedX": speed, "speedY": 0,
                                                                       "tilingX": 2, "tilingY": 1},
                                                    name=name + "/mistTest")]))


def scene_objects(ref, go, transform, script):
    """The stage scene's mist manager and its shared pick-up sparkle."""
    out = [go("MistManager", [transform(), script("MistManager", "MistManager",
                                                  {"mists": [ref(m) for m in MISTS]})]),
           go("Item Get Fx", [transform((0, -100, -0.6))] +
              # A burst, then a glitter that goes on until the manager stops it.
              effect("Item Get Fx", colour="#fff0a0", count=45, rate=25, speed=2.2, life=0.7, size=0.25,
                     radius=0.3, loop=True, seed=17)),
           go("ParticleManager", [transform(), script("ParticleManager", "ParticleManager",
                                                      {"fxItemGet": "Item Get Fx/ParticleSystem"})])]
    return out


SCRIPTS = ["MistManager", "mistTest", "ParticleManager", "ChangeDoorAnimState", "EffectCameraRenderManager"]


def effect_render_texture(objects):
    """What the stage screens' effect camera draws into: a tall phone
    screen's size."""
    objects.append({"name": "Effect Render Texture", "class": "RenderTexture",
                    "fields": {"m_Width": 640, "m_Height": 1136, "m_DepthFormat": 1}})
