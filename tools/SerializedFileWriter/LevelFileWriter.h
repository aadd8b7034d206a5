#pragma once
// Level files for tests, benchmarks and the content build: objects made at
// run time written as one serialized file, references between them kept.
#include "Runtime/Objects/ObjectDefines.h"

#include <string>
#include <vector>

class Object;

// Writes the objects with local identifiers firstLocalIdentifier,
// firstLocalIdentifier + 1, ... in the given order.
bool WriteObjectsToFile(const std::string& path, const std::vector<Object*>& objects,
                        int32_t firstLocalIdentifier = 1);
// Every live run-time object whose class derives from classID, in the order
// they were made (classID 0: everything, a scene's game objects with their
// components).
void CollectRuntimeObjects(int32_t classID, std::vector<Object*>& out);
