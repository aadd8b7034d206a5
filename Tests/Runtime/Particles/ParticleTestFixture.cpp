#include "Tests/Runtime/Particles/ParticleTestFixture.h"

#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestGameObjects.h"

double ParticleTestFixture::s_Now = 0.0;

namespace
{
double TestClock()
{
    return ParticleTestFixture::s_Now;
}
} // namespace

void ParticleTestFixture::SetUp()
{
    SetCurrentThreadAsMainThread();
    StartAllEngineClasses();
    ResetParticleSeedCounter();
    s_Now = 0.0;
    m_Time = new TimeManager(&TestClock);
}

void ParticleTestFixture::TearDown()
{
    ParticleSystem::SyncJobs();
    ParticleSystem::SetJobSchedulerOverride(nullptr);
    SetIPhysics(nullptr);
    CleanupEngine();
    Renderer::UpdateQueuedRenderers();
    GetRendererScene().Clear();
    delete m_Time;
    m_Time = nullptr;
}

ParticleSystem* ParticleTestFixture::NewSystem(const char* name)
{
    Velmo::GameObject* go = MakeTestGameObject(name, true);
    auto* system =
        static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::kClassID, nullptr, nullptr));
    system->Stop();
    system->Clear(false);
    return system;
}

void ParticleTestFixture::Restart(ParticleSystem& system)
{
    system.Stop();
    system.Clear(false);
    system.Play(true);
}

void ParticleTestFixture::Frame(float deltaTime)
{
    ParticleSystem::BeginUpdateAll(deltaTime);
    ParticleSystem::EndUpdateAll();
}
