#pragma once
// The settings and run-time state of a particle system, shared by the
// system and its modules.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/EmissionModule.h"

#include <cstdint>
#include <vector>

class ParticleSystem;

struct ParticleSystemMainSettings
{
    float lengthInSec = 5.0f;
    float startDelay = 0.0f;
    float speed = 1.0f;
    uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true;

    void CheckConsistency();
};

struct RecordedEmission
{
    float timeInCycle;
    float age;
    float fraction;
    float spacing;
    int64_t count;
    int64_t rateCount;
    int64_t scratch;
};
static_assert(sizeof(RecordedEmission) == 40, "recorded emissions are packed");

// The most sub-emissions a system records in one frame.
constexpr int32_t kMaxPendingSubEmissionRecords = 1024;

struct PendingSubEmission
{
    EmissionAccumulator accumulator;
    Vector3f position;
    Vector3f velocity;
    int32_t kind;
    int32_t index;
    int32_t count;
    int32_t rateCount;
    float stepLength;
    float timeInCycle;
    float age;
};
static_assert(sizeof(PendingSubEmission) == 60, "pending sub-emissions are packed");

// A sub-emitter as its parent's job sees it: a copy of its emission
// settings taken on the main thread before the job.
struct SubEmitterSnapshot
{
    EmissionModule emission;
    float startDelay = 0.0f;
    // The largest float for a looping child.
    float duration = 0.0f;
    float cycleLength = 1.0f;
    ParticleSystem* system = nullptr;
};

struct ParticleBounds
{
    Vector3f min = Vector3f(0, 0, 0);
    Vector3f max = Vector3f(0, 0, 0);
};

struct ParticleSystemRuntimeState
{
    float accumulatedTime = 0.0f;
    float delayRemaining = 0.0f;
    bool playing = false;
    bool needsRestart = true;
    bool stopEmitting = false;
    int64_t rayBudget = 0;
    int64_t nextParticleToTrace = 0;
    bool isSubEmitter = false;
    bool recordSubEmissions = false;
    bool supportsClosedForm = true;
    bool closedFormInvalidated = false;
    bool culled = false;
    double cullTime = 0.0;
    int32_t loopCount = 0;
    Matrix4x4f localToWorld = Matrix4x4f().SetIdentity();
    Matrix4x4f worldToLocal = Matrix4x4f().SetIdentity();
    Vector3f emitterVelocity = Vector3f(0, 0, 0);
    Vector3f emitterScale = Vector3f(1, 1, 1);
    ParticleBounds bounds;
    float minimumSizeMargin = 0.0f;
    float timeInCycle = 0.0f;
    std::vector<PendingSubEmission> pendingSubEmissions;
    int32_t pendingCapacity = 0; // at most kMaxPendingSubEmissionRecords
    std::vector<RecordedEmission> recordedEmissions;
    EmissionAccumulator emissionAccumulator;
};
