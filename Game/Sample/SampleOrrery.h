#pragma once
// Sample.SampleOrrery: a dart-shaped gem whose mesh its script builds when it
// starts, shading each face by the normal the mesh recalculates for it; a
// moon (tinted as the orrery's clip animates it) that orbits the gem a quarter turn every 30 frames
// (spherical interpolation between the quarter points), a chaser that follows the moon at a capped speed, and
// the gem turning after the moon with a damped turn. Every 30 frames it logs where each one is, how far the
// moon is from the gem's bounds, the moon in the gem's own frame and the moon's light as the gem's top face
// reflects it. Everything goes by frame count, so a frame always shows the same picture.
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Mesh;
struct MeshFilter;
struct SpriteRenderer;
struct Transform;
} // namespace VelmoEngine

namespace Sample
{
struct SampleOrrery : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleOrrery);

    // The moon's distance from the gem and the chaser's step a frame, in units.
    float orbitRadius;
    float chaserStep;
    // The seconds the gem's turn takes to settle on the moon.
    float turnTime;
    nabrix::Ref<VelmoEngine::MeshFilter> filter;
    nabrix::Ref<VelmoEngine::Transform> moon;
    nabrix::Ref<VelmoEngine::Transform> chaser;
    // The moon's sprite and its tint, which the orrery's clip animates.
    nabrix::Ref<VelmoEngine::SpriteRenderer> moonSprite;
    VelmoEngine::Color moonTint;
    // The chaser's sprite, tinted warmer the closer it gets to the moon.
    nabrix::Ref<VelmoEngine::SpriteRenderer> chaserSprite;
    // Half the height the level's camera shows, and its width over its height.
    float viewSize;
    float viewAspect;
    nabrix::Ref<VelmoEngine::Mesh> mesh;
    // The gem's turn in degrees and its speed, as the damping keeps them.
    float turn;
    float turnSpeed;
    // The first face's normal as the mesh computed it (the gem's top).
    VelmoEngine::Vector3 topNormal;
    // The gem's turn at the last report.
    VelmoEngine::Quaternion lastFacing;

    // The moon's light, from the moon to the gem and off the gem's top, drawn
    // as lines after the level's cameras have drawn.
    VelmoEngine::Vector3 rayFrom, rayAt, rayTo;
    void Start();
    void Update();
    void OnRenderObject();
};
} // namespace Sample
