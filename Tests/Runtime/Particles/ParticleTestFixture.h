#pragma once
// Every engine class registered, a time manager on a clock the test sets,
// and particle systems made on fresh game objects.
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics/IPhysics.h"

#include <gtest/gtest.h>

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
    Vector3f GetGravity() override { return m_Gravity; }
    Vector3f m_Gravity;
};
