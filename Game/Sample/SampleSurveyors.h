#pragma once
// The query corner of the 3D physics sample. Sample.SampleSurveyor looks
// along its own x axis every fixed step: it asks whether anything lies
// ahead at all, within its reach and on the default layers, counts every
// collider the ray passes through, takes the nearest hit and names each new
// one with its height (Collider.bounds) and whether a body carries it. It
// fits its own trigger box to the ray's length (a tripwire as long as the
// beam it draws), kicks the body it sees on kickFrame (velocity read and
// written, and a spin), and on morphFrame turns that body's convex mesh
// collider and drawn mesh into morphMesh and gives it morphMaterial. Each
// logs with its frame, so a run can be checked message by message.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Mesh;
struct PhysicMaterial;
struct Transform;
} // namespace VelmoEngine

namespace Sample
{
struct SampleSurveyor : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleSurveyor);

    nabrix::Ref<VelmoEngine::Transform> beam;
    nabrix::Ref<VelmoEngine::Mesh> morphMesh;
    nabrix::Ref<VelmoEngine::PhysicMaterial> morphMaterial;
    float reach;
    float kickSpeed;
    float spin;
    int32_t kickFrame;
    int32_t morphFrame;
    int32_t startFrame;
    int32_t lastSeen;
    int32_t passed;
    bool kicked;
    bool morphed;

    void Start();
    void FixedUpdate();
};
} // namespace Sample
