#pragma once
// The navigation fuzz routine (Tests/Fuzz/NavMeshFuzz.cpp): the bytes are a
// NavMesh blob. It is loaded into a tile store; when that succeeds, queries
// run at points spread over the mesh's bounds, a small crowd is placed,
// sent across the mesh and stepped, and a carving box is cut in, moved and
// taken away again.
#include <cstddef>
#include <cstdint>

struct NavMeshFuzzResult
{
    bool loaded = false;
    int tiles = 0;
    int agents = 0;
    int carvingRebuilds = 0; // carving updates that rebuilt tiles
};

NavMeshFuzzResult RunNavMeshFuzzInput(const uint8_t* data, size_t size);

// The second form of input: byte 0 picks a navigation class (NavMesh,
// NavMeshAgent, NavMeshSettings, NavMeshLayers, OffMeshLink,
// NavMeshObstacle), the rest is that object's serialized stream. The object
// is read, checked and awoken; a NavMesh builds its mesh and the blob
// routine runs on its data. Needs the navigation classes registered
// (StartNavMeshFuzzClasses).
void StartNavMeshFuzzClasses();
bool RunNavMeshObjectFuzzInput(const uint8_t* data, size_t size);
