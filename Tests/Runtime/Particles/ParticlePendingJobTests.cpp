// What happens on the main thread while a system's update job has not run
// yet (the frame's LateUpdate): the job reads the renderer settings taken
// before it, a mesh change and a destruction wait for the job first.
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Tests/Runtime/Particles/ParticleTestFixture.h"

#include <algorithm>
#include <vector>

namespace
{
class ParticlePendingJobTest : public ParticleTestFixture
{
protected:
    // Emits at a steady rate from the origin along +z, shape off.
    ParticleSystem* MakeEmitting(float rate, float speed)
    {
        ParticleSystem* system = NewSystem();
        system->GetShapeModule().enabled = false;
        system->GetInitialModule().startSpeed.SetScalar(speed);
        system->GetInitialModule().startLifetime.SetScalar(10.0f);
        system->GetEmissionModule().rate.SetScalar(rate);
        return system;
    }
};

TEST_F(ParticlePendingJobTest, TheJobUsesTheRendererSettingsOfTheFrameStart)
{
    // One particle at the origin moving along +z at 10, drawn stretched.
    ParticleSystem* system = MakeEmitting(0.0f, 10.0f);
    system->GetEmissionModule().burstCount = 1;
    system->GetEmissionModule().burstCounts[0] = 1;
    ParticleSystemRenderer* renderer = system->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    renderer->m_RenderMode = ParticleSystemRenderer::kRenderStretched;
    renderer->m_VelocityScale = 0.0f;
    renderer->m_LengthScale = 2.0f;
    Restart(*system);
    Frame(0.02f);
    ASSERT_EQ(system->GetParticles().Count(), 1u);

    {
        HeldWorkerScheduler held;
        ParticleSystem::BeginUpdateAll(0.02f);
        renderer->m_LengthScale = 50.0f; // as a LateUpdate script would
        ParticleSystem::EndUpdateAll();
    }
    // Moved 0.2 along z; its tail is 2 x size behind it, plus the margin.
    ASSERT_NEAR(system->GetParticles().position[0].z, 0.2f, 1e-5f);
    EXPECT_NEAR(system->GetState().bounds.min.z, 0.2f - 2.0f - 0.71f, 1e-4f);
    Frame(0.02f);
    EXPECT_NEAR(system->GetState().bounds.min.z, 0.4f - 50.0f - 0.71f, 1e-4f) << "the next frame reads it";
}

TEST_F(ParticlePendingJobTest, AMeshChangeWaitsForTheJobBeforeRebuildingTheShapeCaches)
{
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    const std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh->SetVertices(positions.data(), int(positions.size()));
    mesh->SetSubMeshCount(1, true);
    const std::vector<uint32_t> one = {0, 1, 2};
    mesh->SetTriangles(one.data(), int(one.size()), 0, kMeshTopologyTriangles);

    ParticleSystem* system = MakeEmitting(100.0f, 0.0f);
    system->GetShapeModule().enabled = true;
    system->GetShapeModule().type = ShapeModule::kMesh;
    system->GetShapeModule().meshID = mesh->GetInstanceID();
    system->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    Restart(*system);
    Frame(0.1f);
    const size_t before = system->GetParticles().Count();
    ASSERT_GT(before, 0u);

    HeldWorkerScheduler held;
    ParticleSystem::BeginUpdateAll(0.1f);
    ASSERT_EQ(system->GetParticles().Count(), before) << "the job has not run";
    const std::vector<uint32_t> two = {0, 1, 2, 1, 3, 2};
    mesh->SetTriangles(two.data(), int(two.size()), 0, kMeshTopologyTriangles);
    mesh->SendMessageToUsers(kOnDidModifyMesh);
    EXPECT_GT(system->GetParticles().Count(), before) << "the frame's job ran before the rebuild";
    EXPECT_EQ(system->GetShapeModule().GetTriangleCache().size(), 2u);
    ParticleSystem::EndUpdateAll();
    DestroyObjectWithChecks(mesh);
}

TEST_F(ParticlePendingJobTest, ASystemDestroyedWithoutDeactivationRunsItsJobFirstAndLeavesTheRegistry)
{
    ParticleSystem* doomed = MakeEmitting(1000.0f, 1.0f);
    ParticleSystem* kept = MakeEmitting(100.0f, 1.0f);
    Restart(*doomed);
    Restart(*kept);
    HeldWorkerScheduler held;
    ParticleSystem::BeginUpdateAll(0.05f);
    ASSERT_EQ(doomed->GetParticles().Count(), 0u) << "the job has not run";
    // Its game object forgets it first, as it would not be told.
    Velmo::GameObject& owner = doomed->GetGameObject();
    owner.RemoveComponentAtIndex(owner.GetComponentIndex(doomed));
    Object::Delete(doomed);
    EXPECT_GT(kept->GetParticles().Count(), 0u) << "the frame's jobs ran before the system was freed";
    const std::vector<ParticleSystem*>& registry = ParticleSystem::GetRegistry();
    EXPECT_EQ(std::count(registry.begin(), registry.end(), doomed), 0);
    ParticleSystem::EndUpdateAll();
    Frame(0.05f);
    EXPECT_EQ(registry.size(), 1u);
}
} // namespace
