#pragma once
// Baked occlusion data from its JSON description (Content/Occlusion):
//   {"objects": [{"user": 0, "box": [minX, minY, minZ, maxX, maxY, maxZ]}, ...],
//    "occluders": [[minX, minY, minZ, maxX, maxY, maxZ], ...],
//    "gates": [{"user": 3, "box": [...]}, ...]}
// An object's user index is its row of the level's renderer table
// (SceneSettings' m_PVSObjectsArray), a gate's the row of its portal after
// those rows. Boxes are world boxes, min <= max on each axis, every number
// finite. Other keys (an "about" note) are ignored.
#include <cstdint>
#include <string>
#include <vector>

// The data in the occlusion kit's format, or false with `error` naming the
// description (`name`) and the entry at fault; `out` is then untouched.
bool BakeOcclusionDescription(const std::string& text, const std::string& name, std::vector<uint8_t>& out,
                              std::string& error);
