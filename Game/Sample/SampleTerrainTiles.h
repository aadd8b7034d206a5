#pragma once
// Sample.SampleTerrainTiles: joins the active terrains that lie side by side
// into one landscape when it starts: each tile of tileSize units a side is
// told its neighbours (left -x, top +z, right +x, bottom -z), so the
// renderers stitch the seams; then, on its first frame, casts a ray straight
// down at probe (world x and z) and logs the collider it met, its height
// there and the height the terrain under the point samples.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace Sample
{
struct SampleTerrainTiles : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleTerrainTiles);

    float tileSize;
    VelmoEngine::Vector2 probe;
    bool probed;

    void Start();
    void Update();
};
} // namespace Sample
