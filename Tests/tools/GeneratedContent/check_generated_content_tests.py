#!/usr/bin/env python3
"""Runs the generated-content check on a small tree of two generators, each
case changing one thing, and checks the verdict and the message naming the
file and the generator."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_generated_content  # noqa: E402

# "a" writes one file beside its own folder's root and rewrites a file it
# shares with "b" as it stands; "b" writes relative to the working folder, as some do.
MAKE_A = '''import os
ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
def main():
    with open(os.path.join(ROOT, "Content", "Data", "a.json"), "w") as f:
        f.write('{"colour": "#3c78dc"}\\n')
    shared = os.path.join(ROOT, "Content", "Data", "shared.txt")
    text = open(shared).read()
    with open(shared, "w") as f:
        f.write(text)
if __name__ == "__main__":
    main()
'''
MAKE_B = '''import os
def main():
    with open(os.path.join("Content", "Art", "b.txt"), "w") as f:
        f.write("b\\n")
    path = os.path.join("Content", "Data", "shared.txt")
    lines = [line for line in open(path).read().splitlines() if not line.startswith("b:")]
    with open(path, "w") as f:
        f.write("\\n".join(lines + ["b: generated"]) + "\\n")
if __name__ == "__main__":
    main()
'''
GENERATORS = ["tools/A/make_a.py", "tools/B/make_b.py"]
NOT_GENERATORS = ["tools/Report/report.py"]
TREE = {
    "tools/A/make_a.py": MAKE_A,
    "tools/B/make_b.py": MAKE_B,
    "tools/Report/report.py": 'if __name__ == "__main__":\n    print("report")\n',
    "tools/B/helper.py": "VALUE = 1\n",
    "Content/Data/a.json": '{"colour": "#3c78dc"}\n',
    "Content/Art/b.txt": "b\n",
    "Content/Data/shared.txt": "hand: kept\nb: generated\n",
    "Content/Data/hand.json": "{}\n",
}


def write(root, rel, text, mode="w"):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(text)


def replace(root, rel, old, new):
    path = os.path.join(root, rel)
    with open(path) as f:
        text = f.read()
    assert old in text, (rel, old)
    with open(path, "w") as f:
        f.write(text.replace(old, new))


def snapshot(root):
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                files[os.path.relpath(os.path.join(folder, name), root)] = f.read()
    return files


# name | change to the tree | text the report must hold (None: the check passes)
CASES = [
    ("clean tree", lambda t: None, None),
    ("file nobody generates edited", lambda t: write(t, "Content/Data/hand.json", '{"x": 1}\n'), None),
    ("hand line of a shared file edited", lambda t: replace(t, "Content/Data/shared.txt", "kept", "changed"), None),
    ("generated file edited by hand", lambda t: write(t, "Content/Data/a.json", " ", "a"),
     "Content/Data/a.json: differs from what tools/A/make_a.py writes"),
    ("generated line of a shared file edited by hand",
     lambda t: replace(t, "Content/Data/shared.txt", "b: generated", "b: edited"),
     "Content/Data/shared.txt: differs from what tools/A/make_a.py and tools/B/make_b.py writes"),
    ("file written relative to the working folder edited", lambda t: write(t, "Content/Art/b.txt", "c\n"),
     "Content/Art/b.txt: differs from what tools/B/make_b.py writes"),
    ("generator changed and not run", lambda t: replace(t, "tools/A/make_a.py", "#3c78dc", "#3c78dd"),
     "Content/Data/a.json: differs from what tools/A/make_a.py writes"),
    ("generated file missing from the tree", lambda t: os.remove(os.path.join(t, "Content/Art/b.txt")),
     "Content/Art/b.txt: written by tools/B/make_b.py but not in the tree"),
    ("generator removes a file", lambda t: replace(t, "tools/A/make_a.py", "def main():",
                                                  "def main():\n    os.remove(os.path.join(ROOT, 'Content/Data/hand.json'))"),
     "Content/Data/hand.json: removed while the generators ran"),
    ("generator fails", lambda t: replace(t, "tools/B/make_b.py", "def main():", "def main():\n    raise SystemExit(3)"),
     "tools/B/make_b.py: failed (exit status 3)"),
    ("generator writes nothing", lambda t: replace(t, "tools/B/make_b.py", "    main()", "    pass"),
     "tools/B/make_b.py: wrote nothing under Content/"),
    ("new generator left out of the list",
     lambda t: write(t, "tools/C/make_c.py", 'if __name__ == "__main__":\n    pass\n'),
     "tools/C/make_c.py: a script with a main guard that is neither a listed generator"),
    ("listed generator gone", lambda t: os.remove(os.path.join(t, "tools/A/make_a.py")),
     "tools/A/make_a.py: listed generator not found"),
]


class GeneratedContentCheck(unittest.TestCase):
    def test_cases(self):
        for name, change, expected in CASES:
            with self.subTest(name):
                tree = tempfile.mkdtemp(prefix="generated-content-case.")
                try:
                    for rel, text in TREE.items():
                        write(tree, rel, text)
                    change(tree)
                    as_changed = snapshot(tree)
                    problems, _ = check_generated_content.check(tree, GENERATORS, NOT_GENERATORS)
                    report = "\n".join(problems)
                    if expected is None:
                        self.assertEqual(report, "")
                    else:
                        self.assertIn(expected, report)
                    # The check works on a copy: the tree itself is left as it was.
                    self.assertEqual(snapshot(tree), as_changed)
                finally:
                    shutil.rmtree(tree)


if __name__ == "__main__":
    unittest.main()
