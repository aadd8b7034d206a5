#pragma once
// Sample.SampleShuttle: moves its object to and fro along x between startX
// and endX at stepX a frame, counted from its first frame (so a frame always
// finds it in the same place), keeping the height and depth it started at,
// and stands pauseFrames frames at each end. The navigation sample's
// carving gate, cart and ferry ride on it.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sample
{
struct SampleShuttle : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleShuttle);

    float startX;
    float endX;
    float stepX;
    int32_t pauseFrames;
    int32_t startFrame;
    float startY;
    float startZ;

    void Start();
    void Update();
};
} // namespace Sample
