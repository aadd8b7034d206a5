/*
 * Runs a scripted sequence on particle objects, keyed to the engine's frame counter, and counts
 * the collision messages its own object receives. Update compares the current frame with each
 * configured frame for equality, so a step runs in its one matching frame and is not caught up
 * later. The petal and spare steps come first and work without a burst system; the burst steps
 * need one. The two entry points share only the hit count, which OnParticleCollision raises and
 * the play step reports.
 */
#include "Game/Sample/SampleParticleConductor.h"

#include "Game/Sample/SampleLog.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/ParticleSystem.h"
#include "Managed/VelmoEngine/Time.h"

#include <string>

using Sample::SampleParticleConductor;

NABRIX_DEFINE_CLASS(SampleParticleConductor, VelmoEngine::ScriptBehaviour, "Game", "Sample",
                    "SampleParticleConductor")
{
    using S = SampleParticleConductor;
    b.Field<&S::bursts>("bursts");
    b.Field<&S::stopFrame>("stopFrame");
    b.Field<&S::clearFrame>("clearFrame");
    b.Field<&S::playFrame>("playFrame");
    b.Field<&S::rateAfterPlay>("rateAfterPlay");
    b.Field<&S::petal>("petal");
    b.Field<&S::openFrame>("openFrame");
    b.Field<&S::witherFrame>("witherFrame");
    b.Field<&S::spare>("spare");
    b.Field<&S::addFrame>("addFrame");
    // Unlike the fields above, the count is kept out of serialized data, being a running tally and
    // not a setting.
    b.Field<&S::hits>("hits", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&S::Update>("Update");
    b.Method<&S::OnParticleCollision>("OnParticleCollision");
}

namespace
{
// Playing and alive are separate answers: a stopped system with particles still in the air gives
// "not playing, alive". The pointer is used unchecked, so callers test it first.
std::string State(VelmoEngine::ParticleSystem* system)
{
    return std::string(system->get_isPlaying() ? "playing" : "not playing") +
           (system->IsAlive() ? ", alive" : ", not alive");
}
} // namespace

void SampleParticleConductor::Update()
{
    const int32_t frame = VelmoEngine::Time::get_frameCount();
    if (frame == openFrame && petal.Get() != nullptr)
    {
        // Bottom, right, top and left corners of a diamond 0.6 wide (-0.3 to 0.3) and 1 tall. Only
        // positions are replaced, so this order has to suit the triangles the mesh already has.
        auto* vertices = nabrix::ArrayOf<VelmoEngine::Vector3>::New(4);
        (*vertices)[0] = VelmoEngine::Vector3{0, -0.5f, 0};
        (*vertices)[1] = VelmoEngine::Vector3{0.3f, 0, 0};
        (*vertices)[2] = VelmoEngine::Vector3{0, 0.5f, 0};
        (*vertices)[3] = VelmoEngine::Vector3{-0.3f, 0, 0};
        petal->set_vertices(vertices);
        // Bounds are worked out from the vertices, so this follows the assignment; stale bounds
        // could get the wider shape culled wrongly.
        petal->RecalculateBounds();
        LogAtFrame("SampleParticleConductor: opened the petal");
    }
    else if (frame == witherFrame && petal.Get() != nullptr)
    {
        VelmoEngine::Object::Destroy(petal.Get());
        LogAtFrame("SampleParticleConductor: withered the petal");
    }
    // Not chained to the petal steps, so it can share a frame with either of them.
    if (frame == addFrame && spare.Get() != nullptr)
    {
        nabrix::Ref<VelmoEngine::ParticleSystem> added = spare->AddComponent<VelmoEngine::ParticleSystem>();
        LogAtFrame("SampleParticleConductor: gave " + ObjectName(spare.Get()) + " a particle system, " +
                   (added.Get() != nullptr ? State(added.Get()) : std::string("refused")));
    }
    VelmoEngine::ParticleSystem* system = bursts.Get();
    if (system == nullptr)
        return;
    if (frame == stopFrame)
    {
        system->Stop();
        LogAtFrame("SampleParticleConductor: stopped the bursts, " + State(system));
    }
    else if (frame == clearFrame)
    {
        system->Clear();
        LogAtFrame("SampleParticleConductor: cleared the bursts, " + State(system));
    }
    else if (frame == playFrame)
    {
        // The rate is set before Play so that the restarted system emits at it from the beginning.
        system->set_emissionRate(rateAfterPlay);
        system->Play();
        LogAtFrame("SampleParticleConductor: played the bursts again, " + State(system));
        LogAtFrame("SampleParticleConductor: the rain hit colliders " + std::to_string(hits) + " times");
    }
}

void SampleParticleConductor::OnParticleCollision(VelmoEngine::GameObject* other)
{
    if (hits++ == 0)
        LogAtFrame("SampleParticleConductor: the rain first hit " + ObjectName(other));
}
