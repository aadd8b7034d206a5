#pragma once
// Sample.SampleReel: what a game's cut-scene reel does with the legacy
// Animation its object plays. At reportFrame frames into the level it
// lists the clips the animation holds, winds the playing clip to a quarter
// and samples it (the clip drives the reel's own beat), stops it, plays it
// again by default, for all layers and by name (a clip it lacks refused),
// makes the event a timeline would fire at its middle, and checks the
// easing curves it builds: an empty one and one from keys given out of
// order. Each step is logged with its frame.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sample
{
struct SampleReel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleReel);

    int32_t reportFrame;
    float beat; // driven by the reel's clip
    int32_t framesSeen;

    void Update();

private:
    void Report();
};
} // namespace Sample
