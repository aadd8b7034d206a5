#pragma once
// Merging vertices that have exactly the same position, for collision meshes
// built from render meshes: the positions are compacted to the unique ones
// (in order of first appearance) and a 16-bit index list is rewritten to
// them.
#include "Runtime/Core/LabeledArray.h"

#include <cstdint>

struct Vector3f;

// remap receives, for every input vertex, the index of its unique vertex.
// Returns true when at least one vertex was merged (vertices and indices are
// rewritten); false when all positions differ (both are left as they were).
// Positions compare as floats: 0 and -0 merge, a NaN position never does.
// Every index must be below the vertex count; indices that are not are left
// as they were. More than 65536 vertices cannot be named by 16-bit indices:
// such input is refused (false, nothing changed, remap empty) with an error.
bool WeldVertices(LabeledArray<Vector3f>& vertices, LabeledArray<uint16_t>& indices,
                  LabeledArray<uint16_t>& remap);
