#pragma once
// Meshes for tests, fuzz seeds and the content build: a mesh written alone as
// a serialized file, in the plain form or compressed at a level (1 to 3).
#include <cstdint>
#include <string>
#include <vector>

class Mesh;

// Writes the mesh with local identifier 1; compressionLevel 0 keeps the plain
// form. The mesh's own compression setting is restored afterwards.
bool WriteMeshFile(const std::string& path, Mesh& mesh, int compressionLevel);
bool WriteMeshToMemory(Mesh& mesh, int compressionLevel, std::vector<uint8_t>& out);
