#pragma once
// The navigation fuzz routine (Tests/Fuzz/NavMeshFuzz.cpp): the bytes are a
// NavMesh blob. It is loaded into a tile store; when that succeeds, queries
// run at points spread over the mesh's bounds and a small crowd is placed,
// sent across the mesh and stepped.
#include <cstddef>
#include <cstdint>

struct NavMeshFuzzResult
{
    bool loaded = false;
    int tiles = 0;
    int agents = 0;
};

NavMeshFuzzResult RunNavMeshFuzzInput(const uint8_t* data, size_t size);
