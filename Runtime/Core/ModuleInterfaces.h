#pragma once
// Module interfaces: physics, raycasting, terrain, audio and animation are
// reached only through one registered object each. A module creates its
// object, stores it here while it initialises and clears the slot when it
// cleans up (freeing the object itself); a getter returns null while the
// module is absent. The interface classes are declared by their modules.
// Slots change on the main thread during start-up and shutdown only.
#include "Runtime/Math/Intersection.h"

#include <cstdint>

class IPhysics;
class IRaycast;
class ITerrainManager;
class IAudio;
class IAnimation;
class IAnimationStateNetworkProvider;
class IPhysics2D;
class IFrameTimeGate;

IPhysics* GetIPhysics();
IRaycast* GetIRaycast();
ITerrainManager* GetITerrainManager();
IAudio* GetIAudio();
IAnimation* GetIAnimation();
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
IPhysics2D* GetIPhysics2D();

// Each stores the object, replacing any earlier value without freeing it.
void SetIPhysics(IPhysics* object);
void SetIRaycast(IRaycast* object);
void SetITerrainManager(ITerrainManager* object);
void SetIAudio(IAudio* object);
void SetIAnimation(IAnimation* object);
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* object);
void SetIPhysics2D(IPhysics2D* object);

// The player loop asks it before advancing time; nothing sets it, so it is
// always null and the player loop advances time itself.
IFrameTimeGate* GetFrameTimeGate();

// The active colour space in the values of the scripting API's ColorSpace
// (-1 uninitialised, 0 gamma, 1 linear): -1 while no player-settings manager
// exists, otherwise what the player settings report (their colour space when
// the device renders in linear space, else 0). Render loops, textures and
// the quality settings read it.
int GetActiveColorSpace();
// The engine's start-up installs the answer (the core cannot include the
// settings themselves): -1 while no player-settings manager exists, else
// the settings' own. Null: -1 always.
void SetActiveColorSpaceQuery(int (*playerSettingsColorSpace)());
bool HasActiveColorSpaceQuery();

// One segment of a batched segment cast, as the caller packs it.
struct SegmentCastRecord
{
    int32_t index;
    Vector3f start;
    Vector3f end;
};
static_assert(sizeof(SegmentCastRecord) == 28, "segment records are packed");

// The box around both end points of every record; empty for no records.
MinMaxBox SegmentBatchBounds(const SegmentCastRecord* records, int count);
// Whether the box spanned by the record's two points overlaps any of the
// boxes (touching counts).
bool SegmentBoxOverlapsAny(const SegmentCastRecord& record, const AABB* boxes, int count);
