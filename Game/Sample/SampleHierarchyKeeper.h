#pragma once
// Sample.SampleHierarchyKeeper: when it starts, hands the lantern from the
// left post to the right one keeping where it hangs in the world, and the
// pennant keeping its place relative to its post (so it moves over to the
// right post, turned with it); counts the rack's lamps its component
// searches find with and without the inactive ones; and turns the vine
// (a chain of links deeper than the transforms' cached ancestors) about
// its root. It then reads where things are: the world bounds of the
// skinned renderers it names (which follow their bones) and how far a ray
// from the camera's side travels to the lantern's bounds; and sets the
// compass needle's tip a third of the way round from east to north about
// its centre (Vector3.Slerp). Each step logs a line with its frame.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct GameObject;
struct Renderer;
struct Transform;
} // namespace VelmoEngine

namespace Sample
{
struct SampleHierarchyKeeper : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleHierarchyKeeper);

    nabrix::Ref<VelmoEngine::Transform> lantern;
    nabrix::Ref<VelmoEngine::Transform> pennant;
    nabrix::Ref<VelmoEngine::Transform> rightPost;
    nabrix::Ref<VelmoEngine::GameObject> rack;
    nabrix::Ref<VelmoEngine::Transform> vineRoot;
    nabrix::Ref<VelmoEngine::Transform> vineTip;
    // The vine's turn about its root, in degrees (counter-clockwise).
    float vineTurn;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Renderer*>> measured;
    nabrix::Ref<VelmoEngine::Renderer> lanternRenderer;
    nabrix::Ref<VelmoEngine::Transform> compass;
    nabrix::Ref<VelmoEngine::Transform> needleTip;
    // The needle's length in units.
    float needleLength;

    void Start();
};
} // namespace Sample
