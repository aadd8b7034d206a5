// Collisions with planes and the world, and sub-emitters. The world is a
// stand-in ray caster (a floor at y = 0 split between two colliders) where
// the physics module is absent. Expected positions and velocities are
// worked out from the collision response by hand.
#include "Runtime/Core/IRaycast.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Particles/ParticleTestFixture.h"
#include "Tests/Support/TestGameObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A floor at y = 0: segments that cross it hit; x < 0 is collider A, the
// rest collider B. Counts the rays of every batch.
class FloorCaster : public IRaycast
{
public:
    int BatchRaycast(const BatchedRaycast* segments, int count, BatchedRaycastResult* results, uint32_t,
                     bool staticOnly) override
    {
        batches.push_back(count);
        lastStaticOnly = staticOnly;
        int n = 0;
        for (int i = 0; i < count; ++i)
        {
            const Vector3f& a = segments[i].from;
            const Vector3f& b = segments[i].to;
            if (!(a.y > 0.0f && b.y <= 0.0f))
                continue;
            const float t = a.y / (a.y - b.y);
            BatchedRaycastResult& r = results[n++];
            r.index = i;
            r.hit.point = a + (b - a) * t;
            r.hit.normal = Vector3f(0, 1, 0);
            r.hit.colliderID = r.hit.point.x < 0.0f ? colliderA : colliderB;
            r.hit.bodyID = r.hit.colliderID;
        }
        return n;
    }
    bool Raycast(const Ray&, uint32_t, RaycastHitRecord&, float) override { return false; }
    std::vector<int> batches;
    bool lastStaticOnly = false;
    int32_t colliderA = 1;
    int32_t colliderB = 2;
};

class ParticleCollisionTest : public ParticleTestFixture
{
protected:
    void TearDown() override
    {
        SetIRaycast(nullptr);
        ParticleTestFixture::TearDown();
    }

    // A plane object at the origin turned by degrees about x.
    Transform* Plane(float degreesAboutX, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Velmo::GameObject* go = MakeTestGameObject("plane", true);
        Transform* t = go->GetTransform();
        const float h = degreesAboutX * 3.14159265f / 360.0f;
        t->SetRotation(Quaternionf(std::sin(h), 0, 0, std::cos(h)));
        t->SetPosition(position);
        return t;
    }

    // A system that emits nothing by itself, holding one particle placed by
    // the test, with plane collisions against planes.
    ParticleSystem* Colliding(std::initializer_list<Transform*> planes)
    {
        ParticleSystem* system = NewSystem("colliding");
        system->GetEmissionModule().enabled = false;
        CollisionModule& collision = system->GetCollisionModule();
        collision.enabled = true;
        int i = 0;
        for (Transform* plane : planes)
            collision.planes[i++] = plane->GetInstanceID();
        return system;
    }

    static void Place(ParticleSystem& system, const Vector3f& position, const Vector3f& velocity,
                      float lifetime = 10.0f)
    {
        ParticleArrays& p = system.GetParticles();
        const size_t i = p.Count();
        p.Resize(i + 1);
        p.position[i] = position;
        p.velocity[i] = velocity;
        p.animatedVelocity[i] = Vector3f(0, 0, 0);
        p.startLifetime[i] = 10.0f;
        p.lifetime[i] = lifetime;
        p.randomSeed[i] = 7u;
        p.size[i] = 1.0f;
        p.rotation[i] = 0.0f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
    }

    // One step of s seconds with the planes of this frame.
    static void Step(ParticleSystem& system, float s = 0.1f)
    {
        system.PreUpdate(false, s);
        system.UpdateParticles(system.GetParticles(), 0, s);
        system.PostUpdate();
    }
};

void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A particle at (0, 0.05, 0) moving (1, -1, 0) for 0.1 s ends at
// (0.1, -0.05, 0); with radius 0.01 it meets the plane y = 0 at
// c = (0.04, 0.01, 0) and has (0.06, -0.06, 0) left to go.
TEST_F(ParticleCollisionTest, PlaneResponseTable)
{
    struct Case
    {
        const char* name;
        float dampen, bounce, energyLoss, minKillSpeed;
        bool survives;
        Vector3f position, velocity;
    } cases[] = {
        {"mirror", 0.0f, 1.0f, 0.0f, 0.0f, true, Vector3f(0.10f, 0.07f, 0), Vector3f(1, 1, 0)},
        {"no bounce keeps the tangent", 0.0f, 0.0f, 0.0f, 0.0f, true, Vector3f(0.10f, 0.01f, 0),
         Vector3f(1, 0, 0)},
        {"half dampen", 0.5f, 1.0f, 0.0f, 0.0f, true, Vector3f(0.07f, 0.04f, 0), Vector3f(0.5f, 0.5f, 0)},
        {"double bounce", 0.0f, 2.0f, 0.0f, 0.0f, true, Vector3f(0.10f, 0.13f, 0), Vector3f(1, 2, 0)},
        {"all energy lost", 0.0f, 1.0f, 1.0f, 0.0f, false, Vector3f(), Vector3f()},
        {"too slow", 0.0f, 1.0f, 0.0f, 2.0f, false, Vector3f(), Vector3f()},
        {"fast enough", 0.0f, 1.0f, 0.0f, 1.4f, true, Vector3f(0.10f, 0.07f, 0), Vector3f(1, 1, 0)},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* system = Colliding({Plane(0.0f)});
        CollisionModule& collision = system->GetCollisionModule();
        collision.dampen = c.dampen;
        collision.bounce = c.bounce;
        collision.energyLossOnCollision = c.energyLoss;
        collision.minKillSpeed = c.minKillSpeed;
        collision.collisionMessages = true;
        Place(*system, Vector3f(0, 0.05f, 0), Vector3f(1, -1, 0));
        Step(*system);
        const ParticleArrays& p = system->GetParticles();
        ASSERT_EQ(p.Count(), c.survives ? 1u : 0u) << c.name;
        EXPECT_TRUE(p.GetCurrentCollisionEvents().empty()) << "planes never make events: " << c.name;
        if (!c.survives)
            continue;
        ExpectNear(p.position[0], c.position);
        ExpectNear(p.velocity[0], c.velocity);
        EXPECT_NEAR(p.lifetime[0], 9.9f - c.energyLoss * 10.0f, 1e-5f) << c.name;
    }
    CollisionModule read;
    read.bounce = 3.0f;
    read.dampen = -1.0f;
    read.particleRadius = 0.0f;
    read.CheckConsistency();
    EXPECT_FLOAT_EQ(read.bounce, 2.0f);
    EXPECT_FLOAT_EQ(read.dampen, 0.0f);
    EXPECT_FLOAT_EQ(read.particleRadius, 0.01f);
}

TEST_F(ParticleCollisionTest, TurnedAndOverlappingPlanes)
{
    {
        // Turned 180 degrees about x, the plane faces down: a particle above
        // it moving up is on its solid side and is sent back down.
        ParticleSystem* system = Colliding({Plane(180.0f)});
        Place(*system, Vector3f(0, 0.05f, 0), Vector3f(0, 1, 0));
        Step(*system);
        ASSERT_EQ(system->GetParticles().Count(), 1u);
        ExpectNear(system->GetParticles().velocity[0], Vector3f(0, -1, 0));
    }
    {
        // Two planes that both hold the particle: the floor (index 0) acts,
        // the wall x = 0.05 facing -x (index 1) does not in this step.
        ParticleSystem* system = Colliding({Plane(0.0f)});
        Velmo::GameObject* wall = MakeTestGameObject("wall", true);
        wall->GetTransform()->SetRotation(
            Quaternionf(0, 0, std::sin(0.25f * 3.14159265f), std::cos(0.25f * 3.14159265f)));
        wall->GetTransform()->SetPosition(Vector3f(0.05f, 0, 0));
        system->GetCollisionModule().planes[1] = wall->GetTransform()->GetInstanceID();
        Place(*system, Vector3f(0, 0.05f, 0), Vector3f(1, -1, 0));
        Step(*system);
        ExpectNear(system->GetParticles().velocity[0], Vector3f(1, 1, 0));
        // Unresolvable planes are skipped: only the floor is built.
        EXPECT_EQ(system->GetCollisionPlanes().size(), 0u) << "freed after the frame";
        system->PreUpdate(false, 0.1f);
        EXPECT_EQ(system->GetCollisionPlanes().size(), 2u);
        system->GetCollisionModule().planes[1] = 999999;
        system->PreUpdate(false, 0.1f);
        EXPECT_EQ(system->GetCollisionPlanes().size(), 1u);
        system->PostUpdate();
    }
}

TEST_F(ParticleCollisionTest, WorldCollisionsNeedARayCaster)
{
    ParticleSystem* system = Colliding({});
    system->GetCollisionModule().type = 1;
    Place(*system, Vector3f(0, 0.05f, 0), Vector3f(0, -1, 0));
    Step(*system);
    // no physics: passes through
    ExpectNear(system->GetParticles().position[0], Vector3f(0, -0.05f, 0));

    FloorCaster caster;
    SetIRaycast(&caster);
    ParticleSystem* other = Colliding({});
    other->GetCollisionModule().type = 1;
    other->GetCollisionModule().collisionMessages = true;
    Place(*other, Vector3f(0.5f, 0.05f, 0), Vector3f(0, -1, 0));
    other->GetState().rayBudget = 1;
    Step(*other);
    ASSERT_EQ(caster.batches.size(), 1u);
    EXPECT_FALSE(caster.lastStaticOnly) << "high quality sees moving colliders";
    // Exact ray from (0.5, 0.05) to (0.5, -0.05): bounced to y = 0.05 + 1e-5.
    ExpectNear(other->GetParticles().position[0], Vector3f(0.5f, 0.05f + 1e-5f, 0), 1e-4f);
    ExpectNear(other->GetParticles().velocity[0], Vector3f(0, 1, 0));
    const std::vector<ParticleCollisionEvent>& events = other->GetParticles().GetCurrentCollisionEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].colliderInstanceID, 2);
    ExpectNear(events[0].velocity, Vector3f(0, -1, 0));
}

TEST_F(ParticleCollisionTest, CachedSurfacesServeCellsFourTimesTallerThanWide)
{
    FloorCaster caster;
    SetIRaycast(&caster);
    ParticleSystem* system = Colliding({});
    CollisionModule& collision = system->GetCollisionModule();
    collision.type = 1;
    collision.quality = 1;
    collision.voxelSize = 1.0f;
    // The first particle casts the ray (4 voxels long) and caches the floor
    // for its cell and direction; the second starts in the same cell, 1.5
    // voxels higher (cells are 4 tall); the third 1.5 voxels to the side.
    Place(*system, Vector3f(0.5f, 0.05f, 0.5f), Vector3f(0, -1, 0));
    Place(*system, Vector3f(0.5f, 1.55f, 0.5f), Vector3f(0, -1, 0));
    Place(*system, Vector3f(2.0f, 1.55f, 0.5f), Vector3f(0, -1, 0));
    system->GetState().nextParticleToTrace = 0;
    system->GetState().rayBudget = 1;
    Step(*system);
    ASSERT_EQ(caster.batches.size(), 1u);
    EXPECT_EQ(caster.batches[0], 1) << "one ray within the budget";
    EXPECT_TRUE(caster.lastStaticOnly);
    EXPECT_EQ(system->GetState().rayBudget, 0);
    // The second particle does not cross y = 0 in this step, so the cached
    // floor leaves it; the next step down to y = 0.05 and below it does.
    const ParticleArrays& p = system->GetParticles();
    ExpectNear(p.velocity[0], Vector3f(0, 1, 0));
    ExpectNear(p.velocity[1], Vector3f(0, -1, 0));
    ExpectNear(p.velocity[2], Vector3f(0, -1, 0));
    system->GetParticles().position[1] = Vector3f(0.5f, 0.05f, 0.5f);
    system->GetParticles().position[2] = Vector3f(2.0f, 0.05f, 0.5f);
    system->GetState().rayBudget = 0;
    Step(*system);
    EXPECT_EQ(caster.batches.size(), 1u) << "no budget, no rays";
    // same cell and direction: the cached floor
    ExpectNear(p.velocity[1], Vector3f(0, 1, 0));
    // another cell: passes through
    ExpectNear(p.velocity[2], Vector3f(0, -1, 0));
}

TEST_F(ParticleCollisionTest, RayBudgetIsSharedAndLowQualityCollidesEveryFifthFrame)
{
    QualitySettings* quality = Object::Produce<QualitySettings>(kMemBaseObjectId);
    quality->Reset();
    for (QualitySetting& level : quality->m_QualitySettings)
        level.particleRaycastBudget = 256;
    SetManagerInSlot(kQualitySettingsSlot, quality);
    FloorCaster caster;
    SetIRaycast(&caster);

    auto worldSystem = [&](int particles, int q)
    {
        ParticleSystem* system = NewSystem("world");
        system->GetEmissionModule().rate.SetScalar(0.0f);
        system->GetEmissionModule().burstCount = 1;
        system->GetEmissionModule().burstCounts[0] = uint16_t(particles);
        system->GetInitialModule().startLifetime.SetScalar(100.0f);
        system->GetInitialModule().maxNumParticles = particles;
        system->GetCollisionModule().enabled = true;
        system->GetCollisionModule().type = 1;
        system->GetCollisionModule().quality = q;
        Restart(*system);
        return system;
    };
    ParticleSystem* big = worldSystem(1000, 1);
    ParticleSystem* small = worldSystem(100, 1);
    Frame(0.02f); // emits; no particles yet when the budget was shared
    caster.batches.clear();
    Frame(0.02f);
    // 256 / 2 = 128 each; the small one holds 100, and the 28 left go to
    // the big one first.
    ASSERT_EQ(caster.batches.size(), 2u);
    std::vector<int> sorted = caster.batches;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{100, 156}));
    (void)big;
    (void)small;

    DestroyObjectWithChecks(big->GetGameObjectPtr());
    DestroyObjectWithChecks(small->GetGameObjectPtr());
    ParticleSystem* low = worldSystem(10, 2);
    std::vector<int> castFrames;
    for (int f = 1; f <= 15; ++f)
    {
        caster.batches.clear();
        Frame(0.02f);
        if (!caster.batches.empty())
            castFrames.push_back(f);
    }
    EXPECT_EQ(castFrames, (std::vector<int>{5, 10, 15}));
    (void)low;
    SetManagerInSlot(kQualitySettingsSlot, nullptr);
    DestroyObjectWithChecks(quality);
}

// ---- sub-emitters ----

class ParticleSubEmitterTest : public ParticleTestFixture
{
protected:
    // A child that only emits through its parent: rate per second, bursts
    // of burst at time 0, long-lived particles, world space.
    ParticleSystem* Child(float rate, int burst, bool looping = false, float startDelay = 0.0f,
                          float duration = 5.0f)
    {
        ParticleSystem* child = NewSystem("child");
        child->GetEmissionModule().rate.SetScalar(rate);
        child->GetEmissionModule().burstCount = burst > 0 ? 1 : 0;
        child->GetEmissionModule().burstCounts[0] = uint16_t(burst);
        child->GetInitialModule().startLifetime.SetScalar(100.0f);
        child->GetInitialModule().startSpeed.SetScalar(0.0f);
        child->GetInitialModule().maxNumParticles = 100000;
        child->GetShapeModule().enabled = false;
        child->GetMainSettings().looping = looping;
        child->GetMainSettings().startDelay = startDelay;
        child->GetMainSettings().lengthInSec = duration;
        child->GetMainSettings().moveWithTransform = false;
        return child;
    }
    // A parent with burst particles living lifetime seconds.
    ParticleSystem* Parent(int burst, float lifetime)
    {
        ParticleSystem* parent = NewSystem("parent");
        parent->GetEmissionModule().rate.SetScalar(0.0f);
        parent->GetEmissionModule().burstCount = 1;
        parent->GetEmissionModule().burstCounts[0] = uint16_t(burst);
        parent->GetInitialModule().startLifetime.SetScalar(lifetime);
        parent->GetInitialModule().startSpeed.SetScalar(0.0f);
        parent->GetShapeModule().enabled = false;
        parent->GetMainSettings().looping = false;
        parent->GetMainSettings().lengthInSec = 0.5f;
        parent->GetSubModule().enabled = true;
        return parent;
    }
    static void Link(ParticleSystem& parent, int field, ParticleSystem& child)
    {
        parent.GetSubModule().subEmitters[field] = child.GetInstanceID();
    }
    static void Run(float seconds, float frame = 0.05f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += frame)
            Frame(frame);
    }
};

TEST_F(ParticleSubEmitterTest, BirthChildWithDelayEmitsOnlyInsideItsWindow)
{
    // Delay 1, duration 2, 10 a second: nothing before the parent particle
    // is 1 s old, 20 particles by 3 s, and no more after.
    ParticleSystem* child = Child(10.0f, 0, false, 1.0f, 2.0f);
    ParticleSystem* parent = Parent(1, 5.0f);
    Link(*parent, 0, *child);
    Restart(*parent);
    Run(0.9f);
    EXPECT_EQ(child->GetParticles().Count(), 0u);
    Run(1.0f); // 1.9 s
    const size_t midway = child->GetParticles().Count();
    EXPECT_GE(midway, 8u);
    EXPECT_LE(midway, 10u);
    Run(1.6f); // 3.5 s
    EXPECT_NEAR(double(child->GetParticles().Count()), 20.0, 1.0);
    const size_t atEnd = child->GetParticles().Count();
    Run(1.0f);
    EXPECT_EQ(child->GetParticles().Count(), atEnd);
}

TEST_F(ParticleSubEmitterTest, LoopingBirthChildEmitsForTheWholeLife)
{
    ParticleSystem* child = Child(10.0f, 0, true, 0.0f, 1.0f);
    ParticleSystem* parent = Parent(2, 3.0f);
    Link(*parent, 1, *child); // only "subEmitterBirth1": the one birth child
    EXPECT_EQ(parent->GetSubEmitters(SubModule::kBirth), (std::vector<ParticleSystem*>{child}));
    Restart(*parent);
    Run(4.0f);
    EXPECT_NEAR(double(child->GetParticles().Count()), 2 * 30.0, 2.0);
    EXPECT_TRUE(child->GetState().isSubEmitter);
    EXPECT_TRUE(child->GetState().stopEmitting) << "the child never emits on its own";
}

TEST_F(ParticleSubEmitterTest, DeathChildrenBurstWhereParticlesDie)
{
    ParticleSystem* bursting = Child(0.0f, 10);
    ParticleSystem* byRate = Child(100.0f, 0);
    ParticleSystem* parent = Parent(3, 0.3f);
    // The parent simulates in local space at (5, 0, 0): the children get
    // world positions.
    parent->GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(5, 0, 0));
    parent->GetMainSettings().moveWithTransform = true;
    Link(*parent, 4, *bursting);
    Link(*parent, 5, *byRate);
    Restart(*parent);
    Run(0.6f);
    EXPECT_EQ(parent->GetParticles().Count(), 0u);
    ASSERT_EQ(bursting->GetParticles().Count(), 30u) << "10 at each dying particle";
    EXPECT_EQ(byRate->GetParticles().Count(), 0u) << "100 x 0.0001 rounds down to nothing";
    for (size_t i = 0; i < 30; ++i)
        EXPECT_NEAR(bursting->GetParticles().position[i].x, 5.0f, 1e-4f);
}

// The records of a frame's sub-emissions are sized from the particles that
// may give them: those alive and those the frame emits, not a fixed 1,024
// per system.
TEST_F(ParticleSubEmitterTest, TheFramesPendingSubEmissionsAreSizedByTheParticlesThatMayGiveThem)
{
    const struct
    {
        const char* name;
        int burst;      // particles alive after the first frame
        float rate;     // a second, born (and dying) during the later frames
        float lifetime; // of the parent's particles
        size_t children;
    } cases[] = {
        {"three that die together", 3, 0.0f, 0.08f, 3 * 10},
        {"born and dead within each frame", 0, 400.0f, 0.001f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem* bursting = Child(0.0f, 10);
        ParticleSystem* parent = Parent(c.burst, c.lifetime);
        parent->GetEmissionModule().rate.SetScalar(c.rate);
        parent->GetEmissionModule().burstCount = c.burst > 0 ? 1 : 0;
        Link(*parent, 4, *bursting);
        Restart(*parent);
        Run(0.2f);
        if (c.rate == 0.0f)
        {
            EXPECT_EQ(bursting->GetParticles().Count(), c.children);
        }
        else
        {
            // 0.2 s at 400 a second: every one of the 80 dies in its frame
            // and bursts; none is dropped for want of a record.
            EXPECT_NEAR(double(bursting->GetParticles().Count()), 80.0 * 10.0, 10.0);
        }
        EXPECT_LE(parent->GetState().pendingSubEmissions.capacity(), 64u);
        DestroyObjectWithChecks(parent->GetGameObjectPtr());
        DestroyObjectWithChecks(bursting->GetGameObjectPtr());
    }
}

TEST_F(ParticleSubEmitterTest, CollisionChildrenBurstWhereParticlesBounce)
{
    ParticleSystem* child = Child(0.0f, 5);
    ParticleSystem* parent = Parent(2, 10.0f);
    parent->GetInitialModule().startSpeed.SetScalar(2.0f);
    parent->GetShapeModule().enabled = true;
    parent->GetShapeModule().type = ShapeModule::kCone;
    parent->GetShapeModule().angle = 0.0f;
    parent->GetShapeModule().radius = 0.0f;
    parent->GetMainSettings().moveWithTransform = false;
    // The cone points along z: a wall at z = 0.5 facing back (-z) is hit
    // once by each of the two particles.
    Velmo::GameObject* wall = MakeTestGameObject("wall", true);
    const float h = 0.25f * 3.14159265f;
    wall->GetTransform()->SetRotation(Quaternionf(std::sin(-h), 0, 0, std::cos(-h)));
    wall->GetTransform()->SetPosition(Vector3f(0, 0, 0.5f));
    parent->GetCollisionModule().enabled = true;
    parent->GetCollisionModule().planes[0] = wall->GetTransform()->GetInstanceID();
    Link(*parent, 2, *child);
    Restart(*parent);
    Run(0.5f);
    ASSERT_EQ(parent->GetParticles().Count(), 2u);
    EXPECT_LT(parent->GetParticles().velocity[0].z, 0.0f) << "bounced back";
    EXPECT_EQ(child->GetParticles().Count(), 10u) << "five at each collision";
    for (size_t i = 0; i < child->GetParticles().Count(); ++i)
        EXPECT_NEAR(child->GetParticles().position[i].z, 0.5f, 0.05f);
}

TEST_F(ParticleSubEmitterTest, CyclesAndSelfReferencesLoadAndRun)
{
    // A -> B -> A with prewarm walks the chain of lifetimes once per system.
    ParticleSystem* a = Parent(2, 0.2f);
    ParticleSystem* b = Parent(2, 0.3f);
    a->GetMainSettings().looping = b->GetMainSettings().looping = true;
    a->GetMainSettings().prewarm = true;
    Link(*a, 4, *b);
    Link(*b, 4, *a);
    EXPECT_NEAR(a->LongestSubEmitterChain(0.2f), 0.5f, 1e-5f);
    Restart(*a);
    Run(1.0f);
    EXPECT_TRUE(a->IsAlive());

    ParticleSystem* self = Parent(2, 0.2f);
    Link(*self, 4, *self);
    EXPECT_FLOAT_EQ(self->LongestSubEmitterChain(0.2f), 0.2f);
    Restart(*self);
    Run(1.0f);
    EXPECT_TRUE(self->IsAlive());

    // Its own death sub-emitter, with rate particles that die the moment
    // they are born (lifetime 0, born part of the way into their step),
    // emitted on the main thread: each death would emit more at once; the
    // chain ends at the system already emitting.
    ParticleSystem* stillborn = Parent(0, 0.0f);
    stillborn->GetEmissionModule().rate.SetScalar(1e7f);
    stillborn->GetEmissionModule().burstCount = 0;
    Link(*stillborn, 4, *stillborn);
    stillborn->GetState().recordSubEmissions = false;
    stillborn->PreUpdate(true, 0.02f);
    PendingSubEmission record = {};
    record.count = record.rateCount = 50;
    record.stepLength = 0.02f;
    record.accumulator.interval = 0.02f;
    ParticleSystem::EmitForSubEmission(*stillborn, record, true);
    EXPECT_LE(stillborn->GetStagedParticles().Count(), 1u) << "all but one born at the start died";
    stillborn->PostUpdate();
}
} // namespace

namespace
{
template <class T> bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameParticles(const ParticleArrays& a, const ParticleArrays& b)
{
    return SameBytes(a.position, b.position) && SameBytes(a.velocity, b.velocity) &&
           SameBytes(a.size, b.size) && SameBytes(a.rotation, b.rotation) &&
           SameBytes(a.lifetime, b.lifetime) && SameBytes(a.randomSeed, b.randomSeed) &&
           SameBytes(a.color, b.color);
}

// Every module on: the same seed gives bit-identical particles (the
// children's included) whatever the number of job-scheduler workers.
TEST_F(ParticleCollisionTest, EveryModuleOnIsDeterministicWithAnyNumberOfWorkers)
{
    auto run = [&](JobScheduler* scheduler)
    {
        ParticleSystem::SetJobSchedulerOverride(scheduler);
        ResetParticleSeedCounter();
        std::vector<ParticleSystem*> systems;
        Transform* floor = Plane(0.0f, Vector3f(0, -1, 0));
        for (int i = 0; i < 4; ++i)
        {
            ParticleSystem* child = NewSystem("child");
            child->GetMainSettings().randomSeed = 5u;
            child->GetEmissionModule().rate.SetScalar(20.0f);
            child->GetInitialModule().startLifetime.SetScalar(0.5f);
            ParticleSystem* system = NewSystem("all");
            system->GetMainSettings().randomSeed = 77u + uint32_t(i % 2);
            system->GetEmissionModule().rate.SetScalar(200.0f);
            system->GetShapeModule().type = ShapeModule::kSphere;
            system->GetInitialModule().startLifetime.SetScalar(1.0f);
            system->GetSizeModule().enabled = true;
            system->GetRotationModule().enabled = true;
            system->GetRotationModule().curve.SetScalar(2.0f);
            system->GetColorModule().enabled = true;
            system->GetUVModule().enabled = true;
            system->GetVelocityModule().enabled = true;
            system->GetForceModule().enabled = true;
            system->GetForceModule().randomizePerFrame = true;
            system->GetForceModule().y.mode = kMinMaxTwoScalars;
            system->GetForceModule().y.RebuildOptimized();
            system->GetExternalForcesModule().enabled = true;
            system->GetClampVelocityModule().enabled = true;
            system->GetClampVelocityModule().magnitude.SetScalar(3.0f);
            system->GetSizeBySpeedModule().enabled = true;
            system->GetRotationBySpeedModule().enabled = true;
            system->GetColorBySpeedModule().enabled = true;
            system->GetCollisionModule().enabled = true;
            system->GetCollisionModule().planes[0] = floor->GetInstanceID();
            system->GetCollisionModule().bounce = 0.5f;
            system->GetSubModule().enabled = true;
            system->GetSubModule().subEmitters[0] = child->GetInstanceID();
            system->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
            Restart(*system);
            systems.push_back(system);
            systems.push_back(child);
        }
        for (int f = 0; f < 30; ++f)
            Frame(0.05f);
        std::vector<ParticleArrays> result;
        for (ParticleSystem* system : systems)
            result.push_back(system->GetParticles());
        for (ParticleSystem* system : systems)
            DestroyObjectWithChecks(system->GetGameObjectPtr());
        DestroyObjectWithChecks(floor->GetGameObjectPtr());
        ParticleSystem::SetJobSchedulerOverride(nullptr);
        return result;
    };
    const std::vector<ParticleArrays> inline0 = run(nullptr);
    JobScheduler none(0, 4, 0);
    JobScheduler one(1, 4, 0);
    JobScheduler all(JobScheduler::WorkerCountForProcessors(8), 4, 0);
    const std::vector<ParticleArrays> byNone = run(&none);
    const std::vector<ParticleArrays> byOne = run(&one);
    const std::vector<ParticleArrays> byAll = run(&all);
    ASSERT_EQ(inline0.size(), 8u);
    ASSERT_GT(inline0[0].Count(), 100u);
    ASSERT_GT(inline0[1].Count(), 100u) << "the birth child emits";
    for (size_t i = 0; i < inline0.size(); ++i)
    {
        EXPECT_TRUE(SameParticles(inline0[i], byNone[i])) << i;
        EXPECT_TRUE(SameParticles(inline0[i], byOne[i])) << i;
        EXPECT_TRUE(SameParticles(inline0[i], byAll[i])) << i;
    }
}
} // namespace
