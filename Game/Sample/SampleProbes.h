#pragma once
// The mesh corner of the 3D physics sample. Sample.SampleProbe casts a ray
// straight down from where it stands every fixed step (Physics.RaycastAll),
// puts its mark on the nearest hit and stretches its beam down to it, and
// names each new nearest collider; a second mark shows where the same ray
// meets its one chosen collider alone (Collider.Raycast), whatever stands
// in front of it. Sample.SamplePusher pushes its body along x once in each
// force mode, on the frames given, and turns it once, its centre of mass
// moved low first. Sample.SampleSplashCounter names the first particle
// system whose particles strike its object and counts the strikes. Each logs
// with its frame, so a run can be checked message by message.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Collider;
struct GameObject;
struct Transform;
} // namespace VelmoEngine

namespace Sample
{
struct SampleProbe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleProbe);

    nabrix::Ref<VelmoEngine::Transform> mark;
    nabrix::Ref<VelmoEngine::Transform> beam;
    nabrix::Ref<VelmoEngine::Transform> targetMark;
    nabrix::Ref<VelmoEngine::Collider> target;
    float reach;
    int32_t hitCount;
    int32_t lastSeen;

    void FixedUpdate();
};

struct SamplePusher : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SamplePusher);

    float push;
    float turn;
    int32_t firstFrame;
    int32_t everyFrames;
    VelmoEngine::Vector3 centerOfMass;
    int32_t startFrame;
    int32_t pushes;

    void Start();
    void FixedUpdate();
};

struct SampleSplashCounter : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleSplashCounter);

    int32_t strikes;

    void OnParticleCollision(VelmoEngine::GameObject* other);
};
} // namespace Sample
