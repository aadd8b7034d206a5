#pragma once
// Sample.SampleTerrainFlyer: the terrain sample's camera. It flies a fixed
// path over the active terrain, one step a frame counted from its first
// frame (so a frame always shows the same picture): along x at a height of
// clearance over the ground below it (Terrain.SampleHeight), looking ahead
// and down by pitch degrees. With tileSize set the ground is that of the
// active terrain whose tile of that size lies under the camera, so the
// flight crosses from tile to tile.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sample
{
struct SampleTerrainFlyer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleTerrainFlyer);

    float startX;
    float startZ;
    float stepX;
    float clearance;
    float pitch;
    float tileSize;
    int32_t startFrame;

    void Start();
    void Update();
};
} // namespace Sample
