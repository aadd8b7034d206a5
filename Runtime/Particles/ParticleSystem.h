#pragma once
// ParticleSystem: the component that emits, simulates and bounds a set of
// particles. Every frame the player calls BeginUpdateAll after the Update
// scripts; each playing system is then simulated by one job on the job
// scheduler's workers until EndUpdateAll (after LateUpdate) or the first
// reader of particle state (SyncJobs) waits for them. Whatever touches the
// scene runs on the main thread before or after the jobs.
#include "Runtime/Objects/Component.h"
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleSystemTypes.h"
#include "Runtime/Particles/ShapeModule.h"

#include <memory>
#include <vector>

class JobScheduler;
class ParticleSystemRenderer;

class ParticleSystem : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(ParticleSystem, 198, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    ParticleSystem(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystem() override;
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void SetupAsNewComponent() override;
    void Deactivate(int operation) override;

    // The operations below touch the particles and the run-time state that
    // the update jobs write: a caller outside the frame driver (scripts, game
    // code running in LateUpdate) calls SyncJobs first.
    void Play(bool autoPrewarm = true);
    void Stop();
    void Clear(bool updateBounds = true);
    bool IsAlive() const;
    bool IsPlaying() const { return m_State.playing; }
    void SetEmissionRate(float rate);
    // Restarts and simulates t seconds at once, on the calling thread.
    void Simulate(float t);

    // The frame driver. BeginUpdateAll reads the time manager's delta time.
    static void BeginUpdateAll();
    static void BeginUpdateAll(float deltaTime);
    static void EndUpdateAll();
    static void SyncJobs();
    // The scheduler the driver submits to; null: the engine's (inline when
    // the engine has none).
    static void SetJobSchedulerOverride(JobScheduler* scheduler);
    static const std::vector<ParticleSystem*>& GetRegistry();

    void RendererBecameVisible();
    void RendererBecameInvisible();

    // The frame is cut into equal steps of at most 0.03 s.
    static float StepLength(float scaledDelta);
    // How many particles may give sub-emissions this frame: the live ones
    // plus, step by step, those the emission adds (counted on a scratch
    // accumulator), with a margin. Sizes the frame's pending sub-emissions.
    int EstimateSubEmissions(bool fixedStep, float deltaTime) const;
    // Frame steps, public for the renderer and the tests of the steps.
    void PreUpdate(bool fixedStep, float deltaTime);
    void Update(ParticleArrays& particles, bool fixedStep, bool closedForm, int64_t rayBudget,
                float deltaTime);
    void PostUpdate();
    void UpdateBounds();
    bool SupportsClosedForm() const;
    bool ClosedFormAllowed() const;
    // Simulated time for a restart at t; false when the simulation cannot
    // hold any particle (or would lose precision).
    bool ComputePrewarmStart(float t, float& simulatedTime);
    // Emits counts.total particles (counts.rate of them by rate) ending at
    // timeInCycle; remainingSteps steps of stepLength follow in this frame.
    void Emit(ParticleArrays& particles, const EmissionCounts& counts, const Matrix4x4f& matrix,
              float timeInCycle, float stepLength, int remainingSteps, const Vector3f& emitterVelocity);
    // The step modules over [first, end) for dt: gravity, then the modules
    // that change velocities and rotational speeds.
    void UpdateModules(ParticleArrays& particles, size_t first, size_t end, float dt);
    // The sub-emitter systems of a kind that exist, in field order.
    std::vector<ParticleSystem*> GetSubEmitters(int kind) const;
    // The longest chain of lifetimes through this system's sub-emitters,
    // starting from lifetime; every system of the chain counts once.
    float LongestSubEmitterChain(float lifetime) const;
    // Emits into target what one parent particle hands over (position and
    // velocity in world space), at once or recorded for the main thread.
    void EmitFromParticle(int kind, int index, const SubEmitterSnapshot& snapshot, const Vector3f& position,
                          const Vector3f& velocity, EmissionAccumulator& accumulator, float timeBefore,
                          float timeAfter, float stepLength);
    // Executes one recorded sub-emission into target.
    static void EmitForSubEmission(ParticleSystem& target, const PendingSubEmission& record, bool intoStage);
    // The frame's collision planes, built before the job.
    const std::vector<ParticleCollisionPlane>& GetCollisionPlanes() const { return m_CollisionPlanes; }
    // Sends the frame's collision events to the scripts.
    void SendCollisionMessages(const std::vector<ParticleCollisionEvent>& events);
    // One simulation step of the existing particles from index first.
    void UpdateParticles(ParticleArrays& particles, size_t first, float stepLength);
    // Runs the modules' render-time pass over [first, end) of particles.
    void RenderTimePass(const ParticleArrays& particles, size_t first, size_t end,
                        ParticleRenderOutputs& outputs) const;
    // The largest start lifetime.
    float GetLargestStartLifetime() const;

    ParticleArrays& GetParticles() { return m_Particles; }
    const ParticleArrays& GetParticles() const { return m_Particles; }
    ParticleArrays& GetStagedParticles() { return m_StagedParticles; }
    ParticleSystemMainSettings& GetMainSettings() { return m_Settings; }
    const ParticleSystemMainSettings& GetMainSettings() const { return m_Settings; }
    ParticleSystemRuntimeState& GetState() { return m_State; }
    const ParticleSystemRuntimeState& GetState() const { return m_State; }
    InitialModule& GetInitialModule() { return m_Initial; }
    const InitialModule& GetInitialModule() const { return m_Initial; }
    ShapeModule& GetShapeModule() { return m_Shape; }
    const ShapeModule& GetShapeModule() const { return m_Shape; }
    EmissionModule& GetEmissionModule() { return m_Emission; }
    const EmissionModule& GetEmissionModule() const { return m_Emission; }
    SizeModule& GetSizeModule() { return *m_Size; }
    RotationModule& GetRotationModule() { return *m_Rotation; }
    ColorModule& GetColorModule() { return *m_Color; }
    UVModule& GetUVModule() { return *m_UV; }
    const UVModule& GetUVModule() const { return *m_UV; }
    VelocityModule& GetVelocityModule() { return *m_Velocity; }
    ForceModule& GetForceModule() { return *m_Force; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForces; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocity; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeed; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeed; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeed; }
    CollisionModule& GetCollisionModule() { return *m_Collision; }
    SubModule& GetSubModule() { return *m_Sub; }
    int GetRegistryIndex() const { return m_RegistryIndex; }
    // The sibling renderer, if any.
    ParticleSystemRenderer* GetRenderer() const;
    // Whether the renderer that draws these particles is in mesh mode.
    bool IsDrawnAsMeshes() const;

    // Mesh messages of the shape module; they wait for the particle jobs.
    void OnDidModifyMesh();
    void OnDidDeleteMesh();

private:
    static void* UpdateJob(void* data);
    void UpdateSteps(ParticleArrays& particles, float stepLength, bool closedForm);
    void RecordEmission(const EmissionCounts& counts, float timeInCycle, float stepLength);
    void MaterializeClosedForm(ParticleArrays& particles);
    void AddStagedParticles();
    void AutoPrewarm();
    void Cull();
    void AfterTransfer(bool didRead);
    void SetTransformMatrices();
    void Register();
    void Unregister();
    bool IsGameObjectActive() const;
    float GetFixedTimestep() const;
    // Kills particle i by copying the last particle over it.
    void KillParticle(ParticleArrays& particles, size_t i, size_t& count);
    // The sub-emitter steps of one simulation step.
    void UpdateBirthEmissions(ParticleArrays& particles, size_t first, size_t end, float dt);
    void EmitAtParticle(int kind, const ParticleArrays& particles, size_t i);
    void UpdateCollisions(ParticleArrays& particles, size_t first, float dt);
    void BuildCollisionPlanes();
    void PrepareSubEmitterSnapshots(bool fixedStep, float deltaTime);
    void ExecutePendingSubEmissions();
    void ParticleToWorld(const ParticleArrays& particles, size_t i, Vector3f& position,
                         Vector3f& velocity) const;
    static void DistributeRayBudget();
    // What the update job needs of the renderer, read on the main thread.
    void CacheRendererSettings();

    ParticleArrays m_Particles;
    ParticleArrays m_StagedParticles;
    ParticleSystemMainSettings m_Settings;
    ParticleSystemRuntimeState m_State;
    InitialModule m_Initial;
    ShapeModule m_Shape;
    EmissionModule m_Emission;
    std::unique_ptr<SizeModule> m_Size;
    std::unique_ptr<RotationModule> m_Rotation;
    std::unique_ptr<ColorModule> m_Color;
    std::unique_ptr<UVModule> m_UV;
    std::unique_ptr<VelocityModule> m_Velocity;
    std::unique_ptr<ForceModule> m_Force;
    std::unique_ptr<ExternalForcesModule> m_ExternalForces;
    std::unique_ptr<ClampVelocityModule> m_ClampVelocity;
    std::unique_ptr<SizeBySpeedModule> m_SizeBySpeed;
    std::unique_ptr<RotationBySpeedModule> m_RotationBySpeed;
    std::unique_ptr<ColorBySpeedModule> m_ColorBySpeed;
    std::unique_ptr<CollisionModule> m_Collision;
    std::unique_ptr<SubModule> m_Sub;
    std::vector<ParticleCollisionPlane> m_CollisionPlanes;
    std::vector<SubEmitterSnapshot> m_SubSnapshots[3];
    // The wind sources of this frame, taken before the job.
    std::vector<ParticleWindRecord> m_Winds;
    float m_JobDeltaTime = 1.0f;
    int32_t m_CollisionQualitySeen = 0;
    int32_t m_CollisionSkipReload = 0;
    int32_t m_CollisionSkipCounter = 0;
    int32_t m_RayBudget = 0;
    int32_t m_RegistryIndex = -1;
    // An allocation failed while emitting: emission stays off until the
    // next restart, logged once.
    bool m_EmissionFailed = false;
    // Set while sub-emitted particles are added to this system.
    bool m_EmittingForSubEmission = false;
    // A frame asked for more steps than a simulation may take (logged once).
    bool m_ReportedTooManySteps = false;
    int m_RendererMode = -1;
    // The particle count of the recorded emissions.
    int64_t m_RecordedParticleSum = 0;
    float m_StretchLengthScale = 0.0f;
    float m_StretchVelocityScale = 0.0f;
};
