#pragma once
// Shader tags: tag names and tag values turned into integers by one table
// that compares ASCII case-insensitively ("Queue", "QUEUE" and "queue" are
// one entry, which keeps the text it was first registered with). Ids count
// up from 0 in order of registration and are never stored in files.

// The id of the text, registering it when absent; never fails.
int ShaderTagNameToID(const char* name);
// The text registered for the id, or "<unknown tag>".
const char* ShaderTagIDToName(int id);
// Empties the table (shader-system shutdown).
void ReleaseShaderTagTable();
