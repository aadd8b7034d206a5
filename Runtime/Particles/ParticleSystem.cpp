/*
 * Runs particle systems through the frame. BeginUpdateAll prepares the registered systems on the
 * main thread, hands their simulation to jobs and waits for those that cast rays; SyncJobs later
 * waits for the rest and runs PostUpdate. Within a job, Update splits the frame into short steps
 * that age, move, kill and emit particles. Simulate reaches a given time at once, and where the
 * settings permit it computes particles directly from recorded emissions, which also lets a hidden
 * system be dropped and rebuilt later. Code that touches a system's particles or shape between the
 * two frame calls has to go through SyncJobs first.
 */
#include "Runtime/Particles/ParticleSystem.h"

#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Particles/ParticleModuleTransfers.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace
{
// The registry of systems that may need updates, and the driver's jobs.
// Main thread only.
std::vector<ParticleSystem*> g_Registry;
// True from the moment BeginUpdateAll starts handing out work until SyncJobs has waited for it.
// While it is set, a job may be reading or writing the particles of a registered system.
bool g_JobsPending = false;
// Group A is waited for inside BeginUpdateAll and does not outlive that call. Group B keeps
// running after it and is waited for by WaitForRunningJobs.
JobGroupID g_GroupA = kNoJobGroup;
JobGroupID g_GroupB = kNoJobGroup;
JobScheduler* g_SchedulerOverride = nullptr;
uint32_t g_ParticleSeedCounter = 0;
// The most fixed steps one simulation (prewarm, catch-up) may take.
constexpr float kMaxSimulationSteps = 200000.0f;
// ... and the most particle updates (steps times the particle limit).
constexpr double kMaxSimulationParticleSteps = 2e8;

JobScheduler* ParticleJobScheduler()
{
    // The waiting code asks for the scheduler again instead of remembering it, so the override
    // must not change between starting a group and waiting for it.
    return g_SchedulerOverride != nullptr ? g_SchedulerOverride : GetJobScheduler();
}

float CurrentDeltaTime()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

// Waits for the jobs of group B that may still run (once).
void WaitForRunningJobs()
{
    if (g_GroupB != kNoJobGroup)
    {
        if (JobScheduler* scheduler = ParticleJobScheduler())
            scheduler->WaitForGroup(g_GroupB);
        // Forgetting the group makes a second wait do nothing, so the destructor and SyncJobs can
        // both call this in one frame.
        g_GroupB = kNoJobGroup;
    }
}

void DidModifyMeshMessage(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->OnDidModifyMesh();
}

void DidDeleteMeshMessage(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->OnDidDeleteMesh();
}
} // namespace

uint32_t NextParticleSeed()
{
    // The counter is raised before it is returned, so the first seed after a reset is 1 and the
    // same order of calls gives the same seeds again. After the largest 32-bit value it wraps to
    // 0.
    return ++g_ParticleSeedCounter;
}

void ResetParticleSeedCounter()
{
    g_ParticleSeedCounter = 0;
}

void ParticleSystemMainSettings::CheckConsistency()
{
    lengthInSec = std::clamp(lengthInSec, 0.1f, 100000.0f);
    // A NaN passes through std::clamp unchanged because its comparisons are false. It is the one
    // value that differs from itself, so this test catches it and puts 5 seconds in its place. The
    // length must end up positive, since it is used as a divisor and as the modulus of the cycle
    // time.
    if (!(lengthInSec == lengthInSec))
        lengthInSec = 5.0f;
    startDelay = std::max(startDelay, 0.0f);
    speed = std::max(speed, 0.0f);
}

ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Shape(this), m_Size(new SizeModule), m_Rotation(new RotationModule),
      m_Color(new ColorModule), m_UV(new UVModule), m_Velocity(new VelocityModule), m_Force(new ForceModule),
      m_ExternalForces(new ExternalForcesModule), m_ClampVelocity(new ClampVelocityModule),
      m_SizeBySpeed(new SizeBySpeedModule), m_RotationBySpeed(new RotationBySpeedModule),
      m_ColorBySpeed(new ColorBySpeedModule), m_Collision(new CollisionModule), m_Sub(new SubModule)
{
}

ParticleSystem::~ParticleSystem()
{
    // The object model deactivates a component before destroying it, which
    // takes it out of the registry; a system destroyed without that must
    // still not be updated after it is freed, nor freed under its job.
    if (m_RegistryIndex >= 0)
    {
        if (g_JobsPending)
            WaitForRunningJobs();
        Unregister();
    }
}

void ParticleSystem::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidModifyMesh, &DidModifyMeshMessage, 0);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidModifyMeshDelete, &DidDeleteMeshMessage, 0);
    SetEmitterMeshHandOver(&SetEmitterMesh);
}

// ---- registry ----

const std::vector<ParticleSystem*>& ParticleSystem::GetRegistry()
{
    return g_Registry;
}

// m_RegistryIndex is the system's own slot in g_Registry, or negative when it is not registered.
// Storing it makes repeated calls harmless and lets Unregister work without a search.
void ParticleSystem::Register()
{
    if (m_RegistryIndex >= 0)
        return;
    m_RegistryIndex = int32_t(g_Registry.size());
    g_Registry.push_back(this);
}

void ParticleSystem::Unregister()
{
    if (m_RegistryIndex < 0)
        return;
    // Removal moves the last system into the freed slot, so it takes constant time but does not
    // keep the order. With systems A, B, C, removing A leaves C, B. Loops that may unregister the
    // current system must look at the same index again.
    ParticleSystem* last = g_Registry.back();
    g_Registry[size_t(m_RegistryIndex)] = last;
    last->m_RegistryIndex = m_RegistryIndex;
    g_Registry.pop_back();
    // This has to come last: when the system is itself the last entry, the line that updates the
    // moved system's index writes to this same object.
    m_RegistryIndex = -1;
}

void ParticleSystem::SetJobSchedulerOverride(JobScheduler* scheduler)
{
    g_SchedulerOverride = scheduler;
}

bool ParticleSystem::IsGameObjectActive() const
{
    Velmo::GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

float ParticleSystem::GetFixedTimestep() const
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

ParticleSystemRenderer* ParticleSystem::GetRenderer() const
{
    Velmo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<ParticleSystemRenderer>() : nullptr;
}

bool ParticleSystem::IsDrawnAsMeshes() const
{
    ParticleSystemRenderer* renderer = GetRenderer();
    return renderer != nullptr && renderer->GetRenderMode() == ParticleSystemRenderer::kRenderMesh;
}

// ---- object operations ----

void ParticleSystem::CheckConsistency()
{
    Super::CheckConsistency();
    m_Settings.CheckConsistency();
}

void ParticleSystem::AfterTransfer(bool didRead)
{
    m_Settings.CheckConsistency();
    m_Initial.CheckConsistency();
    m_Shape.CheckConsistency();
    m_Emission.CheckConsistency();
    m_UV->CheckConsistency();
    m_ClampVelocity->CheckConsistency();
    m_SizeBySpeed->CheckConsistency();
    m_RotationBySpeed->CheckConsistency();
    m_ColorBySpeed->CheckConsistency();
    m_Collision->CheckConsistency();
    // Settings that were just read may change whether the direct computation is possible, so the
    // answer is worked out again here and cached. The direct path stays blocked until
    // AwakeAfterLoad or a restart in Play clears the flag.
    if (didRead)
    {
        m_State.supportsClosedForm = SupportsClosedForm();
        m_State.closedFormInvalidated = true;
    }
}

// The quoted names are the keys under which the values are stored. Changing one means that data
// saved under the old key no longer reaches its field.
template <class TransferFunction> void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Settings.lengthInSec, "lengthInSec");
    transfer.Transfer(m_Settings.startDelay, "startDelay");
    transfer.Transfer(m_Settings.speed, "speed");
    transfer.Transfer(m_Settings.randomSeed, "randomSeed");
    transfer.Transfer(m_Settings.looping, "looping");
    transfer.Transfer(m_Settings.prewarm, "prewarm");
    transfer.Transfer(m_Settings.playOnAwake, "playOnAwake");
    transfer.Transfer(m_Settings.moveWithTransform, "moveWithTransform");
    transfer.Transfer(m_Initial, "InitialModule");
    transfer.Transfer(m_Shape, "ShapeModule");
    transfer.Transfer(m_Emission, "EmissionModule");
    transfer.Transfer(*m_Size, "SizeModule");
    transfer.Transfer(*m_Rotation, "RotationModule");
    transfer.Transfer(*m_Color, "ColorModule");
    transfer.Transfer(*m_UV, "UVModule");
    transfer.Transfer(*m_Velocity, "VelocityModule");
    transfer.Transfer(*m_Force, "ForceModule");
    transfer.Transfer(*m_ExternalForces, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocity, "ClampVelocityModule");
    transfer.Transfer(*m_SizeBySpeed, "SizeBySpeedModule");
    transfer.Transfer(*m_RotationBySpeed, "RotationBySpeedModule");
    transfer.Transfer(*m_ColorBySpeed, "ColorBySpeedModule");
    transfer.Transfer(*m_Collision, "CollisionModule");
    transfer.Transfer(*m_Sub, "SubModule");
    // IsReading is asked just of transfers that carry values. Other kinds still get the range
    // checks but leave the cached closed-form state alone.
    if constexpr (ParticleTransfer::IsValueTransfer<TransferFunction>())
        AfterTransfer(TransferFunction::IsReading());
    else
        AfterTransfer(false);
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)
VELMO_CLASS_PREREGISTRATION(ParticleSystem, ParticleSystem::PreRegister(&ParticleSystem::InitializeClass))

void ParticleSystem::SetTransformMatrices()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    if (transform == nullptr)
        return;
    // The matrix is taken without scale, and the scale is kept apart as the three diagonal entries
    // in emitterScale. Code that needs scaled distances has to apply it itself.
    m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
    // A matrix that cannot be inverted gives an identity worldToLocal, so later code does not work
    // with leftovers of a failed inversion.
    if (!m_State.localToWorld.InvertAffine(m_State.worldToLocal))
        m_State.worldToLocal.SetIdentity();
    const Matrix3x3f scale = transform->GetLossyScaleMatrix();
    m_State.emitterScale = Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
}

// Caches and seeds are refreshed even for an inactive object, while the transform, playback and
// registration wait until it is active. The flag set by AfterTransfer is cleared here, because a
// system that has just been loaded has no emission history that contradicts its settings.
void ParticleSystem::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    CacheRendererSettings();
    m_Initial.ResetSeed(m_Settings);
    m_Shape.AwakeFromLoad(this, m_Settings);
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || awakeMode == kInactiveComponentAwake || !go->IsActiveInHierarchy())
        return;
    SetTransformMatrices();
    m_State.minimumSizeMargin = 0.0f;
    m_State.closedFormInvalidated = false;
    // Mode 16: the animation system wrote values; it must not restart.
    if (IsWorldRunning() && m_Settings.playOnAwake && awakeMode != 16)
        Play(true);
    // Play registers the system itself in most cases. This also covers a system that did not go
    // through Play here but already has particles or was playing, and Register ignores a second
    // call.
    if (m_Particles.Count() > 0 || m_State.playing)
        Register();
}

void ParticleSystem::SetupAsNewComponent()
{
    Super::SetupAsNewComponent();
    Velmo::GameObject* go = GetGameObjectPtr();
    // An existing renderer is kept as it is. If adding one fails, the system stays without a
    // renderer, which the rest of the code allows for by testing GetRenderer for null.
    if (go == nullptr || go->QueryComponent<ParticleSystemRenderer>() != nullptr)
        return;
    std::string error;
    Velmo::Component* renderer = AddComponent(*go, ParticleSystemRenderer::kClassID, nullptr, &error);
    if (renderer == nullptr)
    {
        LogString(error.c_str());
        return;
    }
    static_cast<ParticleSystemRenderer*>(renderer)->SetMaterialCount(1);
    static_cast<ParticleSystemRenderer*>(renderer)->SetMaterial(0, 0);
}

void ParticleSystem::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // The running job writes to the particle arrays, so it has to finish before Clear empties
    // them.
    SyncJobs();
    m_State.needsRestart = true;
    // With stopEmitting set, Clear also ends playback and unregisters the system. Together with
    // needsRestart, this makes the next Play begin a new cycle instead of resuming the old one.
    m_State.stopEmitting = true;
    Clear(false);
    Unregister();
}

void ParticleSystem::OnDidModifyMesh()
{
    // The shape caches are read by this system's job.
    SyncJobs();
    m_Shape.DidModifyMesh();
}

void ParticleSystem::OnDidDeleteMesh()
{
    SyncJobs();
    m_Shape.DidDeleteMesh();
}

// ---- play state ----

void ParticleSystem::Play(bool autoPrewarm)
{
    if (!IsGameObjectActive())
        return;
    CacheRendererSettings();
    // A sub-emitter is just marked as playing and registered. The restart, prewarm and culling
    // steps below are skipped for it, and so is clearing stopEmitting.
    if (m_State.isSubEmitter)
    {
        if (!m_State.playing)
        {
            m_State.playing = true;
            m_State.needsRestart = true;
            Register();
        }
        return;
    }
    m_State.stopEmitting = false;
    m_State.playing = true;
    if (m_State.needsRestart)
    {
        // A prewarmed system does not take its start delay, even when the caller has turned
        // automatic prewarming off. AutoPrewarm goes through Simulate, which calls Play(false), so
        // the two do not call each other without end.
        if (m_Settings.prewarm && autoPrewarm)
            AutoPrewarm();
        else if (!m_Settings.prewarm)
            m_State.delayRemaining = m_Settings.startDelay;
        // Simulate leaves playing false and the system unregistered, so both are set up again
        // after a prewarm: the flag here and the registration at the end.
        m_State.playing = true;
        m_State.needsRestart = false;
        // The particles made by the prewarm are kept, but the clock starts at zero. The simulated
        // stretch was chosen to end on a cycle boundary, so this matches the time the particles
        // have reached.
        m_State.timeInCycle = 0.0f;
        m_State.loopCount = 0;
        m_State.accumulatedTime = 0.0f;
        m_State.emissionAccumulator = EmissionAccumulator();
        m_State.closedFormInvalidated = false;
        m_EmissionFailed = false;
    }
    // A system that is still hidden does not need to run if it can be computed later. Cull notes
    // the time, and RendererBecameVisible catches up from there.
    if (m_State.culled && ClosedFormAllowed())
    {
        Cull();
        return;
    }
    Register();
}

// Existing particles live on after this. The system stays registered until EndUpdateAll finds that
// its last particle is gone.
void ParticleSystem::Stop()
{
    m_State.needsRestart = true;
    m_State.stopEmitting = true;
}

void ParticleSystem::Clear(bool updateBounds)
{
    m_Particles.Clear();
    m_StagedParticles.Clear();
    m_State.recordedEmissions.clear();
    // A system that is still emitting stays registered and playing and just loses its current
    // particles. One that has been told to stop has nothing left to do, so it ends here.
    if (m_State.stopEmitting)
    {
        m_State.playing = false;
        Unregister();
    }
    if (updateBounds)
    {
        UpdateBounds();
        PostUpdate();
    }
}

bool ParticleSystem::IsAlive() const
{
    // A system that Simulate left paused has playing false but needsRestart false too, and it
    // counts as alive even with no particles.
    if (m_State.playing || !m_State.needsRestart)
        return true;
    return m_Particles.Count() > 0;
}

void ParticleSystem::SetEmissionRate(float rate)
{
    // The direct computation assumes that the present settings held for the whole run. Changing
    // the rate midway breaks that, so culling by this route is blocked until the next restart.
    m_State.closedFormInvalidated = true;
    m_Emission.rate.SetScalar(rate);
}

// ---- frame driver ----

void ParticleSystem::BeginUpdateAll()
{
    BeginUpdateAll(CurrentDeltaTime());
}

void ParticleSystem::BeginUpdateAll(float deltaTime)
{
    // Frames this short are skipped altogether, so no jobs become pending, and deltaTime can be
    // used as a divisor in PreUpdate.
    if (deltaTime < 1e-4f)
        return;
    for (size_t i = 0; i < g_Registry.size();)
    {
        ParticleSystem* system = g_Registry[i];
        if (system->IsGameObjectActive())
        {
            // Simulate turns this flag off, so it is set again for every frame that runs through
            // the jobs.
            system->m_State.recordSubEmissions = true;
            system->PreUpdate(false, deltaTime);
            ++i;
        }
        else
            system->Unregister();
    }
    g_JobsPending = true;

    // Systems colliding with the world get rays and run first, so their ray
    // casts are over before the main thread goes on.
    DistributeRayBudget();
    int withRays = 0;
    for (ParticleSystem* system : g_Registry)
        if (system->m_RayBudget > 0)
            ++withRays;

    JobScheduler* scheduler = ParticleJobScheduler();
    // The group sizes must match the number of jobs submitted below. The budget is a whole number,
    // so the test for more than 0 here and the test for at least 1 there pick the same systems.
    const int others = int(g_Registry.size()) - withRays;
    g_GroupA = scheduler != nullptr ? scheduler->BeginGroup(withRays) : kNoJobGroup;
    g_GroupB = scheduler != nullptr ? scheduler->BeginGroup(others) : kNoJobGroup;
    for (ParticleSystem* system : g_Registry)
    {
        // The job function receives a single pointer, so the frame time travels in the system
        // itself.
        system->m_JobDeltaTime = deltaTime;
        const JobGroupID group = system->m_RayBudget >= 1 ? g_GroupA : g_GroupB;
        if (scheduler != nullptr)
            scheduler->SubmitJob(group, &ParticleSystem::UpdateJob, system, nullptr);
        else
            UpdateJob(system);
    }
    // Without a scheduler both groups are kNoJobGroup and the updates have already run inline, so
    // there is nothing to wait for.
    if (scheduler != nullptr && g_GroupA != kNoJobGroup)
        scheduler->WaitForGroup(g_GroupA);
    g_GroupA = kNoJobGroup;
}

void* ParticleSystem::UpdateJob(void* data)
{
    ParticleSystem* system = static_cast<ParticleSystem*>(data);
    system->Update(system->m_Particles, false, false, system->m_RayBudget, system->m_JobDeltaTime);
    return nullptr;
}

// Makes it safe for the main thread to change any system's data. It finishes the whole frame's
// work and not just that of the calling system: every registered system gets its PostUpdate here,
// so a later call in the same frame returns at once.
void ParticleSystem::SyncJobs()
{
    if (!g_JobsPending)
        return;
    WaitForRunningJobs();
    // The flag is cleared before the loop so that a SyncJobs call reached from within PostUpdate
    // returns instead of starting the loop again.
    g_JobsPending = false;
    // Jobs are only pending after a frame long enough to update.
    for (size_t i = 0; i < g_Registry.size(); ++i)
        g_Registry[i]->PostUpdate();
}

void ParticleSystem::EndUpdateAll()
{
    SyncJobs();
    if (CurrentDeltaTime() >= 1e-4f)
        for (size_t i = 0; i < g_Registry.size(); ++i)
        {
            ParticleSystem* system = g_Registry[i];
            if (!system->m_Collision->collisionMessages || !system->IsGameObjectActive())
                continue;
            ParticleArrays& particles = system->m_Particles;
            particles.SwapCollisionEventBuffers();
            // This is a copy, taken from the buffer that is not current after the swap. The
            // message receivers run other code, and the list being sent must not change under
            // them.
            const std::vector<ParticleCollisionEvent> events =
                particles.collisionEvents[(particles.currentCollisionEvents + 1) % 2];
            if (!events.empty())
                system->SendCollisionMessages(events);
        }
    for (size_t i = 0; i < g_Registry.size();)
    {
        ParticleSystem* system = g_Registry[i];
        // A stopped system leaves the registry once its last particle has died. As in
        // BeginUpdateAll, the index stays put after a removal because another system now sits in
        // this slot.
        if (system->m_Particles.Count() == 0 && system->m_State.playing && system->m_State.stopEmitting)
        {
            system->m_State.playing = false;
            system->Unregister();
        }
        else
            ++i;
    }
}

// ---- preparation and completion ----

void ParticleSystem::PreUpdate(bool fixedStep, float deltaTime)
{
    // The old position must be read before SetTransformMatrices overwrites the matrix. An emitter
    // that moved 0.5 units in 0.02 seconds gets a velocity of 25 units per second. With
    // moveWithTransform the particles follow the emitter anyway, so the velocity is zero.
    const Vector3f oldPosition = m_State.localToWorld.GetPosition();
    SetTransformMatrices();
    CacheRendererSettings();
    if (m_State.playing && deltaTime > 1e-4f)
        m_State.emitterVelocity = m_Settings.moveWithTransform
                                      ? Vector3f(0, 0, 0)
                                      : (m_State.localToWorld.GetPosition() - oldPosition) / deltaTime;
    AddStagedParticles();
    if (IsDrawnAsMeshes())
    {
        if (ParticleSystemRenderer* renderer = GetRenderer())
            renderer->EnableRotationAxes(*this);
    }
    // Both sets of particles get the rotational speed array, so that staged particles have the
    // values to copy when they are appended to the main ones.
    if (m_Rotation->enabled || m_RotationBySpeed->enabled)
    {
        m_Particles.EnableRotationalSpeed();
        m_StagedParticles.EnableRotationalSpeed();
    }
    if (m_ExternalForces->enabled)
    {
        TimeManager* time = GetTimeManager();
        ExternalForcesModule::SnapshotWinds(time != nullptr ? float(time->GetCurTime()) : 0.0f, m_Winds);
    }
    else
        m_Winds.clear();
    PrepareSubEmitterSnapshots(fixedStep, deltaTime);
    BuildCollisionPlanes();
}

void ParticleSystem::PostUpdate()
{
    // The pending emissions must be carried out before the records and snapshots they work from
    // are cleared. Staged particles are merged after that, so that those added by this step are
    // included in the bounds given to the renderer.
    ExecutePendingSubEmissions();
    m_State.pendingSubEmissions.clear();
    m_State.pendingCapacity = 0;
    for (std::vector<SubEmitterSnapshot>& snapshots : m_SubSnapshots)
        snapshots.clear();
    m_CollisionPlanes.clear();
    AddStagedParticles();
    if (ParticleSystemRenderer* renderer = GetRenderer())
        renderer->SetLocalBounds(renderer->ComputeDrawnBounds(*this));
}

void ParticleSystem::AddStagedParticles()
{
    const size_t staged = m_StagedParticles.Count();
    if (staged == 0)
        return;
    const size_t old = m_Particles.Count();
    m_Particles.Resize(old + staged);
    m_Particles.AppendCopy(m_StagedParticles, old, m_Particles.usesAxesOfRotation,
                           m_Particles.numEmitAccumulators > 0);
    m_StagedParticles.Clear();
}

// ---- simulation ----

float ParticleSystem::StepLength(float scaledDelta)
{
    if (!(scaledDelta > 0.03f))
        return scaledDelta;
    const float steps = std::ceil(scaledDelta / 0.03f);
    // Beyond the float range the equal steps are 0.03 s all the same.
    return steps <= std::numeric_limits<float>::max() ? scaledDelta / steps : 0.03f;
}

// Estimates how many sub-emission records a frame may need by adding up the live particles over
// its steps. With speed 1, a frame of 0.05 seconds, 100 particles and no new emission, there are
// two steps of 0.025: 200, plus 5, plus the live 100 gives 305. The sum is kept in 64 bits and
// capped before it is narrowed to int.
int ParticleSystem::EstimateSubEmissions(bool fixedStep, float deltaTime) const
{
    const float d = std::max(m_Settings.speed, 0.0f) * deltaTime;
    const float s = fixedStep ? GetFixedTimestep() : StepLength(d);
    int64_t live = int64_t(m_Particles.Count());
    int64_t estimate = 5;
    if (s > 0.0f && s <= deltaTime)
    {
        estimate = 0;
        // Counting goes through a scratch accumulator, so the estimate does not use up emission
        // that belongs to the real update.
        EmissionAccumulator scratch{};
        float from = m_State.timeInCycle;
        for (int k = 1;; ++k)
        {
            const float to = m_Settings.looping ? std::fmod(from + s, m_Settings.lengthInSec)
                                                : std::min(m_Settings.lengthInSec, from + s);
            const float step = m_Settings.looping ? s : to - from;
            if (m_Emission.enabled)
                live += m_Emission
                            .ComputeCount(scratch, m_State.emitterVelocity, from, to, step,
                                          m_Settings.lengthInSec, m_Initial.maxNumParticles)
                            .total;
            estimate += live;
            from = to;
            // Past the pending records' own bound more steps change nothing.
            if (!(deltaTime - float(k) * s >= s) || estimate + live > kMaxPendingSubEmissionRecords)
                break;
        }
        estimate += 5;
    }
    return int(std::min<int64_t>(estimate + live, kMaxPendingSubEmissionRecords));
}

void ParticleSystem::Update(ParticleArrays& particles, bool fixedStep, bool closedForm, int64_t rayBudget,
                            float deltaTime)
{
    m_State.rayBudget = rayBudget;
    float d = std::max(m_Settings.speed, 0.0f) * deltaTime;
    const float s = fixedStep ? GetFixedTimestep() : StepLength(d);
    // Written as a negated comparison so that NaN leaves here too. A zero speed also ends here,
    // which means that the bounds are not recomputed either.
    if (!(s >= 1e-5f))
        return;
    // A stored "speed" can ask one frame for more steps than it can run, and
    // past about 2^18 s of frame time the accumulated time no longer drops
    // by a step at all, so the steps would never end. Such a frame simulates
    // the most time the bounds of a simulation allow.
    const double maxSteps =
        std::min(double(kMaxSimulationSteps),
                 kMaxSimulationParticleSteps / double(std::max(m_Initial.maxNumParticles, 1)));
    if (!(double(d) / double(s) <= maxSteps))
    {
        d = float(std::floor(maxSteps)) * s;
        if (!m_ReportedTooManySteps)
        {
            m_ReportedTooManySteps = true;
            ErrorStringObject(
                "A particle system's frame would take too many steps - its 'speed' is likely a too "
                "large value; it simulates less time.",
                GetInstanceID());
        }
    }
    if (m_State.playing)
    {
        const float oldAccumulated = m_State.accumulatedTime;
        m_State.accumulatedTime += d;
        // Emission by distance depends on how far the emitter moved over the whole frame, so it is
        // counted once here with the full time d. UpdateSteps leaves this type out, or it would be
        // emitted twice.
        if (m_Emission.type == EmissionModule::kEmissionDistance)
        {
            float end = oldAccumulated + d + m_State.timeInCycle;
            end = m_Settings.looping ? std::fmod(end, m_Settings.lengthInSec)
                                     : std::min(end, m_Settings.lengthInSec);
            EmissionCounts counts;
            if (m_Emission.enabled && !m_State.stopEmitting)
                counts = m_Emission.ComputeCount(m_State.emissionAccumulator, m_State.emitterVelocity,
                                                 m_State.timeInCycle, end, d, m_Settings.lengthInSec,
                                                 m_Initial.maxNumParticles);
            Matrix4x4f matrix;
            if (m_Settings.moveWithTransform)
                matrix.SetIdentity();
            else
                matrix = m_State.localToWorld;
            Emit(particles, counts, matrix, end, d, 0, m_State.emitterVelocity);
        }
        UpdateSteps(particles, s, closedForm);
        if (closedForm)
            MaterializeClosedForm(particles);
    }
    UpdateBounds();
}

// Uses up the accumulated time in steps of length s. A remainder shorter than s stays in
// accumulatedTime for the next call. In closed form, the loop just ages and records emissions and
// leaves the particles to MaterializeClosedForm.
void ParticleSystem::UpdateSteps(ParticleArrays& particles, float s, bool closedForm)
{
    ParticleSystemRuntimeState& st = m_State;
    if (st.delayRemaining > 0.0f)
    {
        // Time left over after the delay is not lost. With 0.03 seconds of delay and 0.05
        // accumulated, 0.02 remains to simulate; with a delay of 1 second, 0.95 is left and no
        // step runs.
        st.delayRemaining -= st.accumulatedTime;
        st.accumulatedTime = st.delayRemaining < 0.0f ? -st.delayRemaining : 0.0f;
        st.delayRemaining = std::max(st.delayRemaining, 0.0f);
    }
    const float A = st.accumulatedTime;
    // The number of steps is needed in advance so that Emit can tell how many will still follow
    // the one it is called from. The limit keeps the conversion to int in range.
    const int totalSteps = int(std::min(std::floor(A / s), float(INT32_MAX)));
    Matrix4x4f matrix;
    if (m_Settings.moveWithTransform)
        matrix.SetIdentity();
    else
        matrix = st.localToWorld;
    for (int k = 0; s <= st.accumulatedTime; ++k)
    {
        const float before = st.timeInCycle;
        st.timeInCycle += s;
        // Records made in earlier steps of this frame grow older with each later step, so that by
        // the time PostUpdate handles them they know how long ago they happened.
        for (PendingSubEmission& pending : st.pendingSubEmissions)
            pending.age += s;
        if (m_Settings.looping)
        {
            if (st.timeInCycle > m_Settings.lengthInSec)
            {
                // One subtraction is enough as long as a step is shorter than the cycle. With a
                // length of 5, a time of 5.01 becomes 0.01 and counts as one more loop.
                st.timeInCycle -= m_Settings.lengthInSec;
                ++st.loopCount;
            }
        }
        else
        {
            st.timeInCycle = std::min(st.timeInCycle, m_Settings.lengthInSec);
            if (st.timeInCycle >= m_Settings.lengthInSec)
            {
                // These flags are set before the emission below, so the step that reaches the end
                // of a one-shot cycle emits nothing more. Living particles still play out.
                st.needsRestart = true;
                st.stopEmitting = true;
            }
        }

        // Old particles advance before new ones are added. Emit gives new particles their own
        // partial step, so updating them here as well would move them twice.
        if (!closedForm)
            UpdateParticles(particles, 0, s);
        else
            for (RecordedEmission& emission : st.recordedEmissions)
                emission.age += s;

        if (m_Emission.type != EmissionModule::kEmissionDistance && !st.stopEmitting)
        {
            EmissionCounts counts;
            if (m_Emission.enabled)
            {
                // More than the limit can never be emitted at once; the
                // emission itself keeps to the room left under it.
                counts = m_Emission.ComputeCount(st.emissionAccumulator, st.emitterVelocity, before,
                                                 st.timeInCycle, s, m_Settings.lengthInSec,
                                                 m_Initial.maxNumParticles);
            }
            if (!closedForm)
                Emit(particles, counts, matrix, st.timeInCycle, s, std::max(totalSteps - k - 1, 0),
                     st.emitterVelocity);
            else
                RecordEmission(counts, st.timeInCycle, s);
        }
        st.accumulatedTime -= s;
        AddStagedParticles();
    }
}

// Removes a particle by putting the last live one in its place and lowering count. Killing index 1
// of 5 moves particle 4 there and leaves 4. The caller must look at the same index again and
// shrink the arrays to count when it is done.
void ParticleSystem::KillParticle(ParticleArrays& particles, size_t i, size_t& count)
{
    // The death emission reads the particle's data, so it has to come before the slot is
    // overwritten.
    if (m_Sub->enabled)
        EmitAtParticle(SubModule::kDeath, particles, i);
    --count;
    if (i != count)
        particles.CopyParticle(i, count);
}

// Runs the enabled modules on the range from first up to but not including end. The order matters:
// clamping follows the velocity and force modules so that it works on the speeds they leave, and
// rotation by speed comes last. Emit calls this for one particle at a time with that particle's
// own age as dt.
void ParticleSystem::UpdateModules(ParticleArrays& particles, size_t first, size_t end, float dt)
{
    m_Initial.Update(m_Settings, m_State, particles, first, end, dt);
    if (m_Rotation->enabled)
        m_Rotation->Update(particles, first, end);
    if (m_Velocity->enabled)
        m_Velocity->Update(m_Settings, m_State, particles, first, end);
    if (m_Force->enabled)
        m_Force->Update(m_Settings, m_State, particles, first, end, dt);
    if (m_ExternalForces->enabled)
        m_ExternalForces->Update(m_Settings, m_State, m_Winds, particles, first, end, dt);
    if (m_ClampVelocity->enabled)
        m_ClampVelocity->Update(m_Settings, m_State, particles, first, end);
    if (m_RotationBySpeed->enabled)
        m_RotationBySpeed->Update(particles, first, end);
}

void ParticleSystem::UpdateParticles(ParticleArrays& particles, size_t first, float s)
{
    size_t count = particles.Count();
    UpdateModules(particles, first, count, s);
    for (size_t i = first; i < count;)
    {
        particles.lifetime[i] -= s;
        // A lifetime of exactly zero survives this step; the particle dies once the value falls
        // below it.
        if (particles.lifetime[i] < 0.0f)
            KillParticle(particles, i, count);
        else
            ++i;
    }
    // The arrays shrink before the passes below, so movement, birth emissions and collisions deal
    // with living particles alone.
    particles.Resize(count);
    for (size_t i = first; i < count; ++i)
        particles.position[i] += (particles.velocity[i] + particles.animatedVelocity[i]) * s;
    if (particles.usesRotationalSpeed)
        for (size_t i = first; i < count; ++i)
            particles.rotation[i] += particles.rotationalSpeed[i] * s;
    if (m_Sub->enabled)
        UpdateBirthEmissions(particles, first, count, s);
    if (m_Collision->enabled)
        UpdateCollisions(particles, first, s);
}

void ParticleSystem::Emit(ParticleArrays& particles, const EmissionCounts& counts, const Matrix4x4f& matrix,
                          float timeInCycle, float s, int remainingSteps, const Vector3f& e)
{
    if (counts.total <= 0 || m_EmissionFailed)
        return;
    const size_t old = particles.Count();
    const size_t limit = size_t(std::max(m_Initial.maxNumParticles, 0));
    // The limit wins over the request: with 90 particles, a limit of 100 and 20 wanted, 10 are
    // made. If the limit was lowered below the current number, the arrays are cut down to it here
    // and nothing is emitted.
    const size_t newSize = std::min(limit, old + size_t(counts.total));
    try
    {
        particles.Resize(newSize);
    }
    catch (const std::bad_alloc&)
    {
        // Emission stays off until a restart in Play clears this flag, so a system short of memory
        // does not try and report again in every step. The arrays go back to the size they had
        // before.
        m_EmissionFailed = true;
        particles.Resize(std::min(old, particles.position.size()));
        ErrorStringObject("A particle system could not grow its particle arrays; it stops emitting.",
                          GetInstanceID());
        return;
    }
    const size_t first = std::min(newSize, old);
    if (first >= newSize)
        return;
    m_Initial.Start(m_Settings, particles, matrix, first, timeInCycle);
    if (m_Shape.enabled)
        m_Shape.Start(m_Settings, m_State, particles, matrix, first);
    const float u = timeInCycle / m_Settings.lengthInSec;
    for (size_t i = first; i < newSize; ++i)
    {
        const float speed = m_Initial.startSpeed.Evaluate(
            u, ParticlePropertyRandom(particles.randomSeed[i], kParticleStartSpeedOffset));
        // The emitter's share is added after the scaling, so inheritVelocity does not depend on
        // the start speed.
        particles.velocity[i] = particles.velocity[i] * speed + e * m_Initial.inheritVelocity;
    }

    const float fraction = m_State.emissionAccumulator.fraction;
    const float interval = m_State.emissionAccumulator.interval;
    size_t count = newSize;
    for (size_t i = first; i < count;)
    {
        const size_t k = i - first;
        // Particles emitted by rate are spread over the step, and the others start at its end with
        // an offset of 0. With fraction 0.25, interval 0.5 and a step of 0.02, the first two get
        // offsets 0.125 and 0.625, which are ages of 0.0025 and 0.0125 seconds.
        const float o = int64_t(k) < int64_t(counts.rate)
                            ? std::clamp((float(k) + fraction) * interval, 0.0f, 1.0f)
                            : 0.0f;
        const float age = o * s;
        UpdateModules(particles, i, i + 1, age);
        // The matrix holds the emitter's position at the end of the frame, so a particle is moved
        // back to where the emitter was when it appeared. At 10 units per second, with offset 0.5,
        // two steps still to come and a step of 0.02, that is 10 * 2.5 * 0.02 = 0.5 units.
        particles.position[i] -= e * ((o + float(remainingSteps)) * s);
        particles.lifetime[i] -= age;
        // A particle whose lifetime is shorter than its age within the step dies at once. The last
        // new particle takes its slot, so the index stays.
        if (particles.lifetime[i] < 0.0f)
        {
            KillParticle(particles, i, count);
            continue;
        }
        particles.position[i] += (particles.velocity[i] + particles.animatedVelocity[i]) * (o * s);
        if (particles.usesRotationalSpeed)
            particles.rotation[i] += o * particles.rotationalSpeed[i] * s;
        if (m_Sub->enabled)
            UpdateBirthEmissions(particles, i, i + 1, age);
        ++i;
    }
    particles.Resize(count);
}

void ParticleSystem::RecordEmission(const EmissionCounts& counts, float timeInCycle, float s)
{
    // Clear empties the list without touching the sum, so the sum is started again whenever the
    // list is found empty.
    if (m_State.recordedEmissions.empty())
        m_RecordedParticleSum = 0;
    const int64_t sum = m_RecordedParticleSum;
    // Records hold counts instead of particles, and their sum is kept within the particle limit.
    // With a limit of 100, a sum of 90 and a request for 20, the record gets 10. A count of zero
    // leaves no record.
    const int64_t limit = std::min<int64_t>(m_Initial.maxNumParticles, int64_t(counts.total) + sum);
    if (limit <= sum)
        return;
    RecordedEmission emission;
    emission.timeInCycle = timeInCycle;
    emission.age = 0.0f;
    emission.fraction = m_State.emissionAccumulator.fraction;
    emission.spacing = m_State.emissionAccumulator.interval * s;
    emission.count = limit - sum;
    emission.rateCount = counts.rate;
    emission.scratch = 0;
    m_State.recordedEmissions.push_back(emission);
    m_RecordedParticleSum += emission.count;
}

// Rebuilds the particles from the recorded emissions without stepping through time. The identity
// matrix fits because SupportsClosedForm demands moveWithTransform, so positions are relative to
// the emitter.
void ParticleSystem::MaterializeClosedForm(ParticleArrays& particles)
{
    particles.Clear();
    Matrix4x4f identity;
    identity.SetIdentity();
    const Vector3f g = m_Initial.GetGravity(m_Settings, m_State);
    std::vector<RecordedEmission>& emissions = m_State.recordedEmissions;
    for (size_t e = 0; e < emissions.size();)
    {
        const RecordedEmission& emission = emissions[e];
        const size_t i0 = particles.Count();
        m_Initial.StartClosedForm(m_Settings, m_State, particles, emission, identity);
        const size_t end = particles.Count();
        // The record gave no particles, so it is dropped by moving the last one into its place.
        // Its count is taken off the sum to make room for later emissions, and the index stays for
        // the moved record.
        if (end == i0)
        {
            m_RecordedParticleSum -= emissions[e].count;
            emissions[e] = emissions.back();
            emissions.pop_back();
            continue;
        }
        if (m_Shape.enabled)
            m_Shape.Start(m_Settings, m_State, particles, identity, i0);
        const float u = emission.timeInCycle / m_Settings.lengthInSec;
        for (size_t i = i0; i < end; ++i)
        {
            const size_t l = i - i0;
            const float speed = m_Initial.startSpeed.Evaluate(
                u, ParticlePropertyRandom(particles.randomSeed[i], kParticleStartSpeedOffset));
            particles.velocity[i] = particles.velocity[i] * speed;
            const float rate = int64_t(l) < emission.rateCount ? 1.0f : 0.0f;
            // Each particle emitted by rate is a little older than the one before it. With a
            // record age of 0.5, fraction 0.25 and spacing 0.01, particle 1 is 0.5 + 1.25 * 0.01 =
            // 0.5125 seconds old. The others take the record's age unchanged.
            const float age = emission.age + (float(l) + emission.fraction) * emission.spacing * rate;
            // Position follows from start velocity and constant gravity. A speed of 5 against a
            // gravity of -10 gives 5 * 2 - 10 * 2 = -10 after 2 seconds. The position must be set
            // first, because the next line replaces the start velocity with the current one.
            particles.position[i] += particles.velocity[i] * age + g * (0.5f * age * age);
            particles.velocity[i] += g * age;
        }
        ++e;
    }
    if (m_Rotation->enabled)
        m_Rotation->UpdateClosedForm(particles);
    if (m_Velocity->enabled)
        m_Velocity->UpdateClosedForm(m_Settings, m_State, particles);
    if (m_Force->enabled)
        m_Force->UpdateClosedForm(m_Settings, m_State, particles);
}

// ---- bounds and the closed form ----

float ParticleSystem::GetLargestStartLifetime() const
{
    float lo, hi;
    m_Initial.startLifetime.GetRange(lo, hi);
    return hi;
}

// Says whether a particle's state can be computed from its age alone. Modules that depend on the
// course of the simulation, such as collisions, speed limits or outside forces, rule it out, as do
// curves that cannot be evaluated this way. The result is cached in m_State, so new tests here
// take effect when settings are read.
bool ParticleSystem::SupportsClosedForm() const
{
    if (!m_Settings.moveWithTransform)
        return false;
    const int lifetimeMode = m_Initial.startLifetime.GetMode();
    if (lifetimeMode != kMinMaxScalar && lifetimeMode != kMinMaxCurve)
        return false;
    if (m_Emission.type != EmissionModule::kEmissionTime)
        return false;
    if (m_ExternalForces->enabled || m_ClampVelocity->enabled || m_RotationBySpeed->enabled ||
        m_Collision->enabled || m_Sub->enabled)
        return false;
    if (m_Rotation->enabled && !m_Rotation->curve.IsClosedFormCapable())
        return false;
    if (m_Velocity->enabled && !(m_Velocity->x.IsClosedFormCapable() && m_Velocity->y.IsClosedFormCapable() &&
                                 m_Velocity->z.IsClosedFormCapable()))
        return false;
    if (m_Force->enabled && (m_Force->randomizePerFrame ||
                             !(m_Force->x.IsClosedFormCapable() && m_Force->y.IsClosedFormCapable() &&
                               m_Force->z.IsClosedFormCapable())))
        return false;
    return true;
}

// Copies the renderer's settings into the system so that the update job can use them without
// touching the component. Callers on the main thread refresh them before using ClosedFormAllowed,
// which tests the copied render mode.
void ParticleSystem::CacheRendererSettings()
{
    ParticleSystemRenderer* renderer = GetRenderer();
    m_RendererMode = renderer != nullptr ? renderer->GetRenderMode() : -1;
    m_StretchLengthScale = renderer != nullptr ? renderer->m_LengthScale : 0.0f;
    m_StretchVelocityScale = renderer != nullptr ? renderer->m_VelocityScale : 0.0f;
}

bool ParticleSystem::ClosedFormAllowed() const
{
    if (m_RendererMode == ParticleSystemRenderer::kRenderStretched)
        return false;
    return m_State.supportsClosedForm && !m_State.closedFormInvalidated;
}

void ParticleSystem::UpdateBounds()
{
    ParticleBounds& bounds = m_State.bounds;
    const ParticleArrays& particles = m_Particles;
    const size_t count = particles.Count();
    if (count == 0)
    {
        bounds = ParticleBounds();
        return;
    }
    MinMaxBox box;
    // In closed form the box covers what the settings allow over a full lifetime instead of the
    // current positions. A lifetime of 5 and speeds from 0 to 3 reach from 0 to 15 along z.
    if (ClosedFormAllowed())
    {
        const float L = GetLargestStartLifetime();
        float vmin, vmax;
        m_Initial.startSpeed.GetRange(vmin, vmax);
        box.m_Min = box.m_Max = Vector3f(0, 0, 0);
        box.Encapsulate(Vector3f(0, 0, L * vmin));
        box.Encapsulate(Vector3f(0, 0, L * vmax));
        if (m_Shape.enabled)
        {
            MinMaxBox shapeBox;
            m_Shape.CalculateClosedFormBounds(shapeBox, m_State.emitterScale, L * vmin, L * vmax);
            box.Encapsulate(shapeBox.m_Min);
            box.Encapsulate(shapeBox.m_Max);
        }
        const Vector3f g = m_Initial.GetGravity(m_Settings, m_State);
        for (int k = 0; k < 3; ++k)
        {
            // Gravity stretches the box just on the side it pulls towards. A lifetime of 2 and a
            // gravity of -10 lower the minimum by 20 and leave the maximum alone.
            const float displacement = 0.5f * L * L * g[k];
            if (displacement > 0.0f)
                box.m_Max[k] += displacement;
            else
                box.m_Min[k] += displacement;
        }
        if (m_Velocity->enabled)
            m_Velocity->CalculateClosedFormBounds(m_Settings, m_State, L, box);
        if (m_Force->enabled)
            m_Force->CalculateClosedFormBounds(m_Settings, m_State, L, box);
    }
    else
    {
        box.m_Min = box.m_Max = particles.position[0];
        for (size_t i = 1; i < count; ++i)
            box.Encapsulate(particles.position[i]);
        // This runs in the update job: the renderer's settings are the ones
        // read on the main thread before the job, not the live component.
        if (m_RendererMode == ParticleSystemRenderer::kRenderStretched)
        {
            for (size_t i = 0; i < count; ++i)
            {
                const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
                const float sq = SqrMagnitude(v);
                // Nearly resting particles are left out because the length divides by the speed.
                // For a speed of 4, a velocity scale of 0.5, a length scale of 2 and size 1, the
                // factor is 0.5 + 2 / 4 = 1, so the tail reaches 4 units back.
                if (sq > 1e-5f)
                {
                    // The tail the stretched quad reaches: velocity scale per
                    // unit of speed plus length scale per unit of size.
                    const float length =
                        m_StretchVelocityScale + m_StretchLengthScale * particles.size[i] / std::sqrt(sq);
                    box.Encapsulate(particles.position[i] - v * length);
                }
            }
        }
    }
    float sizeLo, sizeHi;
    m_Initial.startSize.GetRange(sizeLo, sizeHi);
    // The margin uses the largest size that the ranges permit, so it does not depend on the sizes
    // at this moment. A start size up to 2 with a size curve up to 1.5 gives 0.71 * 2 * 1.5 =
    // 2.13.
    float margin = 0.71f * sizeHi;
    if (m_Size->enabled)
    {
        float lo, hi;
        m_Size->curve.GetRange(lo, hi);
        margin *= hi;
    }
    if (m_SizeBySpeed->enabled)
    {
        float lo, hi;
        m_SizeBySpeed->curve.GetRange(lo, hi);
        margin *= hi;
    }
    margin = std::max(margin, m_State.minimumSizeMargin);
    bounds.min = box.m_Min - Vector3f(margin, margin, margin);
    bounds.max = box.m_Max + Vector3f(margin, margin, margin);
}

// ---- prewarm, simulation and culling ----

bool ParticleSystem::ComputePrewarmStart(float t, float& simulatedTime)
{
    const float f = GetFixedTimestep();
    const float D = m_Settings.lengthInSec;
    float L = GetLargestStartLifetime();
    // A one-shot system has lost its last particle by then: with length 5 and lifetime 3 nothing
    // remains after 8 seconds.
    if (!m_Settings.looping && L + D < t)
        return false;
    if (m_Sub->enabled)
        L = std::max(L, LongestSubEmitterChain(L));
    // The part of t that does not fill a fixed step is added to the simulated time, so that the
    // start falls on a whole number of steps.
    const float e = f > 0.0f ? std::fmod(t, f) : 0.0f;
    float T = e + L;
    float S = t - L - e;
    float span;
    float sign;
    // Without prewarm nothing exists before time zero, so a start in the past is moved to zero and
    // just t is simulated. With prewarm the start may lie before zero.
    if (!m_Settings.prewarm && S < 0.0f)
    {
        T = std::min(T, t);
        S = 0.0f;
        span = 0.0f;
        sign = 1.0f;
    }
    else
    {
        if (!m_Settings.prewarm)
            T = std::min(T, t);
        sign = S < 0.0f ? -1.0f : 1.0f;
        span = std::fabs(S);
        if (S < 0.0f)
        {
            // The cycle time the start falls on, without stepping there
            // one cycle at a time.
            S = std::fmod(S, D);
            // std::fmod keeps the sign of its first argument. A prewarm to time 0 with lifetime 3
            // and length 5 gives -3, and adding the length puts the start at cycle time 2, so that
            // 3 seconds later the cycle ends.
            if (S < 0.0f)
                S += D;
        }
    }
    m_State.timeInCycle = std::fmod(S, D);
    // At large times a fixed step can vanish in float rounding: at 1048576 neighbouring values are
    // 0.125 apart, so adding 0.02 changes nothing. The counting loop below would then stand still.
    if (!(S + f > S) || !((S + span) + f > S + span))
    {
        ErrorStringObject(
            "Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is "
            "likely a too large value.",
            GetInstanceID());
        return false;
    }
    // Stored lifetimes and cycles may ask for more fixed steps than a frame
    // can run; such a simulation is refused like an imprecise one.
    const double steps = f > 0.0f ? double(T) / double(f) : 0.0;
    const double particleSteps = steps * double(std::max(m_Initial.maxNumParticles, 1));
    // The steps of the simulation and those of the counting loop over the skipped time are limited
    // separately, since either can be long while the other is short. At a fixed step of 0.02 the
    // step limit allows about 4000 seconds.
    if (f <= 0.0f || steps > kMaxSimulationSteps || span / f > kMaxSimulationSteps ||
        particleSteps > kMaxSimulationParticleSteps)
    {
        ErrorStringObject("A particle system's simulation would take too many steps - 'Duration' or 'Start "
                          "Lifetime' is likely a too large value.",
                          GetInstanceID());
        return false;
    }
    float interval = 0.0f;
    if (S + 1e-4f < S + span)
    {
        EmissionAccumulator scratch;
        // Runs the emission count over the skipped time on a scratch accumulator, without making
        // particles. Just its interval is kept, to set where within a step the first simulated
        // emission starts.
        for (float time = S; time + 1e-4f < S + span; time += f)
        {
            if (m_Emission.enabled)
                m_Emission.ComputeCount(scratch, Vector3f(0, 0, 0), std::fmod(time, D),
                                        std::fmod(time + f, D), f, D);
        }
        interval = scratch.interval;
    }
    m_State.emissionAccumulator.fraction = (sign > 0.0f ? interval : 1.0f - interval) + 1e-4f;
    simulatedTime = T;
    return true;
}

// Restarts the system and brings it to time t in one call, then leaves it paused. Used for
// prewarming and for catching up after culling.
void ParticleSystem::Simulate(float t)
{
    SyncJobs();
    CacheRendererSettings();
    m_Initial.ResetSeed(m_Settings);
    m_Shape.ResetSeed(m_Settings);
    // With both flags set, Clear fully stops the system and Play then takes its restart path.
    // Play(false) keeps a prewarmed system from prewarming again inside this call.
    m_State.needsRestart = true;
    m_State.stopEmitting = true;
    Clear(true);
    Play(false);
    // The start delay is paid from the requested time first. A delay of 2 with t = 5 leaves 3
    // seconds to simulate; with t = 1 a delay of 1 remains and t becomes 0.
    if (m_State.delayRemaining > 0.0f)
    {
        const float left = m_State.delayRemaining - t;
        m_State.delayRemaining = std::max(left, 0.0f);
        t = left < 0.0f ? -left : 0.0f;
    }
    float T = 0.0f;
    if (!ComputePrewarmStart(t, T))
    {
        m_State.needsRestart = true;
        m_State.stopEmitting = true;
        Clear(true);
        return;
    }
    m_State.recordSubEmissions = false;
    PreUpdate(true, T);
    Update(m_Particles, true, ClosedFormAllowed(), 0, T);
    PostUpdate();
    // This is the paused state: not playing and not registered, but with needsRestart false, so
    // that the next Play continues from these particles.
    m_State.playing = false;
    m_State.needsRestart = false;
    Unregister();
}

void ParticleSystem::AutoPrewarm()
{
    if (m_Settings.prewarm && m_Settings.looping)
        Simulate(0.0f);
}

void ParticleSystem::Cull()
{
    if (!IsWorldRunning())
        return;
    m_State.culled = true;
    // An emitting system stays marked as playing through this Clear, and its loop count and cycle
    // time are kept. RendererBecameVisible needs them to work out how far to catch up.
    Clear(false);
    TimeManager* time = GetTimeManager();
    m_State.cullTime = time != nullptr ? time->GetCurTime() : 0.0;
    Unregister();
}

void ParticleSystem::RendererBecameInvisible()
{
    CacheRendererSettings();
    ParticleSystemRenderer* renderer = GetRenderer();
    if (renderer != nullptr && renderer->GetSceneHandle() != -1 && !m_State.culled && ClosedFormAllowed())
        Cull();
}

void ParticleSystem::RendererBecameVisible()
{
    CacheRendererSettings();
    if (!m_State.culled)
        return;
    m_State.culled = false;
    if (!m_State.stopEmitting && m_State.playing && IsWorldRunning() && ClosedFormAllowed())
    {
        TimeManager* time = GetTimeManager();
        const double now = time != nullptr ? time->GetCurTime() : m_State.cullTime;
        // The time to reach is the age at culling plus the time spent hidden. Two loops of 5
        // seconds, 1 second into the third and 4 seconds hidden give 15.
        const double t = (now - m_State.cullTime) + double(m_State.loopCount) * m_Settings.lengthInSec +
                         m_State.timeInCycle;
        Simulate(float(t));
        // After a successful Simulate this resumes the paused system. If Simulate refused,
        // needsRestart is set and the system starts from the beginning.
        Play(true);
    }
}

// ---- render time ----

void ParticleSystem::RenderTimePass(const ParticleArrays& particles, size_t first, size_t end,
                                    ParticleRenderOutputs& outputs) const
{
    for (size_t i = first; i < end; ++i)
    {
        // Each pass starts from the stored values and the modules change just the outputs. Drawing
        // the same particles several times therefore does not apply a curve more than once.
        outputs.colors[i] = particles.color[i];
        outputs.sizes[i] = particles.size[i];
    }
    if (m_Color->enabled)
        m_Color->Update(particles, outputs.colors, first, end);
    if (m_ColorBySpeed->enabled)
        m_ColorBySpeed->Update(particles, outputs.colors, first, end);
    if (m_Size->enabled)
        m_Size->Update(particles, outputs.sizes, first, end);
    if (m_SizeBySpeed->enabled)
        m_SizeBySpeed->Update(particles, outputs.sizes, first, end);
    // An empty array means that the caller does not want sheet positions. Otherwise, with the
    // module off, each particle is set to position 0 so that no old values remain.
    if (outputs.sheetPositions.empty())
        return;
    if (m_UV->enabled)
        m_UV->ComputeFrames(particles, outputs.sheetPositions, first, end);
    else
        for (size_t i = first; i < end; ++i)
            outputs.sheetPositions[i] = 0.0f;
}
