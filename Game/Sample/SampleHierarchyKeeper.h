#pragma once
// Sample.SampleHierarchyKeeper: when it starts, hands the lantern from the
// left post to the right one keeping where it hangs in the world, and the
// pennant keeping its place relative to its post (so it moves over to the
// right post, turned with it); counts the rack's lamps its component
// searches find with and without the inactive ones; and turns the vine
// (a chain of links deeper than the transforms' cached ancestors) about
// its root. Each step logs a line with its frame.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct GameObject;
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

    void Start();
};
} // namespace Sample
