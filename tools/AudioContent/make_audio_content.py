#!/usr/bin/env python3
"""Writes the audio sample, "AudioSample" (Content/Data/level29.level.json and
sharedassets30.assets.json), and the descriptions of the sounds it plays
(Content/Audio/Audio*.sound.json, which the content build renders).

A camera carries the listener over a row of coloured tiles, one for each
thing the sample shows a player:
- "Reverse Bell": a clip decompressed when it loads (WAV), looping at pitch
  -1, so its second half sounds before its first;
- "Looping Stream": an Ogg Vorbis clip streamed from the content, looping;
  its tone sounds for the first sixth of the clip only, so each loop is heard;
- "Crowd": more looping voices than the mixer has channels, each at a low
  priority (200), and "Siren" after them at the highest (0), which takes a
  crowd voice's channel from it;
- these four pass the hall's reverb by (their sources bypass reverb zones);
- "Hall": a reverb zone of its own settings (the user preset) around the
  listener, in which "Clap" rings once and leaves its tail; above it
  "Cave" drips once through a reverb filter of a named preset;
- three chimes hard right of the listener, 3D within their minimum
  distance: "Panned Chime" (3500 Hz) wholly on the right, "Spread Chime"
  (3800 Hz) whose spread curve (90 degrees) takes half its pan away, and
  "Blended Chime" (4200 Hz) whose pan level curve is 0.5 at its distance,
  half 2D;
- "Cues": the script Sample.SampleAudioCue cues its horn half a second
  ahead (the delayed form of Play) and stops it at frame 45; when the
  "Jingle" above it, a streamed WAV clip that does not loop, has ended,
  "Jingle Answer" (2D, panned hard right) plays the same clip back;
- "Flute": an MPEG audio clip (5200 Hz) streamed from the content through
  the device's own decoder, looping in the middle.

Run from the repository root: python3 tools/AudioContent/make_audio_content.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from level_json import write_json  # noqa: E402

LEVEL = os.path.join("Content", "Data", "level29.level.json")
ASSETS = os.path.join("Content", "Data", "sharedassets30.assets.json")
SHARED = "sharedassets30.assets"
DEFAULT = "velmo default resources"
# The mixer plays this many voices at once; the crowd fills what the other
# sources leave, and the siren comes on top.
CHANNELS = 100
# the bell, the stream, the clap, the drip, three chimes, the horn, the
# jingle (whose answer plays on the jingle's channel once it has ended) and
# the flute
OTHER_VOICES = 10
CROWD = CHANNELS - OTHER_VOICES

SOUNDS = {
    # 0.5 s at 500 Hz, then 0.5 s at 800 Hz: played backwards the 800 Hz
    # half comes first.
    "AudioBell": {"format": "wav", "rate": 44100, "channels": 1, "seconds": 1,
                  "parts": [{"kind": "tone", "frequency": 500, "amplitude": 0.05, "start": 0, "length": 0.5},
                            {"kind": "tone", "frequency": 800, "amplitude": 0.05, "start": 0.5, "length": 0.5}]},
    # 1500 Hz for the first quarter second of 1.5 s, silence after; in
    # stereo at 96 kHz it is longer than what a stream keeps decoded, so each
    # loop goes back to its start in the file.
    "AudioStream": {"format": "ogg", "rate": 96000, "channels": 2, "seconds": 1.5,
                    "parts": [{"kind": "tone", "frequency": 1500, "amplitude": 0.05, "start": 0, "length": 0.25}]},
    "AudioMurmur": {"format": "wav", "rate": 44100, "channels": 1, "seconds": 0.5,
                    "parts": [{"kind": "tone", "frequency": 250, "amplitude": 0.001, "start": 0, "length": 0.5}]},
    # The WAV clips hold their samples in each layout a WAV file may have:
    # the siren 8-bit, the horn 24-bit, the plain chime 32-bit, the drip as
    # floats, the others 16-bit.
    "AudioSiren": {"format": "wav", "sample": "pcm8", "rate": 44100, "channels": 1, "seconds": 0.5,
                   "parts": [{"kind": "tone", "frequency": 3000, "amplitude": 0.05, "start": 0, "length": 0.5}]},
    "AudioHorn": {"format": "wav", "sample": "pcm24", "rate": 44100, "channels": 1, "seconds": 0.5,
                  "parts": [{"kind": "tone", "frequency": 600, "amplitude": 0.05, "start": 0, "length": 0.5}]},
    # 1.4 s at 1100 Hz (42 frames), long enough in stereo at 96 kHz that
    # playing it again reads the file from its start again.
    "AudioJingle": {"format": "wav", "rate": 96000, "channels": 2, "seconds": 1.4,
                    "parts": [{"kind": "tone", "frequency": 1100, "amplitude": 0.05, "start": 0, "length": 1.4}]},
    "AudioDrip": {"format": "wav", "sample": "float", "rate": 44100, "channels": 1, "seconds": 0.1,
                  "parts": [{"kind": "tone", "frequency": 1800, "amplitude": 0.05, "start": 0, "length": 0.1}]},
    "AudioChime3500": {"format": "wav", "sample": "pcm32", "rate": 44100, "channels": 1, "seconds": 0.5,
                       "parts": [{"kind": "tone", "frequency": 3500, "amplitude": 0.05, "start": 0, "length": 0.5}]},
    "AudioChime3800": {"format": "wav", "rate": 44100, "channels": 1, "seconds": 0.5,
                       "parts": [{"kind": "tone", "frequency": 3800, "amplitude": 0.05, "start": 0, "length": 0.5}]},
    "AudioChime4200": {"format": "wav", "rate": 44100, "channels": 1, "seconds": 0.5,
                       "parts": [{"kind": "tone", "frequency": 4200, "amplitude": 0.05, "start": 0, "length": 0.5}]},
    "AudioClap": {"format": "wav", "rate": 44100, "channels": 1, "seconds": 0.1,
                  "parts": [{"kind": "tone", "frequency": 2200, "amplitude": 0.05, "start": 0, "length": 0.1}]},
    # MPEG audio (Layer I, which the sound generator writes).
    "AudioFlute": {"format": "mp3", "rate": 44100, "channels": 1, "seconds": 0.5,
                   "parts": [{"kind": "tone", "frequency": 5200, "amplitude": 0.05, "start": 0, "length": 0.5}]},
}

# name, clip, load type (0 decompress on load, 2 streamed), 3D[, hardware decoding]
CLIPS = [("Audio Bell", "Audio/AudioBell.wav", 0, False),
         ("Audio Stream", "Audio/AudioStream.ogg", 2, False),
         ("Audio Murmur", "Audio/AudioMurmur.wav", 0, False),
         ("Audio Siren", "Audio/AudioSiren.wav", 0, False),
         ("Audio Horn", "Audio/AudioHorn.wav", 0, False),
         ("Audio Jingle", "Audio/AudioJingle.wav", 2, False),
         ("Audio Drip", "Audio/AudioDrip.wav", 0, False),
         ("Audio Chime 3500", "Audio/AudioChime3500.wav", 0, True),
         ("Audio Chime 3800", "Audio/AudioChime3800.wav", 0, True),
         ("Audio Chime 4200", "Audio/AudioChime4200.wav", 0, True),
         ("Audio Clap", "Audio/AudioClap.wav", 0, True),
         # MPEG streamed through the device's own decoder, as a device
         # plays its music.
         ("Audio Flute", "Audio/AudioFlute.mp3", 2, False, True)]

TILES = [("Reverse Bell", -4.2, [0.9, 0.75, 0.2, 1]),
         ("Looping Stream", -2.1, [0.25, 0.6, 0.95, 1]),
         ("Crowd", 0, [0.4, 0.8, 0.35, 1]),
         ("Hall", 2.1, [0.8, 0.3, 0.6, 1]),
         ("Cues", 4.2, [0.95, 0.5, 0.25, 1])]


def clip(name, path, load_type, is_3d, hardware=False):
    record = {"name": name, "class": "AudioClip", "audio": path, "3d": is_3d}
    if load_type:
        record["fields"] = {"m_Stream": load_type}
    if hardware:
        record.setdefault("fields", {})["m_UseHardware"] = True
    return record


def material(name, colour):
    return {"name": name, "class": "Material",
            "fields": {"m_Shader": {"file": DEFAULT, "object": "Sprites-Default.shader"},
                       "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": colour}]}}}


def ref(name):
    return {"file": SHARED, "object": name}


def source(clip_name, **fields):
    values = {"m_audioClip": ref(clip_name), "m_PlayOnAwake": True}
    values.update(fields)
    return {"class": "AudioSource", "fields": values}


def tile(name, x, extra, scale=1.4):
    return {"name": name, "class": "GameObject", "fields": {"m_IsActive": True},
            "components": [
                {"class": "Transform", "fields": {"m_LocalPosition": [x, 0, 0], "m_LocalScale": [scale, scale, 1]}},
                {"class": "MeshFilter", "fields": {"m_Mesh": {"file": DEFAULT, "object": "Quad.fbx"}}},
                {"class": "MeshRenderer", "fields": {"m_Materials": [ref(name + " Material")]}}] + extra}


def flat_curve(value):
    return {"m_Curve": [{"time": 0, "value": value, "inSlope": 0, "outSlope": 0},
                        {"time": 1, "value": value, "inSlope": 0, "outSlope": 0}]}


def chimes():
    """Hard right of the listener (6 units along its right), within their
    minimum distance, so only their pans differ."""
    rising = {"m_Curve": [{"time": 0, "value": 0, "inSlope": 1, "outSlope": 1},
                          {"time": 1, "value": 1, "inSlope": 1, "outSlope": 1}]}
    rows = [("Panned Chime", "Audio Chime 3500", {}),
            ("Spread Chime", "Audio Chime 3800", {"spreadCustomCurve": flat_curve(0.25)}),
            # 6 of its 12 units: half way along the curve.
            ("Blended Chime", "Audio Chime 4200", {"panLevelCustomCurve": rising})]
    objects = []
    for name, clip_name, curves in rows:
        objects.append({"name": name, "class": "GameObject", "fields": {"m_IsActive": True},
                        "components": [{"class": "Transform", "fields": {"m_LocalPosition": [6, 0, -10]}},
                                       source(clip_name, Loop=True, MinDistance=10, MaxDistance=12,
                                              DopplerLevel=0, BypassReverbZones=True, **curves)]})
    return objects


def assets():
    objects = [{"name": "SampleAudioCue Script", "class": "ScriptAsset",
                "fields": {"m_ClassName": "SampleAudioCue", "m_Namespace": "Sample", "m_AssemblyName": "Game.dll"}}]
    objects += [clip(*row) for row in CLIPS]
    objects += [material(name + " Material", colour) for name, _, colour in TILES]
    return {"file": SHARED, "objects": objects}


def level():
    objects = [{"name": "Main Camera", "class": "GameObject", "fields": {"m_IsActive": True, "m_Tag": 5},
                "components": [
                    {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
                    {"class": "Camera",
                     "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.1, 0.1, 0.14, 1], "orthographic": True,
                                "orthographic size": 3, "near clip plane": 0.3, "far clip plane": 50}},
                    {"class": "AudioListener"}]}]
    bell, stream, crowd, hall, cues = TILES
    objects.append(tile(bell[0], bell[1], [source("Audio Bell", Loop=True, m_Pitch=-1, BypassReverbZones=True)]))
    objects.append(tile(stream[0], stream[1], [source("Audio Stream", Loop=True, BypassReverbZones=True)]))
    # The hall's zone reaches the listener: its own settings (preset 27,
    # the user's) with a long, loud tail and no early reflections.
    zone = {"class": "AudioReverbZone",
            "fields": {"m_MinDistance": 15, "m_MaxDistance": 30, "m_ReverbPreset": 27, "m_Room": 0,
                       "m_RoomHF": 0, "m_RoomLF": 0, "m_DecayTime": 2, "m_DecayHFRatio": 1,
                       "m_Reflections": -10000, "m_ReflectionsDelay": 0, "m_Reverb": 2000,
                       "m_ReverbDelay": 0.01, "m_HFReference": 5000, "m_LFReference": 250,
                       "m_Diffusion": 100, "m_Density": 100}}
    objects.append(tile(hall[0], hall[1], [zone, source("Audio Clap", MinDistance=20, MaxDistance=40)]))
    objects.append({"name": "Cave", "class": "GameObject", "fields": {"m_IsActive": True},
                    "components": [{"class": "Transform", "fields": {"m_LocalPosition": [hall[1], 1.3, 0],
                                                                     "m_LocalScale": [0.6, 0.6, 1]}},
                                   {"class": "MeshFilter",
                                    "fields": {"m_Mesh": {"file": DEFAULT, "object": "Quad.fbx"}}},
                                   {"class": "MeshRenderer", "fields": {"m_Materials": [ref("Looping Stream Material")]}},
                                   source("Audio Drip", BypassReverbZones=True),
                                   # A named preset (22, a loud late reverb) sets the filter's
                                   # fields; the dry sound stays at full.
                                   {"class": "AudioReverbFilter", "fields": {"m_ReverbPreset": 22, "m_DryLevel": 0}}]})
    objects += chimes()
    objects.append(tile(crowd[0], crowd[1], []))
    for index in range(CROWD):
        objects.append({"name": "Crowd Voice %d" % (index + 1), "class": "GameObject",
                        "fields": {"m_IsActive": True},
                        "components": [{"class": "Transform"},
                                       source("Audio Murmur", Loop=True, Priority=200, BypassReverbZones=True)]})
    objects.append({"name": "Siren", "class": "GameObject", "fields": {"m_IsActive": True},
                    "components": [{"class": "Transform", "fields": {"m_LocalPosition": [crowd[1], 1.3, 0],
                                                                     "m_LocalScale": [0.6, 0.6, 1]}},
                                   {"class": "MeshFilter",
                                    "fields": {"m_Mesh": {"file": DEFAULT, "object": "Quad.fbx"}}},
                                   {"class": "MeshRenderer", "fields": {"m_Materials": [ref("Hall Material")]}},
                                   source("Audio Siren", Loop=True, Priority=0, BypassReverbZones=True)]})
    cue = {"m_Script": ref("SampleAudioCue Script"), "horn": "Cues/AudioSource", "hornDelaySamples": 22050,
           "hornStopFrame": 45, "jingle": "Jingle/AudioSource", "answer": "Jingle Answer/AudioSource", "jingleRepeats": 1, "jinglePlays": 0}
    objects.append(tile(cues[0], cues[1], [source("Audio Horn", m_PlayOnAwake=False, Loop=True,
                                                  BypassReverbZones=True),
                                           {"class": "ScriptBehaviour", "name": "Cues/SampleAudioCue",
                                            "fields": cue}]))
    objects.append({"name": "Jingle", "class": "GameObject", "fields": {"m_IsActive": True},
                    "components": [{"class": "Transform", "fields": {"m_LocalPosition": [cues[1], 1.3, 0],
                                                                     "m_LocalScale": [0.6, 0.6, 1]}},
                                   {"class": "MeshFilter",
                                    "fields": {"m_Mesh": {"file": DEFAULT, "object": "Quad.fbx"}}},
                                   {"class": "MeshRenderer", "fields": {"m_Materials": [ref("Cues Material")]}},
                                   source("Audio Jingle", BypassReverbZones=True)]})
    objects.append({"name": "Jingle Answer", "class": "GameObject", "fields": {"m_IsActive": True},
                    "components": [{"class": "Transform"},
                                   source("Audio Jingle", m_PlayOnAwake=False, Pan2D=1, BypassReverbZones=True)]})
    objects.append({"name": "Flute", "class": "GameObject", "fields": {"m_IsActive": True},
                    "components": [{"class": "Transform"},
                                   source("Audio Flute", Loop=True, BypassReverbZones=True)]})
    return {"file": "level29.level", "objects": objects}


def main():
    write_json(LEVEL, level())
    write_json(ASSETS, assets())
    for name, description in SOUNDS.items():
        with open(os.path.join("Content", "Audio", name + ".sound.json"), "w") as out:
            out.write(json.dumps(description, indent=1) + "\n")


if __name__ == "__main__":
    main()
