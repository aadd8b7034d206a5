/*
 * Builds the engine around each particle test and takes it down again, with the time manager
 * reading s_Now through TestClock. A test makes a system with NewSystem, sets it up, starts it
 * with Restart and drives it with Frame, which leaves the clock alone. HeldWorkerScheduler keeps
 * its only worker spinning in Hold, so particle jobs stay queued until Release or until a thread
 * waits for them.
 */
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

#include <thread>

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
    // Jobs must be finished before CleanupEngine removes the systems they work on. The time
    // manager is deleted last.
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

HeldWorkerScheduler::HeldWorkerScheduler() : m_Scheduler(1, 4, 0)
{
    m_Blocker = m_Scheduler.BeginGroup(1);
    m_Scheduler.SubmitJob(m_Blocker, &HeldWorkerScheduler::Hold, this, nullptr);
    // The worker has taken the holding job before any particle job comes.
    while (!m_Held.load())
        std::this_thread::yield();
    ParticleSystem::SetJobSchedulerOverride(&m_Scheduler);
}

HeldWorkerScheduler::~HeldWorkerScheduler()
{
    // The syncing thread runs the held jobs itself, so this works before Release. The wait for
    // m_Blocker must come after Release, since Hold returns only once m_Released is set.
    ParticleSystem::SyncJobs();
    ParticleSystem::SetJobSchedulerOverride(nullptr);
    Release();
    m_Scheduler.WaitForGroup(m_Blocker);
}

void HeldWorkerScheduler::Release()
{
    m_Released = true;
}

void* HeldWorkerScheduler::Hold(void* data)
{
    auto* self = static_cast<HeldWorkerScheduler*>(data);
    self->m_Held = true;
    while (!self->m_Released.load())
        std::this_thread::yield();
    return nullptr;
}
