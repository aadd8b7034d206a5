#pragma once
// Sample.SampleParticleConductor: conducts the particles sample's bursts and
// listens to its rain. At stopFrame it stops the bursts (what is in the air
// lives on), at clearFrame it clears them, and at playFrame it plays them
// again with rateAfterPlay particles a second between the bursts; each step
// logs whether they play and are alive. The rain it sits on sends it each
// particle's hit on a collider (OnParticleCollision): it logs the first
// collider hit and, at playFrame, how many hits it heard. At openFrame it
// opens the petal mesh the petals are born on and drawn as (twice as wide),
// and at witherFrame destroys it: the petals stop, drawn and born on nothing.
// At addFrame it gives the object spare a particle system of its own (with
// the defaults a new one has, and the renderer it brings).
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct GameObject;
struct Mesh;
struct ParticleSystem;
} // namespace VelmoEngine

namespace Sample
{
struct SampleParticleConductor : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleParticleConductor);

    nabrix::Ref<VelmoEngine::ParticleSystem> bursts;
    int32_t stopFrame;
    int32_t clearFrame;
    int32_t playFrame;
    float rateAfterPlay;
    nabrix::Ref<VelmoEngine::Mesh> petal;
    int32_t openFrame;
    int32_t witherFrame;
    nabrix::Ref<VelmoEngine::GameObject> spare;
    int32_t addFrame;
    int32_t hits;

    void Update();
    void OnParticleCollision(VelmoEngine::GameObject* other);
};
} // namespace Sample
