#pragma once
// The step of the older particle components (emitters with an animator, a
// world collider and a renderer). None of those classes is registered in
// this engine, so the list of legacy emitters is always empty; the step
// keeps its place in the player loop (after the audio update, before
// rendering, and once after a level load).
#include "Runtime/Objects/ObjectDefines.h"

namespace Velmo
{
class Component;
}

// An emitter the legacy step updates; nothing in this engine derives from it.
class LegacyParticleEmitter
{
public:
    virtual ~LegacyParticleEmitter() = default;
    virtual void UpdateEmitter(float deltaTime) = 0;

    LegacyParticleEmitter* m_Previous = nullptr;
    LegacyParticleEmitter* m_Next = nullptr;
};

// Updates every registered legacy emitter with the time manager's delta
// time; nothing when it is below 1e-4 s.
void UpdateAllParticleEmitters();
// The number of registered legacy emitters (always 0 here).
int CountLegacyParticleEmitters();

// The mesh filter's hand-over of a new mesh to a mesh-based emitter on its
// game object. Such an emitter cannot exist here (its class is not
// registered), so there is nothing to store.
void SetEmitterMesh(Velmo::Component& emitter, InstanceID meshID);
