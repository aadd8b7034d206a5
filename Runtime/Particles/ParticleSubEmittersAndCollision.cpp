// Sub-emitters (children that emit where a parent's particles are born, hit
// something or die) and collisions with planes and the physics world. The
// update job only decides: it records sub-emissions for the main thread and
// reads the children through snapshots of their emission settings taken
// before the job.
#include "Runtime/Core/IRaycast.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace
{
// Marks a result slot without a hit. UpdateCollisions recognises it by exact equality with the
// stored distance, so it has to reach that test unchanged.
constexpr float kNoCollision = 3.4028235e38f;
// The most sub-emissions one system records in a frame.

// std::fmod(x, cycle), run per particle and frame for birth children, made
// cheap for the usual case: x at or above 0, a positive cycle and fewer
// than 2^28 cycles. fmod's result is exact, and so is x - q cycle in double
// there (q cycle needs at most 52 bits, the difference fewer than 26), so
// the results are the same once q is set right, which takes at most one
// step either way.
inline float CycleTime(float x, float cycle)
{
    // A value already inside the first cycle is its own remainder, so the commonest case costs two
    // comparisons.
    if (x >= 0.0f && x < cycle)
        return x;
    // The tests are written as negations so that a NaN in either argument also takes the fmod
    // path, before the integer conversion below could see it.
    if (!(x >= 0.0f) || !(cycle > 0.0f) || !(x < cycle * 268435456.0f))
        return std::fmod(x, cycle);
    const double dx = x, dc = cycle;
    // Truncates to whole cycles: x = 7 with cycle = 2 gives q = 3 and a remainder of 1. The
    // division can round across a whole number, which leaves r just below 0 or at cycle; the step
    // below puts that right.
    const double q = double(int64_t(dx / dc));
    double r = dx - q * dc;
    if (r < 0.0)
        r += dc;
    else if (r >= dc)
        r -= dc;
    return float(r);
}

// A birth child's window of its cycle for a parent particle's step from
// timeBefore to timeAfter of the child's life.
inline void BirthWindow(float timeBefore, float timeAfter, float cycle, float& before, float& after)
{
    before = CycleTime(timeBefore, cycle);
    after = CycleTime(timeAfter, cycle);
    // Without this a step from 4.9 to 5.0 in a cycle of 5 would give the window 4.9 to 0, which
    // reads as a wrap; it becomes 4.9 to 5. A step that really crosses, such as 4.9 to 5.1, keeps
    // after below before (about 0.1 against 4.9).
    if (after == 0.0f && timeAfter > timeBefore)
        after = cycle; // the window ends exactly at the end of a cycle
}

// Returns null both for an empty field and for an identifier that resolves to no system, so
// callers need one test only.
ParticleSystem* ResolveSystem(InstanceID id)
{
    if (id == 0)
        return nullptr;
    PPtr<ParticleSystem> reference;
    reference.SetInstanceID(id);
    return reference.Dereference();
}

// Builds the frame a child emits in: its origin at the particle and its z axis along the
// particle's velocity. A particle that is almost still gives no direction and keeps the identity
// rotation.
Matrix4x4f EmissionMatrixFor(const Vector3f& position, const Vector3f& velocity)
{
    Matrix4x4f m;
    m.SetIdentity();
    const float length = Magnitude(velocity);
    if (length > 1e-5f)
    {
        const Vector3f d = velocity / length;
        // The helper axis tilts with d: for d = (0, 0, 1) it is (0, 1, 0), which yields the
        // identity rotation, and for d = (0, 1, 0) it is (0, 0, 1), so neither of these directions
        // is parallel to it.
        const Vector3f up(0.0f, std::fabs(d.z), 1.0f - std::fabs(d.z));
        const Vector3f xAxis = Normalize(Cross(up, d));
        const Vector3f yAxis = Cross(d, xAxis);
        // Some directions are still parallel to the helper axis, near (0, 0.81, 0.58), and there
        // the cross product vanishes. The rotation is written only when yAxis came out at unit
        // length; otherwise the identity stays.
        if (std::fabs(SqrMagnitude(yAxis) - 1.0f) < 1e-6f)
        {
            for (int r = 0; r < 3; ++r)
            {
                m.Get(r, 0) = xAxis[r];
                m.Get(r, 1) = yAxis[r];
                m.Get(r, 2) = d[r];
            }
        }
    }
    m.Get(0, 3) = position.x;
    m.Get(1, 3) = position.y;
    m.Get(2, 3) = position.z;
    return m;
}

// The surface found for one particle, as the plane n.p + distance = 0 in simulation space. exact
// is true only for a ray cast this step over the particle's own path; plane and cached hits leave
// it false. A colliderID of 0, used for the plane type, means no collision event is recorded.
struct CollisionResult
{
    Vector3f normal;
    float distance;
    bool exact;
    int32_t colliderID;
    int32_t bodyID;
};
} // namespace

// ---- sub-emitters ----

std::vector<ParticleSystem*> ParticleSystem::GetSubEmitters(int kind) const
{
    // Empty fields are left out, so a position in this list is not a field index: with only the
    // second field set, that child is at 0. The snapshots and ExecutePendingSubEmissions both
    // index lists built this way, which is how a record's index finds its child.
    std::vector<ParticleSystem*> out;
    for (int i = 0; i < 2; ++i)
        if (ParticleSystem* system = ResolveSystem(m_Sub->GetSubEmitterID(kind, i)))
            out.push_back(system);
    return out;
}

// Walks the children depth first, adding each one's largest start lifetime to the time reached so
// far. A lifetime of 5 with a child of 2 that has a child of 3 gives 10. Systems whose sub-emitter
// section is disabled end their branch.
float ParticleSystem::LongestSubEmitterChain(float lifetime) const
{
    // A chain that leads back to a system already on it (A -> B -> A, or a
    // system naming itself) ends there: each system counts once.
    struct Walk
    {
        std::unordered_set<const ParticleSystem*> seen;
        float Longest(const ParticleSystem& system, float L)
        {
            float best = L;
            if (!system.m_Sub->enabled)
                return best;
            for (int kind = 0; kind < 3; ++kind)
                for (ParticleSystem* child : system.GetSubEmitters(kind))
                {
                    if (!seen.insert(child).second)
                        continue;
                    const float x = L + child->GetLargestStartLifetime();
                    best = std::max({best, x, Longest(*child, x)});
                    // The set holds only the systems on the current path. Taking the child out
                    // again lets another branch pass through it, perhaps with a longer sum.
                    seen.erase(child);
                }
            return best;
        }
    } walk;
    walk.seen.insert(this);
    return walk.Longest(*this, lifetime);
}

// Has to run before the update jobs: it resolves the children, changes their state and copies what
// the jobs will read of them. It also empties the previous records and fixes how many new ones may
// be stored.
void ParticleSystem::PrepareSubEmitterSnapshots(bool fixedStep, float deltaTime)
{
    int total = 0;
    for (int kind = 0; kind < 3; ++kind)
    {
        m_SubSnapshots[kind].clear();
        if (!m_Sub->enabled)
            continue;
        for (ParticleSystem* child : GetSubEmitters(kind))
        {
            SubEmitterSnapshot snapshot;
            snapshot.emission = child->m_Emission;
            snapshot.startDelay = child->m_Settings.startDelay;
            snapshot.cycleLength = child->m_Settings.lengthInSec;
            // For a looping child the limit is the largest float, so the age test in
            // UpdateBirthEmissions does not end its emission; a child that does not loop stops
            // after one length.
            snapshot.duration =
                child->m_Settings.looping ? std::numeric_limits<float>::max() : child->m_Settings.lengthInSec;
            snapshot.system = child;
            m_SubSnapshots[kind].push_back(snapshot);
            // A child that is its own parent keeps emitting through itself
            // only; marking it would also stop its own emission, which is
            // what every sub-emitter gets.
            child->m_State.isSubEmitter = true;
            child->m_State.stopEmitting = true;
            child->m_State.closedFormInvalidated = true;
            ++total;
        }
    }
    const int births = int(m_SubSnapshots[SubModule::kBirth].size());
    // Each particle carries one fraction per birth child, because the children emit at their own
    // rates. The staged particles get the same layout as the live ones.
    if (births > 0)
    {
        m_Particles.SetEmitAccumulators(births);
        m_StagedParticles.SetEmitAccumulators(births);
    }
    m_State.pendingSubEmissions.clear();
    // The product is taken in 64 bits and capped before it is narrowed, so a large estimate cannot
    // overflow. A system that does not record, or has no children, gets a capacity of 0.
    m_State.pendingCapacity =
        m_State.recordSubEmissions && total > 0
            ? int32_t(std::min<int64_t>(int64_t(EstimateSubEmissions(fixedStep, deltaTime)) * total,
                                        kMaxPendingSubEmissionRecords))
            : 0;
    // Recorded on the update jobs: reserved here, so they never allocate.
    m_State.pendingSubEmissions.reserve(size_t(m_State.pendingCapacity));
}

void ParticleSystem::ParticleToWorld(const ParticleArrays& particles, size_t i, Vector3f& position,
                                     Vector3f& velocity) const
{
    position = particles.position[i];
    // The velocity a particle moves with is the sum of its own and the animated part; every use
    // that needs the real motion has to add both.
    velocity = particles.velocity[i] + particles.animatedVelocity[i];
    if (m_Settings.moveWithTransform)
    {
        position = m_State.localToWorld.MultiplyPoint3(position);
        velocity = m_State.localToWorld.MultiplyVector3(velocity);
    }
}

// Works out how many particles one child owes for one step of one parent particle, then either
// stores a record for the main thread or emits at once. The accumulator is the caller's, so a
// birth child's fraction can be kept between steps.
void ParticleSystem::EmitFromParticle(int kind, int index, const SubEmitterSnapshot& snapshot,
                                      const Vector3f& position, const Vector3f& velocity,
                                      EmissionAccumulator& accumulator, float timeBefore, float timeAfter,
                                      float stepLength)
{
    if (snapshot.system == nullptr || !snapshot.emission.enabled)
        return;
    // Only birth children follow the child's own cycle. Collisions and deaths are single moments,
    // counted against a cycle of 1 with the times taken as passed in.
    const float cycle = kind == SubModule::kBirth ? snapshot.cycleLength : 1.0f;
    float before = timeBefore, after = timeAfter;
    if (kind == SubModule::kBirth)
        BirthWindow(timeBefore, timeAfter, cycle, before, after);
    const EmissionCounts counts =
        snapshot.emission.ComputeCount(accumulator, velocity, before, after, stepLength, cycle);
    if (counts.total <= 0)
        return;
    PendingSubEmission record;
    record.accumulator = accumulator;
    record.position = position;
    record.velocity = velocity;
    record.kind = kind;
    record.index = index;
    record.count = counts.total;
    record.rateCount = counts.rate;
    record.stepLength = stepLength;
    // This is the time before wrapping, despite the field's name; EmitForSubEmission wraps it for
    // looping children.
    record.timeInCycle = timeAfter;
    record.age = 0.0f;
    if (m_State.recordSubEmissions)
    {
        // Records beyond the reserved capacity are dropped. Storing them would make the vector
        // allocate inside a job.
        if (int32_t(m_State.pendingSubEmissions.size()) < m_State.pendingCapacity)
            m_State.pendingSubEmissions.push_back(record);
        return;
    }
    EmitForSubEmission(*snapshot.system, record, true);
}

// Emits one record's particles from the target, borrowing its state for the call. intoStage picks
// the target's staged particles; ExecutePendingSubEmissions passes false and adds straight to the
// live ones.
void ParticleSystem::EmitForSubEmission(ParticleSystem& target, const PendingSubEmission& record,
                                        bool intoStage)
{
    // A chain of sub-emissions made at once (on the main thread) that leads
    // back to a system already emitting in it ends there.
    if (record.count <= 0 || target.m_EmittingForSubEmission)
        return;
    // The destructor clears the flag on every way out, so the target can emit again for the next
    // record.
    struct Guard
    {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(target.m_EmittingForSubEmission);
    Matrix4x4f matrix = EmissionMatrixFor(record.position, record.velocity);
    Vector3f velocity = record.velocity;
    if (target.m_Settings.moveWithTransform)
    {
        Matrix4x4f local;
        // The record is in world space, while a target that moves with its transform stores its
        // particles in local space. The matrix and the velocity must both be converted.
        MultiplyAffineMatrices(target.m_State.worldToLocal, matrix, local);
        matrix = local;
        velocity = target.m_State.worldToLocal.MultiplyVector3(velocity);
    }
    float time = record.timeInCycle;
    // A time of 7.5 in a looping child of length 5 becomes 2.5. A child that does not loop keeps
    // its time.
    if (target.m_Settings.looping)
        time = std::fmod(time, target.m_Settings.lengthInSec);
    ParticleArrays& arrays = intoStage ? target.m_StagedParticles : target.m_Particles;
    // Counted before Emit and over both arrays, because the test below asks whether the target was
    // empty until now. old marks where the new particles begin.
    const size_t before = target.m_Particles.Count() + target.m_StagedParticles.Count();
    const size_t old = arrays.Count();
    // Emit works on the target's own accumulator, so the record's is swapped in for the call and
    // the saved one restored. Otherwise the parent's emission would disturb the fraction the
    // target carries for itself.
    const EmissionAccumulator saved = target.m_State.emissionAccumulator;
    target.m_State.emissionAccumulator = record.accumulator;
    EmissionCounts counts;
    counts.total = record.count;
    counts.rate = record.rateCount;
    target.Emit(arrays, counts, matrix, time, record.stepLength, 0, velocity);
    target.m_State.emissionAccumulator = saved;
    // A target that had no particles may not be registered, so it is set playing and registered
    // for its new particles to be updated. stopEmitting keeps it from emitting by itself.
    if (before == 0 && target.IsGameObjectActive())
    {
        target.m_State.playing = true;
        target.m_State.stopEmitting = true;
        target.Register();
    }
    const float fixedStep = target.GetFixedTimestep();
    float age = record.age;
    // Brings only the new particles forward, in whole fixed steps: an age of 0.05 with a step of
    // 0.02 runs two and leaves 0.01 unused. The lower limit on the step keeps the loop from
    // running without end, and the count test ends it once all the new particles have died.
    if (fixedStep > 1e-4f)
        while (age >= fixedStep && old < arrays.Count())
        {
            target.UpdateParticles(arrays, old, fixedStep);
            age -= fixedStep;
        }
}

// Runs for particles whose lifetime has already been reduced by dt, and covers the step just made.
// The count is limited to the accumulators the array really has, so a child without a slot is
// passed over.
void ParticleSystem::UpdateBirthEmissions(ParticleArrays& particles, size_t first, size_t end, float dt)
{
    const std::vector<SubEmitterSnapshot>& births = m_SubSnapshots[SubModule::kBirth];
    const int n = std::min<int>(int(births.size()), particles.numEmitAccumulators);
    for (int k = 0; k < n; ++k)
    {
        const SubEmitterSnapshot& child = births[size_t(k)];
        for (size_t j = first; j < end; ++j)
        {
            // The age at the start of the step. With a start lifetime of 5, 3.9 left and dt = 0.1
            // it is 1.0; a child delay of 0.5 then makes the child's step run from 0.5 to 0.6. The
            // clamp below covers particles born during the step, whose age here is negative.
            const float age = particles.startLifetime[j] - particles.lifetime[j] - dt;
            const float c = std::max(age, 0.0f) - child.startDelay;
            if (!(c >= 0.0f && c < child.duration))
                continue;
            const float after = std::min(c + dt, child.duration);
            // Most steps of most particles carry a fraction only; they skip
            // the world position and the full count.
            if (child.system == nullptr || !child.emission.enabled)
                continue;
            float windowBefore, windowAfter;
            // The same window EmitFromParticle derives from c and after, so the shortcut and the
            // full count judge the same step. Change one and the other must follow.
            BirthWindow(c, after, child.cycleLength, windowBefore, windowAfter);
            if (child.emission.CarryBelowOneParticle(particles.emitAccumulator[k][j], windowBefore,
                                                     windowAfter, child.cycleLength))
                continue;
            EmissionAccumulator accumulator;
            accumulator.fraction = particles.emitAccumulator[k][j];
            Vector3f position, velocity;
            ParticleToWorld(particles, j, position, velocity);
            EmitFromParticle(SubModule::kBirth, k, child, position, velocity, accumulator, c, after, dt);
            // Written back after the count so that the next step goes on from what is left over.
            particles.emitAccumulator[k][j] = accumulator.fraction;
        }
    }
}

void ParticleSystem::EmitAtParticle(int kind, const ParticleArrays& particles, size_t i)
{
    const std::vector<SubEmitterSnapshot>& children = m_SubSnapshots[kind];
    if (children.empty())
        return;
    Vector3f position, velocity;
    ParticleToWorld(particles, i, position, velocity);
    for (size_t k = 0; k < children.size(); ++k)
    {
        // Each child starts from a new accumulator, so nothing carries over from one collision or
        // death to the next. The window is the first 0.0001 of the cycle.
        EmissionAccumulator fresh;
        EmitFromParticle(kind, int(k), children[k], position, velocity, fresh, 0.0f, 0.0001f, 0.0001f);
    }
}

void ParticleSystem::ExecutePendingSubEmissions()
{
    if (m_State.pendingSubEmissions.empty())
        return;
    // Resolved once for all records, in the same order as the snapshots the indices came from. The
    // checks in the loop skip an index that the list no longer reaches.
    std::vector<ParticleSystem*> lists[3] = {GetSubEmitters(0), GetSubEmitters(1), GetSubEmitters(2)};
    std::vector<ParticleSystem*> touched;
    for (const PendingSubEmission& record : m_State.pendingSubEmissions)
    {
        if (record.kind < 0 || record.kind > 2)
            continue;
        const std::vector<ParticleSystem*>& list = lists[record.kind];
        if (record.index < 0 || size_t(record.index) >= list.size())
            continue;
        ParticleSystem& target = *list[size_t(record.index)];
        EmitForSubEmission(target, record, false);
        // Keeps each target once, so its bounds are computed a single time after all its records
        // have been emitted.
        if (std::find(touched.begin(), touched.end(), &target) == touched.end())
            touched.push_back(&target);
    }
    m_State.pendingSubEmissions.clear();
    // Children whose own completion ran before this one show their new
    // particles in this frame's bounds too.
    for (ParticleSystem* target : touched)
    {
        target->UpdateBounds();
        if (ParticleSystemRenderer* renderer = target->GetRenderer())
            renderer->SetLocalBounds(renderer->ComputeDrawnBounds(*target));
    }
}

// ---- collision ----

void ParticleSystem::BuildCollisionPlanes()
{
    m_CollisionPlanes.clear();
    if (!m_Collision->enabled)
        return;
    for (InstanceID id : m_Collision->planes)
    {
        if (id == 0)
            continue;
        PPtr<Transform> reference;
        reference.SetInstanceID(id);
        Transform* transform = reference.Dereference();
        if (transform == nullptr)
            continue;
        // The plane passes through the transform's position and faces its up axis.
        Vector3f n = transform->TransformDirection(Vector3f(0, 1, 0));
        Vector3f point = transform->GetPosition();
        if (m_Settings.moveWithTransform)
        {
            n = m_State.worldToLocal.MultiplyVector3(n);
            point = m_State.worldToLocal.MultiplyPoint3(point);
        }
        // The conversion to local space can change the normal's length through scale, and
        // distances against radius need unit length. A zero normal defines no plane and is
        // skipped.
        const float length = Magnitude(n);
        if (!(length > 0.0f))
            continue;
        n = n / length;
        // A plane through (0, 2, 0) facing up gets the distance -2, so a particle at height 2.5
        // measures 0.5 from it.
        m_CollisionPlanes.push_back({n, -Dot(n, point)});
    }
}

// Shares the quality level's ray budget among the systems that collide with the world. Systems of
// quality 0 or below stay outside it and get one ray per particle.
void ParticleSystem::DistributeRayBudget()
{
    std::vector<ParticleSystem*> counted;
    for (ParticleSystem* system : GetRegistry())
    {
        CollisionModule& collision = *system->m_Collision;
        if (collision.quality != system->m_CollisionQualitySeen)
        {
            system->m_CollisionQualitySeen = collision.quality;
            // Quality 2 casts on one call in five: the counter runs 4, 3, 2, 1, 0, rays are
            // granted at 0, and the reload starts it again. The other qualities stay at 0 and take
            // part in every call.
            system->m_CollisionSkipReload = system->m_CollisionSkipCounter = collision.quality == 2 ? 4 : 0;
        }
        system->m_RayBudget = 0;
        if (!system->IsGameObjectActive() || !collision.enabled || collision.type != 1 ||
            system->m_CollisionSkipCounter != 0)
            continue;
        const int32_t count = int32_t(std::min<size_t>(system->m_Particles.Count(), INT32_MAX));
        if (collision.quality <= 0)
            system->m_RayBudget = count;
        else
            counted.push_back(system);
    }
    if (!counted.empty())
    {
        QualitySettings* quality = GetQualitySettingsPointer();
        const int64_t B =
            quality != nullptr ? std::max(quality->GetCurrentLevel().particleRaycastBudget, 0) : 0;
        // With a budget of 100 and systems of 10, 80 and 60 particles the share is 33. The first
        // pass grants 10, 33 and 33 and leaves 24; the second gives those to the 80, which ends
        // with 57. No system gets more rays than it has particles.
        const int64_t share = B / int64_t(counted.size());
        int64_t R = B;
        for (ParticleSystem* system : counted)
        {
            const int64_t count = int64_t(system->m_Particles.Count());
            system->m_RayBudget = int32_t(std::clamp<int64_t>(share, 0, count));
            R -= system->m_RayBudget;
        }
        for (ParticleSystem* system : counted)
        {
            const int64_t more =
                std::min<int64_t>(int64_t(system->m_Particles.Count()) - system->m_RayBudget, R);
            if (more <= 0)
                continue;
            system->m_RayBudget += int32_t(more);
            R -= more;
        }
    }
    // The counters move only after the budgets are settled, because the first loop reads them to
    // decide who casts.
    for (ParticleSystem* system : GetRegistry())
    {
        if (system->m_CollisionSkipCounter > 0)
            --system->m_CollisionSkipCounter;
        else
            system->m_CollisionSkipCounter = system->m_CollisionSkipReload;
    }
}

// Works in two stages: first it finds at most one surface per particle from first on, then it
// bounces, ages and perhaps kills those that have one. Positions must already be those of the end
// of the step, since the start is computed back from the velocity.
void ParticleSystem::UpdateCollisions(ParticleArrays& particles, size_t first, float dt)
{
    const CollisionModule& module = *m_Collision;
    particles.SetUsesCollisionEvents(module.collisionMessages);
    size_t count = particles.Count();
    if (first >= count)
        return;
    const bool localSpace = m_Settings.moveWithTransform;
    const float radius = module.particleRadius;
    std::vector<CollisionResult> results(count - first, {Vector3f(0, 0, 0), kNoCollision, false, -1, -1});
    bool anyHit = false;

    if (module.type == 0)
    {
        // The first plane in list order that the particle touches wins, even if it is deeper
        // inside another.
        for (size_t i = first; i < count; ++i)
            for (const ParticleCollisionPlane& plane : m_CollisionPlanes)
                if (Dot(plane.normal, particles.position[i]) + plane.distance <= radius)
                {
                    results[i - first] = {plane.normal, plane.distance, false, 0, 0};
                    anyHit = true;
                    break;
                }
    }
    else
    {
        IRaycast* caster = GetIRaycast();
        if (caster == nullptr)
            return;
        auto toWorldPoint = [&](const Vector3f& p)
        { return localSpace ? m_State.localToWorld.MultiplyPoint3(p) : p; };
        auto toWorldVector = [&](const Vector3f& v)
        { return localSpace ? m_State.localToWorld.MultiplyVector3(v) : v; };
        auto previous = [&](size_t i)
        { return particles.position[i] - (particles.velocity[i] + particles.animatedVelocity[i]) * dt; };
        const bool exact = module.quality <= 0;
        size_t rayFirst = first, rayEnd = count;
        if (!exact)
        {
            // A cursor takes the rays round the particles over several calls. For 100 particles
            // and a budget of 30 the ranges are 0 to 30, 30 to 60, 60 to 90 and 90 to 100; the
            // cursor then stands at 120 and the next call starts at first.
            const int64_t next = m_State.nextParticleToTrace;
            rayFirst =
                next < int64_t(count) ? std::max<size_t>(size_t(std::max<int64_t>(next, 0)), first) : first;
            const int64_t budget = std::max<int64_t>(m_State.rayBudget, 0);
            rayEnd = size_t(std::min<int64_t>(int64_t(count), int64_t(rayFirst) + budget));
            m_State.nextParticleToTrace = int64_t(rayFirst) + budget;
        }
        std::vector<BatchedRaycast> rays;
        rays.reserve(rayEnd > rayFirst ? rayEnd - rayFirst : 0);
        for (size_t i = rayFirst; i < rayEnd; ++i)
        {
            const Vector3f q = previous(i);
            Vector3f to = particles.position[i];
            if (!exact)
            {
                const Vector3f d = to - q;
                const float length = Magnitude(d);
                // The ray reaches four voxels along the motion, whatever the length of the step,
                // so it can meet a surface ahead of the particle. The response therefore checks
                // later whether the contact lies within this step.
                to = length > 0.0f ? q + d * (4.0f * module.voxelSize / length) : q;
            }
            rays.push_back({int32_t(i), toWorldPoint(q), toWorldPoint(to)});
        }
        if (!exact)
            m_State.rayBudget = std::max<int64_t>(m_State.rayBudget - int64_t(rays.size()), 0);
        std::vector<BatchedRaycastResult> hits(rays.size());
        const int found = rays.empty() ? 0
                                       : caster->BatchRaycast(rays.data(), int(rays.size()), hits.data(),
                                                              module.collidesWith.m_Bits, !exact);
        for (int h = 0; h < std::min<int>(found, int(rays.size())); ++h)
        {
            const BatchedRaycastResult& hit = hits[size_t(h)];
            if (hit.index < 0 || size_t(hit.index) >= rays.size())
                continue;
            // The hit's index counts rays in the batch, not particles, so the start of the traced
            // range is added.
            const size_t i = rayFirst + size_t(hit.index);
            Vector3f n = hit.hit.normal, point = hit.hit.point;
            if (localSpace)
            {
                n = m_State.worldToLocal.MultiplyVector3(n);
                point = m_State.worldToLocal.MultiplyPoint3(point);
            }
            const float d = -Dot(n, point);
            results[i - first] = {n, d, exact, hit.hit.colliderID, hit.hit.bodyID};
            anyHit = true;
            if (!exact)
            {
                const BatchedRaycast& ray = rays[size_t(hit.index)];
                const float surface[4] = {n.x, n.y, n.z, d};
                module.voxelCache->Store(ray.from, ray.to - ray.from, surface, hit.hit.colliderID,
                                         hit.hit.bodyID, module.voxelSize);
            }
        }
        if (!exact)
            for (size_t i = first; i < count; ++i)
            {
                // A particle traced in this call keeps its ray's answer, even when that was no
                // hit. Only the others ask the cache.
                if (i >= rayFirst && i < rayEnd)
                    continue;
                const Vector3f q = previous(i);
                float surface[4];
                int32_t a, b;
                if (module.voxelCache->Find(toWorldPoint(q), toWorldVector(particles.position[i] - q),
                                            surface, a, b, module.voxelSize))
                {
                    results[i - first] = {Vector3f(surface[0], surface[1], surface[2]), surface[3], false, a,
                                          b};
                    anyHit = true;
                }
            }
    }
    if (!anyHit)
        return;

    // k is what remains of the motion after damping, and B is the part of the normal motion that
    // the bounce loses: a bounce of 1 gives B = 0.
    const float k = 1.0f - module.dampen;
    const float B = 1.0f - module.bounce;
    const float minKill2 = module.minKillSpeed * module.minKillSpeed;
    const bool world = module.type != 0;
    for (size_t i = first; i < count;)
    {
        const CollisionResult r = results[i - first];
        if (r.distance == kNoCollision)
        {
            ++i;
            continue;
        }
        const Vector3f n = r.normal;
        const Vector3f p = particles.position[i];
        const Vector3f a = particles.animatedVelocity[i];
        const Vector3f u = particles.velocity[i] + a;
        Vector3f c;
        if (world)
        {
            const Vector3f delta = u * dt;
            const float h = Dot(n, delta);
            // A surface that did not come from an exact ray is ignored when the particle moves
            // away from it. Motion parallel to the surface is left out for both kinds, as h is the
            // divisor below.
            if ((!r.exact && h >= 0.0f) || h == 0.0f)
            {
                ++i;
                continue;
            }
            // The fraction of the step at which the path meets the plane. Going from height 1 to
            // -1 over a floor at 0, h is -2 and t is 0.5. Outside 0 to 1 the surface is not met in
            // this step.
            const float t = -(r.distance + Dot(n, p - delta)) / h;
            if (!r.exact && (t < 0.0f || t > 1.0f))
            {
                ++i;
                continue;
            }
            // The contact point is lifted slightly off the surface along the normal.
            c = (p - delta) + delta * t + n * 1e-5f;
        }
        else
        {
            const float e = r.distance + Dot(n, p);
            const float h = Dot(n, u);
            if (e > radius || h == 0.0f)
            {
                ++i;
                continue;
            }
            // Moves back along the velocity to where the centre is one radius from the plane. With
            // e = 0.2, radius 0.5 and a speed of 4 straight into the plane, the factor is -0.075
            // and the centre returns by 0.3.
            c = p + u * (-(e - radius) / h);
        }
        const Vector3f pc = p - c;
        // The part of the step beyond the contact is mirrored and damped like the velocity, so the
        // particle finishes its step on the reflected path.
        const Vector3f rest = (pc - n * (2.0f * Dot(pc, n))) * k;
        particles.position[i] = c + rest - n * (B * Dot(n, rest));
        // With u = (3, -4, 0), an upward normal, dampen 0.2 and bounce 0.5, the mirrored velocity
        // (3, 4, 0) is scaled to (2.4, 3.2, 0), and the normal part is then halved: (2.4, 1.6, 0).
        // The animated part is subtracted on storing, so that the sum of both is the bounced
        // velocity.
        const Vector3f w = (u - n * (2.0f * Dot(u, n))) * k;
        particles.velocity[i] = w - n * (B * Dot(n, w)) - a;
        EmitAtParticle(SubModule::kCollision, particles, i);
        // The loss is a share of the start lifetime, not of what is left: 0.25 of a particle that
        // began with 8 takes 2.
        particles.lifetime[i] -= module.energyLossOnCollision * particles.startLifetime[i];
        if (particles.usesCollisionEvents && r.colliderID != 0)
        {
            ParticleCollisionEvent event;
            event.point = localSpace ? m_State.localToWorld.MultiplyPoint3(c) : c;
            event.normal = localSpace ? m_State.localToWorld.MultiplyVector3(n) : n;
            event.velocity = localSpace ? m_State.localToWorld.MultiplyVector3(u) : u;
            event.colliderInstanceID = r.colliderID;
            event.rigidbodyOrColliderInstanceID = r.bodyID;
            particles.AddCollisionEvent(event);
        }
        const Vector3f after = particles.velocity[i] + a;
        // The speed is compared squared and strictly, so a minimum of 0 kills nothing by speed.
        if (particles.lifetime[i] < 0.0f || SqrMagnitude(after) < minKill2)
        {
            EmitAtParticle(SubModule::kDeath, particles, i);
            --count;
            if (i != count)
            {
                // The last particle fills the gap and brings its result along. i stays where it
                // is, so the moved particle is handled next; without its result it would be
                // bounced off the dead particle's surface.
                particles.CopyParticle(i, count);
                results[i - first] = results[count - first];
            }
            continue;
        }
        ++i;
    }
    particles.Resize(count);
    if (particles.usesCollisionEvents)
        particles.SortCollisionEvents();
}

void ParticleSystem::SendCollisionMessages(const std::vector<ParticleCollisionEvent>& events)
{
    Velmo::GameObject* self = GetGameObjectPtr();
    if (self == nullptr)
        return;
    int32_t previous = 0;
    bool sent = false;
    for (const ParticleCollisionEvent& event : events)
    {
        const int32_t id = event.rigidbodyOrColliderInstanceID;
        // Compares only with the last identifier that was sent, so a run of equal ones makes one
        // pair of messages: 7, 7, 9 gives two pairs. Equal identifiers have to lie next to each
        // other for this to work.
        if (sent && id == previous)
            continue;
        Object* object = Object::FindLoadedObject(id);
        Velmo::Component* component = dynamic_cast<Velmo::Component*>(object);
        Velmo::GameObject* other = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        if (other == nullptr)
            continue;
        previous = id;
        sent = true;
        MessageData toSelf;
        toSelf.SetData<Object*>(other, Velmo::GameObject::kClassID);
        self->SendMessage(kOnParticleCollision, toSelf);
        // The handler may have destroyed either object.
        self = GetGameObjectPtr();
        // The component pointer dates from before the handler ran, so it is used only if its
        // identifier still finds a loaded object.
        other = Object::FindLoadedObject(id) != nullptr ? component->GetGameObjectPtr() : nullptr;
        if (self == nullptr)
            return;
        if (other == nullptr)
            continue;
        MessageData toOther;
        toOther.SetData<Object*>(self, Velmo::GameObject::kClassID);
        other->SendMessage(kOnParticleCollision, toOther);
    }
}
