"""Writing a generated level or assets file for the content build: one
object a line, so that a change to the content shows in the file's history
as the objects it touched. Shared by the sample scenes' generators."""

import json


def write_json(path, document):
    """Writes {"file": ..., "objects": [...]} with one object a line."""
    lines = [json.dumps(item, separators=(", ", ": ")) for item in document["objects"]]
    with open(path, "w") as out:
        out.write('{"file": %s,\n "objects": [\n  ' % json.dumps(document["file"]))
        out.write(",\n  ".join(lines))
        out.write("\n ]\n}\n")
