#!/usr/bin/env python3
"""Writes the game's music object and its sounds:

  Content/Audio/BGM*.sound.json   the generated loops (theme, two menu loops,
                                  one episode loop and one detect loop for each
                                  of the four episodes, five cut-scene loops)
                                  and the eleven interface sounds
  Content/Data/mainData.json      their clips and the object "BGM Music" in
                                  scene 0 ("Logo"): the music service with its
                                  five sources (theme, menu, episode, detect,
                                  interface), which keeps itself across every
                                  scene load

Each loop is a chord of plain tones on a frequency of its own, so a mix can be
searched for the channel that sounds. The objects this script writes in
mainData are one line each and named "BGM ..."; running it again replaces them.
Run it again after changing it: python3 tools/StageContent/make_music_content.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
MAIN = os.path.join(ROOT, "Content", "Data", "mainData.json")
SCREENS_ASSETS = "sharedassets3.assets"  # holds the music service's script asset
EPISODES = 4
PREFIX = '    {"name": "BGM '

# (file and clip key, root frequency): the detect loops stand above every
# stage sound, the episode loops between the menu's and the detect's.
THEME = ("Theme", 174.61)
MENUS = [("Menu1", 233.08), ("Menu2", 246.94)]
EPISODE_LOOPS = [("Episode%d" % (e + 1), f) for e, f in enumerate([293.66, 311.13, 349.23, 369.99])]
DETECT_LOOPS = [("Detect%d" % (e + 1), f) for e, f in enumerate([415.30, 466.16, 493.88, 523.25])]
CUT_SCENES = [("CutScene%d" % k, f) for k, f in enumerate([185.00, 207.65, 261.63, 392.00, 587.33])]
# The interface sounds in the service's field order, each a short blip.
UI_SOUNDS = [("clearUIClip", "Clear", 1046.5), ("clickUIClip", "Click", 1174.7), ("closeUIClip", "Close", 1318.5),
             ("failedUIClip", "Failed", 1396.9), ("missionUIClip", "Mission", 1568.0),
             ("openUIClip", "Open", 1661.2), ("starUIClip", "Star", 1864.7), ("startUIClip", "Start", 1975.5),
             ("perfectUIClip", "Perfect", 2093.0), ("lockSpotUIClip", "Lock", 2349.3),
             ("unlockSPotUIClip", "Unlock", 2637.0)]


def loop(root, pulsing):
    """Two seconds: the root throughout, a fifth above it in the first
    second and a third above it in the second; a detect loop adds a
    quick pulse an octave up."""
    parts = [{"kind": "tone", "frequency": root, "amplitude": 0.2, "start": 0, "length": 2},
             {"kind": "tone", "frequency": round(root * 1.5, 2), "amplitude": 0.08, "start": 0, "length": 1},
             {"kind": "tone", "frequency": round(root * 1.26, 2), "amplitude": 0.08, "start": 1, "length": 1}]
    if pulsing:
        parts += [{"kind": "tone", "frequency": round(root * 2, 2), "amplitude": 0.06, "start": t / 4.0,
                   "length": 0.125} for t in range(8)]
    return {"format": "wav", "rate": 22050, "channels": 1, "seconds": 2, "parts": parts}


def blip(frequency):
    return {"format": "wav", "rate": 22050, "channels": 1, "seconds": 0.15,
            "parts": [{"kind": "tone", "frequency": frequency, "amplitude": 0.3, "start": 0, "length": 0.12}]}


def clip_name(key):
    return "BGM " + key


def write_sound(key, source):
    with open(os.path.join(ROOT, "Content", "Audio", "BGM%s.sound.json" % key), "w") as f:
        json.dump(source, f)
        f.write("\n")
    return {"name": clip_name(key), "class": "AudioClip", "audio": "Audio/BGM%s.wav" % key}


def objects():
    clips = [write_sound(k, loop(f, False)) for k, f in [THEME] + MENUS + EPISODE_LOOPS + CUT_SCENES]
    clips += [write_sound(k, loop(f, True)) for k, f in DETECT_LOOPS]
    clips += [write_sound(k, blip(f)) for _, k, f in UI_SOUNDS]
    owner = "BGM Music"

    def source(channel, clip=None, volume=0.0, loops=True):
        fields = {"m_PlayOnAwake": False, "Loop": loops, "m_Volume": volume}
        if clip is not None:
            fields["m_audioClip"] = clip_name(clip)
        return {"class": "AudioSource", "name": "%s/%s Source" % (owner, channel), "fields": fields}

    fields = {"m_Script": {"file": SCREENS_ASSETS, "object": "BGMManager Script"},
              "themeClip": clip_name(THEME[0]),
              "menuClips": [clip_name(k) for k, _ in MENUS],
              "epClips": [clip_name(k) for k, _ in EPISODE_LOOPS],
              "detectClips": [clip_name(k) for k, _ in DETECT_LOOPS],
              "cutSceneClips": [clip_name(k) for k, _ in CUT_SCENES]}
    for field, key, _ in UI_SOUNDS:
        fields[field] = clip_name(key)
    # The theme plays from the start at full volume; the other channels
    # wait silent for their fade-ins.
    fields.update({"themeSource": owner + "/Theme Source", "menuSource": owner + "/Menu Source",
                   "episodeSource": owner + "/Episode Source", "detectSource": owner + "/Detect Source",
                   "UISource": owner + "/Interface Source"})
    music = {"name": owner, "class": "GameObject", "fields": {"m_IsActive": True},
             "components": [{"class": "Transform"},
                            source("Theme", THEME[0], 1.0), source("Menu"), source("Episode"), source("Detect"),
                            source("Interface", volume=1.0, loops=False),
                            {"class": "ScriptBehaviour", "name": owner + "/BGMManager", "fields": fields}]}
    return clips + [music]


def main():
    with open(MAIN) as f:
        lines = f.read().split("\n")
    lines = [line for line in lines if not line.startswith(PREFIX)]
    # Before the logo scene's first object, after the assets.
    at = next(i for i, line in enumerate(lines) if line.startswith('    {"name": "Main Camera", "class": "GameObject"'))
    lines[at:at] = ["    " + json.dumps(o) + "," for o in objects()]
    with open(MAIN, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
