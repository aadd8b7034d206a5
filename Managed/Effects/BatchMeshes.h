#pragma once
// Cached grid meshes with one small primitive per screen cell: every corner
// of a primitive sits at its cell's lower-left corner, the first texture
// coordinate tells the corners apart and the second holds the cell's place.
// The cache is kept per grid layout (width and height), and a rebuild
// destroys the set it replaces.
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Effects
{
struct Quads : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Quads);
    static nabrix::ArrayOf<VelmoEngine::Mesh*>* meshes;
    static int32_t currentQuads;
    static int32_t currentWidth;
    static constexpr int32_t kBatchSize = 10833; // 65000 / 6

    static bool HasMeshes();
    static nabrix::ArrayOf<VelmoEngine::Mesh*>* GetMeshes(int32_t totalWidth, int32_t totalHeight);
    static VelmoEngine::Mesh* GetMesh(int32_t triCount, int32_t triOffset, int32_t totalWidth,
                                      int32_t totalHeight);
    static void Cleanup();
    void Main() {}
};

struct Triangles : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Triangles);
    static nabrix::ArrayOf<VelmoEngine::Mesh*>* meshes;
    static int32_t currentTris;
    static int32_t currentWidth;
    static constexpr int32_t kBatchSize = 21666; // 65000 / 3

    static bool HasMeshes();
    static nabrix::ArrayOf<VelmoEngine::Mesh*>* GetMeshes(int32_t totalWidth, int32_t totalHeight);
    static VelmoEngine::Mesh* GetMesh(int32_t triCount, int32_t triOffset, int32_t totalWidth,
                                      int32_t totalHeight);
    static void Cleanup();
    void Main() {}
};
} // namespace Effects
