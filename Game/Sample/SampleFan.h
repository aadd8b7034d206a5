#pragma once
// Sample.SampleFan: a fan of six coloured triangles that its script builds
// as a mesh when it starts (vertices, normals, tangents, two UV sets,
// colours, and two submeshes of three triangles each, one a material), then
// turns a fixed step a frame and sizes by a curve it makes from keys (by
// frame count, so a frame always shows the same picture). It logs the
// mesh's bounds and, every 30 frames, its turn as Euler angles and its size.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct AnimationCurve;
struct Mesh;
struct MeshFilter;
} // namespace VelmoEngine

namespace Sample
{
struct SampleFan : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleFan);

    // The fan's radius in units and its turn a frame in degrees.
    float radius;
    float degreesPerFrame;
    // The frames of one breath: the size goes from 1 up and back over them.
    int32_t breathFrames;
    nabrix::Ref<VelmoEngine::MeshFilter> filter;
    nabrix::Ref<VelmoEngine::Mesh> mesh;
    nabrix::Ref<VelmoEngine::AnimationCurve> breath;

    void Start();
    void Update();
};
} // namespace Sample
