#pragma once
// Sample.SampleTerrainTiles: builds the landscape from tiles. When it starts
// it joins the active terrains that lie side by side: each tile of tileSize
// units a side is told its neighbours (left -x, top +z, right +x, bottom
// -z), so the renderers stitch the seams. With eastData set, on the
// eastFrame-th frame after its first (the others drawn by then, as a tile
// streamed in would find them) it makes a tile of that data east of its own
// terrain (Terrain.CreateTerrainGameObject, named "Terrain East", with its
// own terrain's material and settings), reconnects every terrain to its
// data and joins the tiles again, the ones already drawn told to fill their
// borders again. It casts a ray straight down at probe on its first frame
// and at eastProbe once the east tile is made, and logs the collider each
// met, its height there and the height the terrain under the point samples.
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
    int32_t eastFrame;
    bool probed;
    bool madeEast;
    int32_t startFrame;

    void Start();
    void Update();
    void Join(bool refill);
    void MakeEastTile();
    void Probe(VelmoEngine::Vector2 at);
};
} // namespace Sample
