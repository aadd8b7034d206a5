#pragma once
// The particles of one system as one array per property, all of one length,
// so a module streams over only the properties it needs. Optional arrays
// (rotation axes, rotational speeds, birth sub-emitter accumulators) stay
// empty until something enables them and then stay. Killing a particle
// copies the last one over it, so particle order is not stable.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct ParticleCollisionEvent
{
    Vector3f point;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;
    int32_t rigidbodyOrColliderInstanceID;
};
static_assert(sizeof(ParticleCollisionEvent) == 44, "collision events are packed");

class ParticleArrays
{
public:
    static constexpr int kMaxEmitAccumulators = 2;
    // The most bytes one particle occupies with every optional array.
    static constexpr size_t kLargestParticleSize = 84;

    std::vector<Vector3f> position;
    std::vector<Vector3f> velocity;
    std::vector<Vector3f> animatedVelocity;
    std::vector<Vector3f> axisOfRotation;
    std::vector<float> rotation;
    std::vector<float> rotationalSpeed;
    std::vector<float> size;
    std::vector<ColorRGBA32> color;
    std::vector<uint32_t> randomSeed;
    std::vector<float> lifetime;
    std::vector<float> startLifetime;
    std::vector<float> emitAccumulator[kMaxEmitAccumulators];

    std::vector<ParticleCollisionEvent> collisionEvents[2];
    int currentCollisionEvents = 0;
    bool usesAxesOfRotation = false;
    bool usesRotationalSpeed = false;
    bool usesCollisionEvents = false;
    int numEmitAccumulators = 0;

    size_t Count() const { return position.size(); }
    // Every present array gets n elements; capacity grows to exactly n when
    // short. Throws std::bad_alloc when memory runs out (arrays unchanged
    // where the growth failed).
    void Resize(size_t n);
    void Clear() { Resize(0); }
    void EnableAxesOfRotation();
    void EnableRotationalSpeed();
    void SetEmitAccumulators(int n);
    void SetUsesCollisionEvents(bool uses);
    void CopyParticle(size_t to, size_t from);
    void SwapParticles(size_t a, size_t b);
    // Copies all particles of other into this from index at (already
    // resized); axes and accumulators only when asked.
    void AppendCopy(const ParticleArrays& other, size_t at, bool withAxes, bool withAccumulators);

    void AddCollisionEvent(const ParticleCollisionEvent& event)
    {
        collisionEvents[currentCollisionEvents].push_back(event);
    }
    void SwapCollisionEventBuffers();
    void SortCollisionEvents();
    const std::vector<ParticleCollisionEvent>& GetCurrentCollisionEvents() const
    {
        return collisionEvents[currentCollisionEvents];
    }
};

// Per-draw outputs of the render-time module pass.
struct ParticleRenderOutputs
{
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    std::vector<float> sheetPositions; // empty unless texture-sheet animation fills it

    void SwapEntries(size_t a, size_t b);
};
