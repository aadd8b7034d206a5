#pragma once
// Sample.SampleTerrainTiles: builds the landscape from tiles when it starts.
// With eastData set it first makes a tile of that data east of its own
// terrain (Terrain.CreateTerrainGameObject, named "Terrain East", with its
// own terrain's material and settings) and reconnects every terrain to its
// data; then it joins the active terrains that lie side by side: each tile
// of tileSize units a side is told its neighbours (left -x, top +z, right
// +x, bottom -z), so the renderers stitch the seams. On its first frame it
// casts a ray straight down at probe and at eastProbe (world x and z) and
// logs the collider each met, its height there and the height the terrain
// under the point samples.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct TerrainData;
}

namespace Sample
{
struct SampleTerrainTiles : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleTerrainTiles);

    float tileSize;
    nabrix::Ref<VelmoEngine::TerrainData> eastData;
    VelmoEngine::Vector2 probe;
    VelmoEngine::Vector2 eastProbe;
    bool probed;

    void Start();
    void Update();
    void MakeEastTile();
    void Probe(VelmoEngine::Vector2 at);
};
} // namespace Sample
