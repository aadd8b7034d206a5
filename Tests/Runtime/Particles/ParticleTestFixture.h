#pragma once
// Every engine class registered, a time manager on a clock the test sets,
// and particle systems made on fresh game objects.
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

class TimeManager;

class ParticleTestFixture : public testing::Test
{
public:
    // The clock the time manager reads, seconds.
    static double s_Now;

protected:
    void SetUp() override;
    void TearDown() override;

    // A system on a new active game object, stopped and emptied so the test
    // sets it up before Restart.
    ParticleSystem* NewSystem(const char* name = "particles");
    // Plays from the start of a cycle.
    static void Restart(ParticleSystem& system);
    // One frame of the particle driver: begin, end.
    static void Frame(float deltaTime);
    TimeManager* m_Time = nullptr;
};

// Gravity for the tests that need a physics module.
class FixedGravity : public IPhysics
{
public:
    explicit FixedGravity(const Vector3f& gravity) : m_Gravity(gravity) {}
    virtual ~FixedGravity() = default;
    Vector3f GetGravity() override { return m_Gravity; }
    Vector3f m_Gravity;

    // Only gravity is asked of physics here.
    void SetRigidbodyState(Rigidbody&, const RigidbodyState&) override {}
    void GetRigidbodyState(Rigidbody&, RigidbodyState&) override {}
    Vector3f GetRigidbodyVelocity(Rigidbody&) override { return Vector3f(0, 0, 0); }
    bool GetVelocityOfBodyAbove(Transform&, Vector3f&) override { return false; }
    void* CreateNxMeshFromStream(bool, MemoryStream&) override { return nullptr; }
    void ReleaseNxTriangleMesh(NxTriangleMesh&) override {}
    void ReleaseNxConvexMesh(NxConvexMesh&) override {}
    void SetCapsuleColliderHeight(Collider&, float) override {}
    ScriptingObjectPtr ConvertCollisionForScript(CollisionReport*) override { return nullptr; }
    int GetColliderMaterial(Collider&) override { return 0; }
    int GetMeshColliderMesh(Collider&) override { return 0; }
    bool CookMesh(Mesh&, bool, const Matrix4x4f&, int, MemoryStream&) override { return false; }
    void* CreateNxMeshFromMesh(Mesh&, bool, const Matrix4x4f&, int) override { return nullptr; }
    MemoryStream* CookMeshToStream(Mesh&, bool) override { return nullptr; }
    void DeleteMemoryStream(MemoryStream*) override {}
    void ReleaseNxHeightField(NxHeightField&) override {}
    NxHeightField* CreateNxHeightField(const NxHeightFieldDesc&) override { return nullptr; }
    void SetSkinnedClothVertices(SkinnedCloth&, const Vector3f*, const Vector3f*, const Vector4f*,
                                 int) override
    {
    }
};

// The particle driver's scheduler for one test: a single worker, held busy by
// a job of its own until Release. Particle jobs submitted meanwhile stay
// pending until a thread waits for them (the waiting thread then runs
// them), so a test can act on the main thread while a job is known not to
// have run yet.
class HeldWorkerScheduler
{
public:
    HeldWorkerScheduler();
    ~HeldWorkerScheduler();
    HeldWorkerScheduler(const HeldWorkerScheduler&) = delete;
    HeldWorkerScheduler& operator=(const HeldWorkerScheduler&) = delete;
    void Release();

private:
    static void* Hold(void* data);
    JobScheduler m_Scheduler;
    JobGroupID m_Blocker = kNoJobGroup;
    std::atomic<bool> m_Held{false};
    std::atomic<bool> m_Released{false};
};
