#pragma once
// Sample.SampleOrreryAlmanac: the orrery's almanac. At reportFrame frames
// into the level it writes down, once, what the orrery's geometry makes of
// where things stand: the box the moon's orbit sweeps and whether the
// chaser's sight of the moon crosses it, the gem's frame as a matrix and
// its inverse, the moon's place in each vector kind, a quarter turn and its
// undoing, the view's rect and the rays the chaser casts, and the tints the
// chaser goes through. A slip (a fourth coordinate of a 3D point) is a
// managed exception it catches and writes down too.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Transform;
}

namespace Sample
{
struct SampleOrreryAlmanac : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleOrreryAlmanac);

    nabrix::Ref<VelmoEngine::Transform> moon;
    nabrix::Ref<VelmoEngine::Transform> chaser;
    float orbitRadius;
    // Frames from the almanac's first one to the one it reports at.
    int32_t reportFrame;
    int32_t framesSeen;

    void Update();

private:
    void Report();
};
} // namespace Sample
