#!/usr/bin/env python3
"""Reruns every content generator in a temporary copy of the tree and fails,
naming the file and the generators that write it, when a file under Content/
is not what its generators write: a generated file edited by hand, or a
generator changed and not run again.

    check_generated_content.py [ROOT]   (ROOT: the repository, by default this file's)

Generators are the scripts of GENERATORS, run in that order from the copy's
root (each writes relative to its own place or the working folder, so the
copy is all it touches). A script under tools/ with a main guard must be
listed there or in NOT_GENERATORS, so a new generator cannot be left out
unnoticed; a listed generator that writes nothing fails too.
"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

GENERATORS = [
    "tools/DeferredShaders/make_deferred_shaders.py",
    "tools/EffectShaders/generate.py",
    "tools/PrimitiveMeshes/make_primitive_meshes.py",
    "tools/PhysicsContent/make_hill_heightmap.py",
    "tools/TerrainContent/make_terrain_art.py",
    "tools/HumanoidContent/make_humanoid_content.py",
    "tools/EffectsContent/make_effects_gallery.py",
    "tools/TexturesContent/make_textures_content.py",
    "tools/MeshesContent/make_meshes_content.py",
    "tools/AudioContent/make_audio_content.py",
    "tools/ShadersContent/make_shaders_content.py",
    "tools/ParticlesContent/make_particles_content.py",
    "tools/StageContent/make_episode_stages.py",
    "tools/StageContent/make_stage_content.py",
    "tools/StageContent/make_music_content.py",
    "tools/ScreensContent/make_screens_content.py",
    "tools/EditorContent/make_editor_content.py",
    "tools/EditorContent/make_prototype_content.py",
]
# Scripts with a main guard that write nothing under Content/ as run here.
# The stage difficulty script runs the built stage solver (its table and the
# missions it sets are kept by the stage tests, which run the solver too).
NOT_GENERATORS = ["tools/MallocSites/report.py", "tools/StageContent/stage_difficulty.py"]
# What the generators read and write: the copy holds these folders only.
COPIED = ["tools", "Content"]


def scripts_with_main(root):
    found = []
    for folder, dirs, files in os.walk(os.path.join(root, "tools")):
        dirs[:] = sorted(d for d in dirs if d != "__pycache__")
        for name in sorted(files):
            if not name.endswith(".py"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            if "__name__ == \"__main__\"" in text or "__name__ == '__main__'" in text:
                found.append(os.path.relpath(path, root).replace(os.sep, "/"))
    return found


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def content_files(root):
    """Relative path -> (sha256, mtime in ns) of every file under Content/."""
    files = {}
    for folder, dirs, names in os.walk(os.path.join(root, "Content")):
        dirs.sort()
        for name in names:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            files[rel] = (digest(path), os.stat(path).st_mtime_ns)
    return files


def check(root, generators=GENERATORS, not_generators=NOT_GENERATORS):
    """The problems found (empty when the content is as its generators write
    it) and the number of files the generators wrote."""
    problems = []
    listed = set(generators) | set(not_generators)
    for script in scripts_with_main(root):
        if script not in listed:
            problems.append("%s: a script with a main guard that is neither a listed generator nor listed as "
                            "writing no content (GENERATORS, NOT_GENERATORS in %s)"
                            % (script, os.path.basename(__file__)))
    for script in generators:
        if not os.path.isfile(os.path.join(root, script)):
            problems.append("%s: listed generator not found" % script)
    if problems:
        return problems, 0

    work = tempfile.mkdtemp(prefix="generated-content.")
    try:
        copy = os.path.join(work, "tree")
        for folder in COPIED:
            shutil.copytree(os.path.join(root, folder), os.path.join(copy, folder),
                            ignore=shutil.ignore_patterns("__pycache__"))
        # Every copied file gets time 0, so a file a generator writes shows by its time.
        for rel in content_files(copy):
            os.utime(os.path.join(copy, rel), ns=(0, 0))
        before = {rel: sha for rel, (sha, _) in content_files(copy).items()}
        writers = {}
        for script in generators:
            run = subprocess.run([sys.executable, "-B", script], cwd=copy, capture_output=True, text=True)
            if run.returncode != 0:
                problems.append("%s: failed (exit status %d):\n%s" % (script, run.returncode, run.stderr.rstrip()))
                continue
            written = [rel for rel, (_, mtime) in content_files(copy).items() if mtime != 0]
            if not written:
                problems.append("%s: wrote nothing under Content/" % script)
            for rel in written:
                writers.setdefault(rel, []).append(script)
                os.utime(os.path.join(copy, rel), ns=(0, 0))
        after = {rel: sha for rel, (sha, _) in content_files(copy).items()}
        for rel in sorted(set(before) | set(after)):
            by = " and ".join(writers.get(rel, []))
            if rel not in after:
                problems.append("%s: removed while the generators ran" % rel)
            elif rel not in before:
                problems.append("%s: written by %s but not in the tree; run the generator" % (rel, by))
            elif before[rel] != after[rel]:
                problems.append("%s: differs from what %s writes; run the generator, or move the hand edit into it"
                                % (rel, by))
        return problems, len(writers)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
    problems, written = check(root)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("%d generators rerun: the %d files they write under Content/ are as committed" % (len(GENERATORS), written))
    return 0


if __name__ == "__main__":
    sys.exit(main())
