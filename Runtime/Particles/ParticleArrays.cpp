/*
 * Keeps the per-property arrays of a particle system in step while particles are added, moved,
 * swapped or merged. Position is the array that defines the count, and the optional arrays take
 * part only while their flag or number says so. A new property therefore has to be handled in
 * Resize, CopyParticle, SwapParticles and AppendCopy alike, or its values end up with the wrong
 * particle. Collision events live apart from this in two buffers that take turns.
 */
#include "Runtime/Particles/ParticleArrays.h"

#include <algorithm>
#include <utility>

namespace
{
// Reserving first avoids the spare room a plain resize may add when it grows. Shrinking keeps the
// capacity, so a count that goes up and down does not reallocate.
template <class T> void ResizeExact(std::vector<T>& v, size_t n)
{
    if (v.capacity() < n)
        v.reserve(n);
    v.resize(n);
}

template <class T> void SwapEntry(std::vector<T>& v, size_t a, size_t b)
{
    std::swap(v[a], v[b]);
}
} // namespace

void ParticleArrays::Resize(size_t n)
{
    ResizeExact(position, n);
    ResizeExact(velocity, n);
    ResizeExact(animatedVelocity, n);
    // Optional arrays not in use stay empty; the Enable functions bring them to the current count
    // later.
    if (usesAxesOfRotation)
        ResizeExact(axisOfRotation, n);
    ResizeExact(rotation, n);
    if (usesRotationalSpeed)
        ResizeExact(rotationalSpeed, n);
    ResizeExact(size, n);
    ResizeExact(color, n);
    ResizeExact(randomSeed, n);
    ResizeExact(lifetime, n);
    ResizeExact(startLifetime, n);
    for (int i = 0; i < numEmitAccumulators; ++i)
        ResizeExact(emitAccumulator[i], n);
}

void ParticleArrays::EnableAxesOfRotation()
{
    if (usesAxesOfRotation)
        return;
    usesAxesOfRotation = true;
    // Particles that already exist get the y axis, whereas InitialModule gives new ones the z
    // axis.
    axisOfRotation.assign(Count(), Vector3f(0, 1, 0));
}

void ParticleArrays::EnableRotationalSpeed()
{
    if (usesRotationalSpeed)
        return;
    usesRotationalSpeed = true;
    rotationalSpeed.assign(Count(), 0.0f);
}

void ParticleArrays::SetEmitAccumulators(int n)
{
    // Only ever raises the number. Going from 1 to 2 zeroes the second accumulator and leaves the
    // fractions in the first alone; asking for 5 gives 2, and asking for 0 changes nothing.
    n = std::min(n, kMaxEmitAccumulators);
    for (int i = numEmitAccumulators; i < n; ++i)
        emitAccumulator[i].assign(Count(), 0.0f);
    numEmitAccumulators = std::max(numEmitAccumulators, n);
}

void ParticleArrays::SetUsesCollisionEvents(bool uses)
{
    usesCollisionEvents = uses;
    if (!uses)
    {
        // Swapping with an empty temporary gives the memory back, which clear() would keep.
        std::vector<ParticleCollisionEvent>().swap(collisionEvents[0]);
        std::vector<ParticleCollisionEvent>().swap(collisionEvents[1]);
    }
}

// Overwrites one particle and leaves the source in place. To remove a particle, the last one is
// copied over it and the arrays are then shortened by one.
void ParticleArrays::CopyParticle(size_t to, size_t from)
{
    position[to] = position[from];
    velocity[to] = velocity[from];
    animatedVelocity[to] = animatedVelocity[from];
    if (usesAxesOfRotation)
        axisOfRotation[to] = axisOfRotation[from];
    rotation[to] = rotation[from];
    if (usesRotationalSpeed)
        rotationalSpeed[to] = rotationalSpeed[from];
    size[to] = size[from];
    color[to] = color[from];
    randomSeed[to] = randomSeed[from];
    lifetime[to] = lifetime[from];
    startLifetime[to] = startLifetime[from];
    for (int i = 0; i < numEmitAccumulators; ++i)
        emitAccumulator[i][to] = emitAccumulator[i][from];
}

void ParticleArrays::SwapParticles(size_t a, size_t b)
{
    SwapEntry(position, a, b);
    SwapEntry(velocity, a, b);
    SwapEntry(animatedVelocity, a, b);
    if (usesAxesOfRotation)
        SwapEntry(axisOfRotation, a, b);
    SwapEntry(rotation, a, b);
    if (usesRotationalSpeed)
        SwapEntry(rotationalSpeed, a, b);
    SwapEntry(size, a, b);
    SwapEntry(color, a, b);
    SwapEntry(randomSeed, a, b);
    SwapEntry(lifetime, a, b);
    SwapEntry(startLifetime, a, b);
    for (int i = 0; i < numEmitAccumulators; ++i)
        SwapEntry(emitAccumulator[i], a, b);
}

// The caller resizes first, as the copies do not check bounds: appending 5 particles at 10 writes
// entries 10 to 14 and needs a count of at least 15. Which optional arrays are written depends on
// this object's flags; where other lacks one, a default is filled in.
void ParticleArrays::AppendCopy(const ParticleArrays& other, size_t at, bool withAxes, bool withAccumulators)
{
    const size_t n = other.Count();
    std::copy(other.position.begin(), other.position.end(), position.begin() + ptrdiff_t(at));
    std::copy(other.velocity.begin(), other.velocity.end(), velocity.begin() + ptrdiff_t(at));
    std::copy(other.animatedVelocity.begin(), other.animatedVelocity.end(),
              animatedVelocity.begin() + ptrdiff_t(at));
    std::copy(other.rotation.begin(), other.rotation.end(), rotation.begin() + ptrdiff_t(at));
    if (usesRotationalSpeed)
    {
        for (size_t i = 0; i < n; ++i)
            rotationalSpeed[at + i] = other.usesRotationalSpeed ? other.rotationalSpeed[i] : 0.0f;
    }
    std::copy(other.size.begin(), other.size.end(), size.begin() + ptrdiff_t(at));
    std::copy(other.color.begin(), other.color.end(), color.begin() + ptrdiff_t(at));
    std::copy(other.randomSeed.begin(), other.randomSeed.end(), randomSeed.begin() + ptrdiff_t(at));
    std::copy(other.lifetime.begin(), other.lifetime.end(), lifetime.begin() + ptrdiff_t(at));
    std::copy(other.startLifetime.begin(), other.startLifetime.end(), startLifetime.begin() + ptrdiff_t(at));
    // Without withAxes the axes of the new entries stay as they were after the resize;
    // withAccumulators works the same way.
    if (withAxes && usesAxesOfRotation)
    {
        for (size_t i = 0; i < n; ++i)
            axisOfRotation[at + i] = other.usesAxesOfRotation ? other.axisOfRotation[i] : Vector3f(0, 1, 0);
    }
    if (withAccumulators)
    {
        for (int k = 0; k < numEmitAccumulators; ++k)
            for (size_t i = 0; i < n; ++i)
                emitAccumulator[k][at + i] =
                    k < other.numEmitAccumulators ? other.emitAccumulator[k][i] : 0.0f;
    }
}

void ParticleArrays::SwapCollisionEventBuffers()
{
    // The index alternates between 0 and 1. Only the buffer about to be filled is cleared, so the
    // previous events remain in the other one until the next swap.
    currentCollisionEvents = (currentCollisionEvents + 1) % 2;
    collisionEvents[currentCollisionEvents].clear();
}

void ParticleArrays::SortCollisionEvents()
{
    auto& events = collisionEvents[currentCollisionEvents];
    // Brings the events of one body or collider next to each other. The order among events with
    // the same ID is not defined, because std::sort is not stable.
    std::sort(events.begin(), events.end(),
              [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b)
              { return a.rigidbodyOrColliderInstanceID < b.rigidbodyOrColliderInstanceID; });
}

void ParticleRenderOutputs::SwapEntries(size_t a, size_t b)
{
    std::swap(colors[a], colors[b]);
    std::swap(sizes[a], sizes[b]);
    // Colours and sizes must cover both indices, but sheet positions may be absent.
    if (!sheetPositions.empty())
        std::swap(sheetPositions[a], sheetPositions[b]);
}
