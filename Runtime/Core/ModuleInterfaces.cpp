/*
 * One plain global pointer per module is stored and handed out here, while the colour space is
 * asked for through a stored function pointer. All slots are null before any code runs, so static
 * initialisers may already use them, and no lock guards them. Two helpers for batched segment
 * casts put boxes around segments, one for a whole batch and one to compare a single segment with
 * a list of boxes.
 */
#include "Runtime/Core/ModuleInterfaces.h"

#include <cmath>

namespace
{
IPhysics* g_IPhysics = nullptr;
IRaycast* g_IRaycast = nullptr;
ITerrainManager* g_ITerrainManager = nullptr;
IAudio* g_IAudio = nullptr;
IAnimation* g_IAnimation = nullptr;
IAnimationStateNetworkProvider* g_IAnimationStateNetworkProvider = nullptr;
IPhysics2D* g_IPhysics2D = nullptr;
int (*g_PlayerSettingsColorSpace)() = nullptr;
} // namespace

IPhysics* GetIPhysics()
{
    return g_IPhysics;
}
IRaycast* GetIRaycast()
{
    return g_IRaycast;
}
ITerrainManager* GetITerrainManager()
{
    return g_ITerrainManager;
}
IAudio* GetIAudio()
{
    return g_IAudio;
}
IAnimation* GetIAnimation()
{
    return g_IAnimation;
}
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider()
{
    return g_IAnimationStateNetworkProvider;
}

void SetIPhysics(IPhysics* object)
{
    g_IPhysics = object;
}
void SetIRaycast(IRaycast* object)
{
    g_IRaycast = object;
}
void SetITerrainManager(ITerrainManager* object)
{
    g_ITerrainManager = object;
}
void SetIAudio(IAudio* object)
{
    g_IAudio = object;
}
void SetIAnimation(IAnimation* object)
{
    g_IAnimation = object;
}
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* object)
{
    g_IAnimationStateNetworkProvider = object;
}
IPhysics2D* GetIPhysics2D()
{
    return g_IPhysics2D;
}

void SetIPhysics2D(IPhysics2D* object)
{
    g_IPhysics2D = object;
}

IFrameTimeGate* GetFrameTimeGate()
{
    return nullptr;
}

int GetActiveColorSpace()
{
    // An installed query's result is passed on unchanged, so -1 can also come from the query
    // itself.
    return g_PlayerSettingsColorSpace != nullptr ? g_PlayerSettingsColorSpace() : -1;
}

void SetActiveColorSpaceQuery(int (*playerSettingsColorSpace)())
{
    g_PlayerSettingsColorSpace = playerSettingsColorSpace;
}

bool HasActiveColorSpaceQuery()
{
    return g_PlayerSettingsColorSpace != nullptr;
}

MinMaxBox SegmentBatchBounds(const SegmentCastRecord* records, int count)
{
    MinMaxBox box;
    // A null array counts as no records, whatever count says.
    for (int i = 0; records != nullptr && i < count; ++i)
    {
        box.Encapsulate(records[i].start);
        box.Encapsulate(records[i].end);
    }
    return box;
}

// This compares boxes, not the segment itself: a diagonal segment can miss a box that its own box
// overlaps. True therefore means only that a hit is possible, while false rules one out.
bool SegmentBoxOverlapsAny(const SegmentCastRecord& record, const AABB* boxes, int count)
{
    Vector3f half = (record.end - record.start) * 0.5f;
    // The half vector is negative on an axis where the segment runs downwards, but an extent must
    // not be. From x = 6 to x = 2, half.x is -2, so the centre is 4, the extent 2 and the box
    // spans 2 to 6.
    AABB segmentBox(record.start + half, Vector3f(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
    for (int i = 0; boxes != nullptr && i < count; ++i)
        if (IntersectAABBAABBInclusive(segmentBox, boxes[i]))
            return true;
    return false;
}
